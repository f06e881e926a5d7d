// Per-frame cost of the menus over the demo's Prologue: Alden's inventory
// with its help box shown, a ten-row choice that moves every frame, a frame
// of the chapter's objective screen, the unit overview over twelve units
// whose cursor walks up and down the rows, a grid of ten unit choices whose map
// sprites are redrawn each frame while the cursor moves, the options screen
// on its Config list, Alden's convoy of seven weapon-type pages, and
// Alden's info screen with a help box open, on the single-page and the
// four-page screen (and, apart, the frame after a unit change, which
// rebuilds every panel and help region). Each
// frame updates the menu (or screen) and draws it onto a 240 x 160 picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/components/grid_choice_menu.h"
#include "engine/menus/convoy_menus.h"
#include "engine/menus/inventory_menus.h"
#include "support/menu_prologue.h"
#include "support/screen_frames.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/settings/settings_menu_state.h"
#include "engine/screens/info/info_graph.h"
#include "engine/screens/info/info_menu_state.h"
#include "engine/screens/info/kestrane_info_menu_state.h"
#include "engine/screens/info/kestrane_info_panels.h"
#include "engine/screens/info/objective_menu_state.h"
#include "engine/screens/info/unit_menu_ui.h"
#include "support/frame_clock.h"

namespace {

using namespace qv;
using qv::bench::FrameClock;

using qv::bench::menu_prologue;
using qv::bench::time_state_hooks;

void BM_InventoryWithHelpBox(benchmark::State& state) {
  FrameClock clock;
  GameState& g = menu_prologue();
  menus::Inventory inventory(g, g.get_unit("Alden"), menus::MenuPlacement::at(14, 8));
  inventory.toggle_info();
  Surface frame = engine::create_surface({240, 160}, false);
  for (auto _ : state) {
    clock.step();
    inventory.update();
    inventory.draw(frame);
  }
}
BENCHMARK(BM_InventoryWithHelpBox)->Unit(benchmark::kMicrosecond);

void BM_TenRowChoiceMovingEachFrame(benchmark::State& state) {
  FrameClock clock;
  GameState& g = menu_prologue();
  MenuValues values;
  for (int i = 0; i < 10; ++i) values.emplace_back("Option " + std::to_string(i));
  menus::Choice choice(g, nullptr, values, menus::MenuPlacement::at(14, 8));
  choice.set_limit(6);
  Surface frame = engine::create_surface({240, 160}, false);
  for (auto _ : state) {
    clock.step();
    choice.move_down(true);
    choice.update();
    choice.draw(frame);
  }
}
BENCHMARK(BM_TenRowChoiceMovingEachFrame)->Unit(benchmark::kMicrosecond);

void BM_TenUnitGridMovingEachFrame(benchmark::State& state) {
  FrameClock clock;
  GameState& g = menu_prologue();
  std::vector<menus::ChoiceValue> units;
  for (int i = 0; i < 10; ++i) units.emplace_back(std::string(i % 2 ? "Alden" : "Brisa"));
  menus::GridChoiceConfig config;
  config.data_type = "type_unit";
  config.size = std::pair{2, 3};
  menus::GridChoiceMenu grid(g, units, {}, config);
  Surface frame = engine::create_surface({240, 160}, false);
  for (auto _ : state) {
    clock.step();
    grid.move_down(true);
    grid.update();
    grid.draw(frame);
  }
}
BENCHMARK(BM_TenUnitGridMovingEachFrame)->Unit(benchmark::kMicrosecond);

void BM_ObjectiveScreenFrame(benchmark::State& state) {
  FrameClock clock;
  GameState& g = menu_prologue();
  ObjectiveMenuState screen("objective_menu", g);
  screen.start();
  screen.begin();
  Surface frame = engine::create_surface({240, 160}, false);
  for (auto _ : state) {
    clock.step();
    g.add_playtime(16);
    screen.take_input("");
    screen.update();
    frame = screen.draw(frame);
  }
}
BENCHMARK(BM_ObjectiveScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_TwelveUnitOverviewFrame(benchmark::State& state) {
  FrameClock clock;
  GameState& g = menu_prologue();
  std::vector<std::shared_ptr<UnitObject>> units = g.get_player_units_and_travelers();
  const UnitPrefab& brisa = *db().units.get("Brisa");
  for (int k = static_cast<int>(units.size()); k < 12; ++k)
    units.push_back(UnitObject::from_prefab(brisa, nullptr, "Copy" + std::to_string(k)));
  UnitMenuUI ui(game().services(), units);
  Surface frame = engine::create_surface({240, 160}, false);
  bool down = true;
  for (auto _ : state) {
    clock.step();
    // Up and down the list: the rows scroll while the cursor moves.
    if (!ui.move_cursor(down ? "DOWN" : "UP") && !ui.table().name_list().is_scrolling()) down = !down;
    frame = ui.draw(frame);
  }
}
BENCHMARK(BM_TwelveUnitOverviewFrame)->Unit(benchmark::kMicrosecond);

void BM_OptionsScreenConfigList(benchmark::State& state) {
  FrameClock clock;
  GameState& g = menu_prologue();
  SettingsMenuState screen("settings_menu", g);
  screen.start();
  screen.take_input("DOWN");
  time_state_hooks(state, clock, screen);
}
BENCHMARK(BM_OptionsScreenConfigList)->Unit(benchmark::kMicrosecond);

void BM_SevenPageConvoy(benchmark::State& state) {
  FrameClock clock;
  GameState& g = menu_prologue();
  menus::Convoy convoy(g, g.get_unit("Alden"), {124, 40});
  convoy.move_right();
  Surface frame = engine::create_surface({240, 160}, false);
  for (auto _ : state) {
    clock.step();
    convoy.update();
    convoy.draw(frame);
  }
  state.counters["pages"] = static_cast<double>(convoy.menus.size());
}
BENCHMARK(BM_SevenPageConvoy)->Unit(benchmark::kMicrosecond);

// Alden's info screen in help mode, the hand on his name (on the four-page
// screen, the first stat of his personal data, whose values are redrawn
// each frame).
template <typename Screen>
void BM_InfoScreenWithHelpBox(benchmark::State& state) {
  FrameClock clock;
  GameState& g = menu_prologue();
  g.memory().set_item("current_unit", g.get_unit("Alden")->memo_key());
  g.memory().set_item("info_menu_state", Value("personal_data"));
  Screen screen("info_menu", g);
  screen.start();
  screen.begin();
  Surface frame = engine::create_surface({240, 160}, false);
  frame = screen.draw(frame);
  screen.take_input("INFO");
  for (auto _ : state) {
    clock.step();
    screen.take_input("");
    screen.update();
    frame = screen.draw(frame);
  }
}
BENCHMARK(BM_InfoScreenWithHelpBox<KestraneInfoMenuState>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InfoScreenWithHelpBox<InfoMenuState>)->Unit(benchmark::kMicrosecond);

// What a unit change adds to its frame: every panel drawn and every help
// region registered anew.
void BM_InfoScreenPanelRebuild(benchmark::State& state) {
  FrameClock clock;
  GameState& g = menu_prologue();
  UnitObject& alden = *g.get_unit("Alden");
  InfoGraph graph;
  for (auto _ : state) {
    clock.step();
    graph.clear(true);
    KestranePanels panels = build_kestrane_panels(g, alden, graph);
    benchmark::DoNotOptimize(panels.right);
  }
}
BENCHMARK(BM_InfoScreenPanelRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
