#pragma once
// The screens on which the player splits units between two parties.

namespace qv {

class GameContext;
class StateRegistry;

void register_party_transfer_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
