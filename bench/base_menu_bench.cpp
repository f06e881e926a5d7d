// Frames of the base screens on the demo's Prologue, wired as at start-up:
// the state stack's update with no input (the screen's own update) and the
// drawing over the base backdrop, on a 240×160 surface. The counter
// "allocs_per_frame" is the heap allocations a frame makes.
//
//   BM_BaseMenuFrame      the base menu over the "default_background"
//                         panorama named by "_base_bg_name"
//   BM_LibraryPageFrame   the library on the second of three pages of an
//                         entry with a portrait, among four entries in
//                         three categories
//   BM_SupportScreenFrame the base's support screen with the panel's focus
//                         on a unit of 9 partners (the list scrolls)
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "data/database/database.h"
#include "data/database/lore.h"
#include "data/database/support_pair.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/base/base_background.h"
#include "engine/screens/base/base_supports_state.h"
#include "engine/screens/base/support_display.h"
#include "support/frame_clock.h"
#include "support/screen_frames.h"
#include "support/wired_demo.h"

namespace {

// The Prologue on the free cursor with the base backdrop made.
qv::GameState& base_game() {
  qv::bench::wire_demo_once();
  qv::GameState& g = qv::game();
  g.clear();
  g.build_new();
  g.start_level("0");
  g.game_vars.set("_base_bg_name", qv::Value("default_background"));
  g.load_states({"free"});
  qv::base_background(g, g.memory_objects());
  return g;
}

void step(qv::GameState& g, qv::bench::FrameClock& clock, qv::Surface& surface, const std::string& input = {}) {
  clock.step();
  auto result = g.state().update(input, std::move(surface));
  for (int k = 0; result.repeat && k < 50; ++k) result = g.state().update({}, std::move(result.surface));
  surface = std::move(result.surface);
}

// Opens the screen, lets its fade end, gives it the inputs and the
// preparation, then times its frames.
void time_screen(benchmark::State& state, const std::string& screen, const std::vector<std::string>& inputs,
                 const std::function<void(qv::State&)>& prepare = {}) {
  qv::GameState& g = qv::game();
  qv::bench::FrameClock clock;
  qv::Surface surface = qv::engine::create_surface({240, 160});
  g.state().change(screen);
  for (int i = 0; i < 120; ++i) step(g, clock, surface);
  for (const std::string& input : inputs) step(g, clock, surface, input);
  if (prepare && g.state().current_state()) prepare(*g.state().current_state());
  qv::bench::time_screen_frames(state, clock, screen);
}

void BM_BaseMenuFrame(benchmark::State& state) {
  base_game();
  time_screen(state, "base_main", {});
}
BENCHMARK(BM_BaseMenuFrame)->Unit(benchmark::kMicrosecond);

void BM_LibraryPageFrame(benchmark::State& state) {
  qv::GameState& g = base_game();
  for (const auto& [nid, category, text] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"Alden", "Character", "Alden leads the company.\nHe was born in Brisen.\nHe likes bread."},
           {"Brisa", "Character", "Brisa rides ahead."},
           {"Old Road", "History", "The road is older than the kingdom."}}) {
    qv::Lore lore;
    lore.nid = nid;
    lore.name = nid;
    lore.title = nid;
    lore.category = category;
    lore.text = text;
    qv::db().lore.append(std::move(lore), true);
    g.unlocked_lore.push_back(nid);
  }
  g.unlocked_lore.push_back("Brisen");
  time_screen(state, "base_library", {"SELECT"});
}
BENCHMARK(BM_LibraryPageFrame)->Unit(benchmark::kMicrosecond);

void BM_SupportScreenFrame(benchmark::State& state) {
  qv::GameState& g = base_game();
  // Brisa, Dara and seven more.
  for (int i = 1; i <= 7; ++i) {
    qv::SupportPairPrefab prefab;
    prefab.unit1 = "Alden";
    prefab.unit2 = "Friend " + std::to_string(i);
    qv::SupportRankRequirement rank;
    rank.support_rank = "C";
    prefab.requirements.push_back(rank);
    qv::db().support_pairs.append(std::move(prefab), true);
  }
  time_screen(state, "base_supports", {"SELECT"}, [](qv::State& screen) {
    if (auto* supports = dynamic_cast<qv::BaseSupportsState*>(&screen))
      for (int i = 0; i < 6; ++i) supports->display()->move_down(true);
  });
}
BENCHMARK(BM_SupportScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
