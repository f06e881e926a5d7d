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
class ActionRegistry;
class GameRegistries;
class GameState;
class SaveTypes;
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

// ("generic", plain) when the save format can write `plain` (with the save
// types of the LookupScope in force); otherwise the error line
// "save_obj: dropping unpicklable value of type <type>: <repr>" and
// ("generic", None).
Value generic(Value plain);

// The object of a payload registered in the LookupScope in force, or null
// when none is registered. Throws RecordError for a payload of the wrong kind.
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
// save is being checked a payload naming nothing registered throws
// UnresolvedObjectError; otherwise it gives null, as an object no longer
// registered restores as nothing. Throws RecordError for
// a payload of the wrong kind.
std::shared_ptr<UnitObject> require_unit(const Value& nid);
std::shared_ptr<ItemObject> require_item(const Value& uid);
std::shared_ptr<SkillObject> require_skill(const Value& uid);
std::shared_ptr<RegionObject> require_region(const Value& nid);

// The game that actions are saved and restored against, while it lives:
// generic values are checked against its save types, saved actions are
// rebuilt through its action registry, and the objects that payloads name
// are looked up in its registries. Every save and restore of actions and
// tagged values runs inside one (the action log, running events and the
// script bridge set one up); the codec used outside any is a programming
// error (std::logic_error). Scopes nest; the innermost is in force.
class LookupScope {
 public:
  explicit LookupScope(GameState& game);
  // A save being checked against the objects restored from it before the
  // game is touched: objects are looked up in `registries`, and a payload
  // naming nothing registered there is an error.
  LookupScope(GameState& game, const GameRegistries& registries);
  ~LookupScope();
  LookupScope(const LookupScope&) = delete;
  LookupScope& operator=(const LookupScope&) = delete;

  const GameRegistries& registries() const { return registries_; }
  const SaveTypes& save_types() const { return save_types_; }
  const ActionRegistry& action_registry() const { return action_registry_; }
  // Whether a payload naming no registered object is an error.
  bool checking() const { return checking_; }

 private:
  const LookupScope* previous_;
  const GameRegistries& registries_;
  const SaveTypes& save_types_;
  const ActionRegistry& action_registry_;
  bool checking_;
};

// The saved action (class, fields) rebuilt through the action registry of
// the LookupScope in force, without running the class's constructor.
// Throws ActionRestoreError naming the class (and the field) that does not
// read.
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
