#pragma once
// The backdrop every base screen shares: the panorama named by the game
// variable "_base_bg_name", else the "default_background" panorama
// scrolling one pixel every 50 ms. The base menu makes it when it starts
// and hands it to the screens it opens under "base_bg"; a screen opened
// without it makes its own the same way.

#include <memory>

namespace qv {

class GameState;
class MemoryObjects;
class PanoramaBackground;
class StateMachine;

// Builds the backdrop, stores it under "base_bg" and gives it; null (also
// stored) when neither panorama exists.
std::shared_ptr<PanoramaBackground> base_background(const GameState& game, MemoryObjects& objects);

// Whether an event plays over the base (a camp talk): its portraits and
// boxes then stand on the backdrop alone, not over the base's menus.
bool event_over_base(const StateMachine& states);

}  // namespace qv
