#pragma once
// DamageNumber: one digit of a damage or healing number (callers make one
// per digit). It waits its turn, bounces in while it turns opaque, rests,
// then rises and fades; every digit of a number is gone 1200 ms after it
// was made. MovementDamageNumber stays on its map tile as the camera moves.

#include <any>
#include <cstdint>
#include <string>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {
class MapCamera;
}

namespace qv::widgets {

class DamageNumber {
 public:
  static constexpr double time_bounce = 400;
  static constexpr double time_pause = 600;
  static constexpr double time_total = 1200;

  enum State { WAITING = -1, BOUNCING = 0, RESTING = 1, RISING = 2 };

  // `color` names the sheet "damage_numbers_<color>"; a colour starting
  // with "small" makes a small digit. `left` is the caller's tag.
  DamageNumber(int num, int idx, int length, std::any left, const std::string& color);
  virtual ~DamageNumber() = default;

  // Advances by the engine clock since construction.
  void update();
  // Centres the whole number on pos; nothing before the digit's bounce.
  virtual void draw(Surface& surf, engine::Point pos) const;

  int num() const { return num_; }
  int idx() const { return idx_; }
  int length() const { return length_; }
  const std::any& left() const { return left_; }
  bool small() const { return small_; }
  double init_time() const { return init_time_; }
  int state() const { return state_; }
  bool done() const { return done_; }
  double top_pos() const { return top_pos_; }
  const Surface& image() const { return image_; }

 private:
  // image_ becomes the digit at that translucency.
  void faded_into(double transparency);

  int num_, idx_, length_;
  std::any left_;
  bool small_;
  double init_time_;
  std::int64_t start_time_;
  int state_ = WAITING;
  bool done_ = false;
  double top_pos_ = 0;
  Surface digit_;  // the opaque digit
  Surface image_;  // the digit at its current translucency
  Surface faded_;  // the buffer the faded digit is drawn into
};

class MovementDamageNumber final : public DamageNumber {
 public:
  // The camera must outlive the number (numbers live 1200 ms).
  MovementDamageNumber(int num, int idx, int length, std::any left, const std::string& color, Point origin_pos,
                       const MapCamera& camera);
  // Drawn at its tile: ((x - camera x) * 16 + 4, (y - camera y) * 16); pos
  // is not used.
  void draw(Surface& surf, engine::Point pos) const override;

  Point origin_pos() const { return origin_pos_; }

 private:
  Point origin_pos_;
  const MapCamera* camera_;
};

}  // namespace qv::widgets
