#pragma once
// Times the frames of the screen a benchmark has just changed to: the fade
// that opens it runs out first, then each timed frame is the state stack's
// update with no input and its drawing on a 240×160 surface. The counter
// "allocs_per_frame" is the heap allocations a frame makes. The game is
// cleared afterwards.

#include <benchmark/benchmark.h>

#include <string_view>
#include <utility>

#include "engine/core/state.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/platform/surface_ops.h"
#include "support/allocation_count.h"
#include "support/frame_clock.h"

namespace qv::bench {

inline void time_screen_frames(benchmark::State& state, FrameClock& clock, std::string_view screen) {
  GameState& g = game();
  Surface surface = engine::create_surface({240, 160});
  for (int i = 0; i < 120; ++i) {
    clock.step();
    auto result = g.state().update({}, surface);
    for (int k = 0; result.repeat && k < 50; ++k) result = g.state().update({}, surface);
  }
  if (g.state().current() != screen) state.SkipWithError("the benchmarked screen is not on top");
  const long long before = allocations();
  for (auto _ : state) {
    clock.step();
    surface = g.state().update({}, std::move(surface)).surface;
    benchmark::DoNotOptimize(surface);
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations() - before) / static_cast<double>(state.iterations());
  g.clear();
}

// Times a screen driven by hand, outside the stack: each timed frame is its
// input hook with no button, its update and its drawing on a 240×160 surface.
inline void time_state_hooks(benchmark::State& state, FrameClock& clock, State& screen) {
  Surface frame = engine::create_surface({240, 160}, false);
  for (auto _ : state) {
    clock.step();
    screen.take_input("");
    screen.update();
    frame = screen.draw(frame);
  }
}

}  // namespace qv::bench
