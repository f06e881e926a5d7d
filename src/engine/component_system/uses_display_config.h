#pragma once
// UsesDisplayConfig: what an item or skill component tells item rows to show
// in their uses column: the current figure, a separator and the maximum
// figure, and their colour, each a function of (unit, item). Components build
// one in their answer to the item hook `item_uses_display`; several answers
// add up field by field (operator+), a later answer's functions taking the
// place of an earlier one's.
//
// The record refers to its unit and item and owns neither.

#include <functional>
#include <optional>
#include <string>

#include "utilities/value.h"

namespace qv {

class GameState;
class ItemObject;
class UnitObject;

struct UsesDisplayConfig {
  // A figure: a number or a text, or nothing to show none.
  using Figure = std::function<std::optional<Value>(UnitObject*, ItemObject*)>;
  using ColorOf = std::function<std::optional<std::string>(UnitObject*, ItemObject*)>;

  Figure get_curr_uses;
  // The separator between the figures. Unset (nothing) differs from the
  // empty text: only an unset one leaves the left side's in an addition.
  std::optional<std::string> delim = std::string();
  Figure get_max_uses;
  ColorOf get_uses_color;
  UnitObject* unit = nullptr;
  ItemObject* item = nullptr;

  // The current figure as text; nothing when no function is set or it
  // gives nothing.
  std::optional<std::string> get_uses() const;
  std::optional<std::string> get_max() const;
  std::optional<std::string> get_color() const;

  // The component answer for the item: the hook `item_uses_display` asked
  // with the given owner, else with the unit the game holds under the
  // item's owner nid; nothing for no item, no owner or no answer.
  static std::optional<UsesDisplayConfig> from_item(const GameState& game, ItemObject* item,
                                                    UnitObject* owner = nullptr);
};

// a + b: b's functions where b sets them, else a's; b's separator unless
// it is unset; a's unit and item always.
UsesDisplayConfig operator+(const UsesDisplayConfig& a, const UsesDisplayConfig& b);

}  // namespace qv
