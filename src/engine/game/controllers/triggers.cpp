/*
 * Holds the fixed table of trigger kinds and turns a trigger record into named arguments. A record
 * stores no kind: kind() works it out from the nid each time, and to_args then walks that kind's
 * field list, taking each value from the record's members or from `extra`. The generic kind takes
 * another path, where the local arguments themselves become the result. The tables are built at
 * compile time and never change, so the references, pointers and spans given out stay valid for
 * the whole run.
 */
#include "engine/game/controllers/triggers.h"

#include <algorithm>
#include <array>

#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"

namespace qv {
namespace {

// Field lists of the trigger kinds, one table row a kind.
constexpr TriggerField kPhaseChangeFields[] = {{"team"}};
constexpr TriggerField kOnRegionInteractFields[] = {{"unit1"}, {"position"}, {"region"}};
constexpr TriggerField kOnRoamInteractFields[] = {{"unit1"}, {"units"}};
// The `true` marks unit2 as optional. to_args doesn't read the mark: it writes a key for each
// listed field, so a death without a second unit still has a unit2 argument.
constexpr TriggerField kCombatDeathFields[] = {{"unit1"}, {"unit2", true}, {"position"}};
constexpr TriggerField kUnitDeathFields[] = {{"unit1"}, {"unit2", true}, {"position"}};
constexpr TriggerField kUnitWaitFields[] = {{"unit1"}, {"position"}, {"region", true}, {"actively_chosen"}};
constexpr TriggerField kUnitSelectFields[] = {{"unit1"}, {"position"}};
constexpr TriggerField kUnitDeselectFields[] = {{"unit1"}, {"position"}};
constexpr TriggerField kUnitLevelUpFields[] = {{"unit1"}, {"stat_changes"}, {"source"}};
constexpr TriggerField kDuringUnitLevelUpFields[] = {{"unit1"}, {"stat_changes"}, {"source"}};
// The field here is "unit", not "unit1", so to_args doesn't fill it from the unit1 member; whoever
// builds the record has to put it in `extra`. The same goes for on_base_convo.
constexpr TriggerField kUnitWeaponRankUpFields[] = {{"unit"}, {"weapon_type"}, {"old_wexp"}, {"rank"}};
constexpr TriggerField kCombatStartFields[] = {{"unit1"}, {"unit2"}, {"position"}, {"item"}, {"is_animation_combat"}};
constexpr TriggerField kCombatEndFields[] = {{"unit1"}, {"unit2"}, {"position"}, {"item"}, {"playback"}};
constexpr TriggerField kOnTalkFields[] = {{"unit1"}, {"unit2"}, {"position", true}};
constexpr TriggerField kOnSupportFields[] = {{"unit1"}, {"unit2"}, {"position", true}, {"support_rank_nid"}, {"is_replay"}};
constexpr TriggerField kOnBaseConvoFields[] = {{"base_convo"}, {"unit"}};
constexpr TriggerField kTimeRegionCompleteFields[] = {{"position"}, {"region"}};
constexpr TriggerField kOnOverworldNodeSelectFields[] = {{"entity_nid"}, {"node_nid"}};
constexpr TriggerField kRoamPressStartFields[] = {{"unit1"}, {"unit2"}};
constexpr TriggerField kRoamPressInfoFields[] = {{"unit1"}, {"unit2"}};
constexpr TriggerField kRoamPressAuxFields[] = {{"unit1"}, {"unit2"}};
constexpr TriggerField kRoamingInterruptFields[] = {{"unit1"}, {"position"}, {"region"}};
// The one list with a "nid" field. A region record's nid is not a trigger nid from the table, so
// passing it on tells the event which sub-id fired.
constexpr TriggerField kRegionTriggerFields[] = {{"nid"}, {"unit1"}, {"position"}, {"region"}, {"item", true}};
constexpr TriggerField kPreviewFields[] = {{"position"}, {"region"}};
constexpr TriggerField kEventOnHitFields[] = {{"unit1"}, {"unit2"}, {"position"}, {"item"}, {"target_pos"}, {"mode"}, {"attack_info"}};
constexpr TriggerField kEventAfterCombatFields[] = {{"unit1"}, {"unit2"}, {"position"}, {"item"}, {"target_pos"}, {"mode"}};
constexpr TriggerField kEventAfterInitiatedCombatFields[] = {{"unit1"}, {"unit2"}, {"position"}, {"item"}, {"mode"}};
constexpr TriggerField kEventOnRemoveFields[] = {{"unit1"}};
constexpr TriggerField kUnlockStaffFields[] = {{"unit1"}, {"position"}, {"item"}, {"region"}};
constexpr TriggerField kSoulVoiceFields[] = {{"unit1"}};

// Row order is the order all_triggers answers. The nid is the lookup key, and the RegionTrigger
// row leaves it empty because its records carry nids of their own.
constexpr TriggerKind kKinds[] = {
    {"LevelStart", "level_start", false, {}},
    {"LevelEnd", "level_end", false, {}},
    {"OverworldStart", "overworld_start", false, {}},
    {"LevelSelect", "level_select", false, {}},
    {"PhaseChange", "phase_change", false, kPhaseChangeFields},
    {"TurnChange", "turn_change", false, {}},
    {"EnemyTurnChange", "enemy_turn_change", false, {}},
    {"Enemy2TurnChange", "enemy2_turn_change", false, {}},
    {"OtherTurnChange", "other_turn_change", false, {}},
    {"OnRegionInteract", "on_region_interact", false, kOnRegionInteractFields},
    {"OnRoamInteract", "on_roam_interact", false, kOnRoamInteractFields},
    {"CombatDeath", "combat_death", false, kCombatDeathFields},
    {"UnitDeath", "unit_death", false, kUnitDeathFields},
    {"UnitWait", "unit_wait", false, kUnitWaitFields},
    {"UnitSelect", "unit_select", false, kUnitSelectFields},
    {"UnitDeselect", "unit_deselect", false, kUnitDeselectFields},
    {"UnitLevelUp", "unit_level_up", false, kUnitLevelUpFields},
    {"DuringUnitLevelUp", "during_unit_level_up", false, kDuringUnitLevelUpFields},
    {"UnitWeaponRankUp", "unit_weapon_rank_up", false, kUnitWeaponRankUpFields},
    {"CombatStart", "combat_start", false, kCombatStartFields},
    {"CombatEnd", "combat_end", false, kCombatEndFields},
    {"OnTalk", "on_talk", false, kOnTalkFields},
    {"OnSupport", "on_support", false, kOnSupportFields},
    {"OnBaseConvo", "on_base_convo", false, kOnBaseConvoFields},
    {"OnPrepStart", "on_prep_start", false, {}},
    {"OnBaseStart", "on_base_start", false, {}},
    {"OnTurnwheel", "on_turnwheel", false, {}},
    {"OnTitleScreen", "on_title_screen", false, {}},
    {"OnStartup", "on_startup", false, {}},
    {"TimeRegionComplete", "time_region_complete", false, kTimeRegionCompleteFields},
    {"OnOverworldNodeSelect", "on_overworld_node_select", false, kOnOverworldNodeSelectFields},
    {"RoamPressStart", "roam_press_start", false, kRoamPressStartFields},
    {"RoamPressInfo", "roam_press_info", false, kRoamPressInfoFields},
    {"RoamPressAux", "roam_press_aux", false, kRoamPressAuxFields},
    {"RoamingInterrupt", "roaming_interrupt", false, kRoamingInterruptFields},
    {"RegionTrigger", "", true, kRegionTriggerFields},
    {"Preview", "preview", false, kPreviewFields},
    {"EventOnHit", "event_on_hit", true, kEventOnHitFields},
    {"EventAfterCombat", "event_after_combat", true, kEventAfterCombatFields},
    {"EventAfterInitiatedCombat", "event_after_initiated_combat", true, kEventAfterInitiatedCombatFields},
    {"EventOnRemove", "event_on_remove", true, kEventOnRemoveFields},
    {"UnlockStaff", "unlock_staff", true, kUnlockStaffFields},
    {"SoulVoice", "soul_voice", false, kSoulVoiceFields},
};

// to_args returns before its field loop for this kind, so local arguments become keys of their own
// instead of sitting under "local_args".
constexpr TriggerField kGenericFields[] = {{"unit1", true}, {"unit2", true}, {"position", true}, {"local_args", true}};
// Kept outside kKinds, so neither a nid lookup nor the editor's list can reach it.
constexpr TriggerKind kGeneric{"GenericTrigger", "", true, kGenericFields};

const TriggerKind& region_kind() {
  // Searched by record name because this row's nid is empty. The row must stay in kKinds under
  // this name, as the result is dereferenced without a test for the end.
  static constexpr auto it = std::ranges::find(kKinds, std::string_view("RegionTrigger"), &TriggerKind::record);
  return *it;
}

// The array is sized by counting the rows whose `hidden` is false, so it follows the table by
// itself: of 43 rows 6 are hidden, which leaves 37 pointers. They point at the rows of kKinds, not
// at copies.
constexpr auto kVisible = [] {
  std::array<const TriggerKind*, std::ranges::count(kKinds, false, &TriggerKind::hidden)> visible{};
  std::size_t n = 0;
  for (const TriggerKind& kind : kKinds)
    if (!kind.hidden) visible[n++] = &kind;
  return visible;
}();

Value unit_ref(const std::shared_ptr<UnitObject>& unit) { return unit ? unit->memo_key() : Value(); }

Value position_value(const std::optional<Point>& pos) { return pos ? Value::tuple({pos->x, pos->y}) : Value(); }

}  // namespace

const TriggerKind* find_trigger_kind(std::string_view nid) {
  // Without this test an empty nid would match the RegionTrigger row, whose nid is empty too.
  if (nid.empty()) return nullptr;
  auto it = std::ranges::find(kKinds, nid, &TriggerKind::nid);
  return it == std::ranges::end(kKinds) ? nullptr : &*it;
}

const TriggerKind& generic_trigger_kind() { return kGeneric; }
const TriggerKind& region_trigger_kind() { return region_kind(); }

std::span<const TriggerKind* const> all_triggers() { return kVisible; }

// For example, "unit_wait" gives the UnitWait row, an empty nid gives the generic kind, and a nid
// found in no row gives the region kind. A misspelt trigger nid is therefore treated as a region's
// sub-id and raises no error.
const TriggerKind& EventTrigger::kind() const {
  if (nid.empty()) return kGeneric;
  const TriggerKind* found = find_trigger_kind(nid);
  return found ? *found : region_kind();
}

Value EventTrigger::to_args() const {
  const TriggerKind& k = kind();
  // Comparing addresses is enough, since kind() answers a reference to the single kGeneric object.
  if (&k == &kGeneric) {
    // The three fields win over like-named local arguments, even empty.
    Value args = extra.is_dict() ? extra : Value::dict();
    // A null unit1 is written as an empty value, so a local argument named "unit1" never shows
    // through. The record's region and nid are not passed on here.
    args.set_item("unit1", unit_ref(unit1));
    args.set_item("unit2", unit_ref(unit2));
    args.set_item("position", position_value(position));
    return args;
  }
  Value args = Value::dict();
  // Arguments are set in the order of the kind's list, so reordering a field table reorders them
  // as well.
  for (const TriggerField& field : k.fields) {
    Value value;
    if (field.name == "nid") {
      value = Value(nid);
    } else if (field.name == "unit1" && unit1) {
      value = unit_ref(unit1);
    } else if (field.name == "unit2" && unit2) {
      value = unit_ref(unit2);
    } else if (field.name == "position" && position) {
      value = position_value(position);
    } else if (field.name == "region" && region) {
      // Only the type name and the region's nid go into the reference, not the live region.
      value = Value::make_object("RegionObject", Value(region->nid));
    } else if (extra.is_dict()) {
      // Reached by fields that have no member, such as "item" or "stat_changes", and also by
      // unit1, unit2, position or region when that member is empty. A combat_death without a unit2
      // member thus takes "unit2" from `extra`.
      value = extra.get(field.name);
    }
    // Set even when no value was found, so the keys depend on the kind alone and not on what the
    // record holds.
    args.set_item(Value(field.name), std::move(value));
  }
  return args;
}

EventTrigger generic_trigger(Value local_args, std::shared_ptr<UnitObject> unit1, std::shared_ptr<UnitObject> unit2,
                             std::optional<Point> position) {
  // The nid is left empty on purpose: that is what makes kind() answer the generic kind.
  EventTrigger trigger;
  trigger.unit1 = std::move(unit1);
  trigger.unit2 = std::move(unit2);
  trigger.position = position;
  trigger.extra = std::move(local_args);
  return trigger;
}

}  // namespace qv
