/*
 * Applies the skill as an action, then reads the made skill back from that same action to decide
 * whether a banner is due.
 */
#include "engine/screens/growth/skill_grant.h"

#include <utility>

#include "engine/actions/action_runner.h"
#include "engine/actions/skill_actions.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"

namespace qv {

void give_skill_with_banner(GameState& game, const std::shared_ptr<UnitObject>& unit, const std::string& skill_nid,
                            Value source, SourceType source_type) {
  auto add = std::make_shared<AddSkill>(game, unit, skill_nid, nullptr, std::move(source), source_type);
  action::apply(add);
  // The null test must come first, since the visibility check dereferences the skill. A hidden
  // skill is still given, just silently.
  if (!add->skill_obj || skill_system::hidden(*add->skill_obj, *unit)) return;
  game.alerts.push_back(Value::make_record(
      "GiveSkill", Value::dict({{"unit", Value(unit->nid)}, {"skill", Value(add->skill_obj->uid)}})));
  game.state().change("alert");
}

}  // namespace qv
