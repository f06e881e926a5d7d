/*
 * Collects the menu commands that a unit's skills offer and runs the hooks that switch a combat
 * art on or off. One collector for abilities and one for arts serve both the flat and the grouped
 * getters: a null `grouped` selects the flat map. Both walk the skills, gather a skill's answers
 * over all its components, and then file the result under a name. Arts go through a further trial,
 * in which the art's skill is put on the unit for a moment while the target system is asked about
 * each weapon.
 */
#include "engine/component_system/skill_commands.h"

#include <optional>
#include <string>

#include "engine/actions/skill_actions.h"
#include "engine/board/target_system.h"
#include "engine/component_system/hook_dispatch.h"
#include "engine/component_system/hook_table.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "utilities/logging.h"

namespace qv::skill_system {

namespace {

// Files a command under its name, in the flat map or in its category's.
template <typename Command>
void file(NidMap<Command>& flat, ByCategory<NidMap<Command>>* grouped, const std::optional<std::string>& category,
          const std::string& name, Command command) {
  // Just one of the two maps is filled; with `grouped` given, `flat` stays as it was.
  if (!grouped) {
    flat.set(name, std::move(command));
    return;
  }
  const std::string group = category.value_or(kUncategorized);
  // The group is read out, extended and written back whole, so commands filed under it earlier are
  // kept.
  NidMap<Command> commands = grouped->get(group);
  commands.set(name, std::move(command));
  grouped->set(group, std::move(commands));
}

// Gives a shared pointer to the unit for code that wants one. When the game holds a different
// object under this nid, or none, the result points at `unit` without owning it, so it must not
// outlive the caller's reference.
std::shared_ptr<UnitObject> held(UnitObject& unit) {
  std::shared_ptr<UnitObject> found = game().get_unit(unit.nid);
  if (found.get() == &unit) return found;
  return std::shared_ptr<UnitObject>(std::shared_ptr<UnitObject>(), &unit);
}

void extra_abilities(UnitObject& unit, ExtraAbilities& flat, ByCategory<ExtraAbilities>* grouped) {
  const hook_dispatch::SkillWalk skills(unit);
  for (const std::shared_ptr<SkillObject>& skill : skills) {
    // Items wait here until all components have been asked, because a later component may still
    // name the category they are filed under.
    std::vector<std::shared_ptr<ItemObject>> offered;
    std::optional<std::string> category;
    for (SkillComponent& component : skill->components) {
      if (const auto thunk = skill_thunk<SkillHook::extra_ability>(component))
        if (component.ignore_conditional() || condition(*skill, unit))
          if (std::optional<ItemObjectPtr> item = thunk(component, unit); item && *item)
            offered.push_back(std::move(*item));
      if (const auto thunk = skill_thunk<SkillHook::menu_category>(component))
        if (std::optional<std::string> named = thunk(component)) category = std::move(named);
    }
    for (const std::shared_ptr<ItemObject>& item : offered) file(flat, grouped, category, item->name, item);
  }
}

// The candidate weapons with a target while a trial copy of the art's skill
// is in force: one skill object for the art, applied and undone per weapon
// outside the log, then taken out of the skill registry again when the
// trial put it there.
std::vector<std::shared_ptr<ItemObject>> usable_weapons(UnitObject& unit, SkillObject& skill,
                                                        const std::vector<std::shared_ptr<ItemObject>>& candidates) {
  // Stays empty, so that the caller offers no art, when the art's value is not a text, there is no
  // target system, or the named skill cannot be made.
  std::vector<std::shared_ptr<ItemObject>> usable;
  const SkillComponent* art = skill.components.get("combat_art");
  if (!art || !art->value().is_string() || !game().target_system) return usable;
  const std::shared_ptr<UnitObject> owner = held(unit);
  std::shared_ptr<SkillObject> trial = qv::create_skill(&unit, art->value().as_string());
  if (!trial) {
    QV_WARNING("Skill {}: its combat art names no skill {}", skill.nid, art->value().repr());
    return usable;
  }
  // Each weapon gets its own apply and reverse around the target query. Reversing before the next
  // round keeps the trial skill from piling up on the unit; an early exit between the two would
  // leave it there.
  for (const std::shared_ptr<ItemObject>& weapon : candidates) {
    const auto give = std::make_shared<AddSkill>(game(), owner, trial);
    give->apply(game());
    const bool has_target = !game().target_system->get_valid_targets(unit, *weapon).empty();
    give->reverse(game());
    if (has_target) usable.push_back(weapon);
  }
  // The identity check leaves the registry alone when the uid is not registered to this very
  // object.
  if (game().get_skill(trial->uid) == trial) game().unregister_skill(*trial);
  return usable;
}

void combat_arts(UnitObject& unit, CombatArts& flat, ByCategory<CombatArts>* grouped) {
  // An own copy of the list, since usable_weapons adds and removes a trial skill on the same unit
  // while this loop runs.
  const std::vector<std::shared_ptr<SkillObject>> skills = unit.skills();
  for (const std::shared_ptr<SkillObject>& skill : skills) {
    if (!condition(*skill, unit)) continue;
    std::vector<std::shared_ptr<ItemObject>> candidates;
    for (const std::shared_ptr<ItemObject>& item : qv::get_all_items(unit))
      if (qv::available(unit, *item)) candidates.push_back(item);
    bool offers_art = false;
    std::optional<std::string> category;
    for (SkillComponent& component : skill->components) {
      // Assigned, not accumulated: with several such components the last one decides.
      if (const auto thunk = skill_thunk<SkillHook::combat_art>(component)) offers_art = truthy(thunk(component, unit));
      // The filters narrow the same list one after another, so a weapon must pass all of them.
      // With candidates A, B, C, a filter refusing A and another refusing C leave B.
      if (const auto thunk = skill_thunk<SkillHook::weapon_filter>(component))
        std::erase_if(candidates, [&](const std::shared_ptr<ItemObject>& item) {
          return !truthy(thunk(component, unit, item.get()));
        });
      if (const auto thunk = skill_thunk<SkillHook::menu_category>(component))
        if (std::optional<std::string> named = thunk(component)) category = std::move(named);
    }
    // Tested before usable_weapons so that no trial skill is made for nothing.
    if (!offers_art || candidates.empty()) continue;
    std::vector<std::shared_ptr<ItemObject>> usable = usable_weapons(unit, *skill, candidates);
    if (usable.empty()) continue;
    const std::string name = skill->name;
    // Filed under the name of the skill that offers the art, not that of the skill put in force by
    // the trial.
    file(flat, grouped, category, name, CombatArt{skill, std::move(usable)});
  }
}

// Calls the hook H on the components that define it, without testing whether the skill is active.
template <SkillHook H>
void switch_art(UnitObject& unit, SkillObject& skill) {
  for (SkillComponent& component : skill.components)
    if (const auto thunk = skill_thunk<H>(component)) thunk(component, unit);
}

}  // namespace

ExtraAbilities get_extra_abilities(UnitObject& unit) {
  ExtraAbilities flat;
  extra_abilities(unit, flat, nullptr);
  return flat;
}

ByCategory<ExtraAbilities> get_categorized_extra_abilities(UnitObject& unit) {
  // Needed just to fill the reference parameter; the grouped path does not write to it.
  ExtraAbilities unused;
  ByCategory<ExtraAbilities> grouped;
  extra_abilities(unit, unused, &grouped);
  return grouped;
}

CombatArts get_combat_arts(UnitObject& unit) {
  CombatArts flat;
  combat_arts(unit, flat, nullptr);
  return flat;
}

ByCategory<CombatArts> get_categorized_combat_arts(UnitObject& unit) {
  CombatArts unused;
  ByCategory<CombatArts> grouped;
  combat_arts(unit, unused, &grouped);
  return grouped;
}

void activate_combat_art(UnitObject& unit, SkillObject& skill) { switch_art<SkillHook::on_activation>(unit, skill); }
void deactivate_combat_art(UnitObject& unit, SkillObject& skill) { switch_art<SkillHook::on_deactivation>(unit, skill); }

void deactivate_all_combat_arts(UnitObject& unit) {
  // The copied list holds its own shared pointers, so a deactivation hook that changes the unit's
  // skills cannot disturb the loop or destroy the skill in use.
  const std::vector<std::shared_ptr<SkillObject>> skills = unit.skills();
  for (const std::shared_ptr<SkillObject>& skill : skills) deactivate_combat_art(unit, *skill);
}

}  // namespace qv::skill_system
