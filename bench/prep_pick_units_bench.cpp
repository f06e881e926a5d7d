// One frame of the unit picking screen over the demo's Chapter 1, wired as
// at start-up: the state stack's update with no input (the table's own
// update) and the drawing of the screen (panorama, the unit's item box,
// the pick card and the table of the party) on a 240×160 surface.
//
//   BM_PrepPickUnitsFrame  the frame with the cursor on a deployed unit;
//                          the counter "allocs_per_frame" is the heap
//                          allocations a frame makes
#include <benchmark/benchmark.h>

#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/platform/surface_ops.h"
#include "support/allocation_count.h"
#include "support/frame_clock.h"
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
  qv::Surface surface = qv::engine::create_surface({240, 160});
  // The fade-in ends and the picking screen rests on top.
  for (int i = 0; i < 120; ++i) {
    clock.step();
    auto result = g.state().update({}, surface);
    for (int k = 0; result.repeat && k < 50; ++k) result = g.state().update({}, surface);
  }
  if (g.state().current() != "prep_pick_units") state.SkipWithError("the picking screen is not on top");
  const long long before = qv::bench::allocations();
  for (auto _ : state) {
    clock.step();
    surface = g.state().update({}, std::move(surface)).surface;
    benchmark::DoNotOptimize(surface);
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(qv::bench::allocations() - before) / static_cast<double>(state.iterations());
  g.clear();
}
BENCHMARK(BM_PrepPickUnitsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
