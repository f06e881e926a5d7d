/*
 * Fills in the two steps `UnitItemsScreen` leaves to it, which items may be chosen and what
 * choosing one does, both by way of `convoy_funcs`.
 */
#include "engine/screens/manage/prep_restock_state.h"

#include <utility>

#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/objects/item_object.h"
#include "engine/rules/convoy_funcs.h"

namespace qv {

PrepRestockState::PrepRestockState(std::string name, GameContext& context, MemoryObjects& objects)
    : UnitItemsScreen(std::move(name), context, objects) {}

PrepRestockState::~PrepRestockState() = default;

bool PrepRestockState::can_act_on(UnitObject&, ItemObject& item) const { return convoy_funcs::can_restock(item); }

void PrepRestockState::act_on(const std::shared_ptr<ItemObject>& item) {
  // The refill comes first, so `refresh_rows` judges the item as refilled.
  convoy_funcs::restock(*item);
  if (!refresh_rows()) context().state().back();
}

}  // namespace qv
