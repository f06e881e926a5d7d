#pragma once
// HelpBox: the framed pop-up that explains the thing under the cursor. It
// grows in from its top-left corner over 130 ms, types its description
// through a dialog box in the speak style "__default_help", stays inside
// the window, and shrinks away when told. Shown again after more than a
// second without being drawn, it grows in anew and types its text again.
// The kinds (HelpDialog, StatDialog, ItemHelpDialog, SkillHelpDialog) add
// their own content and dialog.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/help/dialog_box.h"
#include "engine/graphics/help/speak_style.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

class HelpBox {
 public:
  static constexpr int MAX_TEXT_WIDTH = 200;  // window width - 40
  static constexpr int ITEM_HELP_WIDTH = 160;
  static constexpr const char* font = "convo";
  static constexpr const char* text_font = "text";
  static constexpr std::int64_t grow_in_time = 130;
  static constexpr std::int64_t shrink_time = 100;
  static constexpr std::int64_t reshow_gap = 1000;

  virtual ~HelpBox();
  HelpBox(const HelpBox&) = delete;
  HelpBox& operator=(const HelpBox&) = delete;

  // Draws the box at pos, or ending at pos with `right`, kept inside the
  // window. Returns surf.
  Surface& draw(Surface& surf, Point pos, bool right = false);
  int get_width() const;
  int get_height() const;
  Point top_left(Point pos, bool right = false) const;
  void set_transition_in();
  void set_transition_out();
  // The typing box; nothing for an item without description.
  const DialogBox* dlg() const { return dlg_.get(); }

 protected:
  HelpBox();
  // The kind's own drawing on the framed box, before the dialog.
  virtual void draw_content(Surface& /*box*/) {}
  // The dialog made anew from the same text; nothing for no text.
  virtual std::unique_ptr<DialogBox> make_dialog() const = 0;
  // Builds the frame "help_bg_base" of this size.
  void set_frame(int width, int height);
  void set_dialog(std::unique_ptr<DialogBox> dlg) { dlg_ = std::move(dlg); }
  const SpeakStyle& style() const { return style_; }
  // The style's font colour, or empty for the font's own.
  std::string style_color() const { return style_.font_color.value_or(""); }

 private:
  SpeakStyle style_;
  std::unique_ptr<DialogBox> dlg_;
  Surface help_surf_;
  Surface h_surf_;
  Surface logo_;
  std::int64_t last_time_ = 0;
  std::int64_t start_time_;
  bool transition_in_ = true;
  std::int64_t transition_out_ = 0;
};

}  // namespace qv
