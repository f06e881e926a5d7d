#pragma once
// How the AI hands a chosen strike to the combat: the unit, the target
// tile and the item, marked as an AI combat, fast-forwarded or not. The
// combat subsystem supplies the real hand-over (it pushes the "combat"
// screen); until then the stand-in marks the striker as having attacked
// and does nothing else: no damage, no screen.

#include <memory>

#include "utilities/types.h"

namespace qv {

class ItemObject;
class UnitObject;

class CombatHandOver {
 public:
  virtual ~CombatHandOver() = default;
  virtual void start_combat(const std::shared_ptr<UnitObject>& unit, Point target,
                            const std::shared_ptr<ItemObject>& item, bool ai_combat, bool skip) = 0;
};

class StandInCombatHandOver final : public CombatHandOver {
 public:
  void start_combat(const std::shared_ptr<UnitObject>& unit, Point target, const std::shared_ptr<ItemObject>& item,
                    bool ai_combat, bool skip) override;
};

}  // namespace qv
