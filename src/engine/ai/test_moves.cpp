/*
 * Puts a unit on a trial tile by applying a leave and then an arrive directly to the game, and
 * hands trial equips to the action runner.
 */
#include "engine/ai/test_moves.h"

#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/movement_actions.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"

namespace qv::ai_test_moves {

void place(const std::shared_ptr<UnitObject>& unit, Point tile) {
  std::make_shared<QuickLeave>(unit, true)->apply(game());
  std::make_shared<QuickArrive>(unit, tile, true)->apply(game());
}

void equip(const std::shared_ptr<UnitObject>& unit, const std::shared_ptr<ItemObject>& item) {
  // The null test comes first, since can_equip takes the item itself.
  if (item && unit->can_equip(*item)) action::apply(std::make_shared<EquipItem>(unit, item));
}

}  // namespace qv::ai_test_moves
