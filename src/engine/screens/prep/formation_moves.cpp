/*
 * Rearranges units before battle by applying map and pairing actions one after another. Pairing
 * first lifts the unit off, so it holds neither a tile nor another carrier when it joins its
 * leader.
 */
#include "engine/screens/prep/formation_moves.h"

#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"

namespace qv {

void exchange_tiles(const std::shared_ptr<UnitObject>& a, const std::shared_ptr<UnitObject>& b) {
  if (!a->position || !b->position) return;
  // Both tiles are copied first because leaving the map gives them up, and both units leave before
  // either arrives, so neither lands on an occupied tile.
  const Point a_tile = *a->position;
  const Point b_tile = *b->position;
  action::apply(std::make_shared<LeaveMap>(a));
  action::apply(std::make_shared<LeaveMap>(b));
  action::apply(std::make_shared<ArriveOnMap>(a, b_tile));
  action::apply(std::make_shared<ArriveOnMap>(b, a_tile));
}

void lift_off(GameState& game, const std::shared_ptr<UnitObject>& unit) {
  if (unit->position) {
    action::apply(std::make_shared<LeaveMap>(unit));
  } else if (const auto carrier = game.get_rescuer(*unit)) {
    // No target tile is given, which keeps the released unit off the map.
    action::apply(std::make_shared<Separate>(game, carrier, unit, std::nullopt, false));
  }
}

void pair_with(GameState& game, const std::shared_ptr<UnitObject>& unit, const std::shared_ptr<UnitObject>& leader) {
  lift_off(game, unit);
  action::apply(std::make_shared<PairUp>(unit, leader));
}

}  // namespace qv
