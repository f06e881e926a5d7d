/*
 * Carries out and takes back changes to the skills a unit holds, keeping skill hooks, ownership,
 * the aura grid, and HP and mana in step. Adding and removing both make a trial call on the unit
 * to learn which entry would be affected, and only then make the real change with hooks around it.
 * Adding a skill and undoing a removal share `gain`, so both set ownership and spread auras alike.
 * Each run overwrites the action's record of what it did, and an undo works from that record, so
 * it takes back the latest run only. HP and mana are clamped after the skills have changed,
 * because the maxima may have moved with them.
 */
#include "engine/actions/skill_actions.h"

#include <algorithm>
#include <utility>

#include "engine/actions/action_codec.h"
#include "engine/board/auras.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/game/game_state.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "utilities/logging.h"
#include "utilities/record_error.h"

namespace qv {

namespace {

// Kinds of grantor whose one skill object many units hold at once: its
// owner stays the unit it was made for (or the aura's holder).
bool shared_among_units(SourceType type) {
  return type == SourceType::AURA || type == SourceType::TERRAIN || type == SourceType::REGION;
}

// Whether the unit holds_skill the object in any entry, a shadowed one included.
bool holds_skill(const UnitObject& unit, const SkillObject& skill) {
  const auto& entries = unit.skill_entries();
  return std::any_of(entries.begin(), entries.end(),
                     [&](const UnitSkill& entry) { return entry.skill_obj->uid == skill.uid; });
}

// Skill, source and source type must all match: the same skill held from another source does not
// count.
bool holds_entry(const UnitObject& unit, const SkillObject& skill, const Value& source, SourceType type) {
  const auto& entries = unit.skill_entries();
  return std::any_of(entries.begin(), entries.end(), [&](const UnitSkill& entry) {
    return entry.skill_obj->uid == skill.uid && entry.source == source && entry.source_type == type;
  });
}

// Looks in `skills()` rather than the full entry list, so an entry that is held but shadowed is
// not found.
bool visible(const UnitObject& unit, const SkillObject& skill) {
  const auto& skills = unit.skills();
  return std::any_of(skills.begin(), skills.end(),
                     [&](const std::shared_ptr<SkillObject>& held) { return held->uid == skill.uid; });
}

// An aura skill of a unit standing on a board changes the aura grid:
// the unit's auras leave the threat grids, the aura spreads or is
// released, and they come back.
bool on_the_board(GameState& game, const UnitObject& unit, const SkillObject& skill) {
  const GameState& g = game;
  // A unit without a position, such as one being carried, gains or loses an aura skill without
  // touching the grid.
  return skill.has_component("aura") && unit.position && g.board && g.tilemap();
}

void change_aura(GameState& game, UnitObject& unit, SkillObject& skill, bool spread) {
  GameState& g = game;
  // The unit's auras must be unregistered before the aura changes and registered again after it,
  // so that the boundary never holds auras from the earlier state.
  if (g.boundary) g.boundary->unregister_unit_auras(unit);
  if (spread)
    auras::propagate_aura(unit, skill, g);
  else
    auras::release_aura(unit, skill, g);
  if (g.boundary) g.boundary->register_unit_auras(unit);
}

// Gives the skill to the unit with the hooks around it.
void gain(GameState& game, UnitObject& unit, const std::shared_ptr<SkillObject>& skill, const Value& source, SourceType type) {
  // The owner is set before the unit receives the skill, so `after_add` and the aura code already
  // see the new owner. A shadowed aura skill is held but does not spread.
  skill_system::before_add(unit, *skill);
  if (!shared_among_units(type)) skill->owner_nid = unit.nid;
  unit.add_skill(skill, source, type);
  if (on_the_board(game, unit, *skill) && visible(unit, *skill)) change_aura(game, unit, *skill, true);
  skill_system::after_add(unit, *skill);
}

}  // namespace

// --- SkillRef ---

Value ActionFieldCodec<SkillRef>::save(const SkillRef& ref) {
  // The object wins when both members are set, since the nid alone could not tell two instances of
  // one skill apart.
  if (ref.object) return ActionFieldCodec<std::shared_ptr<SkillObject>>::save(ref.object);
  return action_codec::tagged("generic", Value(ref.nid));
}

SkillRef ActionFieldCodec<SkillRef>::restore(const Value& tagged) {
  const auto [tag, payload] = action_codec::split(tagged);
  if (tag == "skill") {
    std::shared_ptr<SkillObject> object = action_codec::require_skill(payload);
    // Braced initialisers run left to right, so the nid is read before the object is moved away.
    return {object ? object->nid : NID(), std::move(object)};
  }
  if (!payload.is_string()) throw RecordError("expected a skill or a skill nid, got " + payload.repr());
  return {payload.as_string(), nullptr};
}

std::string ActionFieldCodec<SkillRef>::text(const SkillRef& ref) {
  return ref.object ? action_codec::printable(*ref.object) : ref.nid;
}

// --- ResetUnitVars ---

ResetUnitVars::ResetUnitVars(std::shared_ptr<UnitObject> unit_in) : unit(std::move(unit_in)) {
  // The values are taken at construction, not on apply. With HP 40 and a maximum that drops to 35,
  // apply sets min(40, 35) = 35 and the undo writes 40 straight back to the field.
  if (!unit) return;
  old_current_hp = unit->get_hp();
  old_current_mana = unit->get_mana();
}

void ResetUnitVars::on_apply(GameState& game) {
  if (!unit) return;
  unit->set_hp(std::min(unit->get_hp(), unit->get_max_hp()));
  unit->set_mana(std::min(unit->get_mana(), unit->get_max_mana()));
}

void ResetUnitVars::on_reverse(GameState& game) {
  if (!unit) return;
  unit->current_hp = old_current_hp;
  unit->current_mana = old_current_mana;
}

// --- AddSkill ---

AddSkill::AddSkill(GameState& game, std::shared_ptr<UnitObject> unit_in, const NID& skill_nid,
                   std::shared_ptr<UnitObject> initiator_in, Value source_in, SourceType source_type_in)
    : AddSkill(game, unit_in, create_skill(nullptr, skill_nid), std::move(initiator_in), std::move(source_in),
               source_type_in) {}

// `reset_action` is built from the member `unit`, because `unit_in` has been moved from by then;
// this relies on `unit` being declared before it. A null skill leaves `skill_obj` empty, and
// applying then does nothing.
AddSkill::AddSkill(GameState& game, std::shared_ptr<UnitObject> unit_in, std::shared_ptr<SkillObject> skill,
                   std::shared_ptr<UnitObject> initiator_in, Value source_in, SourceType source_type_in)
    : unit(std::move(unit_in)),
      initiator(std::move(initiator_in)),
      source(std::move(source_in)),
      source_type(source_type_in),
      reset_action(std::make_shared<ResetUnitVars>(unit)) {
  if (skill) take_skill(game, std::move(skill));
}

// The initiator is set before `init` runs, so the skill's components can read it there. An object
// whose uid the game already knows is not registered a second time.
void AddSkill::take_skill(GameState& game, std::shared_ptr<SkillObject> skill) {
  if (initiator) skill->initiator_nid = initiator->nid;
  skill_system::init(*skill);
  if (!game.get_skill(skill->uid)) game.register_skill(skill);
  skill_obj = std::move(skill);
}

void AddSkill::on_apply(GameState& game) {
  subactions.clear();
  // What the last application did is what an undo takes back.
  did_something = false;
  if (!skill_obj || !unit) return;
  QV_DEBUG("AddSkill.do: Adding Skill {} to {}", skill_obj->nid, unit->str());
  // A status replayed with the move that logged it finds its entry there.
  if (holds_entry(*unit, *skill_obj, source, source_type)) {
    QV_DEBUG("Skill {} is already held from {}; nothing added", skill_obj->nid, source.repr());
    return;
  }
  // The trailing true makes this a trial that only reports the outcome: null means there is room,
  // the new skill itself means it is refused, and another skill is the one to push out.
  const std::shared_ptr<SkillObject> displaced = unit->add_skill(skill_obj, source, source_type, true);
  if (displaced == skill_obj) {
    QV_INFO("Skill {} could not be added as no instance could be displaced", skill_obj->nid);
    return;
  }
  if (displaced) {
    QV_INFO("Skill {} is at max stacks, removing oldest displaceable instance", skill_obj->nid);
    subactions.push_back(std::make_shared<RemoveSkill>(unit, displaced));
  }
  // Calling `execute` rather than `apply` is what keeps the true-removal hooks from running for
  // the displaced copy. It must leave before `gain` adds the new one, or the stack would still be
  // full.
  for (const auto& subaction : subactions) subaction->execute(game);
  gain(game, *unit, skill_obj, source, source_type);
  did_something = true;
  reset_action->execute(game);
}

void AddSkill::on_reverse(GameState& game) {
  // A run that added nothing must undo nothing, or it would strip an entry that another action
  // gave.
  if (!did_something || !skill_obj || !unit) return;
  QV_DEBUG("AddSkill.reverse: Removing Skill {} from {}", skill_obj->nid, unit->str());
  if (holds_skill(*unit, *skill_obj)) {
    skill_system::before_remove(*unit, *skill_obj);
    unit->remove_skill(*skill_obj, source, source_type);
    if (!shared_among_units(source_type)) skill_obj->owner_nid.reset();
    if (on_the_board(game, *unit, *skill_obj)) change_aura(game, *unit, *skill_obj, false);
    skill_system::after_remove(*unit, *skill_obj);
  } else {
    QV_ERROR("Skill {} not in {}'s skills", skill_obj->nid, unit->str());
  }
  // The displaced copy returns only after the new skill has gone. With a limit of 3 and A, B, C
  // held, adding D removes A first; the undo removes D, then gives A back.
  for (const auto& subaction : subactions) subaction->reverse(game);
  reset_action->reverse(game);
}

// --- RemoveSkill ---

RemoveSkill::RemoveSkill(std::shared_ptr<UnitObject> unit_in, const NID& skill_nid, int count_in, Value source_in,
                         SourceType source_type_in)
    : unit(std::move(unit_in)),
      skill{skill_nid, nullptr},
      count(count_in),
      source(std::move(source_in)),
      source_type(source_type_in),
      reset_action(std::make_shared<ResetUnitVars>(unit)) {}

RemoveSkill::RemoveSkill(std::shared_ptr<UnitObject> unit_in, std::shared_ptr<SkillObject> skill_in, int count_in,
                         Value source_in, SourceType source_type_in)
    : unit(std::move(unit_in)),
      skill{skill_in ? skill_in->nid : NID(), skill_in},
      count(count_in),
      source(std::move(source_in)),
      source_type(source_type_in),
      reset_action(std::make_shared<ResetUnitVars>(unit)) {}

void RemoveSkill::remove(GameState& game, bool true_removal) {
  removed_skills.clear();
  if (!unit) return;
  if (!skill.object) {
    // A count of -1 only moves further below zero, so the loop never stops early and the warning
    // stays silent. A count of 2 with one removable copy ends with `left` at 1 and warns.
    int left = count;
    for (const std::shared_ptr<SkillObject>& held : unit->all_skills()) {
      if (left == 0) break;
      if (held->nid == skill.nid && remove_one(game, held, true_removal)) --left;
    }
    if (left > 0) QV_WARNING("{} removable instances of Skill {} not found in {}'s skills", left, skill.nid, unit->str());
  } else if (holds_skill(*unit, *skill.object)) {
    // `count` plays no part here: a skill given as an object loses one entry at most.
    remove_one(game, skill.object, true_removal);
  } else {
    QV_WARNING("Skill {} not in {}'s skills", skill.object->nid, unit->str());
  }
  if (reset_action) reset_action->execute(game);
}

bool RemoveSkill::remove_one(GameState& game, const std::shared_ptr<SkillObject>& held, bool true_removal) {
  // This trial finds the entry's own source and type before any hook runs. A refusal returns
  // false, so the caller's count does not drop.
  const std::optional<std::pair<Value, SourceType>> entry = unit->remove_skill(*held, source, source_type, true);
  if (!entry) {
    QV_WARNING("No removable instance of Skill {} in {}'s skills", held->nid, unit->str());
    return false;
  }
  skill_system::before_remove(*unit, *held);
  // This hook runs while the unit still holds the skill; its counterpart runs once the skill and
  // its aura are gone.
  if (true_removal) skill_system::before_true_remove(*unit, *held);
  if (!shared_among_units(entry->second)) held->owner_nid.reset();
  unit->remove_skill(*held, source, source_type);
  // Keeps the source and type the entry really had, not those asked for, so that the undo restores
  // the same entry.
  removed_skills.emplace_back(held, entry->first, entry->second);
  if (on_the_board(game, *unit, *held)) change_aura(game, *unit, *held, false);
  skill_system::after_remove(*unit, *held);
  if (true_removal) skill_system::after_true_remove(*unit, *held);
  return true;
}

void RemoveSkill::on_reverse(GameState& game) {
  if (!unit) return;
  // Skills come back through `gain`, with the add hooks, ownership and aura spread, before the old
  // HP and mana are written back.
  for (const auto& [held, held_source, held_type] : removed_skills)
    if (held) gain(game, *unit, held, held_source, held_type);
  if (reset_action) reset_action->reverse(game);
}

}  // namespace qv
