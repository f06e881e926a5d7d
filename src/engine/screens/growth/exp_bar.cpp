/*
 * Draws a horizontal gauge cut from one sprite sheet and animates its opening and closing. The
 * constructor composes the fixed parts once; drawing then rebuilds a reused frame from them, the
 * fill and the number, and copies out the rows that offset_ leaves visible. The timing counts
 * calls to update, not milliseconds, so update belongs once in a frame.
 */
#include "engine/screens/growth/exp_bar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/platform/surface_ops.h"

namespace qv {

namespace {

constexpr engine::Point kLeftCapAt{7, 9};
constexpr int kFillX = 10;
constexpr int kFillY = 9;
constexpr engine::Point kNumberAt{136, 4};
constexpr int kManaRise = 24;

}  // namespace

ExpBar::ExpBar(SpriteDict& sprites, double old_exp, bool centred)
    : ExpBar(sprites, "expbar", width, old_exp, centred ? centred_position : bottom_position, 100) {}

ExpBar::ExpBar(SpriteDict& sprites, std::string_view image, int background_width, double value, engine::Point position,
               int full_value)
    : position_(position), full_value_(full_value), value_(value) {
  const Surface sheet = sprites.get(image);
  background_ = engine::create_surface({width, height}, true);
  frame_ = engine::create_surface({width, height}, true);
  // With an empty sheet, fill_ and right_cap_ stay empty too; draw tests both and still shows the
  // number.
  if (!sheet.empty()) {
    engine::blit(background_, sheet, {0, 0}, engine::Rect{0, 0, background_width, height});
    engine::blit(background_, sheet, kLeftCapAt, engine::Rect{0, 24, 3, 7});
    fill_ = engine::subsurface(sheet, {3, 24, 1, 7});
    right_cap_ = engine::subsurface(sheet, {4, 24, 2, 7});
  }
}

bool ExpBar::update(std::optional<double> value) {
  if (closing_) {
    ++offset_;
    if (offset_ >= half_height) return true;
  } else if (offset_ > 0) {
    --offset_;
  }
  if (value) value_ = *value;
  return false;
}

int ExpBar::fill_columns() const {
  if (full_value_ <= 0) return 0;
  // With a full value of 30, a shown value of 12 gives 40 columns; fractions are cut off.
  return static_cast<int>(100.0 * std::max(0.0, value_) / full_value_);
}

void ExpBar::draw(Surface& surface) {
  // The frame is reused, so it is cleared first or a longer fill drawn earlier could show through.
  engine::fill(frame_, {0, 0, 0, 0});
  engine::blit(frame_, background_);
  const int columns = fill_columns();
  if (!fill_.empty())
    for (int i = 0; i < columns; ++i) engine::blit(frame_, fill_, {kFillX + i, kFillY});
  if (!right_cap_.empty()) engine::blit(frame_, right_cap_, {kFillX + columns, kFillY});
  if (const BmpFont* font = fonts().resolve("number_small3"))
    font->blit_right(std::to_string(static_cast<int>(value_)), frame_, kNumberAt);
  // With offset_ at 5, 14 rows remain, taken from row 5 and drawn 5 pixels lower, so the middle
  // stays in place.
  const int rows = height - 2 * offset_;
  if (rows <= 0) return;
  engine::blit(surface, frame_, {position_.x, position_.y + offset_}, engine::Rect{0, offset_, width, rows});
}

ManaBar::ManaBar(SpriteDict& sprites, double old_mana, bool centred, int max_mana)
    : ExpBar(sprites, "manabar", 136, old_mana,
             {(centred ? centred_position : bottom_position).x, (centred ? centred_position : bottom_position).y - kManaRise},
             max_mana) {}

}  // namespace qv
