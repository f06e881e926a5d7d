// The end of a unit's turn, as the turn flow and the combat call it.

#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_state.h"
#include "engine/rules/unit_funcs.h"

namespace qv::unit_funcs {

void wait(const std::shared_ptr<UnitObject>& unit, bool actively_chosen) {
  if (!unit || unit->finished()) return;
  GameState& g = game();
  if (g.events) {
    EventTrigger trigger{"unit_wait", unit, unit->position, g.get_region_under_pos(unit->position)};
    trigger.extra.set_item(Value("actively_chosen"), Value(actively_chosen));
    g.events->trigger(trigger);
  }
  action::apply(std::make_shared<Wait>(g, unit));
  skill_system::on_wait(*unit, actively_chosen);
}

}  // namespace qv::unit_funcs
