#pragma once
// What the help boxes of item and skill rows are made from: an item as a
// help box sees it, and a description evaluated for its owner.

#include <string>

#include "engine/graphics/help/help_queries.h"
#include "utilities/value.h"

namespace qv {
class ItemObject;
class SkillObject;
class UnitObject;
}  // namespace qv

namespace qv::menu_options {

// The item's uid, nid, name, description, owner, weight and whether it is
// limited to some units, with the item itself as "self".
HelpSubject help_subject_of(const ItemObject& item);
// The skill's uid, nid, name, description, owner and data (its charge),
// with the skill itself as "self".
HelpSubject help_subject_of(const SkillObject& skill);

// The description with the owner as "unit" (when there is one) and the
// object as "self", translated and evaluated.
std::string describe(const std::string& desc, const UnitObject* owner, const Value& self);

}  // namespace qv::menu_options
