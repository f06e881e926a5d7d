// Path search costs: a full flood of an open 64x64 and 256x256 map from its
// centre, beside a textbook heap Dijkstra on the same grid; and
// the path the player asks for on the demo's Prologue, from Alden's tile to
// the floor tile below the throne (the throne holds Vesk).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/component_system/native_components.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/djikstra.h"
#include "engine/pathfinding/path_system.h"
#include "utilities/logging.h"
#include "support/source_dir.h"

namespace {

// An open square map of side n, every tile of cost 1.
qv::Grid<qv::Node> open_map(int side) {
  qv::Grid<qv::Node> nodes(side, side);
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y) nodes.append(qv::Node(x, y, 1));
  return nodes;
}

void per_tile(benchmark::State& state, std::size_t tiles) {
  state.counters["per_tile"] = benchmark::Counter(static_cast<double>(state.iterations() * tiles),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The movement flood as the path system runs it: over the compact costs the
// board keeps for a movement group, with storage reused by every search.
void BM_DjikstraFlood(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const qv::CostGrid costs(side, side, 1);
  const qv::Bounds whole{0, 0, side - 1, side - 1};
  std::size_t reached = 0;
  qv::search::Workspace workspace;
  for (auto _ : state) {
    reached = qv::flood_costs(costs, whole, {side / 2, side / 2}, 2 * side, [](qv::Point) { return true; }, workspace)
                  .size();
    benchmark::DoNotOptimize(reached);
  }
  if (reached != static_cast<std::size_t>(side * side)) state.SkipWithError("the flood missed tiles");
  per_tile(state, reached);
}
BENCHMARK(BM_DjikstraFlood)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

// The same flood over the board's Node grid, which it also writes (each
// reached node's g and parent).
void BM_DjikstraFloodOverNodes(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  qv::Grid<qv::Node> nodes = open_map(side);
  std::size_t reached = 0;
  qv::search::Workspace workspace;
  for (auto _ : state) {
    // As the board hands it out: a bounded view sharing the board's nodes.
    qv::Djikstra flood({side / 2, side / 2}, nodes.apply_bounds({0, 0, side - 1, side - 1}), workspace);
    reached = flood.process([](qv::Point) { return true; }, 2 * side).size();
    benchmark::DoNotOptimize(reached);
  }
  if (reached != static_cast<std::size_t>(side * side)) state.SkipWithError("the flood missed tiles");
  per_tile(state, reached);
}
BENCHMARK(BM_DjikstraFloodOverNodes)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

// The reference: a textbook binary-heap Dijkstra over the same grid (costs
// of entering each tile, four neighbours, lazy deletion), answering the
// reached tiles in closing order as the engine's flood does. Like the
// engine's workspace, its arrays, heap and answer are kept between searches,
// so both sides pay for the search and not for allocation.
class TextbookFlood {
 public:
  const std::vector<qv::Point>& run(const std::vector<int>& cost, int side, qv::Point start, int budget) {
    constexpr int kUnseen = 1 << 30;
    dist_.assign(cost.size(), kUnseen);
    done_.assign(cost.size(), 0);
    reached_.clear();
    heap_.clear();
    const int first = start.x * side + start.y;
    dist_[first] = 0;
    push({0, first});
    while (!heap_.empty()) {
      std::pop_heap(heap_.begin(), heap_.end(), std::greater<>{});
      const auto [d, at] = heap_.back();
      heap_.pop_back();
      if (d > budget) break;
      if (done_[at]) continue;
      done_[at] = 1;
      const int x = at / side, y = at % side;
      reached_.push_back({x, y});
      static constexpr int steps[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
      for (const auto& step : steps) {
        const int nx = x + step[0], ny = y + step[1];
        if (nx < 0 || ny < 0 || nx >= side || ny >= side) continue;
        const int next = nx * side + ny;
        const int nd = d + cost[next];
        if (done_[next] || nd >= dist_[next]) continue;
        dist_[next] = nd;
        push({nd, next});
      }
    }
    return reached_;
  }

 private:
  using Item = std::pair<int, int>;  // (distance, tile index)
  void push(Item item) {
    heap_.push_back(item);
    std::push_heap(heap_.begin(), heap_.end(), std::greater<>{});
  }
  std::vector<int> dist_;
  std::vector<char> done_;
  std::vector<qv::Point> reached_;
  std::vector<Item> heap_;
};

void BM_Reference_TextbookFlood(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::vector<int> cost(static_cast<std::size_t>(side) * side, 1);
  std::size_t reached = 0;
  TextbookFlood flood;
  for (auto _ : state) {
    reached = flood.run(cost, side, {side / 2, side / 2}, 2 * side).size();
    benchmark::DoNotOptimize(reached);
  }
  if (reached != static_cast<std::size_t>(side * side)) state.SkipWithError("the flood missed tiles");
  per_tile(state, reached);
}
BENCHMARK(BM_Reference_TextbookFlood)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

struct Prologue {
  Prologue() {
    qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
    const std::filesystem::path project = std::filesystem::path(bench_source_dir()) / "demo.qvproj";
    qv::register_native_components();
    qv::resource_seams().image_loader = &qv::load_slot_image;
    qv::resources().load(project, qv::CURRENT_SERIALIZATION_VERSION);
    qv::db().load(project, qv::CURRENT_SERIALIZATION_VERSION);
    qv::game().build_new();
    qv::game().start_level("0");
    qv::set_log_sink(std::move(previous));
  }
};

// The gate below the throne room is held by a visible enemy, so the search
// explores every tile Alden can enter and answers no path; with that enemy
// taken off, it walks in.
void BM_ProloguePathToThrone(benchmark::State& state) {
  static const Prologue level;
  qv::GameState& g = qv::game();
  qv::UnitObject& alden = *g.get_unit("Alden");
  const auto gate_guard = g.get_unit("103");
  const bool gate_open = state.range(0) != 0;
  if (gate_open && gate_guard->position) g.leave(*gate_guard);
  if (!gate_open && !gate_guard->position) g.arrive(*gate_guard, qv::Point{17, 4});
  std::size_t length = 0;
  for (auto _ : state) {
    length = g.path_system->get_path(alden, {17, 2}).size();
    benchmark::DoNotOptimize(length);
  }
  state.counters["path_tiles"] = static_cast<double>(length);
}
BENCHMARK(BM_ProloguePathToThrone)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
