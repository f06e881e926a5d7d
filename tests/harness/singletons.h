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
// the game object made it.

#include <memory>
#include <utility>

namespace qv::test {

void reset_singletons();

// Puts every installed seam back to its stand-in (utilities, resources, event
// scripts, the platform's clock, events, settings, end hook and run mode with
// the frame times at 0, engine core, graphics, model with the sprite registry
// installed in its services, menus, map). Runs before
// every test of a program linking this harness; a fixture that resets sets up
// its own parts after the reset (reset_singletons, then PlatformFixture).
void reset_seams();

// Keeps an object a test points a game slot at (`g.cursor =
// keep(std::make_unique<RecordingCursor>(...))`) alive until the next
// reset_singletons, which first points the slots back at the game's own
// level presentation. Answers the object.
void keep_alive(std::shared_ptr<void> object);
template <typename T>
T* keep(std::unique_ptr<T> object) {
  T* raw = object.get();
  keep_alive(std::shared_ptr<T>(std::move(object)));
  return raw;
}

}  // namespace qv::test
