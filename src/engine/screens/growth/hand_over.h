#pragma once
// Reading the live objects that one screen hands the next through the
// game's memory, where they are stored by their memo keys.

#include <memory>
#include <string_view>

#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/value.h"

namespace qv {

// The unit the key names, or null when it names none in the game.
inline std::shared_ptr<UnitObject> unit_from_memory(GameState& game, std::string_view key) {
  const Value* held = game.memory().find_text(key);
  if (!held || !held->is_object() || !held->as_object().key->is_string()) return nullptr;
  return game.get_unit(held->as_object().key->as_string());
}

// The item the key names, or null.
inline std::shared_ptr<ItemObject> item_from_memory(GameState& game, std::string_view key) {
  const Value* held = game.memory().find_text(key);
  if (!held || !held->is_object() || !held->as_object().key->is_int()) return nullptr;
  return game.get_item(held->as_object().key->as_int());
}

}  // namespace qv
