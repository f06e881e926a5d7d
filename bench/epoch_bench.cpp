// Cost of starting a new game-state epoch and of a memoised query that
// answers from its cache: the pair every action operation and rule query
// of the game model pays.
#include <benchmark/benchmark.h>

#include "engine/core/epoch.h"
#include "engine/core/qvcached.h"

namespace {

void BM_AlterState(benchmark::State& state) {
  qv::epoch::init();
  for (auto _ : state) {
    qv::epoch::alter_state();
    benchmark::DoNotOptimize(qv::epoch::qv_cache()->token());
  }
  qv::epoch::reset();
}
BENCHMARK(BM_AlterState);

void BM_MemoHit(benchmark::State& state) {
  qv::epoch::init();
  auto doubled = qv::qvcached(+[](int x) { return x * 2; });
  benchmark::DoNotOptimize(doubled(21));
  for (auto _ : state) benchmark::DoNotOptimize(doubled(21));
  qv::epoch::reset();
}
BENCHMARK(BM_MemoHit);

// A new epoch, then the same query twice: one recomputation, one hit.
void BM_AlterStateThenQuery(benchmark::State& state) {
  qv::epoch::init();
  auto doubled = qv::qvcached(+[](int x) { return x * 2; });
  for (auto _ : state) {
    qv::epoch::alter_state();
    benchmark::DoNotOptimize(doubled(21));
    benchmark::DoNotOptimize(doubled(21));
  }
  qv::epoch::reset();
}
BENCHMARK(BM_AlterStateThenQuery);

}  // namespace

BENCHMARK_MAIN();
