// One frame of the base menu on the demo's Prologue, wired as at start-up:
// the state stack's update with no input (the menu's own update) and the
// drawing of the menu over the base backdrop, on a 240×160 surface.
//
//   BM_BaseMenuFrame  the frame over the "default_background" panorama
//                     named by "_base_bg_name"; the counter
//                     "allocs_per_frame" is the heap allocations a frame
//                     makes
#include <benchmark/benchmark.h>

#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/platform/surface_ops.h"
#include "support/allocation_count.h"
#include "support/frame_clock.h"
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
  qv::Surface surface = qv::engine::create_surface({240, 160});
  // The fade-in ends and the menu rests on top.
  for (int i = 0; i < 120; ++i) {
    clock.step();
    auto result = g.state().update({}, surface);
    for (int k = 0; result.repeat && k < 50; ++k) result = g.state().update({}, surface);
  }
  if (g.state().current() != "base_main") state.SkipWithError("the base menu is not on top");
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
BENCHMARK(BM_BaseMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
