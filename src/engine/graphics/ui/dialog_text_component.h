#pragma once
// DialogTextComponent: dialogue typed out character by character. Its raw
// text marks wait points with "{w}" and paragraph ends with "|" or "{br}";
// a full box scrolls up by one line, and while it waits a bobbing cursor
// shows after the last character.
//
// Counting: the visible count runs along the wrapped lines of all
// paragraphs, each line ending in one space, so a paragraph end takes one
// position that the text without marks lacks. A wait point is the count
// just after the characters that stand before its "{w}", and the text is
// done once every character of every line shows (all but the last line's
// closing space). A text that gives no line is done at once and shows no
// cursor.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/ui/plain_text_component.h"
#include "engine/platform/surface.h"

namespace qv::ui_framework {

class DialogTextComponent : public PlainTextComponent {
 public:
  // The cursor's bob: 20 draws at 0, 2 at 1, 8 at 2, 2 at 1.
  static constexpr std::array<int, 32> cursor_y_offset = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                          0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1};
  static constexpr int kUnlimitedLines = 999999;

  explicit DialogTextComponent(std::string name = "", UIComponent* parent = nullptr, std::string text = "",
                               std::string font_name = "text");

  // The raw text; the visible count goes back to 0.
  void set_text(std::string text) override;
  const std::string& processed_text() const { return processed_text_; }
  // One visible count per "{w}", at the current width.
  const std::vector<int>& wait_points() const;

  void set_should_draw_cursor(bool b);
  bool should_display_waiting_cursor() const { return should_display_waiting_cursor_; }

  // The wrapped lines of the raw text's paragraphs.
  std::vector<std::string> add_breaks_to_raw_dialog(const std::string& text) const;
  std::vector<int> generate_indexes_of_wait_points(const std::string& text) const;

  bool is_waiting() const;
  bool is_done() const;
  bool is_at_end_of_line() const;
  // Lines begun by the visible count.
  int num_lines_visible() const;
  // Lines begun less the lines scrolled away (fractional while scrolling).
  double num_lines_onscreen() const;
  // max_lines, or kUnlimitedLines without a limit.
  int get_max_lines() const;
  // Advances the bob one step and gives the cursor's y.
  int wiggle_cursor_height();

  bool should_redraw() const override;
  void _reset(const std::string& reason) override;

 protected:
  void lay_out() override;

 private:
  // The lines of the current text at the current width and font, kept
  // until one of them changes.
  const std::vector<std::string>& lines() const;
  int total_positions() const;
  void place_cursor(const std::string& last_piece);

  std::string processed_text_;
  bool should_display_waiting_cursor_ = false;
  Surface cursor_;
  std::optional<std::string> last_piece_;  // the last visible piece; none without lines
  int cursor_y_offset_index_ = 0;

  struct LineCache {
    std::string text;
    std::string font;
    int width = -1;
    std::vector<std::string> lines;
    std::vector<int> lengths;
    int total = 0;
    std::vector<int> wait_points;
  };
  mutable LineCache cache_;
};

}  // namespace qv::ui_framework
