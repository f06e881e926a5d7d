// The demo's recorded road (tests/road/demo_road.rec: from the title
// through the won Prologue, the overworld and Chapter 1's opening, base and
// preparations to its turn 2, the flood and the turnwheel) replayed headless
// through the real program start, in a scratch folder, as fast as the
// machine goes: the project's loading, every frame's update and drawing,
// the saves, and the end of the program.
//
// It reports the wall time of the whole road; the counter "frames" is the
// frames it played, "x_real_time" how many times faster than real time
// that is (frames x 16.67 ms over the wall time; the goal is at least 20).
//
// Each frame is timed too, from one poll of the frame loop to the next:
// "worst_frame_ms" and "p99_frame_ms" over the whole road, and
// "over_budget" the frames longer than the 16.7 ms a frame has at 60 frames
// a second (the goal is none). The slowest frames are listed on standard
// error with the screens on the stack when they began, to find them. The
// replay's waits for the songs being decoded on the sound controller's
// loader (which keep the replay in step) are left out of the wall times.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/logger.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "harness/button_recording.h"
#include "harness/headless_replay.h"
#include "harness/test_support.h"
#include "support/source_dir.h"

namespace {

using RoadClock = std::chrono::steady_clock;

constexpr double kFrameBudgetMs = 1000.0 / 60.0;
// QV_BENCH_SLOWEST=<n> lists that many of the slowest frames.
std::size_t slowest_listed() {
  const char* text = std::getenv("QV_BENCH_SLOWEST");
  return text ? static_cast<std::size_t>(std::atoi(text)) : 12;
}

struct TimedFrame {
  std::int64_t frame = 0;
  double ms = 0;      // wall time
  double cpu_ms = 0;  // the main thread's processor time: on a busy machine
                      // the wall time also holds the waits for a core
  std::string stack;  // the screens when the frame began, bottom first
  // The steady clock at the frame's start, in nanoseconds: a profiler that
  // stamps its samples with CLOCK_MONOTONIC finds the frame by it.
  long long started_ns = 0;
};

double main_thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::string stack_text() {
  std::string text;
  for (const std::string& name : qv::game().state().state_names()) text += (text.empty() ? "" : " ") + name;
  return text;
}

double road_percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

void BM_DemoRoadReplay(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("QV_SOURCE_DIR", bench_source_dir(), 0);
  const qv::test::ButtonRecording recording =
      qv::test::ButtonRecording::load(std::filesystem::path(bench_source_dir()) / "tests/road/demo_road.rec");
  std::int64_t frames = 0;
  double seconds = 0;
  std::vector<TimedFrame> timed;
  timed.reserve(static_cast<std::size_t>(recording.end_frame + 2));
  for (auto _ : state) {
    qv::test::ScenarioFolder folder;
    folder.link_demo();
    timed.clear();
    const auto start = RoadClock::now();
    RoadClock::time_point frame_start = start;
    double frame_cpu_start = 0;
    std::string frame_stack;
    // The harness's wait for the songs being decoded (before the frame's
    // poll) is no part of the frame: the real program's frames go on while
    // the sound controller's loader decodes them.
    const auto on_frame = [&](std::int64_t frame, RoadClock::duration song_wait) {
      const RoadClock::time_point now = RoadClock::now() - song_wait;
      const double cpu_now = main_thread_cpu_ms();
      // Frame 0's poll comes after the project's loading, which is timed
      // apart from the frames (the start-up benchmarks).
      if (frame > 0)
        timed.push_back({frame - 1, std::chrono::duration<double, std::milli>(now - frame_start).count(),
                         cpu_now - frame_cpu_start, std::move(frame_stack),
                         std::chrono::duration_cast<std::chrono::nanoseconds>(frame_start.time_since_epoch()).count()});
      frame_stack = stack_text();
      frame_cpu_start = main_thread_cpu_ms();
      frame_start = RoadClock::now();
    };
    const qv::test::ReplayOutcome outcome = qv::test::replay_headless_timed(recording, on_frame);
    seconds += std::chrono::duration<double>(RoadClock::now() - start).count();
    qv::shutdown_logging();
    if (outcome.status != 0) state.SkipWithError("the replay ended with an error");
    frames = outcome.frames;
  }
  std::vector<double> ms;
  std::vector<double> cpu_ms;
  ms.reserve(timed.size());
  cpu_ms.reserve(timed.size());
  for (const TimedFrame& f : timed) {
    ms.push_back(f.ms);
    cpu_ms.push_back(f.cpu_ms);
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["x_real_time"] =
      static_cast<double>(frames) * (1000.0 / 60.0) / 1000.0 / (seconds / static_cast<double>(state.iterations()));
  state.counters["worst_frame_ms"] = ms.empty() ? 0 : *std::ranges::max_element(ms);
  state.counters["p99_frame_ms"] = road_percentile(ms, 0.99);
  state.counters["over_budget"] =
      static_cast<double>(std::ranges::count_if(ms, [](double m) { return m > kFrameBudgetMs; }));
  state.counters["worst_frame_cpu_ms"] = cpu_ms.empty() ? 0 : *std::ranges::max_element(cpu_ms);
  state.counters["p99_frame_cpu_ms"] = road_percentile(cpu_ms, 0.99);

  std::ranges::sort(timed, [](const TimedFrame& a, const TimedFrame& b) { return a.cpu_ms > b.cpu_ms; });
  std::fprintf(stderr, "slowest frames of the road (frame, wall ms, cpu ms, start ns, screens):\n");
  for (std::size_t i = 0; i < std::min(slowest_listed(), timed.size()); ++i)
    std::fprintf(stderr, "  %7lld %7.2f %7.2f %lld  %s\n", static_cast<long long>(timed[i].frame), timed[i].ms,
                 timed[i].cpu_ms, timed[i].started_ns, timed[i].stack.c_str());
}
BENCHMARK(BM_DemoRoadReplay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
