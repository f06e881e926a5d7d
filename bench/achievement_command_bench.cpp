// Completing an achievement from an event, with the rewrite of the
// achievements file it makes every time (a store of 50 achievements in a
// scratch folder), and one step of spending bonus experience.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/game/achievements.h"
#include "engine/game/game_state.h"
#include "engine/screens/base/bexp_ledger.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/event_parser.h"
#include "events/event.h"
#include "support/prologue_event.h"
#include "support/demo_project.h"
#include "utilities/logging.h"

namespace {

// The Prologue's event with a scratch achievements store of 50.
struct Prologue : qv::bench::PrologueEvent {
  Prologue() {
    folder = std::filesystem::temp_directory_path() / "qv_achievement_bench";
    std::filesystem::create_directories(folder);
    qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
    qv::ACHIEVEMENTS().load_from(folder / "bench-achievements.p");
    for (int i = 0; i < 50; ++i)
      qv::ACHIEVEMENTS().add_achievement("a" + std::to_string(i), "Achievement " + std::to_string(i),
                                         "Something done");
    qv::set_log_sink(std::move(previous));
  }
  ~Prologue() { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

Prologue& prologue() {
  static Prologue level;
  return level;
}

void BM_CompleteAchievement(benchmark::State& state) {
  qv::Event& event = *prologue().event;
  const qv::EventCommand complete = Prologue::command("complete_achievement;a25;true");
  for (auto _ : state) event.run_command(complete);
}
BENCHMARK(BM_CompleteAchievement)->Unit(benchmark::kMillisecond);

// One RIGHT and one LEFT on a price of 150 (uneven steps).
void BM_BonusExperienceStep(benchmark::State& state) {
  qv::BexpLedger ledger(100000, 0, 150);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ledger.add_step());
    benchmark::DoNotOptimize(ledger.remove_step());
  }
}
BENCHMARK(BM_BonusExperienceStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
