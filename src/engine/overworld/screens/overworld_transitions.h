#pragma once
// The two screens that follow a walk the free overworld started. Neither
// takes input.
//
// OverworldNodeTransition ("overworld_on_node"): fires the arrival event of
// the node in "_target_node_nid"; when none starts, the party walks on to
// the node. Back on top, it pops and forgets the node.
//
// OverworldLevelTransition ("overworld_next_level"): fires `level_select`
// for the next level; when none starts, the party walks on to the level's
// node. Back on top, the level starts behind a fade.

#include <optional>
#include <string>

#include "engine/core/state.h"
#include "engine/overworld/screens/overworld_event_hooks.h"
#include "utilities/types.h"

namespace qv {

class GameContext;
class OverworldScene;

class OverworldNodeTransition final : public State {
 public:
  OverworldNodeTransition(std::string name, GameContext& context, OverworldEventHooks events);

  HookResult start() override;
  HookResult update() override;

 private:
  GameContext& game_context_;
  OverworldEventHooks events_;
};

class OverworldLevelTransition final : public State {
 public:
  OverworldLevelTransition(std::string name, GameContext& context, OverworldEventHooks events);

  HookResult start() override;
  HookResult update() override;

  // Resets the level-bound game state and starts the level of that nid, or
  // the overworld's next level, behind a fade to its loading screen.
  void go_to_next_level(std::optional<NID> nid = std::nullopt);

 private:
  GameContext& game_context_;
  OverworldEventHooks events_;
};

}  // namespace qv
