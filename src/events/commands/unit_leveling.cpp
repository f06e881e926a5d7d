/*
 * Levels a unit up or down for an event and then adds the skills its new levels bring. AutoLevel
 * makes the stat changes, and the same action object supplies the figures that the level-up
 * trigger carries. The level from before the change is saved first, since both skill lookups at
 * the end start from it. Skills the unit already has are passed over, so one found in both lists
 * is added once.
 */
#include "events/commands/unit_leveling.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/progress_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/triggers.h"
#include "engine/game/game_state.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/unit_funcs.h"
#include "events/event.h"
#include "utilities/logging.h"

namespace qv {
namespace {

void add_missing(GameState& game, const std::shared_ptr<UnitObject>& unit,
                 const std::vector<std::shared_ptr<SkillObject>>& skills) {
  for (const auto& skill : skills)
    if (!unit->get_skill(skill->nid)) action::apply(std::make_shared<AddSkill>(game, unit, skill->nid));
}

}  // namespace

void autolevel_to(Event& event, const std::shared_ptr<UnitObject>& unit, int level,
                  const std::optional<std::string>& growth_method, bool hidden) {
  const int old_level = unit->level;
  // Negative when levelling down: from level 5 to level 3 it is -2.
  const int diff = level - old_level;
  if (diff == 0) {
    QV_WARNING("autolevel_to: Unit {} is already that level!", unit->nid);
    return;
  }
  auto leveling = std::make_shared<AutoLevel>(unit, diff, growth_method);
  action::apply(leveling);
  if (!hidden) {
    // The stored level stops at 1, so a target of 0 is saved as 1.
    action::apply(std::make_shared<SetLevel>(unit, std::max(1, level)));
    Value changes = Value::dict();
    for (const auto& [stat, change] : leveling->stat_changes) changes.set_item(Value(stat), Value(change));
    GameState& g = event.game_state();
    EventTrigger trigger{.nid = "unit_level_up", .unit1 = unit};
    trigger.extra.set_item(Value("stat_changes"), std::move(changes));
    trigger.extra.set_item(Value("source"), Value("event"));
    // The event is held only when the trigger started something; with no event queue or no
    // listener the script runs straight on.
    if (g.events && g.events->trigger(trigger)) event.state = EventRunState::paused;
  }
  // Personal skills are read from the unit's own prefab, so a generic unit, or one whose prefab is
  // not in the database, gets only those of the second lookup.
  if (!unit->generic && unit->prefab_nid)
    if (const UnitPrefab* prefab = event.services().database().units.get(*unit->prefab_nid))
      add_missing(event.game_state(), unit, unit_funcs::get_personal_skills(*unit, *prefab, old_level));
  add_missing(event.game_state(), unit, unit_funcs::get_starting_skills(*unit, old_level));
}

}  // namespace qv
