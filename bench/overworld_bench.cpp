// Overworld costs: a shortest road path across a generated overworld of 200
// nodes and 400 roads with nothing cached, and one update of the movement
// manager while 20 entities walk.
#include <benchmark/benchmark.h>

#include <memory>

#include <fmt/format.h>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/game/keyed_registry.h"
#include "engine/game/services.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/objects/overworld/overworld_object.h"
#include "engine/objects/party_object.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_move.h"
#include "engine/overworld/overworld_movement_manager.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/time_source.h"
#include "utilities/logging.h"

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr int kSpacing = 3;

// The one place a node's nid is formed: column 19, row 9 gives "n19_9". The prefab's nodes and the
// path and movement requests below all go through it, so their names cannot drift apart.
std::string node_nid(int x, int y) { return fmt::format("n{}_{}", x, y); }

// Nodes on a 20 x 10 grid three tiles apart, joined to their right and
// lower neighbours (370 roads) and by 30 diagonals.
const qv::OverworldPrefab& generated_overworld() {
  qv::OverworldPrefab prefab;
  prefab.nid = "generated";
  prefab.name = "Generated";
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x) {
      qv::OverworldNodePrefab node;
      node.nid = node_nid(x, y);
      node.name = node.nid;
      node.pos = {x * kSpacing, y * kSpacing};
      prefab.overworld_nodes.append(std::move(node));
    }
  // Takes grid columns and rows and scales them to tiles, as the nodes' positions are: {2, 1} to
  // {3, 1} becomes (6, 3) to (9, 3). The key is made from the same two points as the path.
  const auto road = [&](qv::Point a, qv::Point b) {
    const qv::Point pa{a.x * kSpacing, a.y * kSpacing};
    const qv::Point pb{b.x * kSpacing, b.y * kSpacing};
    prefab.map_paths.emplace_back(qv::OverworldPrefab::points_to_key(pa, pb), std::vector<qv::Point>{pa, pb});
  };
  // Each node adds only the roads to its right and below, so no neighbouring pair is joined twice;
  // the last column and row have nothing further to join.
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x) {
      if (x + 1 < kColumns) road({x, y}, {x + 1, y});
      if (y + 1 < kRows) road({x, y}, {x, y + 1});
    }
  // The moduli are one less than the grid's sides, so the far end stays on the grid: i = 18 joins
  // (18, 0) to (19, 1), and i = 19 starts again at column 0 with (0, 1) to (1, 2).
  for (int i = 0; i < 30; ++i) road({i % (kColumns - 1), i % (kRows - 1)}, {i % (kColumns - 1) + 1, i % (kRows - 1) + 1});
  qv::db().overworlds.append(std::move(prefab));
  // The local prefab has been moved from, so the reference returned is to the database's own
  // element, the last one appended.
  return qv::db().overworlds[qv::db().overworlds.size() - 1];
}

// Members are destroyed in reverse order: the manager goes before the overworld it was built on,
// and the parties go last.
struct Generated {
  Generated() {
    qv::set_log_sink([](const qv::LogRecord&) {});
    qv::install_sprite_service(&qv::sprites);
    // Each benchmark builds its own world; emptying the database first keeps a second "generated"
    // overworld from piling up.
    qv::reset_db();
    qv::UnitPrefab walker;
    walker.nid = "Walker";
    qv::db().units.append(std::move(walker));
    const qv::OverworldPrefab& prefab = generated_overworld();
    overworld = qv::OverworldObject::from_prefab(prefab, parties, nullptr);
    for (const qv::OverworldNodePrefab& node : prefab.overworld_nodes) overworld->enabled_nodes.insert(node.nid);
    for (const auto& [key, points] : prefab.map_paths) overworld->enabled_roads.insert(key);
    manager = std::make_unique<qv::OverworldManager>(qv::game().services(), overworld);
  }

  qv::KeyedRegistry<qv::NID, std::shared_ptr<qv::PartyObject>> parties;
  std::shared_ptr<qv::OverworldObject> overworld;
  std::unique_ptr<qv::OverworldManager> manager;
};

void BM_OverworldShortestPath(benchmark::State& state) {
  Generated world;
  std::size_t roads = 0;
  for (auto _ : state) {
    // Without this untimed step, iterations after the first could be answered from the cache.
    state.PauseTiming();
    world.manager->regenerate_explored_graph();  // forgets every cached path
    state.ResumeTiming();
    roads = world.manager->shortest_path(node_nid(0, 0), node_nid(kColumns - 1, kRows - 1)).size();
    benchmark::DoNotOptimize(roads);
  }
  if (roads == 0) state.SkipWithError("no path across the map");
}
BENCHMARK(BM_OverworldShortestPath)->Unit(benchmark::kMicrosecond);

void BM_OverworldMovementUpdate20(benchmark::State& state) {
  Generated world;
  auto clock = std::make_shared<qv::engine::ManualTimeSource>(1000);
  qv::engine::set_time_source(clock);
  qv::engine::update_time();
  qv::OverworldMovementManager movement(qv::game().services(), *world.manager);
  for (int i = 0; i < 20; ++i) {
    const std::string nid = fmt::format("walker{}", i);
    world.manager->add_entity(qv::OverworldEntityObject::from_unit_prefab(nid, std::nullopt, "Walker", "player"));
    world.manager->move_party_to_node(nid, node_nid(0, i % kRows));
    qv::OverworldMove(nid, node_nid(kColumns - 1, i % kRows), *world.manager).queue(movement);
  }
  movement.update();
  movement.update();
  // Time moves from 1000 to 1350 and then stands still, so every timed update sees the same
  // moment, however many iterations run.
  clock->advance(250 + 100);  // every walker is on its first road
  qv::engine::update_time();
  for (auto _ : state) movement.update();
  // Checks that all twenty were still moving when timing ended.
  if (movement.size() != 20) state.SkipWithError("walkers stopped");
  qv::engine::set_time_source(nullptr);
}
BENCHMARK(BM_OverworldMovementUpdate20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
