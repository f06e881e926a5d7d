#pragma once
// Units and items that the screens of a unit's command hand one another
// through the game's memory, stored there as their memo keys (a unit by
// nid, an item by uid), so a stale entry reads as nothing.

#include <memory>
#include <vector>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class GameState;
class ItemObject;
class UnitObject;

// Null when `stored` is absent or names no registered item (unit).
std::shared_ptr<ItemObject> item_in_memory(const GameState& game, const Value* stored);
std::shared_ptr<UnitObject> unit_in_memory(const GameState& game, const Value* stored);
// The registered items a stored list names, in order; empty for anything
// else.
std::vector<std::shared_ptr<ItemObject>> items_in_memory(const GameState& game, const Value* stored);
// The memo keys of the items, as a list to store.
Value item_keys(const std::vector<std::shared_ptr<ItemObject>>& items);
// Tile positions as a list of (x, y) tuples, and back; entries of another
// shape are skipped.
Value points_value(const std::vector<Point>& points);
std::vector<Point> points_in_memory(const Value* stored);

}  // namespace qv
