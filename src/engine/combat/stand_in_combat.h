#pragma once
// The combat hand-over until combats are fought: the interaction queues a
// controller that strikes nothing and changes no hit points, and the
// controller, at its first update, leaves the state stack as a finished
// combat does: "combat" popped, the attacker marked as having attacked,
// then what follows in the unit's turn (the menu again, a canto move, or
// "free" with "wait").

#include <memory>
#include <optional>
#include <vector>

#include "engine/combat/combat_controller.h"
#include "engine/combat/combat_interaction.h"
#include "utilities/types.h"

namespace qv {

class GameState;

// Who started the combat: the player's command, a computer unit, or an
// event (which decides for itself what follows).
enum class CombatOrigin { Player, AI, Event };

class StandInCombat final : public CombatController {
 public:
  StandInCombat(GameState& game, std::shared_ptr<UnitObject> attacker, std::shared_ptr<UnitObject> defender,
                std::shared_ptr<ItemObject> main_item, CombatOrigin origin);

  bool update() override;
  void draw(Surface&) override {}

 private:
  void handle_state_stack();
  void to_free_and_wait();

  GameState& game_;
  std::shared_ptr<UnitObject> attacker_;
  std::shared_ptr<UnitObject> defender_;
  std::shared_ptr<ItemObject> main_item_;
  CombatOrigin origin_;
  bool done_ = false;
};

class StandInCombatInteraction final : public CombatInteraction {
 public:
  explicit StandInCombatInteraction(GameState& game) : game_(game) {}

  void start_combat(const std::shared_ptr<UnitObject>& unit, Point target, const std::shared_ptr<ItemObject>& item,
                    bool skip = false, bool ai_combat = false) override;
  std::unique_ptr<CombatController> engage(const std::shared_ptr<UnitObject>& attacker,
                                           const std::vector<std::vector<Point>>& positions,
                                           const std::shared_ptr<ItemObject>& main_item) override;

 private:
  std::unique_ptr<StandInCombat> make(const std::shared_ptr<UnitObject>& attacker, std::optional<Point> target,
                                      const std::shared_ptr<ItemObject>& item, CombatOrigin origin);

  GameState& game_;
};

}  // namespace qv
