#pragma once
// The backlog of everything said in the current level: each finished speak
// box adds its speaker and its text cleaned of mark-up. DialogLog is the
// store the game object keeps and saves; DialogLogUI lays the entries out
// and draws the scrolling view that DialogLogState ("dialog_log") shows.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/game/controllers/dialog_backlog.h"
#include "engine/platform/surface.h"

namespace qv {

class GameState;
struct Services;
class TaggedText;

// The text without commands: "|" and the break commands become "{br}",
// escapes become their characters, every other brace command goes, and
// runs of spaces become one. Styled-text tags stay.
std::string clean_speak_text(std::string_view text);

class DialogLogEntry {
 public:
  static constexpr int FONT_HEIGHT = 16;
  static constexpr int CHIBI_SIZE = 32;
  static constexpr const char* FONT = "text";

  DialogLogEntry(std::string name, Surface chibi, std::string plain_text);

  // Name and lines at x + 32, the chibi at (x, y).
  void draw(Surface& surf, int x, int y) const;
  int height() const { return height_; }
  const std::vector<std::string>& text_lines() const { return text_lines_; }
  const std::string& name() const { return name_; }
  const Surface& chibi() const { return chibi_; }

 private:
  std::string name_;
  Surface chibi_;
  std::string plain_text_;
  std::vector<std::string> text_lines_;
  std::vector<std::shared_ptr<TaggedText>> laid_out_;  // one per line, made once
  int height_;
};

class DialogLogUI final : public BacklogView {
 public:
  static constexpr int SCROLL_DISTANCE = 4;

  DialogLogUI();

  void add_entry(std::string speaker, Surface chibi, std::string text);
  DialogLogEntry pop_entry();
  int scroll_up() override;
  int scroll_down() override;
  int scroll_to_bottom() override;
  Surface& draw(Surface& surf) override;
  std::size_t size() const { return entries_.size(); }
  int scroll() const { return scroll_; }
  const std::vector<DialogLogEntry>& entries() const { return entries_; }

 private:
  int total_height() const;

  std::vector<DialogLogEntry> entries_;
  int scroll_ = 0;
  Surface veil_;  // BG_COLOR over the whole screen
};

class DialogLog final : public DialogBacklog {
 public:
  // The game finds the speakers' units; without one only the database does.
  // Chibis come from the services' database and resources.
  explicit DialogLog(const Services& services, const GameState* game = nullptr);

  void append(const std::string& speaker, const std::string& text) override;
  void pop() override;
  void clear() override;
  Value save() const override;
  // The saved pairs in place of the current ones.
  void restore(const Value& saved) override;
  BacklogView* view() override { return &ui_; }

  // The 32 by 32 chibi of the speaker's portrait, or an empty picture.
  Surface get_chibi(const std::string& name) const;
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
  DialogLogUI& ui() { return ui_; }

 private:
  const Services& services_;
  const GameState* game_;
  std::vector<std::pair<std::string, std::string>> entries_;
  DialogLogUI ui_;
};

}  // namespace qv
