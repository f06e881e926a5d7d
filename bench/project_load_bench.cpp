// Cost of loading the bundled demo project: resources manifests, then the
// whole database, as the start-up does before the title screen.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "utilities/logging.h"

namespace {

std::filesystem::path demo_dir() { return std::filesystem::path(QV_SOURCE_DIR) / "demo.qvproj"; }

void BM_LoadDemoProject(benchmark::State& state) {
  // Log lines would dominate the measurement; drop them.
  qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
  for (auto _ : state) {
    qv::resources().load(demo_dir(), qv::CURRENT_SERIALIZATION_VERSION);
    qv::db().load(demo_dir(), qv::CURRENT_SERIALIZATION_VERSION);
  }
  qv::set_log_sink(std::move(previous));
}
BENCHMARK(BM_LoadDemoProject)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
