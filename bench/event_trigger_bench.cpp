// The event manager's trigger over 1,000 stored events of 20 levels, 20 of
// them candidates (the fired trigger in the current level) with short
// conditions answered by a stand-in evaluator, none of them true: the cost
// of choosing, not of running.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/rules/conditions.h"
#include "events/event_manager.h"

namespace {

class ShortConditions final : public qv::ConditionEvaluator {
 public:
  qv::Value evaluate(std::string_view text, const qv::ConditionArgs&) override {
    ++calls;
    return qv::Value(text.empty());
  }
  long calls = 0;
};

void BM_TriggerAmongAThousand(benchmark::State& state) {
  auto owned = std::make_unique<ShortConditions>();
  ShortConditions* evaluator = owned.get();
  qv::conditions::install_evaluator(std::move(owned));
  qv::db().events.restore(qv::Value::list());
  const char* triggers[] = {"turn_change", "unit_wait", "combat_end", "level_start", "phase_change"};
  for (int i = 0; i < 1000; ++i) {
    qv::EventPrefab prefab("Event " + std::to_string(i));
    prefab.level_nid = std::to_string(i % 20);
    prefab.trigger = i / 20 < 20 ? triggers[0] : triggers[1 + (i / 20) % 4];
    prefab.condition = "game.turncount > " + std::to_string(i % 7);
    qv::db().events.append(std::move(prefab));
  }
  qv::EventManager manager(qv::game());
  const qv::EventTrigger fired{.nid = "turn_change"};
  for (auto _ : state) benchmark::DoNotOptimize(manager.trigger(fired, "3"));
  state.counters["conditions"] = double(evaluator->calls) / double(state.iterations());
}
BENCHMARK(BM_TriggerAmongAThousand)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
