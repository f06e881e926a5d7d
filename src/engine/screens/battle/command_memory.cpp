/*
 * Converts units, items and tile positions to and from the plain values kept in the game's memory.
 * Objects are stored as keys and looked up again on reading, so callers must handle a null or a
 * shorter list.
 */
#include "engine/screens/battle/command_memory.h"

#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"

namespace qv {

// Both the type tag and the kind of key must match before the lookup: an item needs an integer
// key, a unit a string one.
std::shared_ptr<ItemObject> item_in_memory(const GameState& game, const Value* stored) {
  if (!stored || !stored->is_object() || stored->as_object().type != "ItemObject") return nullptr;
  const auto& key = stored->as_object().key;
  return key && key->is_int() ? game.get_item(key->as_int()) : nullptr;
}

std::shared_ptr<UnitObject> unit_in_memory(const GameState& game, const Value* stored) {
  if (!stored || !stored->is_object() || stored->as_object().type != "UnitObject") return nullptr;
  const auto& key = stored->as_object().key;
  return key && key->is_string() ? game.get_unit(key->as_string()) : nullptr;
}

// Entries that resolve to nothing are dropped: keys 4, 9, 12 with 9 unregistered give the items 4
// and 12, so indexes may shift.
std::vector<std::shared_ptr<ItemObject>> items_in_memory(const GameState& game, const Value* stored) {
  std::vector<std::shared_ptr<ItemObject>> items;
  if (!stored || !stored->is_sequence()) return items;
  for (const Value& entry : stored->items())
    if (auto item = item_in_memory(game, &entry)) items.push_back(std::move(item));
  return items;
}

// Every pointer must be non-null, as each is dereferenced unchecked.
Value item_keys(const std::vector<std::shared_ptr<ItemObject>>& items) {
  Value list = Value::list();
  for (const auto& item : items) list.push_back(item->memo_key());
  return list;
}

Value points_value(const std::vector<Point>& points) {
  Value list = Value::list();
  for (const Point& p : points) list.push_back(Value::tuple({Value(p.x), Value(p.y)}));
  return list;
}

std::vector<Point> points_in_memory(const Value* stored) {
  std::vector<Point> points;
  if (!stored || !stored->is_sequence()) return points;
  for (const Value& entry : stored->items()) {
    // The size is checked before the two coordinates are indexed.
    if (!entry.is_sequence() || entry.items().size() != 2) continue;
    const Value& x = entry.items()[0];
    const Value& y = entry.items()[1];
    if (x.is_int() && y.is_int()) points.push_back({int(x.as_int()), int(y.as_int())});
  }
  return points;
}

}  // namespace qv
