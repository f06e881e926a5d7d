// The real program's frames: the demo's recorded road (tests/road/
// demo_road.rec) replayed through the real program start and its own frame
// loop, with every frame's main-thread CPU time and heap allocations
// recorded and grouped by the screen on top when the frame began.
//
// For each scene a player spends time on (the title, the Prologue's map,
// an action menu over it, a duel, the base, the overworld) it reports the
// median and 99th percentile of main-thread CPU per frame and the mean
// allocations per frame, over the frames of that scene in which no button
// is held (the idle frames a player sits through). The counters are in
// microseconds ("<scene>_p50_us", "<scene>_p99_us") and allocations
// ("<scene>_allocs").
//
// QV_BENCH_TRACE_ALLOCS=<scene> prints the call stack of each allocation
// of that scene's idle frames to standard error.
//
// By default it runs headless (SDL's dummy video driver, whose present is a
// plain software copy). Run under a virtual X server with
// SDL_VIDEODRIVER=x11 to time the present into a real window.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/logger.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "harness/button_recording.h"
#include "harness/headless_replay.h"
#include "harness/test_support.h"
#include "support/source_dir.h"

namespace {

// Allocations are counted on the main thread only: the song decoder and the
// save writer allocate on their own threads, outside the frame's work.
thread_local bool t_count_allocations = false;
std::atomic<long long> g_main_allocations{0};
// With QV_BENCH_TRACE_ALLOCS=<scene>, the call stack of every allocation
// of that scene's idle frames goes to standard error, to find them.
thread_local bool t_trace_allocations = false;
thread_local bool t_tracing = false;

void trace_allocation(std::size_t size) {
  t_tracing = true;
  void* frames[32];
  const int depth = backtrace(frames, 32);
  char line[64];
  const int length = std::snprintf(line, sizeof line, "--- %zu bytes\n", size);
  if (length > 0) static_cast<void>(write(2, line, static_cast<std::size_t>(length)));
  backtrace_symbols_fd(frames, depth, 2);
  t_tracing = false;
}

}  // namespace

void* operator new(std::size_t size) {
  if (t_count_allocations) {
    g_main_allocations.fetch_add(1, std::memory_order_relaxed);
    if (t_trace_allocations && !t_tracing) trace_allocation(size);
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

double thread_cpu_us() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The scenes reported, each by the names of the screens that make it.
struct Scene {
  std::string_view name;
  std::vector<std::string_view> states;
};

const std::array<Scene, 6>& scenes() {
  static const std::array<Scene, 6> table{{
      {"title", {"title_start"}},
      {"map", {"free"}},
      {"menu", {"menu"}},
      {"duel", {"combat"}},
      {"base", {"base_main"}},
      {"overworld", {"overworld"}},
  }};
  return table;
}

std::optional<std::size_t> scene_of(std::string_view state) {
  for (std::size_t i = 0; i < scenes().size(); ++i)
    if (std::ranges::find(scenes()[i].states, state) != scenes()[i].states.end()) return i;
  return std::nullopt;
}

struct Samples {
  std::vector<double> cpu_us;
  long long allocations = 0;
};

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

// Which frames of the recording have a button down.
std::vector<bool> held_frames(const qv::test::ButtonRecording& recording) {
  std::vector<bool> held(static_cast<std::size_t>(recording.end_frame + 2), false);
  for (const qv::test::ButtonPress& press : recording.presses)
    for (std::int64_t f = press.frame; f < press.frame + press.held && f < recording.end_frame + 2; ++f)
      held[static_cast<std::size_t>(f)] = true;
  return held;
}

// Frames a screen is on top before its frames count as idle.
constexpr int kSettleFrames = 10;

void BM_RealFrames(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("QV_SOURCE_DIR", bench_source_dir(), 0);
  const qv::test::ButtonRecording recording =
      qv::test::ButtonRecording::load(std::filesystem::path(bench_source_dir()) / "tests/road/demo_road.rec");
  const std::vector<bool> held = held_frames(recording);
  std::vector<Samples> samples(scenes().size());
  for (auto _ : state) {
    qv::test::ScenarioFolder folder;
    folder.link_demo();
    const char* trace_scene = std::getenv("QV_BENCH_TRACE_ALLOCS");
    std::optional<std::size_t> scene;  // of the frame under way
    bool idle = false;
    int settled = 0;  // frames the scene has been on top
    double started = 0;
    long long allocations_before = 0;
    t_count_allocations = true;
    const auto on_frame = [&](std::int64_t frame) {
      const double now = thread_cpu_us();
      const long long allocations = g_main_allocations.load(std::memory_order_relaxed);
      if (scene && idle) {
        samples[*scene].cpu_us.push_back(now - started);
        samples[*scene].allocations += allocations - allocations_before;
      }
      const std::optional<std::string> top = qv::game().state().current();
      const std::optional<std::size_t> previous = scene;
      scene = top ? scene_of(*top) : std::nullopt;
      settled = scene == previous ? settled + 1 : 0;
      const auto index = static_cast<std::size_t>(frame);
      // A frame with a button down, or just after one, does the work of the
      // press; the first frames of a screen start it and fill its caches.
      idle = index < held.size() && !held[index] && (index == 0 || !held[index - 1]) && settled >= kSettleFrames;
      t_trace_allocations = idle && scene && trace_scene && scenes()[*scene].name == trace_scene;
      // The bookkeeping above is left out of the next frame's figures.
      started = thread_cpu_us();
      allocations_before = g_main_allocations.load(std::memory_order_relaxed);
    };
    const qv::test::ReplayOutcome outcome = qv::test::replay_headless(recording, on_frame);
    t_count_allocations = false;
    t_trace_allocations = false;
    qv::shutdown_logging();
    if (outcome.status != 0) state.SkipWithError("the replay ended with an error");
  }
  for (std::size_t i = 0; i < scenes().size(); ++i) {
    const Samples& s = samples[i];
    const std::string name(scenes()[i].name);
    if (s.cpu_us.empty()) {
      state.SkipWithError(("the road shows no idle frame of " + name).c_str());
      return;
    }
    state.counters[name + "_p50_us"] = percentile(s.cpu_us, 0.5);
    state.counters[name + "_p99_us"] = percentile(s.cpu_us, 0.99);
    state.counters[name + "_allocs"] =
        static_cast<double>(s.allocations) / static_cast<double>(s.cpu_us.size());
    state.counters[name + "_frames"] = static_cast<double>(s.cpu_us.size());
  }
}
BENCHMARK(BM_RealFrames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
