// The demo's overworld as its screens run it, headless on the wired demo
// with a hand-stepped clock.
//
// BM_OverworldWalkingFrame: one frame (update and draw) of the free
// overworld with the walking screen above it while the party walks
// Brisen's two roads, back and forth; starting each new walk is not timed.
// BM_OverworldSetUp: showing the overworld: the per-level controllers
// renewed, the scene (camera, cursor, manager, movement, map view) made
// and installed, the board set up and the next level's node flagged.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/objects/overworld/overworld_node_object.h"
#include "engine/overworld/overworld_cursor.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_scene.h"
#include "engine/overworld/screens/overworld_set_up.h"
#include "engine/platform/surface_ops.h"
#include "support/frame_clock.h"
#include "support/wired_demo.h"

namespace {

using namespace qv;

struct Overworld {
  bench::FrameClock clock;
  Surface screen = engine::create_surface({240, 160});

  Overworld() {
    bench::wire_demo_once();
    settings().set(setting::unit_speed, 120);
    game().clear();
    game().build_new();
    game().game_vars.set("_next_overworld_nid", Value("brisen"));
    game().game_vars.set("_next_level_nid", Value("1"));
    game().load_states({"overworld"});
    frame();
    OverworldManager& world = manager();
    for (const OverworldNodeObject& node : world.nodes()) world.enable_node(node.nid());
    for (const RoadObject& road : world.roads()) world.enable_road(road.nid);
  }
  OverworldManager& manager() { return game().overworld_controller->scene()->manager(); }
  void frame(const std::string& button = {}) {
    clock.step();
    StateMachine::UpdateResult result = game().state().update(button, screen);
    for (int i = 0; result.repeat && i < 50; ++i) result = game().state().update({}, screen);
  }
  // The party off to the far end of the roads from wherever it stands.
  void walk() {
    const bool at_capital = manager().selected_party_node() && manager().selected_party_node()->nid() == "capital";
    OverworldCursor& cursor = game().overworld_controller->scene()->cursor();
    cursor.set_pos(manager().node(at_capital ? "eastmarch" : "capital")->position());
    frame("SELECT");
  }
};

void BM_OverworldWalkingFrame(benchmark::State& state) {
  Overworld overworld;
  for (auto _ : state) {
    if (game().state().current() != "overworld_movement") {
      state.PauseTiming();
      overworld.walk();
      state.ResumeTiming();
    }
    overworld.frame();
  }
}
BENCHMARK(BM_OverworldWalkingFrame)->Unit(benchmark::kMicrosecond);

void BM_OverworldSetUp(benchmark::State& state) {
  Overworld overworld;
  for (auto _ : state) benchmark::DoNotOptimize(set_up_overworld_game_state(game(), NID("brisen")));
}
BENCHMARK(BM_OverworldSetUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
