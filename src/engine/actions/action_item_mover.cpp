#include "engine/actions/action_item_mover.h"

#include <memory>

#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"

namespace qv {

// The registered unit the reference stands for: actions keep units by
// shared pointer, the convoy rules hand references.
std::shared_ptr<UnitObject> ActionItemMover::shared(UnitObject& unit) const {
  std::shared_ptr<UnitObject> registered = game_.get_unit(unit.nid);
  if (registered.get() == &unit) return registered;
  // A unit outside the registry is kept alive by its caller for the call.
  return std::shared_ptr<UnitObject>(std::shared_ptr<UnitObject>(), &unit);
}

template <typename A, typename... Args>
void ActionItemMover::run(Args&&... args) {
  action::apply(game_, std::make_shared<A>(std::forward<Args>(args)...));
}

void ActionItemMover::take_item_from_convoy(UnitObject& unit, ItemPtr item) {
  run<TakeItemFromConvoy>(shared(unit), std::move(item));
}

void ActionItemMover::move_item(UnitObject& owner, UnitObject& unit, ItemPtr item) {
  run<MoveItem>(shared(owner), shared(unit), std::move(item));
}

void ActionItemMover::store_item(UnitObject& unit, ItemPtr item) { run<StoreItem>(shared(unit), std::move(item)); }

void ActionItemMover::trade_item(UnitObject& unit1, UnitObject& unit2, ItemPtr item1, ItemPtr item2) {
  run<TradeItem>(shared(unit1), shared(unit2), std::move(item1), std::move(item2));
}

void ActionItemMover::trade_item_with_convoy(UnitObject& unit, ItemPtr convoy_item, ItemPtr unit_item) {
  run<TradeItemWithConvoy>(shared(unit), std::move(convoy_item), std::move(unit_item));
}

}  // namespace qv
