// Cost of the scene commands and of the debug console.
//
// BM_OpeningSkipped: the Prologue's "Opening" event from its trigger to its
// end with START held, headless (each run on the same game); "frames" is
// how many 16 ms frames it took (its closing shake holds even skipped).
// BM_SceneFrame: one 16 ms frame (update and draw) of an event mid-speech:
// a background, two portraits, a text box and a half-drawn cover.
// BM_ConsoleFrame: one frame of the debug console over the Prologue's map
// (the map, the hover text, the history and the line being typed).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/database/database.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/game/controllers/triggers.h"
#include "engine/platform/events.h"
#include "engine/platform/surface_ops.h"
#include "events/dialog/dialog.h"
#include "events/event.h"
#include "support/frame_clock.h"
#include "support/wired_demo.h"

namespace {

using namespace qv;

// The engine wired once, a new game on the Prologue, the log silent.
void prologue() {
  bench::wire_demo_once();
  game().clear();
  game().build_new();
  game().start_level("0");
}

void BM_OpeningSkipped(benchmark::State& state) {
  bench::FrameClock clock;
  prologue();
  const EventPrefab* opening = db().events.get_from_nid("0 Opening");
  if (!opening) {
    state.SkipWithError("the demo has no Opening");
    return;
  }
  Surface screen = engine::create_surface({240, 160});
  for (auto _ : state) {
    Event event(*opening, generic_trigger(), game());
    // The Opening's chapter title shows even in a skip and ends it, so the
    // player skips after it, as START on the first line of dialog does.
    event.update();
    event.skip(true);
    int frames = 1;
    // The event state updates and draws the event each frame; its cards
    // and boxes move on as they are drawn.
    for (; frames < 600 && event.state != EventRunState::complete; ++frames) {
      clock.step();
      event.update();
      event.draw(screen);
    }
    if (event.state != EventRunState::complete) {
      std::string where = "the Opening did not end within 600 frames; stack:";
      for (const std::string& name : game().state().state_names()) where += " " + name;
      where += "; queued commands: " + std::to_string(event.command_queue.size());
      where += "; run state " + std::to_string(static_cast<int>(event.state)) + " boxes " + std::to_string(event.text_boxes.size()) + " ending " + std::to_string(event.newest_ending() != nullptr) + " text " + (event.text_boxes.empty() ? std::string() : event.text_boxes.back()->plain_text());
      state.SkipWithError(where.c_str());
      return;
    }
    state.counters["frames"] = frames;
  }
}
BENCHMARK(BM_OpeningSkipped)->Unit(benchmark::kMillisecond);

void BM_SceneFrame(benchmark::State& state) {
  bench::FrameClock clock;
  prologue();
  EventPrefab prefab("Scene");
  prefab.set_source(
      "change_background;rune_background\n"
      "add_portrait;Alden;Left;immediate\n"
      "add_portrait;Brisa;Right;immediate\n"
      "transition;close;600000;;;no_block\n"
      "speak;Alden;The border road again. We hold it until the sun sets, and not one step back.");
  Event event(prefab, generic_trigger(), game());
  Surface screen = engine::create_surface({240, 160});
  event.update();
  clock.step();
  for (auto _ : state) {
    clock.step();
    event.update();
    engine::fill(screen, {40, 56, 96, 255});
    event.draw(screen);
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

void BM_ConsoleFrame(benchmark::State& state) {
  bench::FrameClock clock;
  prologue();
  game().load_states({"free"});
  game().cursor->set_pos({2, 12});
  game().state().change("debug");
  Surface screen = engine::create_surface({240, 160});
  for (int i = 0; i < 3; ++i) game().state().update({}, screen);
  for (auto _ : state) {
    clock.step();
    engine::get_events();
    game().state().update({}, screen);
    benchmark::DoNotOptimize(screen);
  }
  game().clear();
}
BENCHMARK(BM_ConsoleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
