#pragma once
// DebugState ("debug"): the developer's console over the battle map. Each
// line typed and entered runs at once as a one-line event, "debug_console",
// whose first unit is the unit under the map cursor. The lines entered are
// kept as a history, browsed with Page Up and kept between runs in
// "saves/debug_commands.txt" (the newest 20). "q", "exit", an empty line or
// the name of the key bound to BACK closes the console.
//
// The console reads the frame's raw key events, so every key types; the
// map cursor still takes the directions.
//
// A line whose command fails (an expression that does not evaluate, an
// argument the command refuses) ends its event and the console shows the
// error above the map until the next line runs: the failure never reaches
// the frame loop, which would show the crash screen, or with the debug
// setting on end the program.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/map_state.h"
#include "events/event_state.h"

namespace qv {

class GameContext;
class StateRegistry;

// The lines of the history file, trimmed; none when it does not exist.
std::vector<std::string> get_debug_commands(const std::filesystem::path& file = "saves/debug_commands.txt");
// Replaces the history file with the lines; a failure is logged.
void save_debug_commands(const std::vector<std::string>& lines,
                         const std::filesystem::path& file = "saves/debug_commands.txt");

// The lines run in the consoles of one program run, oldest first: read from
// the history file before the first console opens.
struct DebugHistory {
  bool loaded = false;
  std::vector<std::string> lines;
};

class DebugState final : public MapState {
 public:
  static constexpr int num_back = 4;
  static constexpr std::int64_t backspace_time = 80;  // ms between removals while held
  static constexpr std::size_t kept_lines = 20;

  DebugState(std::string name, GameContext& context, EventManagerSource events, std::shared_ptr<DebugHistory> history);

  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  Surface draw(Surface surface) override;
  void end() override;

  // Runs one line, or closes the console on a quit word.
  void parse_command(const std::string& line);

  const std::string& current_command() const { return current_command_; }
  // The error of the last line run, as shown; empty when it ran.
  const std::string& shown_error() const { return *error_; }
  const std::vector<std::string>& commands() const { return history_->lines; }

 private:
  bool is_quit_word(const std::string& line) const;

  GameContext& game_context_;
  EventManagerSource events_;
  std::shared_ptr<DebugHistory> history_;
  std::vector<std::string> quit_words_;
  // Shared with the event of the line run, which may outlive the console.
  std::shared_ptr<std::string> error_ = std::make_shared<std::string>();
  // The error wrapped to the screen's width, made when the console comes
  // back over the ended event (not each frame).
  std::vector<std::string> error_lines_;
  std::string current_command_;
  std::size_t buffer_count_ = 0;
  std::int64_t backspace_down_ = 0;
};

// One history for every console the registry makes.
void register_debug_states(StateRegistry& registry, GameContext& context, EventManagerSource events);

}  // namespace qv
