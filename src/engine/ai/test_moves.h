#pragma once
// The moves the AI's searches weigh candidates with: the unit set down on
// a tile through unlogged test moves (so hooks and figures see it there
// while the board and the action log stay as they are), and the trial
// equips of the items it tries, which go through the log.

#include <memory>

#include "utilities/types.h"

namespace qv {

class ItemObject;
class UnitObject;

namespace ai_test_moves {

// The unit lifted off its tile and put down on `tile`, in test mode.
void place(const std::shared_ptr<UnitObject>& unit, Point tile);
// The unit equips the item, when it can.
void equip(const std::shared_ptr<UnitObject>& unit, const std::shared_ptr<ItemObject>& item);

}  // namespace ai_test_moves
}  // namespace qv
