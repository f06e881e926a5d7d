// Cost of turning a save-sized value tree into bytes and back.
#include <benchmark/benchmark.h>

#include <string>

#include "utilities/save_format.h"
#include "utilities/value.h"

namespace {

// About the shape of a mid-chapter save: 60 units with stats, items and
// skills, plus game and level variables.
qv::Value make_save_tree() {
  qv::Value units = qv::Value::list();
  for (int u = 0; u < 60; ++u) {
    qv::Value stats = qv::Value::dict();
    for (const char* stat : {"HP", "STR", "MAG", "SKL", "SPD", "LCK", "DEF", "RES", "CON", "MOV"})
      stats.set_item(stat, u % 17 + 3);
    qv::Value items = qv::Value::list();
    for (int i = 0; i < 5; ++i)
      items.push_back(qv::Value::dict({{"uid", 100 + u * 5 + i},
                                       {"nid", "Iron Sword"},
                                       {"data", qv::Value::dict({{"uses", 40}, {"droppable", false}})}}));
    units.push_back(qv::Value::dict({{"nid", "unit_" + std::to_string(u)},
                                     {"position", qv::Value::tuple({u % 15, u / 15})},
                                     {"stats", stats},
                                     {"items", items},
                                     {"exp", 0.5 * u}}));
  }
  qv::Value vars = qv::Value::dict();
  for (int v = 0; v < 100; ++v) vars.set_item("_var_" + std::to_string(v), v);
  return qv::Value::dict({{"units", units}, {"game_vars", vars}, {"turncount", 7}});
}

// The tree holds no record or enumeration: no type needs registering.
const qv::SaveTypes types;

void BM_WriteSave(benchmark::State& state) {
  const qv::Value tree = make_save_tree();
  for (auto _ : state) benchmark::DoNotOptimize(qv::write_save_bytes(tree, types));
}
BENCHMARK(BM_WriteSave)->Unit(benchmark::kMillisecond);

void BM_ReadSave(benchmark::State& state) {
  const std::string bytes = qv::write_save_bytes(make_save_tree(), types);
  for (auto _ : state) benchmark::DoNotOptimize(qv::read_save_bytes(bytes, types));
}
BENCHMARK(BM_ReadSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
