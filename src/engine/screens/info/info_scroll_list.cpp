/*
 * Resolves memory entries to units and builds the list to scroll through, either from the opener's
 * entries or by filtering the game's units. Entries that name no unit are skipped, and "Tile"
 * units are removed from both kinds of list.
 */
#include "engine/screens/info/info_scroll_list.h"

#include <algorithm>

#include "engine/board/game_board.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "utilities/value.h"

namespace qv {

std::shared_ptr<UnitObject> unit_from_memory(const GameState& game, const Value& entry) {
  if (entry.is_object() && entry.as_object().type == "UnitObject" && entry.as_object().key->is_string())
    return game.get_unit(entry.as_object().key->as_string());
  if (entry.is_string()) return game.get_unit(entry.as_string());
  return nullptr;
}

UnitList info_scroll_units(const GameState& game, const UnitObject& shown, const Value& passed) {
  UnitList units;
  // An empty sequence still counts as passed and gives an empty list, not the default one.
  if (passed.is_sequence()) {
    for (const Value& entry : passed.items())
      if (auto unit = unit_from_memory(game, entry)) units.push_back(std::move(unit));
  } else {
    for (auto& unit : game.units()) {
      if (unit->dead || unit->team != shown.team || unit->party != shown.party) continue;
      // Without a board, a shown unit on the map gets no mates.
      if (shown.position && !(unit->position && game.board && game.board->in_vision(*unit->position))) continue;
      units.push_back(unit);
    }
  }
  std::erase_if(units, [](const auto& unit) { return unit->has_tag("Tile"); });
  return units;
}

}  // namespace qv
