// One frame of the base menu on the demo's Prologue, wired as at start-up:
// the state stack's update with no input (the menu's own update) and the
// drawing of the menu over the base backdrop, on a 240×160 surface.
//
//   BM_BaseMenuFrame  the frame over the "default_background" panorama
//                     named by "_base_bg_name"; the counter
//                     "allocs_per_frame" is the heap allocations a frame
//                     makes
#include <benchmark/benchmark.h>

#include "engine/game/game_state.h"
#include "support/frame_clock.h"
#include "support/screen_frames.h"
#include "support/wired_demo.h"

namespace {

void BM_BaseMenuFrame(benchmark::State& state) {
  qv::bench::wire_demo_once();
  qv::bench::FrameClock clock;
  qv::GameState& g = qv::game();
  g.build_new();
  g.start_level("0");
  g.game_vars.set("_base_bg_name", qv::Value("default_background"));
  g.load_states({"free"});
  g.state().change("base_main");
  qv::bench::time_screen_frames(state, clock, "base_main");
}
BENCHMARK(BM_BaseMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
