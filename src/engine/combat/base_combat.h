#pragma once
// BaseCombat: one attacker against one unit, which may be the attacker
// itself (an item used with no target tile, as the preparation screens
// do). Its hooks and "combat_start" run at construction; the first update
// solves the whole combat, the next three hand out the aftermath. What
// follows in the unit's turn is left to the screen that used the item.

#include <memory>
#include <string>
#include <vector>

#include "engine/combat/simple_combat.h"

namespace qv {

class BaseCombat : public SimpleCombat {
 public:
  BaseCombat(GameState& game, UnitPtr attacker, ItemPtr main_item, UnitPtr target,
             std::vector<std::string> script = {}, int total_rounds = 1);

  bool update() override;
  // The item's user stays drawn with the screen that used it.
  bool shows_screen_below() const override { return true; }

 protected:
  // The fields and the target only: the deriving controller builds its
  // solver and runs the hooks when its combat starts.
  struct Unstarted {};
  BaseCombat(Unstarted, GameState& game, UnitPtr attacker, ItemPtr main_item, UnitPtr target,
             std::vector<std::string> script, int total_rounds);

  void start_combat() override;
  void cleanup_combat() override;
  void end_combat() override;
  std::vector<UnitPtr> all_units() const override;
  void handle_state_stack() override {}

 private:
  bool solved_ = false;
};

}  // namespace qv
