// The threat grids on the demo's Prologue: a full reset (every enemy's
// reach), and a player unit stepping off its tile and back onto one near
// the enemies, which recomputes only the enemies whose reach covers it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/board/game_board.h"
#include "engine/component_system/native_components.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/map/boundary_interface.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"
#include "support/source_dir.h"

namespace {

struct Prologue {
  Prologue() {
    qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
    const std::filesystem::path project = std::filesystem::path(bench_source_dir()) / "demo.qvproj";
    qv::register_native_components();
    qv::resource_seams().image_loader = &qv::load_slot_image;
    qv::resources().load(project, qv::CURRENT_SERIALIZATION_VERSION);
    qv::db().load(project, qv::CURRENT_SERIALIZATION_VERSION);
    qv::GameState& g = qv::game();
    g.build_new();
    g.start_level("0");
    boundary = std::make_unique<qv::BoundaryInterface>(g, g.board->width(), g.board->height());
    boundary->reset();
    qv::set_log_sink(std::move(previous));
  }
  std::unique_ptr<qv::BoundaryInterface> boundary;
};

Prologue& prologue() {
  static Prologue level;
  return level;
}

void BM_BoundaryReset(benchmark::State& state) {
  qv::BoundaryInterface& boundary = *prologue().boundary;
  for (auto _ : state) boundary.reset();
}
BENCHMARK(BM_BoundaryReset)->Unit(benchmark::kMicrosecond);

// Alden to (9, 6), beside the soldier at (10, 5) and the archer at (9, 3),
// leaving and arriving there as a move does.
void BM_BoundaryArriveLeave(benchmark::State& state) {
  qv::BoundaryInterface& boundary = *prologue().boundary;
  qv::GameState& g = qv::game();
  qv::UnitObject& alden = *g.get_unit("Alden");
  const qv::Point home = *alden.position;
  const qv::Point near{9, 6};
  g.board->remove_unit(home, alden);
  alden.position = near;
  g.board->set_unit(near, alden);
  boundary.reset();
  std::size_t covering = 0;
  for (auto _ : state) {
    boundary.leave(alden);
    boundary.arrive(alden);
    covering = boundary.at(qv::GridKind::movement, near).size();
  }
  state.counters["enemies_covering"] = static_cast<double>(covering);
  g.board->remove_unit(near, alden);
  alden.position = home;
  g.board->set_unit(home, alden);
}
BENCHMARK(BM_BoundaryArriveLeave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
