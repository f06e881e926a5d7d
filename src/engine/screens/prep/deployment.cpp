/*
 * Answers questions about deployment from the current map, level variables and constants, without
 * changing any of them. The count of taken slots builds on the tile, carrier and pair-up checks.
 */
#include "engine/screens/prep/deployment.h"

#include <algorithm>

#include "data/database/database.h"
#include "data/database/region.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"

namespace qv {

bool pairup_rules_on(const Database& database) {
  const ConstantCatalog& constants = database.constants;
  return constants.is_on("pairup") && !constants.is_on("attack_stance_only");
}

bool is_formation_tile(const GameState& game, std::optional<Point> tile) {
  return tile && game.check_for_region(tile, RegionType::FORMATION) != nullptr;
}

bool is_stuck(const GameState& game, const UnitObject& unit) {
  return unit.position && !is_formation_tile(game, unit.position);
}

int slot_count(const GameState& game) {
  const Value slots = game.level_vars.get("_prep_slots");
  // An integer 0 counts as a set value and gives no slots; only a value that is not an integer
  // falls back to the tiles.
  if (slots.is_int()) return static_cast<int>(slots.as_int());
  return static_cast<int>(game.get_all_formation_spots().size());
}

std::shared_ptr<UnitObject> carrier_on_map(const GameState& game, const UnitObject& unit) {
  std::shared_ptr<UnitObject> carrier = game.get_rescuer(unit);
  return carrier && carrier->position ? carrier : nullptr;
}

int occupied_slots(const GameState& game, const UnitList& units) {
  const bool pairup = pairup_rules_on(game.services().database());
  return static_cast<int>(std::count_if(units.begin(), units.end(), [&](const auto& unit) {
    // A unit on the map is judged by its own tile alone. With pair-up on, a leader on a formation
    // tile and its carried partner take two slots.
    if (unit->position) return is_formation_tile(game, unit->position);
    return pairup && carrier_on_map(game, *unit) != nullptr;
  }));
}

}  // namespace qv
