#pragma once
// FreeState ("free"): the player's phase at rest. The map cursor moves
// freely; SELECT commands a unit, toggles an enemy's range or opens the
// option menu; AUX jumps to the next available unit; INFO shows a unit's
// info screen, a preview region's event or every enemy's range; START
// opens the minimap (or toggles the initiative bar). Each `begin` closes
// the previous unit turn's group in the action log and ends the phase by
// itself once no unit the player can command is left.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/map_state.h"

namespace qv {

class GameContext;
class GameState;
class UnitObject;

class FreeState final : public MapState {
 public:
  FreeState(std::string name, GameContext& context);

  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  void end() override;

 private:
  bool should_end_phase(GameState& g) const;
  void select(GameState& g);
  void select_next_available_unit(GameState& g);

  GameContext& game_context_;
};

// Ends the player's phase: `turn_change`, `status_endstep`, then `ai` on
// top (it plays the player units the player cannot command first), and
// the unit information box goes.
void end_player_phase(GameContext& context);

// The info key of the free cursor and the command screens over it: the
// unit under the cursor opens its info screen; else a preview region under
// the cursor starts its event; else every enemy's range is toggled.
void handle_info(GameContext& context);

// The units AUX walks through, in the game's unit order: player units on
// the map, unfinished, selectable and not tagged "Tile".
std::vector<std::shared_ptr<UnitObject>> available_units(GameState& g);

}  // namespace qv
