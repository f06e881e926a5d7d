// The combat phase solver on the demo's Prologue, wired as at start-up (the
// demo's Python `keen` answers in the loop): Alden (Iron Sword) on Vesk
// (Steel Sword with keen), and Brisa (Javelin) on the fighter 105 (Iron
// Axe), each attacker beside its target. One iteration solves the whole
// combat from combat stream state 42, applying each phase's actions before
// the next choice, then reverses them all; and the forecast of the first
// fight, both sides' figures, in a new game-state epoch.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/actions/action.h"
#include "engine/board/target_system.h"
#include "engine/combat/solver.h"
#include "engine/core/epoch.h"
#include "engine/game/game_state.h"
#include "engine/hud/forecast_rules.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "startup/wiring.h"
#include "utilities/logging.h"
#include "utilities/static_random.h"
#include "support/source_dir.h"

namespace {

struct Prologue {
  Prologue() {
    qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
    const std::filesystem::path project = std::filesystem::path(bench_source_dir()) / "demo.qvproj";
    qv::startup::wire_engine();
    qv::resources().load(project, qv::CURRENT_SERIALIZATION_VERSION);
    qv::db().load(project, qv::CURRENT_SERIALIZATION_VERSION);
    qv::GameState& g = qv::game();
    g.build_new();
    g.start_level("0");
    beside("Alden", "Vesk");
    beside("105", "Brisa");
    qv::set_log_sink(std::move(previous));
  }
  static void beside(const char* mover, const char* target) {
    qv::GameState& g = qv::game();
    auto unit = g.get_unit(mover);
    auto other = g.get_unit(target);
    const auto tile = g.target_system->get_nearest_open_tile(*unit, *other->position);
    if (unit->position) g.leave(*unit);
    g.arrive(*unit, *tile);
  }
};

// The whole combat of `attacker` on `defender`, then every action undone.
std::size_t solve_and_reverse(const std::shared_ptr<qv::UnitObject>& attacker,
                              const std::shared_ptr<qv::UnitObject>& defender) {
  qv::static_random::set_combat_random_state(42);
  qv::CombatPhaseSolver solver(attacker, attacker->get_weapon(), {attacker->get_weapon()}, {defender}, {{}},
                               {defender->position}, defender, defender->get_weapon());
  std::vector<std::shared_ptr<qv::Action>> applied;
  qv::GameState& game = qv::game();
  while (solver.get_state()) {
    auto [actions, playback] = solver.do_phase();
    for (const auto& action : actions) {
      action->apply(game);
      applied.push_back(action);
    }
    benchmark::DoNotOptimize(playback);
    solver.setup_next_state();
  }
  for (auto it = applied.rbegin(); it != applied.rend(); ++it) (*it)->reverse(game);
  return applied.size();
}

void BM_Combat(benchmark::State& state, const char* attacker_nid, const char* defender_nid) {
  static const Prologue level;
  const auto attacker = qv::game().get_unit(attacker_nid);
  const auto defender = qv::game().get_unit(defender_nid);
  std::size_t actions = 0;
  for (auto _ : state) actions = solve_and_reverse(attacker, defender);
  state.counters["actions"] = static_cast<double>(actions);
}
BENCHMARK_CAPTURE(BM_Combat, AldenOnVesk, "Alden", "Vesk")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Combat, BrisaOn105, "Brisa", "105")->Unit(benchmark::kMicrosecond);

void BM_ForecastAldenOnVesk(benchmark::State& state) {
  static const Prologue level;
  qv::GameState& g = qv::game();
  const auto alden = g.get_unit("Alden");
  const auto vesk = g.get_unit("Vesk");
  qv::ItemObject* sword = alden->get_weapon().get();
  qv::ItemObject* steel = vesk->get_weapon().get();
  const qv::hud::ForecastFlags flags = qv::hud::forecast_flags(g, *alden, *vesk);
  for (auto _ : state) {
    qv::epoch::alter_state();
    benchmark::DoNotOptimize(qv::hud::forecast_column(*alden, sword, *vesk, steel, "attack", true, flags));
    benchmark::DoNotOptimize(qv::hud::forecast_column(*vesk, steel, *alden, sword, "defense", true, flags));
    benchmark::DoNotOptimize(qv::hud::attack_phases(*alden, *vesk, sword, steel, "attack"));
    benchmark::DoNotOptimize(qv::hud::attack_phases(*vesk, *alden, steel, sword, "defense"));
  }
}
BENCHMARK(BM_ForecastAldenOnVesk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
