// The main thread's share of a save on the demo's Prologue after a few
// moves: the state and summary dictionaries (GameState::save) and both
// files' bytes (write_save_bytes). The writer thread only writes the bytes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/component_system/native_components.h"
#include "engine/game/game_save.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"
#include "utilities/save_format.h"
#include "support/source_dir.h"

namespace {

struct PrologueAfterMoves {
  PrologueAfterMoves() {
    qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
    const std::filesystem::path project = std::filesystem::path(bench_source_dir()) / "demo.qvproj";
    qv::register_native_components();
    qv::register_game_save_types(qv::game().save_types());
    qv::resource_seams().image_loader = &qv::load_slot_image;
    qv::resources().load(project, qv::CURRENT_SERIALIZATION_VERSION);
    qv::db().load(project, qv::CURRENT_SERIALIZATION_VERSION);
    qv::GameState& g = qv::game();
    g.build_new();
    g.start_level("0");
    for (const char* nid : {"Alden", "Brisa", "Vesk"}) {
      auto unit = g.get_unit(nid);
      qv::action::apply(std::make_shared<qv::Teleport>(unit, qv::Point{unit->position->x, unit->position->y - 1}));
    }
    qv::set_log_sink(std::move(previous));
  }
};

void BM_PrologueSaveBytes(benchmark::State& state) {
  static const PrologueAfterMoves level;
  qv::GameState& g = qv::game();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto [state_dict, summary] = g.save();
    bytes = qv::write_save_bytes(state_dict, g.save_types()).size() + qv::write_save_bytes(summary, g.save_types()).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PrologueSaveBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
