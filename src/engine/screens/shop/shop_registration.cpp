/*
 * Ties the two shop screen classes to the names the state registry knows them by, passing each the
 * same game context.
 */
#include "engine/screens/shop/shop_registration.h"

#include "engine/screens/screen_registration.h"
#include "engine/screens/shop/repair_shop_state.h"
#include "engine/screens/shop/shop_state.h"

namespace qv {

void register_shop_states(StateRegistry& registry, GameContext& context) {
  register_object_screen<ShopState>(registry, "ShopState", context);
  register_object_screen<RepairShopState>(registry, "RepairShopState", context);
}

}  // namespace qv
