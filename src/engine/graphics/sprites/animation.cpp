/*
 * Plays the frames of a map animation sheet. The constructor obtains the sheet, scales the frame
 * counts and shows frame 0; each update then moves counter, either by counting updates or from the
 * engine clock, settles what happens at the end of the run, and lets show_frame cut the current
 * view that draw blits. MapAnimation changes only the placement, from pixels to tiles. A save
 * holds settings but no progress, so a restored animation starts its run again.
 */
#include "engine/graphics/sprites/animation.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "data/resources/map_animation_prefab.h"
#include "data/resources/resources.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"
#include "utilities/logging.h"
#include "utilities/math_utils.h"

namespace qv {

namespace {

// A whole number stays whole in the save; a fraction stays a fraction.
Value number_value(double v) {
  // The bound keeps the cast inside the 64-bit range and where doubles hold whole numbers exactly:
  // 3.0 is saved as 3, 2.5 as it is.
  if (v == std::trunc(v) && std::fabs(v) < 1e15) return Value(static_cast<std::int64_t>(v));
  return Value(v);
}

// The sheet of the record: read once with per-pixel alpha and kept on it.
Surface sheet_of(const MapAnimationPrefab& anim) {
  // Both values are divisors later on; returning an empty sheet keeps those divisions from being
  // reached.
  if (anim.frame_x < 1 || anim.frame_y < 1) {
    QV_ERROR("Map animation \"{}\": frame_x and frame_y must be at least 1, not {} and {}; it draws nothing",
             anim.nid, anim.frame_x, anim.frame_y);
    return Surface();
  }
  return record_image(anim.image, anim.full_path, "Map animation", anim.nid, ImageForm::PER_PIXEL_ALPHA);
}

}  // namespace

void load_animation_sheet(const MapAnimationPrefab& anim) { sheet_of(anim); }

Animation::Animation(const MapAnimationPrefab& anim, Vec2 pos, const AnimationOptions& options)
    : nid(anim.nid),
      sprite(sheet_of(anim)),
      xy_pos(pos),
      position(pos),
      frame_x(anim.frame_x),
      frame_y(anim.frame_y),
      num_frames(anim.num_frames),
      anim_speed(anim.speed),
      anim_frame_times(anim.frame_times),
      use_frame_time(anim.use_frame_time),
      speed_adj(options.speed_adj),
      delay(options.delay),
      loop(options.loop),
      hold(options.hold),
      reverse(options.reverse),
      contingent(options.contingent),
      first_update(engine::get_time()) {
  if (sprite) {
    width = sprite.get_width() / frame_x;
    height = sprite.get_height() / frame_y;
  }
  frame_times_.reserve(anim_frame_times.size());
  // Cut toward zero: a count of 3 at a multiplier of 0.5 becomes 1, and a count of 1 becomes 0.
  for (int count : anim_frame_times) frame_times_.push_back(static_cast<int>(std::trunc(count * speed_adj)));
  show_frame(0);
}

// Also bounds the index into frame_times_, since counter is checked against it before each lookup.
int Animation::frame_count_end() const {
  return std::min(static_cast<int>(frame_times_.size()), num_frames);
}

bool Animation::update() {
  const std::int64_t now = engine::get_time();
  if (!is_ready(now)) return false;
  if (done_) return true;

  bool run_over = false;
  int last_frame = num_frames - 1;
  if (use_frame_time) {
    const int end = frame_count_end();
    if (counter < end) {
      // A count of 0 or less (a multiplier of 0 or less) shows the frame
      // for one update.
      ++frames_held;
      // With a count of 3, two updates keep the frame and the third moves to the next.
      if (frames_held >= frame_times_[static_cast<std::size_t>(counter)]) {
        frames_held = 0;
        ++counter;
      }
    }
    // Without listed counts, end is 0: the run is over at once and last_frame is -1, which the
    // clamp below turns into 0.
    run_over = counter >= end;
    last_frame = end - 1;
  } else {
    const double frame_ms = speed();
    // Taken from elapsed time rather than stepped, so slow updates skip frames instead of
    // stretching the run: 120 ms at 50 ms a frame gives counter 2.
    if (frame_ms > 0)
      counter = static_cast<int>(static_cast<double>(now - first_update) / frame_ms);
    else
      ++counter;
    run_over = counter >= num_frames;
  }

  bool done = false;
  if (run_over) {
    if (loop) {
      counter = 0;
      if (use_frame_time)
        frames_held = 0;
      else
        first_update = now;
      // The start delay applies to the first run only. Kept, it would hide the animation again
      // whenever first_update moves.
      delay = 0;
    } else {
      counter = std::max(last_frame, 0);
      // A held run never sets done_, so it stays on its last frame and update keeps returning
      // false.
      done = done_ = !hold;
    }
  }
  // Compared with counter, not with the sheet's frame, so a reversed run counts the frames already
  // played.
  if (tint_after_delay && *tint_after_delay == counter) tint = BlendMode::BLEND_RGB_ADD;
  // In reverse, 8 frames run from index 7 down to 0.
  show_frame(reverse ? num_frames - 1 - counter : counter);
  return done;
}

void Animation::replace_sheet(Surface sheet) {
  sprite = std::move(sheet);
  const int frame = std::max(shown_frame_, 0);
  // Forgets the shown frame, as show_frame would otherwise return early and leave image viewing
  // the old sheet.
  shown_frame_ = -1;
  show_frame(frame);
}

void Animation::show_frame(int frame) {
  frame = std::max(frame, 0);
  if (frame == shown_frame_) return;
  // Recorded even without a sheet, so replace_sheet can pick up at the right frame.
  shown_frame_ = frame;
  if (!sprite) return;
  // Frames are numbered row by row: with 4 columns, frame 5 is column 1, row 1.
  const int column = frame % frame_x;
  const int row = frame / frame_x;
  image = engine::subsurface(sprite, {column * width, row * height, width, height});
}

Surface& Animation::draw(Surface& surf, std::optional<Vec2> offset, std::optional<ColorOffset> blend) {
  if (!is_ready(engine::get_time()) || image.empty()) return surf;
  // Virtual, so a MapAnimation reads the offset in tiles here.
  const Vec2 at = get_position(offset);
  const engine::Point point{static_cast<int>(at.x), static_cast<int>(at.y)};
  if (blend)
    engine::blit(surf, image_mods::change_color(image, *blend), point, std::nullopt, convert(tint));
  else
    engine::blit(surf, image, point, std::nullopt, convert(tint));
  return surf;
}

Vec2 Animation::get_position(std::optional<Vec2> offset) const {
  if (!offset) return position;
  return {position.x + offset->x, position.y + offset->y};
}

void Animation::use_center() {
  // Starts from the current position, so each further call shifts the frame by another half.
  position = {position.x - width / 2, position.y - height / 2};
}

bool Animation::is_ready(std::int64_t current_time) const { return current_time - first_update >= delay; }

int Animation::get_wait() const {
  if (use_frame_time) return frames_to_ms(std::accumulate(frame_times_.begin(), frame_times_.end(), 0));
  // Matches update, which steps one frame per call at such a speed.
  if (speed() <= 0) return frames_to_ms(num_frames);
  return static_cast<int>(num_frames * speed());
}

Value Animation::save() const {
  return Value::dict({{"nid", nid},
                      {"pos", Value::tuple({number_value(xy_pos.x), number_value(xy_pos.y)})},
                      {"loop", loop},
                      {"hold", hold},
                      {"reverse", reverse},
                      {"speed_adj", speed_adj},
                      {"tint", static_cast<int>(tint)},
                      {"contingent", contingent}});
}

// --- MapAnimation -----------------------------------------------------------

MapAnimation::MapAnimation(const MapAnimationPrefab& anim, Vec2 pos, const AnimationOptions& options)
    : Animation(anim, pos, options) {
  // Has to follow the base constructor, which sets the width and height that centring needs.
  use_center();
}

Vec2 MapAnimation::get_position(std::optional<Vec2> offset) const {
  if (!offset) return position;
  return {position.x + offset->x * TILEWIDTH, position.y + offset->y * TILEHEIGHT};
}

void MapAnimation::use_center() {
  // Halves and rounds down for negative values too: 33 gives 16, -3 gives -2.
  const auto half_down = [](int v) { return static_cast<double>(v >= 0 ? v / 2 : -((-v + 1) / 2)); };
  // Computed from xy_pos, so repeated calls give the same point. With 16-pixel tiles, tile 2 and a
  // 32-pixel frame give 2 * 16 + 8 - 16 = 24.
  position = {xy_pos.x * TILEWIDTH + TILEWIDTH / 2 - half_down(width),
              xy_pos.y * TILEHEIGHT + TILEHEIGHT / 2 - half_down(height)};
}

std::unique_ptr<MapAnimation> MapAnimation::restore(const Value& saved) {
  const Value* nid = saved.is_dict() ? saved.find(Value("nid")) : nullptr;
  const Value* pos = saved.is_dict() ? saved.find(Value("pos")) : nullptr;
  // The order matters: the type and size are checked before items are indexed.
  if (!nid || !nid->is_string() || !pos || !pos->is_sequence() || pos->items().size() != 2 ||
      !pos->items()[0].is_number() || !pos->items()[1].is_number()) {
    QV_ERROR("Saved map animation {} lacks a nid or a tile position; it is left out", saved.repr());
    return nullptr;
  }
  const MapAnimationPrefab* anim = resources().animations.get(nid->as_string());
  if (!anim) {
    QV_ERROR("Saved map animation \"{}\" has no resource; it is left out", nid->as_string());
    return nullptr;
  }
  const auto flag = [&](const char* key) { return saved.get(Value(key), Value(false)).truthy(); };
  AnimationOptions options;
  options.loop = flag("loop");
  options.hold = flag("hold");
  options.reverse = flag("reverse");
  options.contingent = flag("contingent");
  const Value speed_adj = saved.get(Value("speed_adj"), Value(1.0));
  if (speed_adj.is_number()) options.speed_adj = speed_adj.as_number();
  auto animation = std::make_unique<MapAnimation>(*anim, Vec2(pos->items()[0].as_number(), pos->items()[1].as_number()),
                                                  options);
  const Value tint = saved.get(Value("tint"), Value(0));
  // Set after construction because AnimationOptions carries no tint.
  animation->set_tint(tint.is_int() ? blend_mode_from_int(static_cast<int>(tint.as_int())) : BlendMode::NONE);
  return animation;
}

}  // namespace qv
