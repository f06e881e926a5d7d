#pragma once
// The shop screens join the state registry: "shop" and "repair_shop".

namespace qv {

class GameContext;
class StateRegistry;

void register_shop_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
