#pragma once
// Puts every program-wide object back to its starting contents, for
// scenario tests that run the real start-up more than once in a process:
// the settings, DB, RESOURCES and the seams beside it, the game object
// (memory, state stack, state registry, save types, the registries of
// units, items and skills, parties, teams, mode and current party, the
// installed controller factory, the action classes and a new action log),
// the item and skill uid counters, the model's installed seams (equations
// and their interpreter side, the condition evaluator, combat figures, unit
// sprites, unit recalculation, the effect animation maker), the two
// component registries, the engine image registry (SPRITES), the
// game-state epoch and the held input buttons. The epoch starts afresh, as
// the game object made it. The platform layer's clock, events and settings
// view are the platform fixture's to install and take away.

namespace qv::test {

void reset_singletons();

}  // namespace qv::test
