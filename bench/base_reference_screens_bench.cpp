// Frames of the base's reference screens on the demo's Prologue, wired as
// at start-up: the state stack's update (input, the screen's update and
// its drawing) on a 240×160 surface.
//
//   BM_RecordsSlideFrame  the records book sliding between the finished
//                         levels and the unit ranking, both pages drawn;
//                         a fresh RIGHT starts the next slide as one ends
//   BM_SoundRoomFrame     the sound room playing a song, with its volume
//                         bars
// The counter "allocs_per_frame" is the heap allocations a frame makes.
#include <SDL_keycode.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/input_manager.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/recordkeeper.h"
#include "support/allocation_count.h"
#include "support/frame_clock.h"
#include "support/wired_demo.h"

namespace {

constexpr int kSlideFrames = 15;

qv::Value turn(const std::string& level, int n) {
  return qv::Value::tuple(
      {qv::Value("Record"), qv::Value::dict({{qv::Value("turn"), qv::Value(n)}, {qv::Value("level_nid"), qv::Value(level)}})});
}

// One frame with these raw events; the stack runs again while it asks.
void frame(qv::bench::FrameClock& clock, qv::Surface& surface, const std::vector<qv::engine::RawEvent>& events = {}) {
  clock.step();
  const std::string event = qv::get_input_manager().process_input(events).value_or("");
  auto result = qv::game().state().update(event, std::move(surface));
  for (int k = 0; result.repeat && k < 50; ++k) result = qv::game().state().update({}, std::move(result.surface));
  surface = std::move(result.surface);
}

// The screen pushed over the Prologue and faded in.
bool open(qv::bench::FrameClock& clock, qv::Surface& surface, const std::string& name) {
  qv::GameState& g = qv::game();
  g.load_states({"free"});
  g.state().change(name);
  for (int i = 0; i < 120; ++i) frame(clock, surface);
  return g.state().current() == name;
}

void press(qv::bench::FrameClock& clock, qv::Surface& surface, std::int32_t key) {
  frame(clock, surface, {qv::engine::RawEvent::key_down(key)});
  frame(clock, surface, {qv::engine::RawEvent::key_up(key)});
}

void BM_RecordsSlideFrame(benchmark::State& state) {
  qv::bench::wire_demo_once();
  qv::bench::FrameClock clock;
  qv::GameState& g = qv::game();
  g.build_new();
  g.start_level("0");
  g.records->restore(qv::Value::dict(
      {{qv::Value("turns_taken"), qv::Value::list({turn("0", 5), turn("1", 9), turn("2", 1)})}}));
  qv::Surface surface = qv::engine::create_surface({240, 160});
  if (!open(clock, surface, "base_records")) state.SkipWithError("the records book is not on top");
  const long long before = qv::bench::allocations();
  int in_slide = 0;
  for (auto _ : state) {
    std::vector<qv::engine::RawEvent> events;
    if (in_slide == 0) events.push_back(qv::engine::RawEvent::key_down(SDLK_RIGHT));
    if (in_slide == 1) events.push_back(qv::engine::RawEvent::key_up(SDLK_RIGHT));
    frame(clock, surface, events);
    in_slide = (in_slide + 1) % kSlideFrames;
    benchmark::DoNotOptimize(surface);
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(qv::bench::allocations() - before) / static_cast<double>(state.iterations());
  g.clear();
}
BENCHMARK(BM_RecordsSlideFrame)->Unit(benchmark::kMicrosecond);

void BM_SoundRoomFrame(benchmark::State& state) {
  qv::bench::wire_demo_once();
  qv::bench::FrameClock clock;
  qv::GameState& g = qv::game();
  g.build_new();
  g.start_level("0");
  qv::Surface surface = qv::engine::create_surface({240, 160});
  if (!open(clock, surface, "base_sound_room")) state.SkipWithError("the sound room is not on top");
  press(clock, surface, SDLK_x);  // SELECT: the first song plays
  const long long before = qv::bench::allocations();
  for (auto _ : state) {
    frame(clock, surface);
    benchmark::DoNotOptimize(surface);
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(qv::bench::allocations() - before) / static_cast<double>(state.iterations());
  g.clear();
}
BENCHMARK(BM_SoundRoomFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
