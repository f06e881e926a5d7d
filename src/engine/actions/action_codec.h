#pragma once
// The pieces the tagged forms of action fields are built from: a tagged
// value is the tuple (tag, payload). The typed codecs of action_fields.h
// and Action::save_obj / restore_obj share them.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/actions/action.h"
#include "utilities/record_error.h"
#include "utilities/value.h"

namespace qv {

class Action;
class GameRegistries;
class UnitObject;
class ItemObject;
class SkillObject;
struct RegionObject;

namespace action_codec {

Value tagged(std::string_view tag, Value payload);
// The tag and the payload of a tagged value. Throws RecordError for a value
// that is not a pair whose first element is a text.
std::pair<std::string_view, const Value&> split(const Value& tagged);
bool is_generic(const Value& tagged);

// ("generic", plain) when the save format can write `plain`; otherwise the
// error line "save_obj: dropping unpicklable value of type <type>: <repr>"
// and ("generic", None).
Value generic(Value plain);

// The registered object of a payload, or null when none is registered.
// Throws RecordError for a payload of the wrong kind.
std::shared_ptr<UnitObject> find_unit(const Value& nid);
std::shared_ptr<ItemObject> find_item(const Value& uid);
std::shared_ptr<SkillObject> find_skill(const Value& uid);
std::shared_ptr<RegionObject> find_region(const Value& nid);

// A saved field names an object that the registries do not hold.
class UnresolvedObjectError : public RecordError {
 public:
  using RecordError::RecordError;
};

}  // namespace action_codec

// A restored action's field names a unit, item, skill or region that is
// not registered: the action is whole but cannot be applied or undone.
class ActionUnresolvedError : public ActionRestoreError {
 public:
  using ActionRestoreError::ActionRestoreError;
};

namespace action_codec {

// The registered object of a payload that a typed field names. While a
// LookupScope is in force (a save being checked) a payload naming nothing
// registered throws UnresolvedObjectError; otherwise it gives null, as an
// object no longer registered restores as nothing. Throws RecordError for
// a payload of the wrong kind.
std::shared_ptr<UnitObject> require_unit(const Value& nid);
std::shared_ptr<ItemObject> require_item(const Value& uid);
std::shared_ptr<SkillObject> require_skill(const Value& uid);
std::shared_ptr<RegionObject> require_region(const Value& nid);

// While it lives, restored actions look their objects up in `registries`
// instead of the game's: a save is checked against the objects restored
// from it before the game is touched.
class LookupScope {
 public:
  explicit LookupScope(const GameRegistries& registries);
  ~LookupScope();
  LookupScope(const LookupScope&) = delete;
  LookupScope& operator=(const LookupScope&) = delete;

 private:
  const GameRegistries* previous_;
};

// The saved action (class, fields) rebuilt through the game's action
// registry, without running the class's constructor. Throws
// ActionRestoreError naming the class (and the field) that does not read.
std::shared_ptr<Action> restore_action(const Value& saved);

// Printable forms for debug text: "Unit <nid>: <position>",
// "Item: <nid> <uid>", "Skill: <nid> <uid>", "Region: <nid>".
std::string printable(const UnitObject& unit);
std::string printable(const ItemObject& item);
std::string printable(const SkillObject& skill);
std::string printable(const RegionObject& region);
// Text bare, anything else by repr().
std::string printable(const Value& value);

}  // namespace action_codec
}  // namespace qv
