/*
 * Shows a skill's icon and name that swing in, hold and fade out. The constructor composes one
 * picture, update() makes the shown image from it by the time since construction, and draw()
 * places that image by the same layout flags. Owners can drop it once update() has set done_.
 */
#include "engine/graphics/widgets/skill_icon.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/text/text_render.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv::widgets {

namespace {
constexpr const char* kFont = "text";
}  // namespace

SkillIcon::SkillIcon(const SkillLabel& skill, bool right, bool small, bool center)
    : text_(skill.name),
      right_(right),
      small_(small),
      center_(center),
      text_width_(qv::text_width(kFont, skill.name)),
      fade_in_time_(small ? 300 : 400),
      hold_time_(small ? 500 : 700),
      fade_out_time_(small ? 100 : 150),
      start_time_(engine::get_time()) {
  const Surface icon =
      skill.icon_nid.empty() ? Surface() : get_icon(IconRef{skill.icon_nid, skill.icon_index});
  const int tw = text_width_;
  const auto write_name = [&](int x, int y) { render_text(picture_, {kFont}, {text_}, {""}, {x, y}); };
  // A small icon stands alone without its name; the name is written only when there is no icon.
  if (icon && small_) {
    picture_ = engine::copy_surface(icon);
  } else if (icon) {
    picture_ = engine::create_surface({tw + 22, 32}, true);
    if (center_) {
      write_name(10, 0);
      engine::blit(picture_, icon, {tw / 2 + 4, 16});
    } else if (right_) {
      engine::blit(picture_, icon, {0, 0});
      write_name(20, 0);
    } else {
      write_name(0, 0);
      engine::blit(picture_, icon, {tw + 4, 0});
    }
  } else {
    picture_ = engine::create_surface({tw + 22, 16}, true);
    write_name(center_ ? 10 : right_ ? 20 : 0, 0);
  }
  // Starts fully translucent, so a draw before the first update shows nothing.
  image_ = image_mods::make_translucent(picture_, 1);
}

void SkillIcon::update() {
  const double t = static_cast<double>(engine::get_time() - start_time_);
  // The phases are tested in turn, not as alternatives, so one late update can pass through
  // several. A normal icon is done after 400 + 700 + 150 = 1250 ms, a small one after 900.
  if (state_ == Phase::IN) {
    left_pos_ = 10 * std::exp(-t / 250) * std::sin(t / 25);
    // Opaque before the swing ends: for 400 ms this is 264, so at 132 ms the picture is half
    // translucent.
    const double opaque_at = std::trunc(0.66 * fade_in_time_);
    image_ = image_mods::make_translucent(picture_, 1 - std::clamp(t / opaque_at, 0.0, 1.0));
    if (t > fade_in_time_) {
      state_ = Phase::HOLD;
      left_pos_ = 0;
    }
  }
  if (state_ == Phase::HOLD) {
    image_ = picture_;
    if (t - fade_in_time_ > hold_time_) state_ = Phase::OUT;
  }
  if (state_ == Phase::OUT) {
    const double s = t - fade_in_time_ - hold_time_;
    image_ = image_mods::make_translucent(picture_, std::clamp(s / fade_out_time_, 0.0, 1.0));
    if (s > fade_out_time_) done_ = true;
  }
}

void SkillIcon::draw(Surface& surf, std::optional<engine::Point> pos) const {
  const int tw = text_width_;
  if (pos && small_) {
    engine::blit(surf, image_, {static_cast<int>(pos->x + left_pos_), pos->y});
    return;
  }
  if (pos) {
    // Floor rather than a cast, so positions left of zero round the same way as those right of it.
    engine::blit(surf, image_, {static_cast<int>(std::floor(pos->x + left_pos_ - tw / 2.0 - 8)), pos->y});
    return;
  }
  double x = left_pos_ + 4;
  if (center_)
    x = (WINWIDTH - 26 - tw + left_pos_) / 2;
  else if (right_)
    x = WINWIDTH - 26 - tw + left_pos_;
  engine::blit(surf, image_, {static_cast<int>(std::floor(x)), 32});
}

}  // namespace qv::widgets
