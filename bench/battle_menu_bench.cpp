// Cost of the action menu over the demo's Prologue: Alden stands on the
// Village (an event region offering "Visit") beside Brisa (a trade
// partner); each iteration rebuilds his menu as it does whenever it
// becomes the top again, then runs one frame of the stack (update and
// draw). The UI frame budget is 1 ms. With an enemy in reach, one trial
// step of his weapon choice (the next row equipped, its reach highlighted,
// the description panel redrawn) fits the same budget.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/state_machine.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/platform/time_source.h"
#include "engine/rules/phase_controller.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/item_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/battle/menu_state.h"
#include "engine/screens/battle/weapon_choice_state.h"
#include "startup/wiring.h"
#include "support/demo_presentation.h"
#include "utilities/logging.h"

namespace {

void BM_ActionMenuRebuildAndFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
  auto clock = std::make_shared<qv::engine::ManualTimeSource>(10000);
  qv::engine::set_time_source(clock);
  qv::startup::wire_engine();
  qv::bench::load_demo_presentation();
  qv::GameState& g = qv::game();
  // A new stack over the screens start-up registered.
  g.clear();
  g.build_new();
  g.start_level("0");
  g.phase->current = 0;
  const auto alden = g.get_unit("Alden");
  const auto brisa = g.get_unit("Brisa");
  g.leave(*alden);
  g.arrive(*alden, qv::Point{1, 10});
  g.leave(*brisa);
  g.arrive(*brisa, qv::Point{1, 11});
  g.cursor->set_pos(qv::Point{1, 10});
  g.cursor->set_cur_unit(alden);
  g.load_states({"free", "menu"});
  qv::Surface surface = qv::engine::create_surface({240, 160});
  for (int i = 0; i < 30; ++i) {
    clock->advance(16);
    qv::engine::update_time();
    g.state().update({}, surface);
  }
  auto* menu = static_cast<qv::MenuState*>(g.state().current_state());
  if (g.state().current() != "menu" || menu->labels().empty()) {
    state.SkipWithError("the action menu did not open");
    return;
  }
  state.counters["rows"] = static_cast<double>(menu->labels().size());
  for (auto _ : state) {
    menu->begin();
    clock->advance(16);
    qv::engine::update_time();
    g.state().update({}, surface);
  }
  g.clear();
  qv::set_log_sink(std::move(previous));
}
BENCHMARK(BM_ActionMenuRebuildAndFrame)->Unit(benchmark::kMicrosecond);

void BM_WeaponChoiceTrialStep(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
  auto clock = std::make_shared<qv::engine::ManualTimeSource>(10000);
  qv::engine::set_time_source(clock);
  qv::startup::wire_engine();
  qv::bench::load_demo_presentation();
  qv::GameState& g = qv::game();
  g.clear();
  g.build_new();
  g.start_level("0");
  g.phase->current = 0;
  // Alden at his start with a second sword, the enemy 101 beside him.
  const auto alden = g.get_unit("Alden");
  const auto steel = qv::create_item(alden.get(), "Steel Sword");
  g.register_item(steel);
  alden->add_item(steel);
  g.leave(*g.get_unit("Brisa"));
  g.arrive(*g.get_unit("101"), qv::Point{2, 11});
  g.cursor->set_pos(*alden->position);
  g.cursor->set_cur_unit(alden);
  g.load_states({"free", "weapon_choice"});
  qv::Surface surface = qv::engine::create_surface({240, 160});
  for (int i = 0; i < 30; ++i) {
    clock->advance(16);
    qv::engine::update_time();
    g.state().update({}, surface);
  }
  auto* screen = static_cast<qv::WeaponChoiceState*>(g.state().current_state());
  if (g.state().current() != "weapon_choice" || screen->shown().size() < 2) {
    state.SkipWithError("the weapon choice did not open over two weapons");
    return;
  }
  for (auto _ : state) {
    screen->menu()->move_down(true);
    screen->trial_step();
    clock->advance(16);
    qv::engine::update_time();
    g.state().update({}, surface);
  }
  g.clear();
  qv::set_log_sink(std::move(previous));
}
BENCHMARK(BM_WeaponChoiceTrialStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
