// Cost of loading a project as the start-up does before the title screen
// (resources manifests, then the whole database): the bundled demo, the
// demo with a generated 100x100 tilemap, and the demo's database copied 10
// and 100 times. The bigger projects are generated in a scratch folder.
//
// Each case also reports the process's peak resident memory so far; run a
// single case (--benchmark_filter) to read the peak of that load alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "support/scaled_project.h"
#include "utilities/logging.h"

namespace {

namespace fs = std::filesystem;

fs::path demo_dir() { return fs::path(QV_SOURCE_DIR) / "demo.qvproj"; }

// The scratch copies live as long as the program.
struct ScratchProjects {
  fs::path root = fs::temp_directory_path() / ("qv_load_bench_" + std::to_string(getpid()));
  ~ScratchProjects() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path make(const std::string& name, qv::bench::ScaleOptions options) {
    const fs::path target = root / (name + ".qvproj");
    if (!fs::exists(target)) qv::bench::write_scaled_project(demo_dir(), target, options);
    return target;
  }
};

ScratchProjects& scratch() {
  static ScratchProjects projects;
  return projects;
}

double peak_rss_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void load_project(benchmark::State& state, const fs::path& project) {
  // Log lines would dominate the measurement; drop them.
  qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
  for (auto _ : state) {
    qv::resources().load(project, qv::CURRENT_SERIALIZATION_VERSION);
    qv::db().load(project, qv::CURRENT_SERIALIZATION_VERSION);
  }
  qv::set_log_sink(std::move(previous));
  state.counters["peak_rss_MiB"] = peak_rss_mib();
}

void BM_LoadDemoProject(benchmark::State& state) { load_project(state, demo_dir()); }
BENCHMARK(BM_LoadDemoProject)->Unit(benchmark::kMillisecond);

void BM_LoadDemoWithLargeTilemap(benchmark::State& state) {
  load_project(state, scratch().make("tilemap100", {.tilemap_side = 100}));
}
BENCHMARK(BM_LoadDemoWithLargeTilemap)->Unit(benchmark::kMillisecond);

void BM_LoadScaledDatabase(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  load_project(state, scratch().make("db" + std::to_string(factor), {.database_factor = factor}));
}
BENCHMARK(BM_LoadScaledDatabase)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
