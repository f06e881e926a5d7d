// Per-frame cost of the screens that ask the player over the demo's
// Prologue: a player choice of twelve units in a 3 x 4 grid, one of twelve
// items with the hovered item's help box shown, and the on-screen keyboard
// with a name typed in; and dump_vars writing 1,000 game variables into a
// scratch log folder with the desktop opener stubbed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/memory_objects.h"
#include "engine/game/game_state.h"
#include "support/menu_prologue.h"
#include "support/screen_frames.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/input/player_choice.h"
#include "engine/screens/input/player_choice_state.h"
#include "engine/screens/input/text_entry.h"
#include "engine/screens/input/text_entry_state.h"
#include "support/frame_clock.h"
#include "support/prologue_event.h"
#include "utilities/logging.h"
#include "utilities/utility_seams.h"

namespace {

using namespace qv;
using qv::bench::FrameClock;

using qv::bench::menu_prologue;
using qv::bench::time_state_hooks;

// A choice screen over twelve entries of the type, 3 columns by 4 rows,
// its cursor walking right every frame.
void choice_frames(benchmark::State& state, const std::string& data_type, const std::string& first,
                   const std::string& second, bool help) {
  FrameClock clock;
  GameState& g = menu_prologue();
  auto record = std::make_shared<PlayerChoice>();
  record->nid = "pick";
  record->header = "Pick";
  for (int i = 0; i < 12; ++i) record->options.push_back(i % 2 ? first : second);
  record->data_type = data_type;
  record->size = std::pair{3, 4};
  record->persist = true;
  g.memory_objects().set(std::string(PlayerChoice::memory_key), record);
  PlayerChoiceState screen("player_choice", g);
  const LogSink previous = set_log_sink([](const LogRecord&) {});
  screen.start();
  screen.begin();
  if (help) screen.take_input("INFO");
  set_log_sink(previous);
  time_state_hooks(state, clock, screen);
}

void BM_UnitChoiceFrame(benchmark::State& state) { choice_frames(state, "type_unit", "Alden", "Brisa", false); }
BENCHMARK(BM_UnitChoiceFrame)->Unit(benchmark::kMicrosecond);

void BM_ItemChoiceWithHelpBoxFrame(benchmark::State& state) {
  choice_frames(state, "type_base_item", "Iron Sword", "Vulnerary", true);
}
BENCHMARK(BM_ItemChoiceWithHelpBoxFrame)->Unit(benchmark::kMicrosecond);

void BM_KeyboardFrame(benchmark::State& state) {
  FrameClock clock;
  GameState& g = menu_prologue();
  auto entry = std::make_shared<TextEntry>();
  entry->nid = "squad";
  entry->header = "Name your squad";
  entry->default_text = "Eastern";
  g.memory_objects().set(std::string(TextEntry::memory_key), entry);
  TextEntryState screen("text_entry", g);
  screen.start();
  screen.begin();
  time_state_hooks(state, clock, screen);
}
BENCHMARK(BM_KeyboardFrame)->Unit(benchmark::kMicrosecond);

// The Prologue's event with 1,000 game variables and the log folder in a
// scratch place; the opener only answers that it opened the file.
struct DumpSetup : qv::bench::PrologueEvent {
  DumpSetup() {
    folder = std::filesystem::temp_directory_path() / "qv_dump_vars_bench";
    std::filesystem::create_directories(folder);
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    utility_seams().file_opener = [](const std::filesystem::path&) { return true; };
    for (int i = 0; i < 1000; ++i) {
      const std::string name = "var" + std::to_string(i);
      switch (i % 4) {
        case 0: game().game_vars.set(name, Value(i)); break;
        case 1: game().game_vars.set(name, Value("text é " + std::to_string(i))); break;
        case 2: game().game_vars.set(name, Value::list({Value(i), Value(1.5), Value(true)})); break;
        default: game().game_vars.set(name, Value()); break;
      }
    }
  }
  ~DumpSetup() { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

void BM_DumpThousandVars(benchmark::State& state) {
  static DumpSetup setup;
  const EventCommand dump = DumpSetup::command("dump_vars");
  for (auto _ : state) setup.event->run_command(dump);
}
BENCHMARK(BM_DumpThousandVars)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
