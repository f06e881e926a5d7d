// The convoy screen ("prep_items") over the demo's Chapter 1, wired as at
// start-up, with a full convoy: a hundred items spread over every weapon
// type's page and a lord with a full inventory.
//
//   BM_ConvoyFrame  one frame with no input: the state stack's update (the
//                   menus' cursors) and the drawing of the screen (panorama,
//                   name plate, face, the page shown with its icons and
//                   arrows, the inventory column, the owner line); the
//                   counter "allocs_per_frame" is the heap allocations a
//                   frame makes
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "support/frame_clock.h"
#include "support/screen_frames.h"
#include "support/wired_demo.h"

namespace {

using namespace qv;

void BM_ConvoyFrame(benchmark::State& state) {
  bench::wire_demo_once();
  bench::FrameClock clock;
  GameState& g = game();
  g.build_new();
  g.start_level("1");
  g.game_vars.set("_convoy", Value(true));
  constexpr std::array kStock{"Iron Sword", "Steel Sword", "Iron Lance", "Javelin", "Iron Axe",
                              "Iron Bow",   "Longbow",     "Fire",       "Lightning", "Flux"};
  for (int i = 0; i < 100; ++i) {
    auto item = create_item(nullptr, kStock[static_cast<std::size_t>(i) % kStock.size()]);
    g.register_item(item);
    g.get_party().convoy.push_back(std::move(item));
  }
  const std::shared_ptr<UnitObject> lord = g.get_unit("Alden");
  for (const char* nid : {"Iron Lance", "Iron Axe", "Vulnerary"}) {
    auto item = create_item(lord.get(), nid);
    g.register_item(item);
    lord->add_item(std::move(item));
  }
  g.memory().set_item("current_unit", lord->memo_key());
  g.load_states({"free"});
  g.state().change("prep_items");
  bench::time_screen_frames(state, clock, "prep_items");
}
BENCHMARK(BM_ConvoyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
