// Cost of one tile's movement cost on a 100x100 map of the demo's terrains:
// the tile's terrain, its terrain record, then the cost for a movement
// group, as a path search asks it for every tile it reaches.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/resources/tilemap_prefab.h"
#include "data/serialization/serialization_version.h"
#include "utilities/logging.h"
#include "support/source_dir.h"

namespace {

constexpr int kSide = 100;

struct CostFixture {
  qv::TileMapPrefab map{"bench"};
  std::string movement_group;

  CostFixture() {
    qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
    qv::db().load(std::filesystem::path(bench_source_dir()) / "demo.qvproj", qv::CURRENT_SERIALIZATION_VERSION);
    qv::set_log_sink(std::move(previous));
    map.width = kSide;
    map.height = kSide;
    const auto& terrains = qv::db().terrain;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        map.layers[0].terrain_grid[{x, y}] = terrains[static_cast<std::size_t>((x * 7 + y * 3) % terrains.size())].nid;
    movement_group = qv::db().mcost.get_unit_types().front();
  }
};

int cost_by_names(const CostFixture& f, qv::Point pos) {
  const std::optional<std::string> nid = f.map.get_terrain(pos);
  if (!nid) return qv::McostGrid::default_value;
  const qv::Terrain* terrain = qv::db().terrain.get(*nid);
  if (!terrain || !terrain->mtype) return qv::McostGrid::default_value;
  return qv::db().mcost.get_mcost(f.movement_group, *terrain->mtype);
}

void BM_CostLookupByNames(benchmark::State& state) {
  const CostFixture f;
  for (auto _ : state) {
    int sum = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) sum += cost_by_names(f, {x, y});
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_CostLookupByNames)->Unit(benchmark::kMicrosecond);

// The names looked up once: each terrain nid the layer holds is turned into
// its cost row, then a tile costs a cell read and a table read.
void BM_CostLookupByIndex(benchmark::State& state) {
  const CostFixture f;
  const qv::McostGrid& grid = qv::db().mcost;
  const std::size_t column = *grid.unit_type_index(f.movement_group);
  const qv::TerrainGrid& cells = f.map.layers[0].terrain_grid;
  // Cost per terrain index of the layer (index 0: no terrain).
  std::vector<int> cost_of{qv::McostGrid::default_value};
  for (const std::string& nid : cells.names()) {
    const qv::Terrain* terrain = qv::db().terrain.get(nid);
    const auto row = terrain && terrain->mtype ? grid.terrain_type_index(*terrain->mtype) : std::nullopt;
    cost_of.push_back(row ? grid.cost(column, *row) : qv::McostGrid::default_value);
  }
  for (auto _ : state) {
    int sum = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) sum += cost_of[cells.index_at({x, y})];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_CostLookupByIndex)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
