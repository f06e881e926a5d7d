// The threat reach of the demo's Prologue, as the threat display refreshes
// it: for every enemy of the player, its valid moves with full movement,
// then the tiles its weapons reach from them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <set>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/board/target_system.h"
#include "engine/component_system/native_components.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/path_system.h"
#include "utilities/logging.h"
#include "support/source_dir.h"

namespace {

// Loads the demo project and starts level "0" entirely in its constructor, so creating one object
// is the whole set-up; the result lives in the engine's global resources, database and game, not
// in the struct.
struct Prologue {
  Prologue() {
    // Records logged while loading go to this empty sink. The previous sink is kept and put back
    // as the last step, once the level has started.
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

void BM_PrologueEnemyThreat(benchmark::State& state) {
  // A static local, so the level is loaded on the first call only, even when the library calls
  // this function again to settle the iteration count.
  static const Prologue level;
  qv::GameState& g = qv::game();
  std::size_t tiles = 0;
  std::size_t enemies = 0;
  for (auto _ : state) {
    // A set, so a tile that several enemies reach counts once: reaches of 10 and 8 tiles sharing 3
    // give 15.
    std::set<qv::Point> threatened;
    // Reset on each pass; otherwise the counter would grow with the iteration count.
    enemies = 0;
    for (const auto& unit : g.get_enemy_units()) {
      ++enemies;
      const std::set<qv::Point> moves = g.path_system->get_valid_moves(*unit, {.force = true});
      const std::set<qv::Point> reach = g.target_system->get_all_attackable_positions_weapons(*unit, moves, true);
      threatened.insert(reach.begin(), reach.end());
    }
    tiles = threatened.size();
    benchmark::DoNotOptimize(tiles);
  }
  // Both counters hold the figures of the last pass, not a sum over iterations.
  state.counters["enemies"] = static_cast<double>(enemies);
  state.counters["threat_tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_PrologueEnemyThreat)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
