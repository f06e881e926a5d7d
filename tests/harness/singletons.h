#pragma once
// Puts every program-wide object back to its starting contents, for
// scenario tests that run the real start-up more than once in a process:
// the settings, DB, RESOURCES and the seams beside it, the game object
// (memory, state stack, state registry, save types, the registries of
// units, items and skills, parties, teams, mode and current party, the
// action classes and a new action log),
// the item and skill uid counters, every installed seam (reset_seams), the
// two component registries, the engine image registry (SPRITES), the
// game-state epoch and the held input buttons. The epoch starts afresh, as
// the game object made it. The platform layer's clock, events and settings
// view are the platform fixture's to install and take away.

namespace qv::test {

void reset_singletons();

// Puts every installed seam back to its stand-in: the data layer's
// resource seams and the engine core's, model's and map presentation's
// replaceable parts. Runs before every test of a program that links this
// harness, so no test depends on what an earlier one installed.
void reset_seams();

}  // namespace qv::test
