#pragma once
// ActionItemMover: the convoy rules' item moves as reversible actions,
// each handed to the runner, so they are logged and the turnwheel undoes
// them. The convoy is the game's current party's.

#include "engine/rules/item_mover.h"

namespace qv {

class GameState;

class ActionItemMover final : public ItemMover {
 public:
  // `game`: the game whose runner and log take the moves.
  explicit ActionItemMover(GameState& game) : game_(game) {}

  void take_item_from_convoy(UnitObject& unit, ItemPtr item) override;
  void move_item(UnitObject& owner, UnitObject& unit, ItemPtr item) override;
  void store_item(UnitObject& unit, ItemPtr item) override;
  void trade_item(UnitObject& unit1, UnitObject& unit2, ItemPtr item1, ItemPtr item2) override;
  void trade_item_with_convoy(UnitObject& unit, ItemPtr convoy_item, ItemPtr unit_item) override;

 private:
  template <typename A, typename... Args>
  void run(Args&&... args);
  std::shared_ptr<UnitObject> shared(UnitObject& unit) const;

  GameState& game_;
};

}  // namespace qv
