/*
 * Registers the two screens of a party transfer: one arranges the units, the other asks for
 * confirmation and writes the new parties.
 */
#include "engine/screens/party_transfer/party_transfer_registration.h"

#include "engine/screens/party_transfer/party_transfer_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

void register_party_transfer_states(StateRegistry& registry, GameContext& context) {
  register_screen<PartyTransferState>(registry, "PartyTransferState", context);
  register_screen<PartyTransferConfirmState>(registry, "PartyTransferConfirmState", context);
}

}  // namespace qv
