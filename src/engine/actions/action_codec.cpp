/*
 * Turns the values and objects an action holds into (tag, payload) pairs that a save can write,
 * and back. Game objects are stored by key alone, units and regions by nid, items and skills by
 * uid, and are looked up again in the registries of the LookupScope in force, so a scope must be
 * alive for lookups and for saving plain values. Action::save_obj and restore_obj walk free-form
 * values recursively, the typed codecs serve fields of a known object type, and restore_action
 * rebuilds a whole action from its class name.
 */
#include "engine/actions/action_codec.h"

#include <fmt/format.h>

#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/actions/action.h"
#include "engine/actions/action_fields.h"
#include "engine/actions/action_registry.h"
#include "engine/game/game_registries.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"
#include "utilities/record_error.h"
#include "utilities/save_format.h"

namespace qv {

namespace action_codec {

Value tagged(std::string_view tag, Value payload) { return Value::tuple({Value(tag), std::move(payload)}); }

// The results refer into the argument and do not copy it, so the tagged value must outlive them.
std::pair<std::string_view, const Value&> split(const Value& tagged) {
  if (!tagged.is_sequence() || tagged.items().size() != 2 || !tagged.items()[0].is_string())
    throw RecordError("expected a (tag, value) pair, got " + tagged.repr());
  return {tagged.items()[0].as_string(), tagged.items()[1]};
}

bool is_generic(const Value& tagged) {
  return tagged.is_tuple() && tagged.items().size() == 2 && tagged.items()[0] == Value("generic");
}

namespace {

// The scope in force: the innermost one alive.
const LookupScope* scope_in_force = nullptr;

const LookupScope& lookup_scope() {
  // A missing scope is a mistake in the calling code and not in the save, hence logic_error and
  // not RecordError.
  if (!scope_in_force)
    throw std::logic_error("actions and tagged values are saved and restored only inside an action_codec::LookupScope");
  return *scope_in_force;
}

}  // namespace

Value generic(Value plain) {
  // A value the save format cannot hold is logged and replaced by none, so one bad value does not
  // stop the whole save; it then restores as none.
  if (!can_serialize(plain, lookup_scope().save_types())) {
    QV_ERROR("save_obj: dropping unpicklable value of type {}: {}", plain.type_name(), plain.repr());
    return tagged("generic", Value());
  }
  return tagged("generic", std::move(plain));
}

namespace {

ValueText nid_payload(const Value& nid) {
  if (!nid.is_string()) throw RecordError("expected a nid, got " + nid.repr());
  return nid.as_string();
}

UID uid_payload(const Value& uid) {
  if (!uid.is_int()) throw RecordError("expected a uid, got " + uid.repr());
  return uid.as_int();
}

// A save being checked must hold what its log names; elsewhere an object
// no longer registered restores as nothing.
template <typename Object>
std::shared_ptr<Object> required(std::shared_ptr<Object> found, std::string_view kind, const Value& key) {
  // Only a checking scope turns a failed lookup into an error; otherwise the null pointer is
  // passed on and the caller gets an empty reference.
  if (!found && lookup_scope().checking())
    throw UnresolvedObjectError(fmt::format("names {} {}, which the save does not hold", kind, key.repr()));
  return found;
}

}  // namespace

// For ordinary saving and restoring: keys resolve in the game's own registries, and missing
// objects are tolerated. The previous scope is remembered before this one takes its place, so
// scopes can nest.
LookupScope::LookupScope(GameState& game)
    : previous_(scope_in_force), registries_(game.registries()), save_types_(game.save_types()),
      action_registry_(game.action_registry()), checking_(false) {
  scope_in_force = this;
}
// For checking a save: keys resolve in the given registries instead of the game's, while the save
// types and action classes still come from the game.
LookupScope::LookupScope(GameState& game, const GameRegistries& registries)
    : previous_(scope_in_force), registries_(registries), save_types_(game.save_types()),
      action_registry_(game.action_registry()), checking_(true) {
  scope_in_force = this;
}
// Puts the outer scope back, which is right only when scopes end in the reverse order of their
// creation, as local variables do.
LookupScope::~LookupScope() { scope_in_force = previous_; }

// The find functions report an unregistered key as null and throw RecordError when the key has the
// wrong type; the require functions below add the checking scope's error.
std::shared_ptr<UnitObject> find_unit(const Value& nid) { return lookup_scope().registries().get_unit(nid_payload(nid)); }
std::shared_ptr<ItemObject> find_item(const Value& uid) { return lookup_scope().registries().get_item(uid_payload(uid)); }
std::shared_ptr<SkillObject> find_skill(const Value& uid) {
  return lookup_scope().registries().get_skill(uid_payload(uid));
}
std::shared_ptr<RegionObject> find_region(const Value& nid) {
  return lookup_scope().registries().get_region(nid_payload(nid));
}

std::shared_ptr<UnitObject> require_unit(const Value& nid) { return required(find_unit(nid), "unit", nid); }
std::shared_ptr<ItemObject> require_item(const Value& uid) { return required(find_item(uid), "item", uid); }
std::shared_ptr<SkillObject> require_skill(const Value& uid) { return required(find_skill(uid), "skill", uid); }
std::shared_ptr<RegionObject> require_region(const Value& nid) { return required(find_region(nid), "region", nid); }

// Reverses Action::save: the registry makes an empty action from the class name, and that action
// then reads its own fields. A malformed pair or an unregistered class throws ActionRestoreError,
// while errors from the fields pass through unchanged.
std::shared_ptr<Action> restore_action(const Value& saved) {
  if (!saved.is_sequence() || saved.items().size() != 2 || !saved.items()[0].is_string())
    throw ActionRestoreError("Cannot restore action: expected (class name, fields), got " + saved.repr());
  const std::string& name = saved.items()[0].as_string();
  std::unique_ptr<Action> action = lookup_scope().action_registry().make(name);
  if (!action) throw ActionRestoreError(fmt::format("Cannot restore action: class {} is not registered", name));
  action->restore_fields(saved.items()[1]);
  return std::shared_ptr<Action>(std::move(action));
}

std::string printable(const UnitObject& unit) { return unit.str(); }
std::string printable(const ItemObject& item) { return fmt::format("Item: {} {}", item.nid, item.uid); }
std::string printable(const SkillObject& skill) { return fmt::format("Skill: {} {}", skill.nid, skill.uid); }
std::string printable(const RegionObject& region) { return fmt::format("Region: {}", region.nid); }
std::string printable(const Value& value) { return value.is_string() ? value.as_string() : value.repr(); }

}  // namespace action_codec

namespace {

// Object types and their tags.
struct ObjectTag {
  std::string_view type;
  std::string_view tag;
};
// restore_obj compares against these tags as literals, so a new object type needs an entry here
// and a branch there.
constexpr std::array<ObjectTag, 4> kObjectTags{{{"UnitObject", "unit"},
                                                {"ItemObject", "item"},
                                                {"SkillObject", "skill"},
                                                {"RegionObject", "region"}}};

// True for no parts at all, so an empty tuple or dict is saved as one generic value.
bool all_generic(const std::vector<Value>& tagged) {
  for (const Value& part : tagged)
    if (!action_codec::is_generic(part)) return false;
  return true;
}

// A plain value refers to an object by type and key only; a key that was not found becomes none.
Value object_of(std::string_view type, const Value& key, bool found) {
  return found ? Value::make_object(std::string(type), key) : Value();
}

}  // namespace

// Picks the tag by the value's kind. The tuple (3, unit "scout") becomes ("tuple", (("generic",
// 3), ("unit", "scout"))), while (3, 4) has only generic parts and is saved whole as ("generic",
// (3, 4)).
Value Action::save_obj(const Value& value) {
  if (value.is_object()) {
    for (const ObjectTag& entry : kObjectTags)
      if (value.as_object().type == entry.type) return action_codec::tagged(entry.tag, *value.as_object().key);
  }
  // Unlike tuples and dicts, a list is tagged item by item even when it holds only plain values.
  if (value.is_list()) {
    std::vector<Value> tagged;
    for (const Value& item : value.items()) tagged.push_back(save_obj(item));
    return action_codec::tagged("list", Value::list(std::move(tagged)));
  }
  // A tuple or dict holding objects is tagged inside: saves cannot write an
  // object reference, and a copy of the object would split its identity.
  if (value.is_tuple()) {
    std::vector<Value> tagged;
    for (const Value& item : value.items()) tagged.push_back(save_obj(item));
    if (!all_generic(tagged)) return action_codec::tagged("tuple", Value::tuple(std::move(tagged)));
  }
  if (value.is_dict()) {
    std::vector<Value> pairs;
    std::vector<Value> tagged_values;
    for (const auto& [key, item] : value.as_dict().entries) {
      tagged_values.push_back(save_obj(item));
      // Only the values are tagged; keys are written as they are, and restore_obj reads them back
      // the same way. The pairs keep the dict's entry order.
      pairs.push_back(Value::tuple({key, tagged_values.back()}));
    }
    if (!all_generic(tagged_values)) return action_codec::tagged("dict", Value::list(std::move(pairs)));
  }
  return action_codec::generic(value);
}

// Undoes save_obj, calling itself for the parts of a list, tuple or dict. A payload whose shape
// does not fit its tag throws RecordError.
Value Action::restore_obj(const Value& tagged) {
  const auto [tag, payload] = action_codec::split(tagged);
  if (tag == "unit") return object_of("UnitObject", payload, action_codec::find_unit(payload) != nullptr);
  if (tag == "item") return object_of("ItemObject", payload, action_codec::find_item(payload) != nullptr);
  if (tag == "skill") return object_of("SkillObject", payload, action_codec::find_skill(payload) != nullptr);
  if (tag == "region") return object_of("RegionObject", payload, action_codec::find_region(payload) != nullptr);
  if (tag == "list" || tag == "tuple") {
    if (!payload.is_sequence()) throw RecordError("expected a list, got " + payload.repr());
    std::vector<Value> items;
    for (const Value& item : payload.items()) items.push_back(restore_obj(item));
    return tag == "list" ? Value::list(std::move(items)) : Value::tuple(std::move(items));
  }
  if (tag == "dict") {
    if (!payload.is_sequence()) throw RecordError("expected a list of pairs, got " + payload.repr());
    Value dict = Value::dict();
    for (const Value& pair : payload.items()) {
      if (!pair.is_sequence() || pair.items().size() != 2) throw RecordError("expected a pair, got " + pair.repr());
      dict.set_item(pair.items()[0], restore_obj(pair.items()[1]));
    }
    return dict;
  }
  // A plain value has no form for an action, so this tag is refused here; restore_action is the
  // way to rebuild one.
  if (tag == "action") throw RecordError("an action cannot be held in a plain value");
  return payload;
}

// --- Typed object codecs ------------------------------------------------------

namespace {

// Shared by the typed codecs. With "unit" wanted, ("unit", "scout") is looked up, ("generic",
// none) gives null, and ("item", 7) throws because a field of one type cannot take another.
template <typename Object, typename Find>
std::shared_ptr<Object> restore_object(const Value& tagged, std::string_view wanted, Find find) {
  const auto [tag, payload] = action_codec::split(tagged);
  if (tag == wanted) return find(payload);
  if (payload.is_none()) return nullptr;
  throw RecordError(fmt::format("expected a {}, got {}", wanted, tagged.repr()));
}

// How the typed codecs write a null pointer; restore_object turns it back into null.
Value none() { return action_codec::tagged("generic", Value()); }

}  // namespace

// Stores the nid and none of the unit's state, so restoring yields the registered unit itself and
// not a copy.
Value ActionFieldCodec<std::shared_ptr<UnitObject>>::save(const std::shared_ptr<UnitObject>& unit) {
  return unit ? action_codec::tagged("unit", Value(unit->nid)) : none();
}
// Goes through require_unit, so a nid that is not registered throws in a checking scope and
// otherwise leaves the field null. The other three codecs follow the same rule.
std::shared_ptr<UnitObject> ActionFieldCodec<std::shared_ptr<UnitObject>>::restore(const Value& tagged) {
  return restore_object<UnitObject>(tagged, "unit", action_codec::require_unit);
}
// Items are keyed by uid, an integer, because the lookup on restoring refuses any other kind of
// key; skills work the same way.
Value ActionFieldCodec<std::shared_ptr<ItemObject>>::save(const std::shared_ptr<ItemObject>& item) {
  return item ? action_codec::tagged("item", Value(item->uid)) : none();
}
std::shared_ptr<ItemObject> ActionFieldCodec<std::shared_ptr<ItemObject>>::restore(const Value& tagged) {
  return restore_object<ItemObject>(tagged, "item", action_codec::require_item);
}
Value ActionFieldCodec<std::shared_ptr<SkillObject>>::save(const std::shared_ptr<SkillObject>& skill) {
  return skill ? action_codec::tagged("skill", Value(skill->uid)) : none();
}
std::shared_ptr<SkillObject> ActionFieldCodec<std::shared_ptr<SkillObject>>::restore(const Value& tagged) {
  return restore_object<SkillObject>(tagged, "skill", action_codec::require_skill);
}
// Regions, like units, are keyed by nid, which must come back as a string.
Value ActionFieldCodec<std::shared_ptr<RegionObject>>::save(const std::shared_ptr<RegionObject>& region) {
  return region ? action_codec::tagged("region", Value(region->nid)) : none();
}
std::shared_ptr<RegionObject> ActionFieldCodec<std::shared_ptr<RegionObject>>::restore(const Value& tagged) {
  return restore_object<RegionObject>(tagged, "region", action_codec::require_region);
}

}  // namespace qv
