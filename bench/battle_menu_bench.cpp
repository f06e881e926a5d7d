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

// The demo's Prologue started headless on a manual clock with the log
// silenced, over the screens start-up registers; the game is cleared and
// the log given back at the end, whichever way the benchmark leaves.
class PrologueBench {
 public:
  PrologueBench() : previous_(qv::set_log_sink([](const qv::LogRecord&) {})) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    qv::engine::set_time_source(clock_);
    qv::startup::wire_engine();
    qv::bench::load_demo_presentation();
    g.clear();
    g.build_new();
    g.start_level("0");
    g.phase->current = 0;
  }
  ~PrologueBench() {
    g.clear();
    qv::set_log_sink(std::move(previous_));
  }
  PrologueBench(const PrologueBench&) = delete;
  PrologueBench& operator=(const PrologueBench&) = delete;

  // One 16 ms frame of the stack: update and draw.
  void frame() {
    clock_->advance(16);
    qv::engine::update_time();
    g.state().update({}, surface_);
  }

  qv::GameState& g = qv::game();

 private:
  qv::LogSink previous_;
  std::shared_ptr<qv::engine::ManualTimeSource> clock_ = std::make_shared<qv::engine::ManualTimeSource>(10000);
  qv::Surface surface_ = qv::engine::create_surface({240, 160});
};

void BM_ActionMenuRebuildAndFrame(benchmark::State& state) {
  PrologueBench bench;
  qv::GameState& g = bench.g;
  const auto alden = g.get_unit("Alden");
  const auto brisa = g.get_unit("Brisa");
  g.leave(*alden);
  g.arrive(*alden, qv::Point{1, 10});
  g.leave(*brisa);
  g.arrive(*brisa, qv::Point{1, 11});
  g.cursor->set_pos(qv::Point{1, 10});
  g.cursor->set_cur_unit(alden);
  g.load_states({"free", "menu"});
  for (int i = 0; i < 30; ++i) bench.frame();
  auto* menu = static_cast<qv::MenuState*>(g.state().current_state());
  if (g.state().current() != "menu" || menu->labels().empty()) {
    state.SkipWithError("the action menu did not open");
    return;
  }
  state.counters["rows"] = static_cast<double>(menu->labels().size());
  for (auto _ : state) {
    menu->begin();
    bench.frame();
  }
}
BENCHMARK(BM_ActionMenuRebuildAndFrame)->Unit(benchmark::kMicrosecond);

void BM_WeaponChoiceTrialStep(benchmark::State& state) {
  PrologueBench bench;
  qv::GameState& g = bench.g;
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
  for (int i = 0; i < 30; ++i) bench.frame();
  auto* screen = static_cast<qv::WeaponChoiceState*>(g.state().current_state());
  if (g.state().current() != "weapon_choice" || screen->shown().size() < 2) {
    state.SkipWithError("the weapon choice did not open over two weapons");
    return;
  }
  for (auto _ : state) {
    screen->menu()->move_down(true);
    screen->trial_step();
    bench.frame();
  }
}
BENCHMARK(BM_WeaponChoiceTrialStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
