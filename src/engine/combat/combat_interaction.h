#pragma once
// CombatInteraction: how screens, the AI and events start a combat. The
// game object holds one; the combat subsystem supplies it.
//
// `start_combat` spreads the single target over every target of the item
// (and of each sub-item of a sequence item), pushes "combat", builds the
// controller with `engage` and appends it to the game's combat queue.
// `engage` only builds the controller, for callers (combat targeting) that
// queue it themselves.

#include <memory>
#include <vector>

#include "utilities/types.h"

namespace qv {

class CombatController;
class ItemObject;
class UnitObject;

class CombatInteraction {
 public:
  virtual ~CombatInteraction() = default;

  // `skip` starts the combat fast-forwarded; `ai_combat` marks it as a
  // computer unit's combat.
  virtual void start_combat(const std::shared_ptr<UnitObject>& unit, Point target,
                            const std::shared_ptr<ItemObject>& item, bool skip = false, bool ai_combat = false) = 0;

  // One entry per item used (the main item, or each sub-item of a sequence
  // item in order): the positions it strikes, empty for none.
  virtual std::unique_ptr<CombatController> engage(const std::shared_ptr<UnitObject>& attacker,
                                                   const std::vector<std::vector<Point>>& positions,
                                                   const std::shared_ptr<ItemObject>& main_item) = 0;
};

}  // namespace qv
