// Cost of loading a project as the start-up does before the title screen
// (resources manifests, then the whole database): the bundled demo, the
// demo with a generated 100x100 tilemap, and the demo's database copied 10
// and 100 times. The bigger projects are generated in a scratch folder.
//
// Each case also reports the peak resident memory of a fresh process of
// this program that loads the project once ("load_peak_rss_MiB"), so the
// figure is the load's alone. Helper modes of the program:
//   bench_project_load_bench --load-once <project>       prints that peak (MiB)
//   bench_project_load_bench --write-project <target> <database factor> <tilemap side>
//                                                       writes a scaled copy of the demo
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "support/scaled_project.h"
#include "utilities/heap.h"
#include "utilities/logging.h"
#include "support/source_dir.h"

namespace {

namespace fs = std::filesystem;

fs::path demo_dir() { return fs::path(bench_source_dir()) / "demo.qvproj"; }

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

void load_once(const fs::path& project) {
  qv::resources().load(project, qv::CURRENT_SERIALIZATION_VERSION);
  qv::db().load(project, qv::CURRENT_SERIALIZATION_VERSION);
}

// The peak of a fresh process of this program loading the project once.
double fresh_load_peak_mib(const fs::path& project) {
  const std::string command = "'" + fs::read_symlink("/proc/self/exe").string() + "' --load-once '" +
                              project.string() + "' 2>/dev/null";
  FILE* child = popen(command.c_str(), "r");
  if (!child) return -1;
  double peak = -1;
  if (std::fscanf(child, "%lf", &peak) != 1) peak = -1;
  pclose(child);
  return peak;
}

void load_project(benchmark::State& state, const fs::path& project) {
  // Log lines would dominate the measurement; drop them.
  qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
  for (auto _ : state) load_once(project);
  qv::set_log_sink(std::move(previous));
  state.counters["load_peak_rss_MiB"] = fresh_load_peak_mib(project);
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

int main(int argc, char** argv) {
  qv::tune_heap();  // as the engine's start-up does
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--load-once" && argc == 3) {
    qv::set_log_sink([](const qv::LogRecord&) {});
    load_once(argv[2]);
    std::printf("%.2f\n", peak_rss_mib());
    return 0;
  }
  if (mode == "--write-project" && argc == 5) {
    qv::bench::write_scaled_project(demo_dir(), argv[2], {.database_factor = std::atoi(argv[3]),
                                                          .tilemap_side = std::atoi(argv[4])});
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
