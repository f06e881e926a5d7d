// The stage parts of MockCombat that battle animations drive: the camera
// pan between the two fighters, the screen and platform shakes, the flash
// layer, the black layer's darkness and the platforms.

#include <algorithm>
#include <array>
#include <span>

#include "data/database/database.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/combat/mock_combat.h"

namespace qv {

namespace {

// The offset runs from -max to max, so a full pan covers twice max. At range 3 or more, steps of
// 25 from -120 reach 105 on the ninth frame, and the tenth is clamped from 130 to 120.
struct PanStep {
  int max;   // pixels either side of the centre
  int move;  // pixels per drawn frame
};
// By range: adjacent, 1, 2, then 3 or more.
constexpr PanStep kPans[] = {{0, 0}, {16, 4}, {32, 8}, {120, 25}};

// Screen shakes by kind (1 light .. 4 heavy): one displacement (d, d) an update.
constexpr int kShake1[] = {3, 0, 0, -3, 0, 0, 3, 0, -3, 0, 3, 0, -3, 3, 0};
constexpr int kShake2[] = {1, 1, 1, -1, -1, -1, 0};
constexpr int kShake3[] = {0, -3, 0, 0, 0, 3, 0, 0, -3, 0, 0, 3, 0, -3, 0, 3, 0, -3, 3, 3, 0};
constexpr int kShake4[] = {-6, 0, 0, 0, 6, 0, 0, -6, 0, 0, 6, 0, -6, 0, 6, 0, 4, 0, -4,
                           0,  4, 0, -4, 0, 4, 0, -2, 0, 2, 0, -2, 0, 2, 0, -1, 0, 1, 0};
constexpr std::span<const int> kShakes[] = {kShake1, kShake2, kShake3, kShake4};
constexpr Point kPlatformShake[] = {{0, 1}, {0, 0}, {0, -1}, {0, 0}, {0, 1}, {0, 0}, {-1, -1}, {0, 1}, {0, 0}};

constexpr double kDarkStep = 0.125;
constexpr int kCentre = 120;
constexpr int kRangeGap = 11;
constexpr int kRangeOffset = 24;
// Platform tops: in place at 88, out of view 88 lower.
constexpr int kPlatformTop = 88;
constexpr int kPlatformSlide = 88;

}  // namespace

// Puts the camera on the focused side at once, without a pan. Ranges above 3 share the last row.
// At range 0 pan_max is 0, so later pans have no distance to cover.
void MockCombat::setup_pan() {
  const PanStep& step = kPans[std::clamp(at_range, 0, 3)];
  pan_dir = 0;
  pan_max = step.max;
  pan_move = step.move;
  pan_offset = focus_right ? -pan_max : pan_max;
}

// Sets only the direction; step_pan() does the moving. A negative offset shifts the stage left,
// which brings the right fighter towards the centre.
void MockCombat::move_camera() {
  if (focus_right && pan_offset != -pan_max)
    pan_dir = -pan_move;
  else if (!focus_right && pan_offset != pan_max)
    pan_dir = pan_move;
}

void MockCombat::pan_away() {
  focus_right = !focus_right;
  move_camera();
}

void MockCombat::pan_back() {
  focus_right = true;
  move_camera();
}

// The clamp is needed because a step need not divide the distance evenly. Clearing pan_dir at
// either end is what finishes the pan.
void MockCombat::step_pan() {
  if (pan_dir == 0) return;
  pan_offset += pan_dir;
  if (pan_offset >= pan_max || pan_offset <= -pan_max) {
    pan_offset = std::clamp(pan_offset, -pan_max, pan_max);
    pan_dir = 0;
  }
}

void MockCombat::setup_shake() {
  shake_set = {{0, 0}};
  platform_shake_set = {{0, 0}};
  shake_offset = platform_shake_offset = {};
  current_shake = platform_current_shake = 0;
}

// Restarts from the first entry even while a shake is running. A kind outside 1 to 4 replays the
// set already loaded.
void MockCombat::_shake(int kind) {
  current_shake = 1;
  if (kind < 1 || kind > 4) return;
  shake_set.clear();
  for (const int d : kShakes[kind - 1]) shake_set.push_back({d, d});
}

void MockCombat::platform_shake() {
  platform_shake_set.assign(std::begin(kPlatformShake), std::end(kPlatformShake));
  platform_current_shake = 1;
}

// Positions count from 1, and 0 means idle. When a set ends, its last offset stays in force, so
// each shake table has to end with 0 or the stage would rest displaced.
void MockCombat::update_shakes() {
  const auto advance = [](const std::vector<Point>& set, Point& offset, int& position) {
    if (position == 0 || set.empty()) return;
    offset = set[static_cast<std::size_t>(position - 1)];
    if (++position > static_cast<int>(set.size())) position = 0;
  };
  advance(shake_set, shake_offset, current_shake);
  advance(platform_shake_set, platform_shake_offset, platform_current_shake);
}

Point MockCombat::total_shake() const {
  return {shake_offset.x + platform_shake_offset.x, shake_offset.y + platform_shake_offset.y};
}

void MockCombat::screen_flash(int num_frames, std::array<int, 3> colour, int fade_out) {
  const auto channel = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
  foreground.flash(num_frames, fade_out, {channel(colour[0]), channel(colour[1]), channel(colour[2]), 255});
}

void MockCombat::darken() { target_dark = std::min(target_dark + 0.5, 1.0); }

void MockCombat::lighten() { target_dark = std::max(target_dark - 0.5, 0.0); }

void MockCombat::set_brightness(double fraction) { target_dark = 1.0 - std::clamp(fraction, 0.0, 1.0); }

// Draws the present darkness, then steps it for the next frame. The early return needs both values
// at 0: when only the target is 0, the layer still has to fade out.
void MockCombat::draw_dark(Surface& surface) {
  if (darken_background == 0 && target_dark == 0) return;
  Surface black = engine::copy_surface(services_.sprites().get("bg_black", ""));
  if (black) {
    engine::set_alpha(black, static_cast<int>(255 * darken_background));
    engine::blit(surface, black);
  }
  // Steps of an eighth; a target between two steps is reached, not passed.
  if (darken_background < target_dark)
    darken_background = std::min(darken_background + kDarkStep, target_dark);
  else if (darken_background > target_dark)
    darken_background = std::max(darken_background - kDarkStep, target_dark);
}

MockCombat::RangeOffsets MockCombat::range_offsets() const {
  if (!at_range) return {0, 0};
  return {-kRangeOffset - pan_max, kRangeOffset + pan_max};
}

// On the focused side pan_offset cancels pan_max. With the right focused at range 1 and no shake,
// the right platform starts at 120 + 11 + 16 - 16 = 131 and the left one ends at 120 - 11 - 16 -
// 16 = 77.
std::pair<int, int> MockCombat::platform_xs(int platform_width) const {
  const int shake_x = total_shake().x;
  if (!at_range) return {kCentre - platform_width + shake_x, kCentre + shake_x};
  return {kCentre - platform_width - kRangeGap - pan_max + shake_x + pan_offset,
          kCentre + kRangeGap + pan_max + shake_x + pan_offset};
}

MockCombat::StageOffsets MockCombat::draw_ui(Surface& surface) {
  draw_dark(surface);
  // The pan moves before the platforms are placed, so they already use this frame's offset.
  step_pan();
  const Point shake = total_shake();
  if (!battle_background || services_.database().constants.is_on("battle_platforms")) {
    // A platform_offset of 1 means in place and 0 means out of view: at 0.5 the top is 88 + 44 =
    // 132, before any shake.
    const int top = kPlatformTop + static_cast<int>(kPlatformSlide * (1 - platform_offset)) + shake.y;
    if (!left_platform.empty()) {
      const auto [left_x, right_x] = platform_xs(left_platform.get_width());
      engine::blit(surface, left_platform, {left_x, top});
      engine::blit(surface, right_platform, {right_x, top});
    }
  }
  // The result leaves pan_offset out; draw_damage_numbers() adds it separately.
  const RangeOffsets range = range_offsets();
  return {range.left, range.right, shake};
}

}  // namespace qv
