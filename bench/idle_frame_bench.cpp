// Cost of an idle frame: the game on the demo's title screen (panorama,
// smoke, logo, press-start strip), no input, through the real frame loop
// with the dummy video driver (the software present included) and a
// hand-stepped clock, so no frame waits, from the first frame with the
// title song playing. Also counts the heap allocations
// a frame makes. Beside it, a new game: SELECT on an empty slot of the
// slot list to the Prologue's first free frame, the wait for the level's
// songs included (the save writer's thread excluded).
#include <SDL_keycode.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/driver.h"
#include "engine/core/state_machine.h"
#include "engine/game/save_writer.h"
#include "engine/core/settings.h"
#include "engine/game/game_state.h"
#include "engine/screens/battle/loading_state.h"
#include "engine/sound/sound_thread.h"
#include "engine/platform/events.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/scripted_event_source.h"
#include "engine/platform/time_source.h"
#include "engine/platform/window.h"
#include "utilities/constants.h"
#include "utilities/logging.h"
#include "startup/wiring.h"
#include "support/demo_presentation.h"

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
  qv::startup::wire_engine();
  qv::bench::load_demo_presentation();
  qv::get_sound_thread().clear();
  qv::game().start_game();
  {
    qv::driver::FrameLoop loop(qv::game());
    // The title song is decoded on a worker thread and starts on the first
    // frame after it is in: the timed frames begin once it plays and its
    // fade-in is over (an earlier run's song was stopped before the title
    // started).
    for (int i = 0; i < 5000 && !qv::get_sound_thread().get_current_song(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      loop.run_frame();
    }
    for (int i = 0; i < 120; ++i) loop.run_frame();  // the title and the song's fade-in settle, caches fill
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

// The sound controller's loader decodes the level's songs while the frames
// go on; a song asked for before it is in starts when it is. A real run
// draws a frame every 16 ms meanwhile, the hand-stepped clock far faster,
// so at the first free frame the benchmark sleeps, inside the timing, until
// no song is left to decode or to start: a player hears it then. Answers
// the wait in milliseconds.
double wait_for_songs() {
  const qv::SoundController& sound = qv::get_sound_thread();
  const auto start = std::chrono::steady_clock::now();
  while (sound.songs_loading()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// From SELECT on an empty slot of the new game's slot list to the first
// frame of the Prologue's free cursor with its song decoded (the counter
// gives the part of the song's decode that outlasted the frames). The start
// save's writer is waited for outside the timing; the loading screen's
// 1000 ms, the phase banner and the opening's reading are frames of engine
// time.
void BM_NewGameToFirstFreeFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
  auto clock = std::make_shared<qv::engine::ManualTimeSource>(10000);
  qv::engine::set_time_source(clock);
  auto events = std::make_shared<qv::engine::ScriptedEventSource>();
  qv::engine::set_event_source(events);
  qv::engine::set_standalone(false);
  qv::engine::init();
  qv::engine::build_display({qv::WINWIDTH * 2, qv::WINHEIGHT * 2});
  qv::startup::wire_engine();
  qv::bench::load_demo_presentation();
  const std::filesystem::path saves = std::filesystem::temp_directory_path() / "qv_new_game_bench";
  std::filesystem::create_directories(saves);
  const std::filesystem::path old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(saves);
  std::filesystem::create_directories("saves");
  qv::driver::FrameLoop loop(qv::game());
  long long frames = 0;  // of the timed path: the path is mostly engine time spent in frames
  const auto frame = [&](bool select) {
    ++frames;
    clock->advance(16);
    if (select) events->queue_frame({qv::engine::RawEvent::key_down(SDLK_x)});
    else events->queue_frame({});
    loop.run_frame();
    if (select) events->queue_frame({qv::engine::RawEvent::key_up(SDLK_x)});
  };
  double song_wait_ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all("saves");
    std::filesystem::create_directories("saves");
    qv::game().clear();
    qv::game().load_states({"title_start", "title_main", "title_new"});
    for (int i = 0; i < 60; ++i) frame(false);  // the slot list slides in
    frames -= 60;
    state.ResumeTiming();
    frame(true);
    state.PauseTiming();
    qv::wait_for_saves();
    state.ResumeTiming();
    // The Prologue's opening event is read on with SELECT, as a player would.
    for (int i = 0; i < 100000 && qv::game().state().current() != "free"; ++i) {
      frame(qv::game().state().current() == "event" && i % 20 == 0);
    }
    song_wait_ms += wait_for_songs();
    frame(false);
  }
  state.counters["song_load_wait_ms"] = song_wait_ms / static_cast<double>(state.iterations());
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  std::filesystem::current_path(old_cwd);
  std::filesystem::remove_all(saves);
  qv::game().clear();
  qv::engine::remove_display();
  qv::set_log_sink(std::move(previous));
}
BENCHMARK(BM_NewGameToFirstFreeFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
