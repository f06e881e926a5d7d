/*
 * Draws a framed pop-up that grows in and shrinks away. A derived constructor must call set_frame
 * before the box is measured or drawn, and may set a dialog. Each draw then layers the derived
 * content, the dialog and the logo on fresh copies of the frame, scales the result by the running
 * transition and blits it at top_left.
 */
#include "engine/graphics/help/help_box.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/help/help_queries.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv {

HelpBox::HelpBox()
    : style_(help_queries().help_speak_style()),
      logo_(sprites().get("help_logo", "")),
      start_time_(engine::get_time()) {}

HelpBox::~HelpBox() = default;

void HelpBox::set_frame(int width, int height) {
  help_surf_ = create_base_surf(width, height, "help_bg_base");
  // Three rows taller than the frame, which draw puts at y = 3 so that the logo at y = 0 stands
  // out above its edge.
  h_surf_ = engine::create_surface({help_surf_.get_width(), help_surf_.get_height() + 3}, true);
}

int HelpBox::get_width() const { return help_surf_.get_width(); }
int HelpBox::get_height() const { return help_surf_.get_height(); }

void HelpBox::set_transition_in() {
  transition_in_ = true;
  start_time_ = engine::get_time();
}

void HelpBox::set_transition_out() { transition_out_ = engine::get_time(); }

// In a window of 240 by 160, a 160 by 48 box at (100, 120) would end at (260, 168), so it moves
// left to 240 - 160 - 8 = 72 and above the point to 120 - 48 - 16 = 56.
Point HelpBox::top_left(Point pos, bool right) const {
  const int w = get_width(), h = get_height();
  int x = pos.x, y = pos.y;
  if (right) x -= w;
  if (x + w >= WINWIDTH) x = WINWIDTH - w - 8;
  if (y + h >= WINHEIGHT) y = std::max(0, y - h - 16);
  if (x < 0) x = 0;
  return {x, y};
}

Surface& HelpBox::draw(Surface& surf, Point pos, bool right) {
  const std::int64_t now = engine::get_time();
  if (now - last_time_ > reshow_gap) {
    // Shown anew: grow in as if begun a frame ago and type the text again.
    transition_in_ = true;
    // With 16 of the 130 ms already gone the first frame has about 12% of full size; at zero it
    // would be scaled to nothing.
    start_time_ = now - 16;
    transition_out_ = 0;
    if (dlg_) {
      const Point at = dlg_->position();
      dlg_ = make_dialog();
      if (dlg_) dlg_->set_position(at);
    }
  }
  last_time_ = now;

  Surface box = engine::copy_surface(help_surf_);
  draw_content(box);
  if (dlg_) {
    dlg_->update();
    dlg_->draw(box);
  }
  Surface composed = engine::copy_surface(h_surf_);
  engine::blit(composed, box, {0, 3});
  if (logo_) engine::blit(composed, logo_, {9, 0});

  double progress = 1;
  // Growing goes first: a shrink asked for meanwhile waits for it, though its clock is already
  // running.
  if (transition_in_) {
    progress = std::clamp(static_cast<double>(now - start_time_) / grow_in_time, 0.0, 1.0);
    if (progress >= 1) transition_in_ = false;
  } else if (transition_out_) {
    progress = 1 - static_cast<double>(now - transition_out_) / shrink_time;
    if (progress <= 0.1) {
      transition_out_ = 0;
      progress = 0.1;
    }
  }
  if (progress < 1) {
    const engine::Size size{static_cast<int>(std::trunc(progress * composed.get_width())),
                            static_cast<int>(std::trunc(progress * composed.get_height()))};
    composed = engine::transform_scale(composed, size);
  }
  engine::blit(surf, composed, top_left(pos, right));
  return surf;
}

}  // namespace qv
