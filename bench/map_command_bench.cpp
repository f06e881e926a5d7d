// The ground of the demo's Prologue changed by event commands: its map
// swapped for the keep interior and brought back with every unit and
// region ("reload"), and a hidden layer shown under ten units standing on
// its tiles.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/game/game_state.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "events/event.h"
#include "support/prologue_event.h"
#include "utilities/logging.h"

namespace {

qv::bench::PrologueEvent& prologue() {
  static qv::bench::PrologueEvent level;
  return level;
}

void BM_ChangeTilemapThereAndBack(benchmark::State& state) {
  qv::Event& event = *prologue().event;
  const qv::EventCommand there = qv::bench::PrologueEvent::command("change_tilemap;keep_interior");
  const qv::EventCommand back = qv::bench::PrologueEvent::command("change_tilemap;chapter_1;;chapter_1;reload");
  for (auto _ : state) {
    event.run_command(there);
    event.run_command(back);
  }
}
BENCHMARK(BM_ChangeTilemapThereAndBack)->Unit(benchmark::kMillisecond);

// The chapter map's "flooded_bridge" layer widened to ten tiles of row 7,
// each with a unit on it; hiding it again between runs is not timed.
void BM_ShowLayerUnderTenUnits(benchmark::State& state) {
  qv::Event& event = *prologue().event;
  qv::GameState& g = event.game_state();
  qv::LayerObject* layer = g.tilemap()->get_layer_object("flooded_bridge");
  if (!layer) {
    state.SkipWithError("the chapter map has no flooded_bridge layer");
    return;
  }
  // The Prologue has fewer than ten units: generic Fighters make up the rest.
  for (int made = 0; g.get_all_units(false).size() < 10 && made < 10; ++made)
    event.run_command(qv::bench::PrologueEvent::command("make_generic;Flood" + std::to_string(made) +
                                                         ";Fighter;1;enemy"));
  int placed = 0;
  for (const auto& unit : g.get_all_units(false)) {
    if (placed == 10) break;
    const qv::Point tile{8 + placed, 7};
    layer->terrain.set(tile, "Swamp");
    if (unit->position) g.leave(*unit);
    g.arrive(*unit, tile);
    ++placed;
  }
  if (placed < 10) {
    state.SkipWithError("fewer than ten units to place");
    return;
  }
  const qv::EventCommand show = qv::bench::PrologueEvent::command("show_layer;flooded_bridge");
  const qv::EventCommand hide = qv::bench::PrologueEvent::command("hide_layer;flooded_bridge;immediate");
  qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
  for (auto _ : state) {
    event.run_command(show);
    state.PauseTiming();
    event.run_command(hide);
    state.ResumeTiming();
  }
  qv::set_log_sink(std::move(previous));
}
BENCHMARK(BM_ShowLayerUnderTenUnits)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
