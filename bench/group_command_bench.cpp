// Cost of bringing unit groups onto the map through the event commands,
// on a generated 32 x 32 map of plains with a broken wall along the top
// row and a crowded middle.
//
// BM_SpawnGroup: `spawn_group` of a 10-unit group from the north edge,
// each unit's entry tile searched along the wall, placed and given its
// path down to its own tile (the walks are not played). Goal: 1 ms.
// BM_AddGroupClosest: `add_group` of 20 units that all ask for the one
// tile in the middle of a block of 40 units, placement "closest", so each
// takes the nearest open tile. Goal: 1 ms.
//
// Only the command's run is timed; the units are taken off again between
// iterations.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/unit_group.h"
#include "engine/actions/action_log.h"
#include "engine/board/game_board.h"
#include "engine/game/controllers/triggers.h"
#include "engine/game/game_state.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/level_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/time_source.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "support/demo_project.h"
#include "utilities/logging.h"

namespace {

using namespace qv;

constexpr int kSize = 32;

struct GroupField {
  std::vector<std::shared_ptr<UnitObject>> members;
  LogSink previous = set_log_sink([](const LogRecord&) {});

  GroupField() {
    bench::load_demo_project();
    engine::set_time_source(std::make_shared<engine::ManualTimeSource>(1000));
    engine::update_time();
    register_event_commands(get_catalog());
    GameState& g = game();
    g.build_new();
    auto map = std::make_shared<TileMapObject>();
    map->nid = "bench_map";
    map->width = kSize;
    map->height = kSize;
    auto layer = std::make_unique<LayerObject>("base", false, *map);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // The top row is wall but for every third tile: entries fan out.
        const bool wall = (y == 0 && x % 3 != 0) || (y == 12 && x % 8 != 0);
        layer->terrain[{x, y}] = wall ? "Wall" : "Plains";
      }
    map->layers.push_back(std::move(layer));
    g.build_level_from_scratch("bench", map);
    g.board = std::make_unique<GameBoard>(*g.tilemap());
  }
  ~GroupField() { set_log_sink(std::move(previous)); }

  std::shared_ptr<UnitObject> make(const std::string& nid) {
    auto unit = std::make_shared<UnitObject>(nid);
    unit->team = "enemy";
    unit->klass = "Lord";
    unit->stats.set("HP", 20);
    unit->stats.set("MOV", 6);
    game().register_unit(unit);
    unit->set_hp(20);
    return unit;
  }
  void add_group(const std::string& nid, const std::vector<std::string>& units, const std::vector<Point>& tiles) {
    UnitGroup group;
    group.nid = nid;
    for (std::size_t i = 0; i < units.size(); ++i) {
      group.units.push_back(units[i]);
      group.positions.emplace_back(units[i], tiles[i]);
      members.push_back(make(units[i]));
    }
    game().level()->unit_groups.push_back(group);
  }
  void run(const std::string& line, benchmark::State& state) {
    GameState& g = game();
    EventPrefab prefab("Bench");
    prefab.set_source(line);
    for (auto _ : state) {
      state.PauseTiming();
      Event event(prefab, generic_trigger(), g);
      state.ResumeTiming();
      event.update();
      state.PauseTiming();
      placed = 0;
      for (const auto& unit : members) placed += unit->position.has_value();
      for (const auto& unit : members) g.movement->stop(*unit);
      g.movement->update();
      for (const auto& unit : members)
        if (unit->position) g.leave(*unit);
      g.action_log().actions.clear();
      state.ResumeTiming();
    }
    // The group's units on the map after the last run.
    state.counters["placed"] = placed;
  }
  int placed = 0;
};

void BM_SpawnGroup(benchmark::State& state) {
  GroupField field;
  std::vector<std::string> units;
  std::vector<Point> tiles;
  for (int i = 0; i < 10; ++i) {
    units.push_back("S" + std::to_string(i));
    tiles.push_back({2 + i * 3, 20 + i % 4});
  }
  field.add_group("raiders", units, tiles);
  field.run("spawn_group;raiders;north;;normal;giveup;no_block", state);
}
BENCHMARK(BM_SpawnGroup)->Unit(benchmark::kMicrosecond);

void BM_AddGroupClosest(benchmark::State& state) {
  GroupField field;
  // A block of 40 units around the middle.
  GameState& g = game();
  for (int i = 0; i < 40; ++i) g.arrive(*field.make("B" + std::to_string(i)), Point{13 + i % 8, 14 + i / 8});
  std::vector<std::string> units;
  for (int i = 0; i < 20; ++i) units.push_back("A" + std::to_string(i));
  field.add_group("crowd", units, std::vector<Point>(20, Point{16, 16}));
  field.run("add_group;crowd;;immediate;closest", state);
}
BENCHMARK(BM_AddGroupClosest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
