// A map combat's frames on the demo's Prologue, wired as at start-up with
// the engine's images and fonts: Brisa (Javelin) attacks the fighter 105
// standing just above her, from combat stream state 42 under "Classic"
// (she misses, 105 strikes her for 10, she misses again).
//
//   BM_MapCombatWholeFight  the whole fight, 16 ms frames, each frame the
//                           combat's update and drawing on a 240×160
//                           surface, up to the end of its last phase (the
//                           aftermath is left out); the counter "frames"
//                           is the number of frames it took
//   BM_MapCombatBarWaitFrame one frame of the bar wait of 105's strike:
//                           the update (the windows and their bars) and
//                           the drawing of both windows
//   BM_DuelBarsFrame        the duel's two bars, one of one row and one of
//                           two, updated and drawn as a frame does
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/board/target_system.h"
#include "engine/game/game_state.h"
#include "engine/hud/health_bar.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/combat/map_combat.h"
#include "startup/wiring.h"
#include "support/demo_presentation.h"
#include "support/frame_clock.h"
#include "utilities/logging.h"
#include "utilities/static_random.h"

namespace {

struct Prologue {
  Prologue() {
    qv::startup::wire_engine();
    qv::bench::load_demo_presentation();
    const qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
    qv::GameState& g = qv::game();
    g.build_new();
    g.start_level("0");
    g.current_mode->rng_mode = "Classic";
    qv::set_log_sink(previous);
  }
};

// A new combat of Brisa on 105, just above her, from stream state 42.
std::unique_ptr<qv::MapCombat> brisa_on_the_fighter() {
  qv::GameState& g = qv::game();
  auto brisa = g.get_unit("Brisa");
  auto fighter = g.get_unit("105");
  brisa->set_hp(brisa->get_max_hp());
  fighter->set_hp(fighter->get_max_hp());
  const qv::Point below = *brisa->position;
  if (fighter->position) g.leave(*fighter);
  g.arrive(*fighter, qv::Point{below.x, below.y - 1});
  qv::static_random::set_combat_random_state(42);
  const qv::Point tile = *fighter->position;
  const auto javelin = brisa->get_weapon();
  return std::make_unique<qv::MapCombat>(g, brisa, javelin, qv::CombatEntries{{javelin}, {tile}, {tile}, {{}}});
}

// Frames until the combat reaches `step` for the `nth` time, or its last
// phase is over; the number of frames.
int run_until(qv::MapCombat& combat, qv::bench::FrameClock& clock, qv::Surface& surface, const std::string& step,
              int nth) {
  int frames = 0;
  int reached = 0;
  while (combat.step() != "exp_wait" && frames < 2000) {
    clock.step();
    const std::string before = combat.step();
    combat.update();
    combat.draw(surface);
    ++frames;
    if (combat.step() == step && before != step && ++reached == nth) break;
  }
  return frames;
}

void BM_MapCombatWholeFight(benchmark::State& state) {
  static const Prologue level;
  qv::bench::FrameClock clock;
  qv::Surface surface = qv::engine::create_surface({240, 160});
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto combat = brisa_on_the_fighter();
    state.ResumeTiming();
    frames = run_until(*combat, clock, surface, "exp_wait", 1);
    state.PauseTiming();
    combat.reset();
    qv::game().state().load_states({}, std::vector<std::string>{});  // the pushed camera moves
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_MapCombatWholeFight)->Unit(benchmark::kMillisecond);

void BM_MapCombatBarWaitFrame(benchmark::State& state) {
  static const Prologue level;
  qv::bench::FrameClock clock;
  qv::Surface surface = qv::engine::create_surface({240, 160});
  auto combat = brisa_on_the_fighter();
  run_until(*combat, clock, surface, "hp_bar_wait", 2);
  // The clock stands still: every iteration is the same frame of the wait.
  for (auto _ : state) {
    combat->update();
    combat->draw(surface);
    benchmark::DoNotOptimize(surface);
  }
}
BENCHMARK(BM_MapCombatBarWaitFrame)->Unit(benchmark::kMicrosecond);

void BM_DuelBarsFrame(benchmark::State& state) {
  static const Prologue level;
  qv::bench::FrameClock clock;
  qv::Surface surface = qv::engine::create_surface({240, 160});
  qv::GameState& g = qv::game();
  auto short_bar = g.get_unit("Brisa");  // one row: 40 HP or less
  auto long_bar = g.get_unit("Vesk");    // two rows
  long_bar->stats.set("HP", 60);
  long_bar->set_hp(55);
  qv::hud::CombatHealthBar first(qv::game().services(), *short_bar);
  qv::hud::CombatHealthBar second(qv::game().services(), *long_bar);
  for (auto _ : state) {
    clock.step();
    first.update();
    second.update();
    first.draw(surface, 10, 130);
    second.draw(surface, 130, 130);
    benchmark::DoNotOptimize(surface);
  }
}
BENCHMARK(BM_DuelBarsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
