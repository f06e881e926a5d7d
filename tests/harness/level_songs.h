#pragma once
// The one wait on real time a replayed or scripted play makes: songs are
// decoded on the sound controller's loader thread (a level's songs from its
// loading screen on, any other song when a fade-in asks for one), and a song
// waited for starts at the first update that finds it decoded. Waiting at
// the start of each frame until no song is left to decode makes every song
// start on the same frame in every run.

#include <chrono>
#include <thread>

#include "engine/game/game_state.h"
#include "engine/game/services.h"
#include "engine/sound/sound_controller.h"

namespace qv::test {

// Returns the time spent waiting, which a frame of the real program does
// not spend (its frames go on meanwhile).
inline std::chrono::steady_clock::duration wait_for_songs() {
  const SoundController& sound = game().services().sound();
  if (!sound.songs_loading()) return {};
  const auto start = std::chrono::steady_clock::now();
  for (int waited = 0; sound.songs_loading() && waited < 60000; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return std::chrono::steady_clock::now() - start;
}

}  // namespace qv::test
