/*
 * Runs a debug console over the map: typed keys build a command line, Enter turns it into an event
 * of its own, and control passes to the "event" state. A failure comes back through a shared
 * string, which the event writes and the console wraps for drawing the next time begin runs. The
 * history is shared too: it is read from disk once, grows with each entered line that does not
 * close the console, and is written back in end. begin must run before input is taken, since it
 * loads the history and fills the words that close the console.
 */
#include "events/debug_state.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/state_machine.h"
#include "engine/core/state_registry.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/events.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_thread.h"
#include "events/commands/event_parser.h"
#include "events/event.h"
#include "events/event_error.h"
#include "events/event_manager.h"
#include "utilities/constants.h"
#include "utilities/file_utils.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// Text of nothing but whitespace gives an empty string; past that check a last character is sure
// to exist.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

std::string position_text(Point position) { return fmt::format("({}, {})", position.x, position.y); }

// The lines of error text that fit between the hover line and the history.
constexpr std::size_t kConsoleErrorLines = 4;

// The event of one console line. A failure of its command is kept for the
// console to show and ends the event, so it never reaches the frame loop.
class ConsoleLineEvent final : public Event {
 public:
  ConsoleLineEvent(const EventPrefab& prefab, const EventTrigger& trigger, GameState& game,
                   std::shared_ptr<std::string> error)
      : Event(prefab, trigger, game), error_(std::move(error)) {}

  // Both handlers end in show, so the exception stops here. An EventError is shown with its kind
  // in front, other exceptions by their last line alone.
  void run_command(const EventCommand& command) override {
    try {
      Event::run_command(command);
    } catch (const EventError& failure) {
      show(fmt::format("{}: {}", failure.kind_name(), last_line(failure.message())), failure.what());
    } catch (const std::exception& failure) {
      show(std::string(last_line(failure.what())), failure.what());
    }
  }

 private:
  // A traceback's last line names the error; the whole text goes to the log.
  static std::string_view last_line(std::string_view text) {
    // Trailing whitespace goes first, or a text ending in a line break would give an empty last
    // line: "Traceback\nNameError: x\n" gives "NameError: x". The result is a view into the
    // argument, so callers copy it while the exception is still alive.
    const auto end = text.find_last_not_of(" \t\r\n");
    if (end == std::string_view::npos) return {};
    text = text.substr(0, end + 1);
    const auto start = text.find_last_of('\n');
    return start == std::string_view::npos ? text : text.substr(start + 1);
  }
  // The message goes into the string shared with the console, which therefore can read it after
  // this event is gone.
  void show(std::string shown, std::string_view logged) {
    QV_ERROR("{}: {}", nid(), logged);
    *error_ = std::move(shown);
    end();
  }

  std::shared_ptr<std::string> error_;
};

}  // namespace

// A file that cannot be opened counts as an empty history. Trimming also removes the carriage
// return that a file with Windows line ends would leave on each line.
std::vector<std::string> get_debug_commands(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return {};
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(trimmed(line));
  return lines;
}

// Line breaks stand only between lines, so reading the file back adds no extra entry. A failed
// write is logged and not thrown, so leaving the console goes on without a saved history.
void save_debug_commands(const std::vector<std::string>& lines, const std::filesystem::path& file) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    text += lines[i];
  }
  try {
    write_file_atomically(file, text);
  } catch (const std::exception& error) {
    QV_ERROR("Could not write the debug console history {}: {}", file.string(), error.what());
  }
}

DebugState::DebugState(std::string name, GameContext& context, EventManagerSource events,
                       std::shared_ptr<DebugHistory> history)
    : MapState(std::move(name), context),
      game_context_(context),
      events_(std::move(events)),
      history_(std::move(history)) {}

HookResult DebugState::begin() {
  // The flag lives in the shared history, so a second console state does not read the file again
  // over lines entered since.
  if (!history_->loaded) {
    history_->lines = get_debug_commands();
    history_->loaded = true;
  }
  if (LevelView* level = game_context_.level_view())
    if (LevelCursor* cursor = level->cursor()) cursor->show();
  current_command_.clear();
  buffer_count_ = 0;
  backspace_down_ = 0;
  error_lines_.clear();
  // The message is left in place after wrapping, so it shows again on each begin until Enter
  // clears it.
  if (!error_->empty()) {
    error_lines_ = line_wrap("text", *error_, WINWIDTH);
    if (error_lines_.size() > kConsoleErrorLines) error_lines_.resize(kConsoleErrorLines);
  }
  quit_words_ = {"q", "exit", ""};
  if (auto back = engine::platform_settings().key_binding("BACK")) quit_words_.push_back(engine::get_key_name(*back));
  return HookResult::None;
}

bool DebugState::is_quit_word(const std::string& line) const {
  return std::ranges::find(quit_words_, line) != quit_words_.end();
}

HookResult DebugState::take_input(std::string_view) {
  // The cursor still takes input while the console is open, so the tile and unit that a command
  // will act on can change.
  if (LevelView* level = game_context_.level_view())
    if (LevelCursor* cursor = level->cursor()) cursor->take_input();
  const std::int32_t enter = engine::key_code("enter");
  const std::int32_t backspace = engine::key_code("backspace");
  const std::int32_t pageup = engine::key_code("pageup");
  const std::int64_t now = engine::get_time();
  std::vector<std::string>& history = history_->lines;
  for (const engine::RawEvent& raw : engine::events()) {
    if (raw.type == engine::EventKind::KEYDOWN) {
      if (raw.key == enter) {
        // A copy, because the line is still needed for the history after parsing. The old error is
        // cleared before parsing, so a message drawn later belongs to this line or a newer one.
        const std::string line = current_command_;
        error_->clear();
        error_lines_.clear();
        parse_command(line);
        if (!is_quit_word(line)) history.push_back(line);
        current_command_.clear();
        buffer_count_ = 0;
      } else if (raw.key == backspace) {
        if (!current_command_.empty()) current_command_.pop_back();
        backspace_down_ = now;
      } else if (raw.key == pageup) {
        if (!history.empty()) {
          // Steps back through the history and wraps around. With three lines, the first press
          // gives count 1 and index 2, the newest; the second gives index 1; the third gives count
          // 0 and index 0, the oldest; the next starts again at the newest.
          buffer_count_ = (buffer_count_ + 1) % history.size();
          current_command_ = history[(history.size() - buffer_count_) % history.size()];
        }
      } else {
        current_command_ += raw.unicode;
      }
    } else if (raw.type == engine::EventKind::KEYUP && raw.key == backspace) {
      backspace_down_ = 0;
    }
  }
  // Key repeat: zero means backspace is not held. Resetting the time after each removal makes the
  // next one wait the full backspace_time again.
  if (backspace_down_ && now - backspace_down_ > backspace_time) {
    if (!current_command_.empty()) current_command_.pop_back();
    backspace_down_ = now;
  }
  return HookResult::None;
}

void DebugState::parse_command(const std::string& line) {
  if (is_quit_word(line)) {
    game_context_.services().sound().play_sfx("Select 4");
    context().state().back();
    return;
  }
  // A line that gives no command is dropped here without a message, yet take_input still adds it
  // to the history.
  ParsedLine parsed = parse_text_to_command(line, true);
  if (!parsed.command) return;
  EventManager* events = events_ ? events_() : nullptr;
  if (!events) return;
  GameState& game = game_context_.game_state();
  std::shared_ptr<UnitObject> unit;
  std::optional<Point> position;
  if (LevelView* level = game_context_.level_view())
    if (LevelCursor* cursor = level->cursor()) {
      // Position and hovered unit are taken at the moment of Enter and become the event's trigger
      // data. The cursor gives a plain pointer, so the unit is looked up by nid to get a shared
      // one the event can hold.
      position = cursor->get_position();
      if (UnitObject* hover = cursor->get_hover()) unit = game.get_unit(hover->nid);
    }
  // As the event manager starts a script, with the console's own event.
  EventPrefab prefab("debug_console");
  prefab.set_source(line);
  // The event is handed to the manager before the "event" state is asked for, so that state has
  // something to run. It shares error_ with this console.
  events->append(std::make_shared<ConsoleLineEvent>(
      prefab, generic_trigger(Value::dict(), unit, nullptr, position), game, error_));
  context().state().change("event");
}

Surface DebugState::draw(Surface surface) {
  surface = MapState::draw(std::move(surface));
  const Surface& bg = game_context_.services().sprites().get("debug_bg");
  engine::blit(surface, bg, {0, -64});
  engine::blit(surface, bg, {0, WINHEIGHT - 80});

  LevelView* level = game_context_.level_view();
  LevelCursor* cursor = level ? level->cursor() : nullptr;
  if (cursor && !game_context_.game_state().is_displaying_overworld()) {
    if (const auto position = cursor->get_position()) {
      if (UnitObject* hover = cursor->get_hover())
        render_text(surface, {"text"}, {hover->nid + ": ", position_text(*position)}, {"white", "blue"}, {WINWIDTH, 0},
                    HAlignment::RIGHT);
      else
        render_text(surface, {"text"}, {position_text(*position)}, {"blue"}, {WINWIDTH, 0}, HAlignment::RIGHT);
    }
  }
  const std::vector<std::string>& history = history_->lines;
  const std::size_t shown = std::min<std::size_t>(num_back, history.size());
  // The newest line sits just above the command line and older ones go up 16 pixels each: i = 0 is
  // at WINHEIGHT - 32, i = 1 at WINHEIGHT - 48. The minimum above keeps the index valid for a
  // short history.
  for (std::size_t i = 0; i < shown; ++i)
    render_text(surface, {"text"}, {history[history.size() - 1 - i]}, {}, {0, WINHEIGHT - 32 - 16 * static_cast<int>(i)});
  render_text(surface, {"text"}, {current_command_}, {}, {0, WINHEIGHT - 16});
  for (std::size_t i = 0; i < error_lines_.size(); ++i)
    render_text(surface, {"text"}, {error_lines_[i]}, {"red"}, {0, 16 + 16 * static_cast<int>(i)});
  return surface;
}

void DebugState::end() {
  if (LevelView* level = game_context_.level_view())
    if (LevelCursor* cursor = level->cursor()) cursor->hide();
  const std::vector<std::string>& history = history_->lines;
  // Only the last kept_lines entries go to the file; the history in memory stays whole.
  const std::size_t first = history.size() > kept_lines ? history.size() - kept_lines : 0;
  save_debug_commands({history.begin() + static_cast<std::ptrdiff_t>(first), history.end()});
}

void register_debug_states(StateRegistry& registry, GameContext& context, EventManagerSource events) {
  // Created once, outside the factory, and captured by shared pointer, so each state the factory
  // builds gets the same history. The context is captured by reference and must outlive the
  // registered factory.
  auto history = std::make_shared<DebugHistory>();
  registry.register_class("DebugState",
                          [&context, events, history](std::string name, StateContext&) -> std::unique_ptr<State> {
                            return std::make_unique<DebugState>(std::move(name), context, events, history);
                          });
}

}  // namespace qv
