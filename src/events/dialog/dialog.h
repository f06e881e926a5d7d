#pragma once
// Dialog: the typewriter text box. A nine-slice window grows in, types its
// text at the player's text speed, pauses at punctuation, scrolls to new
// lines, waits for the player at wait points with a bobbing cursor, moves
// the speaking portrait's mouth and boops per character. Its text carries
// brace commands ("{w}", "{br}", "{clear}", "{p}", "{speed:2}", ...) and
// styled-text tags. The box reads no input: its owner calls hurry_up.
//
// Entries are whole code points or whole brace commands; a brace text that
// names no command is dropped and costs no typing step. Lines are spans of
// the display text, each laid out once into a cached styled slice.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/graphics/help/dialog_box.h"
#include "engine/graphics/help/speak_style.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

class EventPortrait;
struct Services;
class TaggedText;

enum class DialogState { PROCESS, TRANSITION_IN, PAUSE, PAUSE_BEFORE_WAIT, WAIT, DONE, NEW_LINE, COMMAND_PAUSE };

// "process", "transition_in", ...
std::string_view dialog_state_name(DialogState state);

// The authors' short forms as brace commands: line separators to
// "{sub_break}" (a leading one dropped), newlines to "{br}", "|" to
// "{w}{br}", and the escapes "{semicolon}", "{lt}", "{gt}", "{lcb}", "{rcb}".
std::string process_dialog_shorthand(std::string_view text);

// One shown line: display characters [start, stop).
struct TextIndex {
  std::size_t start = 0;
  std::size_t stop = 0;
};

struct DialogOptions {
  std::shared_ptr<EventPortrait> portrait;
  std::optional<std::string> background;  // none: no window
  std::optional<BoxPosition> position;    // none: placed by the portrait or at the bottom
  std::optional<int> width;               // none: sized by the text or the screen
  std::string speaker;
  std::optional<std::string> style_nid;
  bool autosize = false;
  double speed = 1.0;
  std::string font_color = "black";
  std::string font_type = "convo";
  int num_lines = 2;
  bool draw_cursor = true;
  std::string message_tail = "message_bg_tail";
  double transparency = 0.05;
  std::string name_tag_bg = "name_tag";
  std::optional<std::string> boop_sound;
  std::set<std::string> flags;  // "no_talk", "no_sound", "hold", "no_popup"
};

class Dialog final : public DialogBox {
 public:
  static constexpr std::int64_t transition_speed = 166;
  static constexpr std::int64_t pause_before_wait_time = 150;
  static constexpr std::int64_t pause_time = 50;
  static constexpr std::array<int, 32> cursor_offset = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                        0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1};

  // The cursor and tail pictures, the typing speed and the boops come from
  // `services`.
  explicit Dialog(const Services& services, std::string text, DialogOptions options = {});
  ~Dialog() override;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // The options, or a box, from the style's set fields; `width`, when
  // given, replaces the style's.
  static DialogOptions options_from_style(const SpeakStyle& style, std::shared_ptr<EventPortrait> portrait = nullptr,
                                          std::optional<int> width = std::nullopt, bool autosize = false);
  static std::unique_ptr<Dialog> from_style(const Services& services, const SpeakStyle& style, std::string text,
                                            std::shared_ptr<EventPortrait> portrait = nullptr,
                                            std::optional<int> width = std::nullopt, bool autosize = false);

  // Re-reads the text with the current font type and colour.
  void reformat();
  void update() override;
  void draw(Surface& surf) override;
  void hurry_up();
  void warp_speed() override;
  void start_processing();
  void pause();
  void pause_before_wait();
  void command_pause();
  void command_unpause();
  void play_talk_boop(const std::optional<std::string>& boop);

  bool is_complete() const { return state_ == DialogState::DONE && !hold; }
  bool is_done() const { return state_ == DialogState::DONE; }
  bool is_done_or_wait() const override { return is_done() || state_ == DialogState::WAIT; }
  bool is_paused() const { return state_ == DialogState::COMMAND_PAUSE; }

  DialogState state() const { return state_; }
  const std::vector<TextIndex>& text_indices() const { return text_indices_; }
  const std::vector<std::string>& text_commands() const { return text_commands_; }
  int y_offset() const { return y_offset_; }
  int height() const { return height_; }
  int text_width() const { return text_width_; }
  int text_height() const { return text_height_; }
  int num_lines() const { return num_lines_; }
  bool no_wait() const { return no_wait_; }
  const std::string& speaker() const { return speaker_; }
  const std::optional<std::string>& style_nid() const { return style_nid_; }
  // The speaker's face, which a turned portrait replaces.
  const std::shared_ptr<EventPortrait>& portrait() const { return portrait_; }
  void set_portrait(std::shared_ptr<EventPortrait> portrait) { portrait_ = std::move(portrait); }
  // Where the tail is drawn, when there is one to draw.
  std::optional<Point> tail_position() const;
  // Where the name tag is drawn, when there is one to draw.
  std::optional<Point> name_tag_position() const;

  // DialogBox
  void set_position(Point position) override { position_ = position; }
  Point position() const override { return position_; }
  int width() const override { return width_; }
  const std::string& plain_text() const override { return plain_text_; }
  std::size_t line_count() const override { return text_indices_.size(); }
  bool is_opening() const override { return state_ == DialogState::TRANSITION_IN; }

  // Public settings a caller may change, then reformat().
  std::string font_type;
  std::string font_color;
  bool draw_cursor_flag;
  bool hold;

 private:
  void parse_entries();
  void size_and_place(const std::optional<BoxPosition>& position, std::optional<int> width);
  int natural_width() const;
  void make_surfaces(const std::optional<std::string>& background, const std::string& message_tail,
                     const std::string& name_tag_bg);
  double ms_per_char() const;
  void type_without_sound();
  void next_char(bool sound);
  void add_new_line(bool after_blank = false);
  void show_char();
  void talk();
  void wrap_at_blank(bool sound);
  std::shared_ptr<TaggedText> line_slice(TextIndex span);
  void draw_text(Surface& surf);
  void draw_tail(Surface& surf);
  void draw_nametag(Surface& surf) const;

  const Services& services_;
  std::string plain_text_;
  std::shared_ptr<EventPortrait> portrait_;
  std::string speaker_;
  std::optional<std::string> style_nid_;
  bool autosize_;
  double speed_;
  double starting_speed_;
  std::optional<std::string> boop_sound_;
  int num_lines_;
  double dialog_transparency_;
  bool attempt_split_ = true;

  DialogState state_ = DialogState::TRANSITION_IN;
  bool no_wait_ = false;
  std::vector<std::string> text_commands_;
  std::shared_ptr<TaggedText> tagged_text_;
  std::vector<TextIndex> text_indices_;
  std::map<std::pair<std::size_t, std::size_t>, std::shared_ptr<TaggedText>> tagged_text_cache_;

  int width_ = 0, height_ = 0, text_width_ = 0, text_height_ = 0;
  Point position_{};
  Surface raw_background_;  // as made, scaled while the box grows in
  Surface background_;      // translucent, ready to draw
  Surface tail_;
  std::array<Surface, 4> flipped_tails_;  // by (flipped sideways, flipped up)
  Surface name_tag_surf_;
  Surface cursor_;
  Surface text_surf_;  // reused every frame
  Point end_point_{};  // after the last shown character, where the cursor goes

  int cursor_offset_index_ = 0;
  std::size_t text_index_ = 0;
  double total_num_updates_ = 0;
  int y_offset_ = 0;
  double transition_progress_ = 0;
  std::int64_t last_update_;
  std::int64_t last_sound_update_ = 0;
  bool should_move_mouth_;
  bool should_speak_sound_;
};

// Installs Dialog as the box help screens and menus build, drawing on
// `services` (which must outlive the installation).
void install_dialog_maker(const Services& services);

}  // namespace qv
