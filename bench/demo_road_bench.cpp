// The demo's recorded road (tests/road/demo_road.rec: from the title
// through the won Prologue, the overworld and Chapter 1's opening and base
// to its preparation menu) replayed headless through the real program
// start, in a scratch folder, as fast as the machine goes: the project's
// loading, every frame's update and drawing, the saves, and the end of the
// program.
//
// It reports the wall time of the whole road; the counter "frames" is the
// frames it played, "x_real_time" how many times faster than real time
// that is (frames x 16.67 ms over the wall time; the goal is at least 20).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "engine/core/logger.h"
#include "harness/button_recording.h"
#include "harness/headless_replay.h"
#include "harness/test_support.h"
#include "support/source_dir.h"

namespace {

void BM_DemoRoadReplay(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("QV_SOURCE_DIR", bench_source_dir(), 0);
  const qv::test::ButtonRecording recording =
      qv::test::ButtonRecording::load(std::filesystem::path(bench_source_dir()) / "tests/road/demo_road.rec");
  std::int64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    qv::test::ScenarioFolder folder;
    folder.link_demo();
    const auto start = std::chrono::steady_clock::now();
    const qv::test::ReplayOutcome outcome = qv::test::replay_headless(recording);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    qv::shutdown_logging();
    if (outcome.status != 0) state.SkipWithError("the replay ended with an error");
    frames = outcome.frames;
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["x_real_time"] =
      static_cast<double>(frames) * (1000.0 / 60.0) / 1000.0 / (seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DemoRoadReplay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
