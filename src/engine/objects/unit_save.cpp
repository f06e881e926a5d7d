// The unit's save dictionary and its restore.

#include <algorithm>

#include <fmt/format.h>

#include "data/database/nid_map.h"
#include "data/database/stored_pair.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_registries.h"
#include "engine/objects/unit_object.h"
#include "utilities/record_error.h"
#include "utilities/saved_dict.h"

namespace qv {

namespace {

// Deduces the codec from the member's type, so save() can list fields of many types without naming
// each one.
template <typename T>
Value saved(const T& value) {
  return FieldCodec<T>::save(value);
}

// An empty slot is stored as an empty Value rather than left out of the dictionary.
Value saved_uid(const std::shared_ptr<ItemObject>& item) { return item ? Value(item->uid) : Value(); }

// The stored (uid, source, kind) of each skill entry, oldest first.
Value saved_skill_entries(const std::vector<UnitSkill>& entries) {
  std::vector<Value> out;
  out.reserve(entries.size());
  // Every entry is written, including copies that the stack limit hides from skills(), since the
  // visible list is derived from this one. Each entry must hold a skill object, because its uid is
  // read without a null test.
  for (const UnitSkill& entry : entries)
    out.push_back(Value::tuple({entry.skill_obj->uid, entry.source, enum_to_value(entry.source_type)}));
  return Value::list(std::move(out));
}

// Repeated tags are kept once, at the place of their first appearance: "a", "b", "a" gives "a",
// "b". A missing key is an error, not an empty list.
std::vector<std::string> restored_tags(const Value& s_dict) {
  const Value* stored = s_dict.find(Value("tags"));
  if (!stored) throw RecordError("key \"tags\": missing");
  if (!stored->is_sequence()) throw RecordError("key \"tags\": expected a set of texts");
  std::vector<std::string> tags;
  for (const Value& tag : stored->items()) {
    if (!tag.is_string()) throw RecordError("key \"tags\": expected a set of texts");
    if (std::find(tags.begin(), tags.end(), tag.as_string()) == tags.end()) tags.push_back(tag.as_string());
  }
  return tags;
}

std::vector<UnitSkill> restored_skill_entries(const Value& s_dict, const GameRegistries& registries) {
  const Value* stored = s_dict.find(Value("skills"));
  if (!stored) throw RecordError("key \"skills\": missing");
  if (!stored->is_list() && !stored->is_tuple()) throw RecordError("key \"skills\": expected a list");
  std::vector<UnitSkill> entries;
  for (const Value& triple : stored->items()) {
    // The size has to be tested before parts[0] to parts[2] are indexed below.
    if (!triple.is_sequence() || triple.size() != 3)
      throw RecordError("key \"skills\": expected (uid, source, source type) entries");
    const auto& parts = triple.items();
    const std::optional<SourceType> type = enum_from_value<SourceType>(parts[2]);
    if (!parts[0].is_int() || !type)
      throw RecordError(fmt::format("key \"skills\": cannot read the entry {}", triple.repr()));
    // A uid the registries do not hold drops its entry without an error, whereas a malformed entry
    // throws. The rest keep their order, which matters because skills(), get_skill() and
    // remove_skill() all work from the newest end.
    if (std::shared_ptr<SkillObject> skill = registries.get_skill(parts[0].as_int()))
      entries.push_back({std::move(skill), parts[1], *type});
  }
  return entries;
}

// An empty result means the save holds no flags, and restore() then calls reset() instead of
// set_action_state().
std::optional<ActionState> restored_action_state(const Value& s_dict) {
  const Value stored = saved_value_or<Value>(s_dict, "action_state", {});
  if (!stored.truthy()) return std::nullopt;
  const std::vector<bool> flags = saved_value<std::vector<bool>>(s_dict, "action_state");
  // The copy below does not grow its target, so a longer list would write past the end of the
  // state. Flags are matched by position alone, so their order must stay the one
  // get_action_state() gives.
  if (flags.size() != ActionState{}.size()) throw RecordError("key \"action_state\": expected eight flags");
  ActionState state{};
  std::copy(flags.begin(), flags.end(), state.begin());
  return state;
}

}  // namespace

// Items and skills are written as uids only, so restore() can bring back just those that the
// registries passed to it can resolve. The keys here must match the ones restore() reads; renaming
// one means changing both.
Value UnitObject::save() const {
  std::vector<Value> item_uids;
  item_uids.reserve(items.size());
  for (const std::shared_ptr<ItemObject>& item : items) item_uids.emplace_back(item->uid);
  std::vector<Value> action_state;
  for (bool flag : get_action_state()) action_state.emplace_back(flag);
  Value tags = Value::set();
  for (const std::string& tag : _tags) tags.push_back(tag);

  return Value::dict({
      {"nid", nid},
      {"prefab_nid", saved(prefab_nid)},
      {"position", saved(position)},
      {"team", team},
      {"party", saved(party)},
      {"klass", saved(klass)},
      {"variant", saved(variant)},
      {"faction", saved(faction)},
      {"level", level},
      {"exp", exp},
      {"generic", generic},
      {"persistent", persistent},
      {"ai", saved(ai)},
      {"roam_ai", saved(roam_ai)},
      {"ai_group", saved(ai_group)},
      {"items", Value::list(std::move(item_uids))},
      {"name", saved(name)},
      {"desc", saved(desc)},
      {"tags", std::move(tags)},
      {"stats", saved(stats)},
      {"growths", saved(growths)},
      {"growth_points", saved(growth_points)},
      {"stat_cap_modifiers", saved(stat_cap_modifiers)},
      {"starting_position", saved(starting_position)},
      {"wexp", saved(wexp)},
      {"portrait_nid", saved(portrait_nid)},
      {"affinity", saved(affinity)},
      {"skills", saved_skill_entries(skills_)},
      {"notes", saved(notes)},
      {"current_hp", current_hp},
      {"current_mana", current_mana},
      {"current_fatigue", current_fatigue},
      {"traveler", saved(traveler)},
      {"current_guard_gauge", current_guard_gauge},
      {"built_guard", built_guard},
      {"dead", dead},
      {"action_state", Value::tuple(std::move(action_state))},
      {"_fields", saved(_fields)},
      {"equipped_weapon", saved_uid(equipped_weapon)},
      {"equipped_accessory", saved_uid(equipped_accessory)},
      // Not among the keys older saves carry: the movement a unit had left
      // when the game was saved in the middle of its turn.
      {"_movement_left", movement_left_},
  });
}

std::shared_ptr<UnitObject> UnitObject::restore(const Value& s_dict, const GameRegistries& registries) {
  using OptNid = std::optional<NID>;
  using OptText = std::optional<std::string>;
  using OptPos = std::optional<Point>;
  // Read outside the try block because the handler needs it to label the error. A failure on this
  // key itself therefore leaves without the unit's label.
  const NID stored_nid = saved_value<NID>(s_dict, "nid");
  try {
    auto unit = std::make_shared<UnitObject>(stored_nid);
    unit->prefab_nid = saved_value_or<OptNid>(s_dict, "prefab_nid", stored_nid);
    unit->position = saved_value<OptPos>(s_dict, "position");
    // The previous position is not among the saved keys, so it starts out equal to the current
    // one.
    unit->previous_position = unit->position;

    unit->team = saved_value<NID>(s_dict, "team");
    unit->party = saved_value<OptNid>(s_dict, "party");
    unit->klass = saved_value<OptNid>(s_dict, "klass");
    unit->variant = saved_value<OptText>(s_dict, "variant");
    unit->level = saved_value<int>(s_dict, "level");
    unit->exp = saved_value<int>(s_dict, "exp");
    unit->generic = saved_value<bool>(s_dict, "generic");
    // The fallback depends on `generic`, which must be read first: a generic unit falls back to
    // false, any other to true.
    unit->persistent = saved_value_or<bool>(s_dict, "persistent", !unit->generic);
    unit->ai = saved_value<OptNid>(s_dict, "ai");
    unit->roam_ai = saved_value_or<OptNid>(s_dict, "roam_ai", std::nullopt);
    unit->ai_group = saved_value_or<OptNid>(s_dict, "ai_group", std::nullopt);

    // Uids without an item in the registries are skipped, and the remaining items keep their saved
    // order.
    for (UID uid : saved_value<std::vector<UID>>(s_dict, "items"))
      if (std::shared_ptr<ItemObject> item = registries.get_item(uid)) unit->items.push_back(std::move(item));

    unit->faction = saved_value<OptNid>(s_dict, "faction");
    unit->name = saved_value<OptText>(s_dict, "name");
    unit->desc = saved_value<OptText>(s_dict, "desc");
    unit->_tags = restored_tags(s_dict);
    unit->stats = saved_value<NidMap<int>>(s_dict, "stats");
    unit->growths = saved_value<NidMap<int>>(s_dict, "growths");
    unit->growth_points = saved_value<NidMap<double>>(s_dict, "growth_points");
    unit->wexp = saved_value<NidMap<int>>(s_dict, "wexp");
    unit->stat_cap_modifiers = saved_value_or<NidMap<int>>(s_dict, "stat_cap_modifiers", {});
    unit->portrait_nid = saved_value<OptNid>(s_dict, "portrait_nid");
    unit->affinity = saved_value_or<OptNid>(s_dict, "affinity", std::nullopt);
    unit->notes = saved_value_or<std::vector<std::pair<std::string, std::string>>>(s_dict, "notes", {});
    unit->starting_position = saved_value<OptPos>(s_dict, "starting_position");
    unit->_fields = saved_value_or<NidMap<Value>>(s_dict, "_fields", {});

    // The list is assigned directly because add_skill() would call skills_changed() for every
    // entry; here that happens once, at the end.
    unit->skills_ = restored_skill_entries(s_dict, registries);

    unit->current_hp = saved_value<int>(s_dict, "current_hp");
    unit->current_mana = saved_value<int>(s_dict, "current_mana");
    unit->current_fatigue = saved_value<int>(s_dict, "current_fatigue");
    unit->current_guard_gauge = saved_value_or<int>(s_dict, "current_guard_gauge", 0);
    unit->traveler = saved_value<OptNid>(s_dict, "traveler");
    unit->built_guard = saved_value_or<bool>(s_dict, "built_guard", false);

    // The weapon is looked up by uid on its own, not searched for in `items`. If the registries
    // have no such item, the slot stays empty.
    if (const auto uid = saved_value_or<std::optional<UID>>(s_dict, "equipped_weapon", std::nullopt))
      unit->equipped_weapon = registries.get_item(*uid);
    if (const auto uid = saved_value_or<std::optional<UID>>(s_dict, "equipped_accessory", std::nullopt))
      unit->equipped_accessory = registries.get_item(*uid);
    // The movement left is worked out with the equipment in place, unless
    // the save kept it.
    const auto movement_left = saved_value_or<std::optional<int>>(s_dict, "_movement_left", std::nullopt);
    // The optional tells a stored 0 from no stored value: a unit that had used up its movement
    // stays at 0 and does not get a fresh get_movement().
    unit->movement_left_ = movement_left ? *movement_left : unit->get_movement();

    unit->dead = saved_value<bool>(s_dict, "dead");
    if (const std::optional<ActionState> state = restored_action_state(s_dict))
      unit->set_action_state(*state);
    else
      unit->reset();

    // The hooks run last so that they see a unit whose fields are all filled in. The loop walks
    // skills_ itself, so a hook must not add or remove entries of this unit, as that would
    // invalidate the iteration.
    for (const UnitSkill& entry : unit->skills_) skill_system::after_add_from_restore(*unit, *entry.skill_obj);
    unit->skills_changed();
    return unit;
  } catch (const RecordError& error) {
    // Only RecordError is caught, to add which unit the bad key belongs to; other exceptions pass
    // through unchanged.
    throw error.within(fmt::format("unit \"{}\"", stored_nid));
  }
}

}  // namespace qv
