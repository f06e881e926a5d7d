// Cost of an idle frame: the game on its title screen, no input, through
// the real frame loop with the dummy video driver (the software present
// included) and a hand-stepped clock, so no frame waits. Also counts the
// heap allocations a frame makes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/driver.h"
#include "engine/core/settings.h"
#include "engine/game/game_state.h"
#include "engine/platform/events.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/scripted_event_source.h"
#include "engine/platform/time_source.h"
#include "engine/platform/window.h"
#include "utilities/constants.h"
#include "utilities/logging.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void run_idle_frames(benchmark::State& state, bool show_fps) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
  qv::engine::set_time_source(std::make_shared<qv::engine::ManualTimeSource>(10000));
  qv::engine::set_event_source(std::make_shared<qv::engine::ScriptedEventSource>());
  qv::engine::set_standalone(false);
  qv::engine::init();
  qv::engine::build_display({qv::WINWIDTH * 2, qv::WINHEIGHT * 2});
  qv::settings().set(qv::setting::display_fps, show_fps ? 1 : 0);
  qv::game().start_game();
  {
    qv::driver::FrameLoop loop(qv::game());
    for (int i = 0; i < 120; ++i) loop.run_frame();  // the title settles, caches fill
    const long long before = g_allocations.load();
    for (auto _ : state) loop.run_frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
  }
  qv::game().clear();
  qv::engine::remove_display();
  qv::set_log_sink(std::move(previous));
}

void BM_IdleFrame(benchmark::State& state) { run_idle_frames(state, false); }
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameWithFps(benchmark::State& state) { run_idle_frames(state, true); }
BENCHMARK(BM_IdleFrameWithFps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
