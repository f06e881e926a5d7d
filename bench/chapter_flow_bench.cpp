// Cost of the way from one chapter to the next, headless on the wired demo
// with a hand-stepped clock.
//
// BM_PrologueEndToChapterOne: the Prologue's throne seized, its level end,
// the save screen (SELECT on the first slot) and the Chapter 1 loading
// screen up to Chapter 1's first choice, the first screen that waits for
// the player. Not timed: the 1250 ms the
// save screen waits before saving, the save writer's thread and the real
// time the loading screen's worker takes over the songs.
// BM_SaveScreenFrame: one frame (update and draw) of the save screen at
// rest over its title picture and smoke.
// BM_ChapterTitleFrame: one frame of the chapter title card while its
// sigils fade in over the scrolling backdrop.
// BM_VictoryFrame: one frame of the victory card, arrived, over the map.
// The frame cases count the heap allocations a frame makes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/database/database.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/triggers.h"
#include "engine/game/game_state.h"
#include "engine/game/save_writer.h"
#include "engine/objects/region_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/battle/loading_state.h"
#include "engine/screens/cards/chapter_title_state.h"
#include "engine/screens/title/title_save_state.h"
#include "support/allocation_count.h"
#include "support/frame_clock.h"
#include "support/wired_demo.h"

namespace {

using namespace qv;
namespace fs = std::filesystem;

// The engine wired once, the overworld off, saves written under a
// temporary folder.
void wire_once() {
  static const bool wired = [] {
    bench::wire_demo_once();
    // The demo's won Prologue leads to its overworld while the project has
    // one switched on; this way goes straight on to Chapter 1.
    db().constants.get("overworld")->set_value(Value(false));
    const fs::path folder = fs::temp_directory_path() / "qv_chapter_flow_bench";
    fs::create_directories(folder / "saves");
    fs::current_path(folder);
    return true;
  }();
  (void)wired;
}

// A new game on the Prologue's free cursor.
void prologue() {
  wire_once();
  game().clear();
  game().build_new();
  game().start_level("0");
  game().load_states({"free"});
}

struct Frames {
  bench::FrameClock clock;
  Surface screen = engine::create_surface({240, 160});

  void frame(const std::string& button = {}) {
    clock.step();
    StateMachine::UpdateResult result = game().state().update(button, screen);
    for (int i = 0; result.repeat && i < 50; ++i) result = game().state().update({}, screen);
  }
  bool on_top_started(const std::string& name) const {
    return game().state().current() == name && game().state().current_state()->started;
  }
  // Frames until the named state is on top and started; false after `n`.
  // Dialog met on the way is read on with SELECT, as a player would.
  bool run_until(const std::string& name, int n = 2000) {
    for (int i = 0; i < n && !on_top_started(name); ++i)
      frame(game().state().current() == "event" && i % 20 == 19 ? "SELECT" : "");
    return on_top_started(name);
  }
};

// The demo's own level end: Alden on the throne.
void seize_the_throne() {
  const auto throne = game().get_region("Throne");
  game().events->trigger(
      EventTrigger{.nid = "Seize", .unit1 = game().get_unit("Alden"), .position = throne->position, .region = throne});
}

bool loading_songs() {
  if (game().state().state_names() != std::vector<std::string>{"start_level_asset_loading"}) return false;
  // The top of a stack named so is the loading screen start-up registered.
  return !static_cast<const LoadingState*>(game().state().current_state())->songs_loaded();
}

bool save_screen_asks() {
  const auto* top = dynamic_cast<const TitleSaveState*>(game().state().current_state());
  return top && top->confirming();
}

void BM_PrologueEndToChapterOne(benchmark::State& state) {
  Frames f;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all("saves");
    fs::create_directories("saves");
    prologue();
    f.frame();
    state.ResumeTiming();

    seize_the_throne();
    if (!f.run_until("title_save")) {
      state.SkipWithError("the save screen did not open");
      break;
    }
    f.frame("SELECT");
    // The first slot holds the new game's start save: the screen asks
    // before saving over it, and the player confirms.
    for (int i = 0; i < 30 && !save_screen_asks(); ++i) f.frame();
    if (save_screen_asks()) f.frame("SELECT");
    state.PauseTiming();
    for (int waited = 16; waited < 1250; waited += 16) f.frame();
    state.ResumeTiming();
    for (int i = 0; i < 5 && game().state().current() == "title_save"; ++i) f.frame();
    state.PauseTiming();
    wait_for_saves();
    if (!fs::exists("saves/quorvane_demo-0.p")) {
      state.SkipWithError("the first slot was not saved");
      break;
    }
    state.ResumeTiming();

    bool reached = false;
    for (int i = 0; i < 2000 && !reached; ++i) {
      if (loading_songs()) {
        state.PauseTiming();
        while (loading_songs()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.ResumeTiming();
      }
      f.frame(game().state().current() == "event" && i % 20 == 0 ? "SELECT" : "");
      // Chapter 1 opens on the choice of road, the first screen that waits
      // for the player.
      reached = game().level_nid() == "1" && game().state().current() == "player_choice";
    }
    if (!reached) {
      std::string stack;
      for (const std::string& name : game().state().state_names()) stack += " " + name;
      const std::string error =
          "Chapter 1's first choice was not reached: level " + game().level_nid().value_or("none") + ", stack" + stack;
      state.SkipWithError(error.c_str());
      break;
    }
    f.frame();
  }
  game().clear();
}
BENCHMARK(BM_PrologueEndToChapterOne)->Unit(benchmark::kMillisecond)->Iterations(5);

// Frames of the screen `name` over the Prologue: opened, brought to the
// moment `settle` reaches (false: not reached), then timed with the clock
// stepped (or held there), with the allocations per frame.
void screen_frames(benchmark::State& state, const std::string& name, const std::function<void()>& open,
                   const std::function<bool(Frames&)>& settle, bool step_clock) {
  Frames f;
  prologue();
  f.frame();
  open();
  if (!f.run_until(name) || !settle(f)) {
    state.SkipWithError(("the " + name + " screen did not open as it should").c_str());
    return;
  }
  const long long before = bench::allocations();
  for (auto _ : state) {
    if (step_clock) f.clock.step();
    game().state().update({}, f.screen);
    benchmark::DoNotOptimize(f.screen);
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations());
  game().clear();
}

// `n` frames on.
std::function<bool(Frames&)> after_frames(int n) {
  return [n](Frames& f) {
    for (int i = 0; i < n; ++i) f.frame();
    return true;
  };
}

void push(const std::string& name) { game().state().change(name); }

void BM_SaveScreenFrame(benchmark::State& state) {
  // The slots slide in, the smoke starts.
  screen_frames(state, "title_save", seize_the_throne, after_frames(60), true);
}
BENCHMARK(BM_SaveScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_ChapterTitleFrame(benchmark::State& state) {
  // Half way through the sigils' fade; the clock is held there.
  const auto mid_sigils = [](Frames& f) {
    const auto& card = static_cast<const ChapterTitleState&>(*game().state().current_state());
    for (int i = 0; i < 200 && card.phase() != ChapterTitleState::Phase::sigil; ++i) f.frame();
    for (int i = 0; i < 34; ++i) f.frame();
    return card.phase() == ChapterTitleState::Phase::sigil;
  };
  screen_frames(state, "chapter_title", [] { push("chapter_title"); }, mid_sigils, false);
}
BENCHMARK(BM_ChapterTitleFrame)->Unit(benchmark::kMicrosecond);

void BM_VictoryFrame(benchmark::State& state) {
  // Arrived: the banner at full size.
  screen_frames(state, "victory", [] { push("victory"); }, after_frames(30), true);
}
BENCHMARK(BM_VictoryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
