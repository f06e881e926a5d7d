#pragma once
// Item rules: making run-time items and skills from their database records.
// Nothing here registers what it makes: the caller registers the new
// objects in the game.

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "utilities/types.h"

namespace qv {

class ItemObject;
class SkillObject;
class UnitObject;

// One item to make: its nid, and whether the unit that defeats its holder
// takes it.
struct ItemEntry {
  NID nid;
  bool droppable = false;

  ItemEntry(NID nid_, bool droppable_ = false) : nid(std::move(nid_)), droppable(droppable_) {}
};

// A new item from the database record of that nid, with a new uid, owned
// by the unit when one is given and `assign_ownership` is on; its `init`
// hook has run. With a parent it becomes a sub-item: its components answer
// to the parent, and (with `assign_ownership`) the parent lists it and it
// knows its parent; without one it takes `droppable`. A multi-item (else a
// sequence item) makes each of its sub-items in order, which always take
// ownership; a record that would hold itself is logged and not made again.
// Null, with the error "Couldn't find <nid>", for a nid the
// database lacks.
std::shared_ptr<ItemObject> create_item(const UnitObject* unit, const NID& item_nid, bool droppable = false,
                                        const std::shared_ptr<ItemObject>& parent = nullptr,
                                        bool assign_ownership = true);
// The items made for each entry in order; an entry that fails is logged as
// "Cannot find item with nid <nid>" and skipped.
std::vector<std::shared_ptr<ItemObject>> create_items(const UnitObject* unit, std::span<const ItemEntry> entries);

// A new skill from the database record of that nid, owned by the unit when
// one is given; its `init` hook has run. An aura skill also makes the child
// skill its `aura` component names (which has no owner) and links the two.
// Null, with the error "Couldn't find skill <nid>", for a nid the database
// lacks; a missing child is logged the same way and left out.
std::shared_ptr<SkillObject> create_skill(const UnitObject* unit, const NID& skill_nid);
// The skills made for each nid in order, leaving out those that fail.
std::vector<std::shared_ptr<SkillObject>> create_skills(const UnitObject* unit, std::span<const NID> skill_nids);

}  // namespace qv
