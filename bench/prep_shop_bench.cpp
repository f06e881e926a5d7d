// The preparation screens and the shop on the demo, wired as at start-up.
//
//   BM_PrepMenuFrame     one frame (update and draw) of the preparation
//                        menu over Chapter 1's map, opened by the chapter's
//                        own `prep` line
//   BM_ShopFrame         one frame of the Prologue's armory in its Buy list
//                        with the stock column
//   BM_ArrangeFormation  `arrange_formation` placing 10 party units on
//                        Chapter 1's formation (the units taken off the map
//                        again between runs, untimed)
// The frame counters "allocs_per_frame" are the heap allocations a frame
// makes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "events/commands/event_parser.h"
#include "events/event.h"
#include "support/allocation_count.h"
#include "support/frame_clock.h"
#include "support/wired_demo.h"

namespace {

using namespace qv;

// Runs the script to its first pause or end, as the event's own frames do.
void run_lines(const std::string& script) {
  EventPrefab prefab("Bench");
  prefab.level_nid = game().level_nid().value_or("");
  prefab.set_source(script);
  Event event(prefab, generic_trigger(), game());
  event.update();
}

// Frames until the stack rests with `top` on top.
bool settle(bench::FrameClock& clock, Surface& surface, const std::string& top) {
  for (int i = 0; i < 120; ++i) {
    clock.step();
    auto result = game().state().update({}, surface);
    for (int k = 0; result.repeat && k < 50; ++k) result = game().state().update({}, surface);
  }
  return game().state().current() == top;
}

void time_frames(benchmark::State& state, bench::FrameClock& clock, Surface& surface) {
  const long long before = bench::allocations();
  for (auto _ : state) {
    clock.step();
    surface = game().state().update({}, std::move(surface)).surface;
    benchmark::DoNotOptimize(surface);
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations());
}

void BM_PrepMenuFrame(benchmark::State& state) {
  bench::wire_demo_once();
  bench::FrameClock clock;
  GameState& g = game();
  g.build_new();
  g.start_level("1");
  g.load_states({"free"});
  run_lines("prep;true;;Scout;true;Scout Report;Hear the scouts");
  Surface surface = engine::create_surface({240, 160});
  if (!settle(clock, surface, "prep_main")) state.SkipWithError("the preparation menu is not on top");
  time_frames(state, clock, surface);
  g.clear();
}
BENCHMARK(BM_PrepMenuFrame)->Unit(benchmark::kMicrosecond);

void BM_ShopFrame(benchmark::State& state) {
  bench::wire_demo_once();
  bench::FrameClock clock;
  GameState& g = game();
  g.build_new();
  g.start_level("0");
  g.load_states({"free"});
  run_lines("shop;Alden;Iron Sword,Vulnerary;armory;1,-1");
  Surface surface = engine::create_surface({240, 160});
  if (!settle(clock, surface, "shop")) state.SkipWithError("the shop is not on top");
  // Past the opener, onto Buy: the wares with their stock.
  for (const char* button : {"SELECT", "SELECT"}) {
    clock.step();
    surface = g.state().update(button, std::move(surface)).surface;
  }
  settle(clock, surface, "shop");
  time_frames(state, clock, surface);
  g.clear();
}
BENCHMARK(BM_ShopFrame)->Unit(benchmark::kMicrosecond);

void BM_ArrangeFormation(benchmark::State& state) {
  bench::wire_demo_once();
  GameState& g = game();
  g.build_new();
  g.start_level("1");
  // Chapter 1's five party units and five copies of them.
  const std::vector<std::shared_ptr<UnitObject>> party = g.get_units_in_party();
  const LevelPrefab* level = db().levels.get("1");
  for (std::size_t i = 0; level && i < party.size() && g.get_units_in_party().size() < 10; ++i) {
    const LevelUnit* prefab = level->units.get(party[i]->nid);
    if (!prefab) continue;
    auto copy = UnitObject::from_prefab(*prefab, nullptr, party[i]->nid + " Twin");
    copy->position.reset();
    copy->party = g.current_party();
    g.full_register(copy);
  }
  if (g.get_units_in_party().size() < 10) state.SkipWithError("fewer than 10 party units");
  EventPrefab prefab("Bench");
  prefab.level_nid = "1";
  Event event(prefab, generic_trigger(), g);
  ParsedLine parsed = parse_text_to_command("arrange_formation", true);
  auto [parameters, flags] = convert_parse(*parsed.command, {});
  const EventCommand arrange(parsed.command->kind(), std::move(parameters), std::move(flags));
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& unit : g.get_units_in_party())
      if (unit->position) action::apply(std::make_shared<LeaveMap>(unit));
    state.ResumeTiming();
    event.run_command(arrange);
  }
  g.clear();
}
BENCHMARK(BM_ArrangeFormation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
