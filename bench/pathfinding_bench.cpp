// Path search costs: a full flood of an open 64x64 map from its centre, and
// the path the player asks for on the demo's Prologue, from Alden's tile to
// the floor tile below the throne (the throne holds Vesk).
#include <benchmark/benchmark.h>

#include <filesystem>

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

namespace {

constexpr int kSide = 64;

void BM_DjikstraFlood64(benchmark::State& state) {
  qv::Grid<qv::Node> nodes(kSide, kSide);
  for (int x = 0; x < kSide; ++x)
    for (int y = 0; y < kSide; ++y) nodes.append(qv::Node(x, y, 1));
  std::size_t reached = 0;
  for (auto _ : state) {
    // As the board hands it out: a bounded view sharing the board's nodes,
    // which the search resets instead of copying them.
    qv::Djikstra flood({kSide / 2, kSide / 2}, nodes.apply_bounds({0, 0, kSide - 1, kSide - 1}));
    reached = flood.process([](qv::Point) { return true; }, 2 * kSide).size();
    benchmark::DoNotOptimize(reached);
  }
  if (reached != static_cast<std::size_t>(kSide * kSide)) state.SkipWithError("the flood missed tiles");
}
BENCHMARK(BM_DjikstraFlood64)->Unit(benchmark::kMicrosecond);

struct Prologue {
  Prologue() {
    qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
    const std::filesystem::path project = std::filesystem::path(QV_SOURCE_DIR) / "demo.qvproj";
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
