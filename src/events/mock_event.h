#pragma once
// A mock event replays the presentation of a stored event outside a game
// in progress (the support viewer's replays): text boxes, portraits, music,
// fades, backgrounds and cards run, while nothing that would change the
// game does. It is a running event over a game object of its own, runs
// only the presentation commands, and answers every condition of a plain
// script the same way. The transparent state "mock_event" runs the replays
// that its caller left in the game's memory.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/state.h"
#include "events/code_scripts/python_event_processor.h"
#include "events/event.h"
#include "events/event_processor.h"

namespace qv {

class GameContext;
class StateRegistry;

// The answer every `if` and `elif` of a replayed plain script gets.
enum class IfStatementStrategy { ALWAYS_TRUE = 1, ALWAYS_FALSE = 2 };

// The reduced game of a replay: the built-in speak styles and nothing else
// (no level, no units, no movement, no camera). Commands and scripts of the
// replay see it in place of the game in play.
class MockGame {
 public:
  MockGame();
  ~MockGame();
  MockGame(const MockGame&) = delete;
  MockGame& operator=(const MockGame&) = delete;

  GameState& mock_game() { return *game_; }

 private:
  std::unique_ptr<GameState> game_;
};

// A plain script walked from a given line, its conditions never evaluated.
class MockEventProcessor final : public EventProcessor {
 public:
  MockEventProcessor(std::string nid, std::string script, TextEvaluator& text_evaluator,
                     IfStatementStrategy strategy = IfStatementStrategy::ALWAYS_TRUE, int starting_index = 0);

 protected:
  bool _get_truth(const EventCommand& command) override;

 private:
  IfStatementStrategy strategy_;
};

// A code-flavoured script replayed from its start over the mock game; its
// `action` applies nothing.
class MockPythonEventProcessor final : public PythonEventProcessor {
 public:
  MockPythonEventProcessor(const CodeScriptEngine& engine, std::string nid, std::string source, GameState& mock_game);
};

// The game object is a base so that it exists before the event that refers
// to it and outlives it.
class MockEvent final : private MockGame, public Event {
 public:
  // The presentation commands a replay runs; every other command is left out.
  static constexpr std::array<std::string_view, 34> available = {
      "wait",          "music",          "sound",          "speak",
      "table",         "ending",         "finish",         "unhold",
      "credits",       "narrate",        "unpause",        "end_skip",
      "expression",    "pop_dialog",     "stop_sound",     "transition",
      "music_clear",   "speak_style",    "add_portrait",   "bop_portrait",
      "remove_table",  "screen_shake",   "location_card",  "move_portrait",
      "paired_ending", "mirror_portrait", "remove_portrait", "change_background",
      "multi_add_portrait", "draw_overlay_sprite", "remove_all_portraits", "multi_remove_portrait",
      "remove_overlay_sprite", "toggle_narration_mode"};

  MockEvent(const std::string& name, const EventPrefab& prefab, int starting_index = 0,
            IfStatementStrategy strategy = IfStatementStrategy::ALWAYS_TRUE);
  ~MockEvent() override;

  // As a running event, but nothing goes to the dialog log and no movement
  // is updated.
  void update();
  // A black screen under an event that shows no background.
  void draw(Surface& surface);
  // Runs the command as a running event does when it is a presentation
  // command; ignores it otherwise.
  void run_command(const EventCommand& command) override;

  static bool is_available(std::string_view nid);
  using MockGame::mock_game;

 private:
  Surface black_;
};

// The replays waiting to run, kept under "mock_events" among the game's
// memory objects; the state takes them from the end.
using MockEventList = std::vector<std::shared_ptr<MockEvent>>;

// MockEventState ("mock_event"): runs one replay taken from the game's
// memory, over the screen beneath.
class MockEventState final : public State {
 public:
  MockEventState(std::string name, GameContext& context);

  HookResult begin() override;
  HookResult take_input(std::string_view button) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  MockEvent* event() const { return event_.get(); }

 private:
  GameContext& game_context_;
  std::shared_ptr<MockEvent> event_;
  bool took_event_ = false;
};

void register_mock_event_states(StateRegistry& registry, GameContext& context);

}  // namespace qv
