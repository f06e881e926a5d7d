/*
 * Runs two screens with the same rhythm: start() fires an event or, failing that, sends the
 * selected party walking, and update() finishes the job once the screen is on top again. They keep
 * no progress of their own. The target node is read from a game variable, and the next level and
 * the selected party from the overworld manager.
 */
#include "engine/overworld/screens/overworld_transitions.h"

#include <utility>

#include "engine/core/logger.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_move.h"
#include "engine/overworld/overworld_scene.h"
#include "engine/overworld/screens/overworld_set_up.h"

namespace qv {

namespace {

// The selected party walks all the way to the node, over "overworld_movement".
void walk_party_to(GameContext& context, OverworldScene& scene, const NID& node_nid) {
  // With no party selected nobody walks, and the movement state is not opened either.
  const std::optional<NID> party = scene.manager().selected_entity_nid();
  if (!party) return;
  OverworldMove move(*party, node_nid, scene.manager());
  context.state().change("overworld_movement");
  move.queue(scene.movement());
}

}  // namespace

OverworldNodeTransition::OverworldNodeTransition(std::string name, GameContext& context, OverworldEventHooks events)
    : State(std::move(name), context), game_context_(context), events_(std::move(events)) {
  transparent = true;
}

HookResult OverworldNodeTransition::start() {
  QV_DEBUG("Trigger node arrival event");
  OverworldScene* scene = shown_overworld(game_context_);
  const Value target = game_context_.game_state().game_vars.get("_target_node_nid");
  // Without a scene or a target node there is nothing to fire; popping the screen is left to
  // update().
  if (!scene || !target.is_string()) return HookResult::Repeat;
  const NID node_nid = target.as_string();
  const NID party = scene->manager().selected_entity_nid().value_or("");
  const std::string level_nid = scene->manager().next_level().value_or("");
  // A false answer means no event started, so the walk is the fallback and never runs alongside an
  // event.
  if (!events_.fire(node_select_trigger(party, node_nid), level_nid)) walk_party_to(game_context_, *scene, node_nid);
  return HookResult::Repeat;
}

HookResult OverworldNodeTransition::update() {
  context().state().back();
  // Forgetting the node keeps a finished arrival from being taken for a new target.
  game_context_.game_state().game_vars.set("_target_node_nid", Value());
  return HookResult::None;
}

OverworldLevelTransition::OverworldLevelTransition(std::string name, GameContext& context,
                                                   OverworldEventHooks events)
    : State(std::move(name), context), game_context_(context), events_(std::move(events)) {
  transparent = true;
}

HookResult OverworldLevelTransition::start() {
  QV_DEBUG("Begin Overworld-Level Transition State");
  OverworldScene* scene = shown_overworld(game_context_);
  if (!scene) return HookResult::Repeat;
  const std::optional<NID> next_level = scene->manager().next_level();
  // The event is fired even without a next level, with an empty nid; the walk needs both a level
  // and a node that carries it.
  if (!events_.fire(EventTrigger{"level_select"}, next_level.value_or("")) && next_level)
    if (const OverworldNodeObject* node = scene->manager().node_by_level(*next_level))
      walk_party_to(game_context_, *scene, node->nid());
  return HookResult::Repeat;
}

HookResult OverworldLevelTransition::update() {
  go_to_next_level();
  return HookResult::Repeat;
}

void OverworldLevelTransition::go_to_next_level(std::optional<NID> nid) {
  GameState& game = game_context_.game_state();
  // A nid passed in wins over the overworld's own next level.
  if (!nid && game.overworld_controller) nid = game.overworld_controller->next_level();
  if (!nid) {
    QV_ERROR("Overworld: no next level to go to");
    context().state().back();
    return;
  }
  // The nid is held by value, so it outlasts the sweep. The sweep has to come first, or it would
  // reset the level just started.
  game.sweep();
  game.start_level(*nid);
  // Stored before the state change, because the fade takes the screen to open from this entry.
  game.memory().set_item(Value("next_state"), Value("start_level_asset_loading"));
  context().state().change("transition_to");
}

}  // namespace qv
