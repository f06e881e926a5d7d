#pragma once
// SkillIcon: the pop-up that names a skill as it activates in combat: it
// wobbles in while turning opaque, holds, then fades out, and is done.
// Placed by a given point, or without one at the top of the screen on the
// left, the right or the centre.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv::widgets {

// What the pop-up shows of a skill: its name and its icon cell.
struct SkillLabel {
  std::string name;
  std::string icon_nid;  // empty: no icon
  Point icon_index{};
};

class SkillIcon {
 public:
  enum class Phase { IN, HOLD, OUT };

  SkillIcon(const SkillLabel& skill, bool right, bool small = false, bool center = false);

  // Advances by the engine clock since construction.
  void update();
  void draw(Surface& surf, std::optional<engine::Point> pos = std::nullopt) const;

  bool done() const { return done_; }
  Phase state() const { return state_; }
  double left_pos() const { return left_pos_; }
  int text_width() const { return text_width_; }
  // The prepared picture (name and icon).
  const Surface& picture() const { return picture_; }

 private:
  std::string text_;
  bool right_, small_, center_;
  int text_width_;
  Surface picture_;
  Surface image_;  // the picture at its current translucency
  Phase state_ = Phase::IN;
  bool done_ = false;
  double left_pos_ = 0;
  double fade_in_time_, hold_time_, fade_out_time_;
  std::int64_t start_time_;
};

}  // namespace qv::widgets
