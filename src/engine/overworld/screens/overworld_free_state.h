#pragma once
// OverworldFreeState ("overworld"): free travel over the overworld with its
// cursor. Its first start shows the overworld (the set-up), fades its music
// in, places a party that stands nowhere on the node of the level before
// the next one, centres on the party and fires `overworld_start` when a
// level comes next. SELECT on the party opens the party menu, on a node the
// revealed roads reach walks there (stopping one road short when an arrival
// event or the next level takes over), elsewhere opens the game menu.

#include <string>
#include <string_view>

#include "engine/core/map_state.h"
#include "engine/overworld/screens/overworld_event_hooks.h"

namespace qv {

class GameContext;
class OverworldNodeObject;
class OverworldScene;

class OverworldFreeState final : public MapState {
 public:
  OverworldFreeState(std::string name, GameContext& context, OverworldEventHooks events);

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  Surface draw(Surface surface) override;

 private:
  void fade_in_music(OverworldScene& scene);
  void place_party(OverworldScene& scene);
  void select_node(OverworldScene& scene, const OverworldNodeObject& node);

  GameContext& game_context_;
  OverworldEventHooks events_;
};

}  // namespace qv
