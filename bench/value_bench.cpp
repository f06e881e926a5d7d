// Cost of the dynamic value's dicts as games use them: building one key by
// key, reading one back from a save, and looking keys up by text. The sizes
// run from a handful of game variables to a large saved table, so a cost
// that grows faster than the entry count shows as a widening ratio.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "utilities/heap.h"
#include "utilities/save_format.h"
#include "utilities/value.h"

namespace {

std::vector<std::string> variable_names(std::size_t count) {
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i) names.push_back("variable_" + std::to_string(i));
  return names;
}

qv::Value filled_dict(const std::vector<std::string>& names) {
  qv::Value dict = qv::Value::dict();
  for (std::size_t i = 0; i < names.size(); ++i)
    dict.set_item(qv::Value(names[i]), qv::Value(static_cast<long long>(i)));
  return dict;
}

void BM_DictBuild(benchmark::State& state) {
  const auto names = variable_names(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(filled_dict(names));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DictBuild)->RangeMultiplier(4)->Range(256, 16384)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_DictRead(benchmark::State& state) {
  // Text keys and whole numbers need no registered record or enumeration type.
  const qv::SaveTypes types;
  const std::string bytes =
      qv::write_save_bytes(filled_dict(variable_names(static_cast<std::size_t>(state.range(0)))), types);
  for (auto _ : state) benchmark::DoNotOptimize(qv::read_save_bytes(bytes, types));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DictRead)->RangeMultiplier(4)->Range(256, 16384)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_DictLookupByText(benchmark::State& state) {
  const auto names = variable_names(static_cast<std::size_t>(state.range(0)));
  const qv::Value dict = filled_dict(names);
  for (auto _ : state)
    for (const std::string& name : names) benchmark::DoNotOptimize(dict.find(qv::Value(name)));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DictLookupByText)->RangeMultiplier(4)->Range(256, 16384)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qv::tune_heap();  // as the engine's start-up does
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
