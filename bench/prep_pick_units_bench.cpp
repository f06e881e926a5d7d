// One frame of the unit picking screen over the demo's Chapter 1, wired as
// at start-up: the state stack's update with no input (the table's own
// update) and the drawing of the screen (panorama, the unit's item box,
// the pick card and the table of the party) on a 240×160 surface.
//
//   BM_PrepPickUnitsFrame  the frame with the cursor on a deployed unit;
//                          the counter "allocs_per_frame" is the heap
//                          allocations a frame makes
#include <benchmark/benchmark.h>

#include "engine/game/game_state.h"
#include "support/frame_clock.h"
#include "support/screen_frames.h"
#include "support/wired_demo.h"

namespace {

void BM_PrepPickUnitsFrame(benchmark::State& state) {
  qv::bench::wire_demo_once();
  qv::bench::FrameClock clock;
  qv::GameState& g = qv::game();
  g.build_new();
  g.start_level("1");
  g.load_states({"free", "prep_main"});
  g.state().change("prep_pick_units");
  qv::bench::time_screen_frames(state, clock, "prep_pick_units");
}
BENCHMARK(BM_PrepPickUnitsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
