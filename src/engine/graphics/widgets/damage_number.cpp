/*
 * Each digit is driven by the clock time since its construction, not by counting frames. The
 * constructor cuts the digit from its colour's sheet and sets its delay, update() picks the state,
 * the height and the faded image, and draw() only places the result. update() therefore has to run
 * before draw() has anything to show. The map version replaces the position and leaves the rest to
 * the base draw.
 */
#include "engine/graphics/widgets/damage_number.h"

#include <cmath>
#include <utility>

#include "engine/core/map_view_interfaces.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_copy.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv::widgets {

// The delay staggers the digits: idx 2 starts after 150 ms, or after 100 ms when small. The
// initialiser reads small_, so small_ must stay declared before init_time_.
DamageNumber::DamageNumber(int num, int idx, int length, std::any left, const std::string& color)
    : num_(num),
      idx_(idx),
      length_(length),
      left_(std::move(left)),
      small_(color.rfind("small", 0) == 0),
      init_time_(small_ ? 50.0 * idx : 50.0 * idx + 50),
      start_time_(engine::get_time()) {
  const Surface sheet = sprites().get("damage_numbers_" + color, "");
  if (sheet) digit_ = engine::copy_surface(engine::subsurface(sheet, {16 * num, 0, 16, 16}));
}

void DamageNumber::update() {
  const double t = static_cast<double>(engine::get_time() - start_time_);
  // The states fall through: one update may start and end several.
  if (state_ == WAITING && t > init_time_) state_ = BOUNCING;
  if (state_ == BOUNCING) {
    const double s = t - init_time_;
    // A damped swing: up to 10 pixels, one cycle in about 157 ms, shrinking by a factor e each 250
    // ms. draw() subtracts it, so positive values are upward.
    top_pos_ = 10 * std::exp(-s / 250) * std::sin(s / 25);
    // Falls from 1 to 0 over the first 200 ms of the bounce; at 50 ms it is 0.75.
    const double transparency = (200 - s) / 200;
    if (transparency > 0 && digit_)
      faded_into(transparency);
    else
      image_ = digit_;
    if (s > time_bounce) {
      state_ = RESTING;
      top_pos_ = 0;
    }
  }
  if (state_ == RESTING && t > init_time_ + 1000) state_ = RISING;
  if (state_ == RISING) {
    const double s = t - init_time_ - 1000;
    top_pos_ = s / 10;
    if (digit_)
      faded_into(s / 150);
    else
      image_ = digit_;
    // The end counts from construction but the rise from the digit's own turn: with a delay of 150
    // ms it rises only from 1150 to 1200 ms.
    if (t > time_total) done_ = true;
  }
}

void DamageNumber::faded_into(double transparency) {
  // The faded digit is redrawn into one buffer each frame.
  engine::copy_surface_into(digit_, faded_);
  image_mods::make_translucent_in_place(faded_, transparency);
  image_ = faded_;
}

void DamageNumber::draw(Surface& surf, engine::Point pos) const {
  if (!image_) return;
  const int spacing = small_ ? 8 : 14;
  // For three large digits the left edges fall at pos.x - 21, - 7 and + 7.
  const int x = pos.x - spacing / 2 * length_ + spacing * idx_;
  engine::blit(surf, image_, {x, static_cast<int>(pos.y - top_pos_)});
}

MovementDamageNumber::MovementDamageNumber(int num, int idx, int length, std::any left, const std::string& color,
                                           Point origin_pos, const MapCamera& camera)
    : DamageNumber(num, idx, length, std::move(left), color), origin_pos_(origin_pos), camera_(&camera) {}

void MovementDamageNumber::draw(Surface& surf, engine::Point /*pos*/) const {
  const int x = static_cast<int>((origin_pos_.x - camera_->get_x()) * TILEWIDTH + 4);
  const int y = static_cast<int>((origin_pos_.y - camera_->get_y()) * TILEHEIGHT);
  DamageNumber::draw(surf, {x, y});
}

}  // namespace qv::widgets
