#pragma once
// ExpBar: the experience bar of the experience screen. It opens from its
// middle row over 12 frames, shows a value as a row of fill columns and its
// number, and closes the same way after fade_out. ManaBar is the same bar
// over the engine image "manabar", 24 pixels higher, whose full value is
// the unit's maximum mana.

#include <optional>
#include <string_view>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

class SpriteDict;

class ExpBar {
 public:
  static constexpr int width = 144;
  static constexpr int height = 24;
  static constexpr int half_height = height / 2;
  static constexpr engine::Point centred_position{48, 68};
  static constexpr engine::Point bottom_position{48, 136};

  ExpBar(SpriteDict& sprites, double old_exp, bool centred);
  virtual ~ExpBar() = default;
  ExpBar(const ExpBar&) = delete;
  ExpBar& operator=(const ExpBar&) = delete;

  // One frame: opens (or, after fade_out, closes) by one row each side,
  // then shows `value` when one is given. True once the bar has closed;
  // the value is then not taken.
  bool update(std::optional<double> value = std::nullopt);
  void fade_out() { closing_ = true; }
  void draw(Surface& surface);

  double shown_value() const { return value_; }
  // Rows hidden at the top and at the bottom (12 closed, 0 open).
  int offset() const { return offset_; }
  engine::Point position() const { return position_; }
  // The fill columns the shown value gives: none for a value of 0 or less
  // or a full value of 0.
  int fill_columns() const;

 protected:
  ExpBar(SpriteDict& sprites, std::string_view image, int background_width, double value, engine::Point position,
         int full_value);

 private:
  Surface background_;  // the bar's background with its left cap
  Surface fill_;
  Surface right_cap_;
  Surface frame_;  // the bar as drawn this frame, reused
  engine::Point position_;
  int full_value_;
  int offset_ = half_height;
  bool closing_ = false;
  double value_;
};

class ManaBar final : public ExpBar {
 public:
  ManaBar(SpriteDict& sprites, double old_mana, bool centred, int max_mana);
};

}  // namespace qv
