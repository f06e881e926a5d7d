/*
 * Writes a kept state into one of two random streams; only on_execute and on_reverse are
 * overridden, because the stream already stands at new_state when recorded.
 */
#include "engine/actions/random_state_actions.h"

#include "utilities/static_random.h"

namespace qv {

void RecordRandomState::on_execute(GameState& game) { static_random::set_combat_random_state(new_state); }
void RecordRandomState::on_reverse(GameState& game) { static_random::set_combat_random_state(old_state); }

void RecordOtherRandomState::on_execute(GameState& game) { static_random::set_other_random_state(new_state); }
void RecordOtherRandomState::on_reverse(GameState& game) { static_random::set_other_random_state(old_state); }

}  // namespace qv
