#pragma once
// The event's text cards beside the speak box: a text box following a live
// expression, the location caption at the top left, a scrolling block of
// credits, and the epilogue cards of the ending sequence for one character
// or a pair. The running event updates and draws them every frame; the
// epilogue cards answer the same queries as a text box, so the event waits
// for them as it does for one. Times are the engine clock's milliseconds.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/surface.h"
#include "events/dialog/dialog.h"

namespace qv {

class Recordkeeper;
struct Services;

// A text box whose text is the result of a function, asked again every
// frame; a changed result starts a fresh box that shows without growing in.
class DynamicDialogWrapper {
 public:
  // The boxes draw on `services`.
  DynamicDialogWrapper(const Services& services, std::function<std::string()> resolve_text_func,
                       DialogOptions options);

  bool update();
  void draw(Surface& surface);

  const std::string& resolved_text() const { return resolved_text_; }
  const std::shared_ptr<Dialog>& dialog() const { return dialog_; }
  const DialogOptions& options() const { return options_; }

 private:
  // The function's result with the authors' shorthand applied and every
  // wait point removed (the box adds its own at the end).
  std::string resolve() const;

  const Services& services_;
  std::function<std::string()> resolve_text_func_;
  DialogOptions options_;
  std::string resolved_text_;
  std::shared_ptr<Dialog> dialog_;
};

// A caption at (10, 1) that fades in over 166 ms, stays until 2000 ms after
// it was made, and fades out over 166 ms.
class LocationCard {
 public:
  static constexpr std::int64_t exist_time = 2000;
  static constexpr std::int64_t transition_speed = 166;
  static constexpr Point position{10, 1};

  explicit LocationCard(std::string text, const std::string& background = "menu_bg_brown");

  // False once the card has faded out.
  bool update();
  void draw(Surface& surface);

  int width() const { return width_; }
  int height() const { return height_; }
  // How transparent the card draws now (0 opaque, 1 invisible).
  double transparency() const;

 private:
  enum class Transition { none, start, end };

  std::string plain_text_;
  std::string font_ = "text";
  std::vector<std::string> text_lines_;
  int width_ = 0;
  int height_ = 0;
  Surface card_;  // the background with the text, made once
  Transition transition_ = Transition::start;
  double transition_progress_ = 0;
  std::int64_t transition_update_ = 0;
  std::int64_t start_time_ = 0;
  // The translucent copy last drawn, kept while the transparency holds.
  Surface shown_;
  double shown_transparency_ = -1;
};

// A title and its credit lines scrolling up the screen at one pixel every
// 50 ms; with the wait flag the block rests in the middle of the screen.
class Credits {
 public:
  static constexpr double speed = 0.02;  // pixels per ms

  Credits(std::string title, std::vector<std::string> text, bool wait_flag = false, bool center_flag = true);

  // How long the event lets the block scroll before going on.
  std::int64_t wait_time() const;
  // How long the block rests in the middle with the wait flag.
  std::int64_t pause_time() const;
  bool update();
  void draw(Surface& surface);

  int num_lines() const { return num_lines_; }
  double y() const { return y_; }
  bool waiting() const { return waiting_; }
  bool has_paused() const { return has_paused_; }
  const Surface& surface() const { return surface_; }

 private:
  std::string title_;
  std::vector<std::string> text_;
  std::string title_font_ = "chapter";
  std::string text_font_ = "text-white";
  bool center_flag_;
  bool wait_flag_;
  bool initial_wait_flag_;
  bool waiting_ = false;
  Surface surface_;
  int num_lines_ = 0;
  double y_ = 160;
  std::int64_t pause_update_ = 0;
  bool has_paused_ = false;
  std::int64_t start_update_ = 0;
};

// A unit's records on an epilogue card: kills, damage dealt, healing done.
struct EndingRecords {
  int kills = 0;
  int damage = 0;
  int healing = 0;

  // The unit's records over every level.
  static EndingRecords of(const Recordkeeper& records, const std::string& unit_nid);
};

// A figure as an epilogue card writes it: 1000 and above as thousands with
// one decimal and "k" (12345 is "12.3k"), smaller ones plainly.
std::string ending_figure(int value);

// An epilogue card for one character: the card slides in from the right
// over 30 frames, then its text types; without waiting for input it rests
// 5 s after the text is done (or until a press) and lets the event go on.
class Ending {
 public:
  static constexpr bool solo_flag = true;
  static constexpr std::int64_t wait_time = 5000;

  // The card's frame and its text box draw on `services`.
  Ending(const Services& services, Surface portrait, std::string title, std::string text,
         std::optional<EndingRecords> unit, bool wait_for_input = false);
  virtual ~Ending();
  Ending(const Ending&) = delete;
  Ending& operator=(const Ending&) = delete;

  // The text box queries the event asks of its boxes. The card stays drawn
  // until the event ends or a later card covers it.
  bool is_complete() const { return false; }
  bool is_done() const { return dialog_->is_done(); }
  bool is_done_or_wait() const { return dialog_->is_done_or_wait(); }
  bool is_paused() const { return dialog_->is_paused(); }
  void hurry_up() { dialog_->hurry_up(); }

  bool update();
  void draw(Surface& surface);

  int x_position() const { return x_position_; }
  const Dialog& dialog() const { return *dialog_; }
  const Surface& background() const { return bg_; }

 protected:
  // For the paired card, which composes its own background.
  Ending(const Services& services, std::string text, bool wait_for_input);
  void build_dialog(const Services& services);
  // Writes the records' labels at `labels` and the figures at `figures`.
  static void write_records(Surface& bg, const EndingRecords& records, const std::array<Point, 3>& labels,
                            const std::array<Point, 3>& figures);

  std::string plain_text_;
  bool wait_for_input_;
  std::string font_ = "text";
  std::unique_ptr<Dialog> dialog_;
  Surface bg_;

 private:
  Surface frame_;  // reused by every draw
  int x_position_ = 240;
  std::optional<std::int64_t> wait_update_;  // when the text came to rest
};

// An epilogue card for two characters side by side.
class PairedEnding final : public Ending {
 public:
  PairedEnding(const Services& services, Surface left_portrait, Surface right_portrait, std::string left_title,
               std::string right_title, std::string text, std::optional<EndingRecords> left_unit,
               std::optional<EndingRecords> right_unit, bool wait_for_input = false);
};

}  // namespace qv
