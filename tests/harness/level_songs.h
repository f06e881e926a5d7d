#pragma once
// The one wait on real time a replayed or scripted play makes: while a
// level's loading screen is on top, its songs are read on a worker thread
// and the screen moves on once they are in. Waiting for them at the start
// of each such frame makes the level open on the same frame in every run.

#include <chrono>
#include <thread>

#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/screens/battle/loading_state.h"

namespace qv::test {

// Returns the time spent waiting, which a frame of the real program does
// not spend (its loading screen simply shows more frames).
inline std::chrono::steady_clock::duration wait_for_level_songs() {
  const auto* loading = dynamic_cast<const LoadingState*>(game().state().current_state());
  if (!loading) return {};
  const auto start = std::chrono::steady_clock::now();
  for (int waited = 0; !loading->songs_loaded() && waited < 60000; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return std::chrono::steady_clock::now() - start;
}

}  // namespace qv::test
