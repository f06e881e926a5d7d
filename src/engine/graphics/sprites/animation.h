#pragma once
// Animation: the frames of one map animation resource (a sheet of
// frame_x columns by frame_y rows of equal frames) played in turn: hit
// sparks, level-up flourishes, warps, status effects on units, tile
// animations, animations placed by events. MapAnimation is the same,
// placed in map tiles and centred on its tile; it travels in the
// tilemap's save.
//
// The owner calls update() once a frame and draw() when it paints, and
// drops the animation on the first frame update() reports it finished.
//
// The sheet is read once per resource record (with per-pixel alpha) and
// shared by every animation of it; the current frame is a view into it, so
// playing allocates no pixels.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/sprites/image_effects.h"
#include "engine/platform/blend.h"
#include "engine/platform/surface.h"
#include "utilities/value.h"
#include "utilities/vec2.h"

namespace qv {

struct MapAnimationPrefab;

// Reads the record's sheet into the record now (a level's loading screen
// does), so the first animation made from it reads no file mid-play.
void load_animation_sheet(const MapAnimationPrefab& anim);

struct AnimationOptions {
  int delay = 0;  // milliseconds before the first frame shows
  bool loop = false;
  bool hold = false;     // stay on the last frame; never reports done
  bool reverse = false;  // from the last frame to the first
  double speed_adj = 1;  // multiplier of every duration
  bool contingent = false;
};

class Animation {
 public:
  // A resource whose frame_x or frame_y is below 1, or whose sheet cannot
  // be read, is reported and gives an animation that draws nothing (it
  // still runs and finishes on time).
  Animation(const MapAnimationPrefab& anim, Vec2 position, const AnimationOptions& options = {});
  virtual ~Animation() = default;

  // Advances the frame: true when a run that neither loops nor holds has
  // reached its last frame; false otherwise, and while the start delay
  // runs. A speed or multiplier of 0 or less shows one frame per update.
  bool update();
  // Draws the current frame (nothing during the start delay) with the
  // tint's blend mode, `offset` added to the position (pixels; tiles for a
  // MapAnimation) and, when given, `blend` added to the frame's colour.
  Surface& draw(Surface& surf, std::optional<Vec2> offset = std::nullopt,
                std::optional<ColorOffset> blend = std::nullopt);
  // The drawing point with the offset applied.
  virtual Vec2 get_position(std::optional<Vec2> offset = std::nullopt) const;
  // Makes the constructor's point the frame's centre.
  virtual void use_center();
  // Whether `delay` milliseconds have passed since first_update.
  bool is_ready(std::int64_t current_time) const;
  void set_tint(BlendMode mode) { tint = mode; }
  // From the given frame on the tint is additive.
  void set_tint_after_delay(int frame) { tint_after_delay = frame; }
  // Puts a sheet of the same layout in place of the loaded one (a
  // translucent copy, for instance); the current frame is cut from it.
  void replace_sheet(Surface sheet);
  // The milliseconds of one run: with frame counts, their scaled sum at
  // 16.67 ms a frame; else num_frames times the speed.
  int get_wait() const;
  // "nid", "pos" (the constructor's position), "loop", "hold", "reverse",
  // "speed_adj", "tint" (0 none, 1 add, 2 subtract, 3 multiply),
  // "contingent".
  Value save() const;

  std::string nid;
  Surface sprite;  // the whole sheet; empty when it could not be used
  Vec2 xy_pos;
  Vec2 position;  // top-left pixel of the frame
  int frame_x = 1;
  int frame_y = 1;
  int num_frames = 1;
  int anim_speed = 0;
  std::vector<int> anim_frame_times;
  bool use_frame_time = false;
  double speed_adj = 1;
  int delay = 0;
  bool loop = false;
  bool hold = false;
  bool reverse = false;
  BlendMode tint = BlendMode::NONE;
  std::optional<int> tint_after_delay;
  bool contingent = false;
  int width = 0;
  int height = 0;
  Surface image;  // the current frame
  int counter = 0;
  int frames_held = 0;
  std::int64_t first_update = 0;

  // anim_speed times speed_adj (milliseconds a frame).
  double speed() const { return anim_speed * speed_adj; }
  // Each frame count times speed_adj, cut toward zero.
  const std::vector<int>& frame_times() const { return frame_times_; }

 private:
  // The frame count timing's last frame: the run ends after the listed
  // frames even when fewer are listed than num_frames.
  int frame_count_end() const;
  void show_frame(int frame);

  std::vector<int> frame_times_;
  int shown_frame_ = -1;
  bool done_ = false;  // a finished run stays finished
};

class MapAnimation : public Animation {
 public:
  // `position` in tiles (whole or fractional); the frame's centre sits on
  // the tile's centre.
  MapAnimation(const MapAnimationPrefab& anim, Vec2 position, const AnimationOptions& options = {});

  // The point plus offset x 16 (the offset in tiles).
  Vec2 get_position(std::optional<Vec2> offset = std::nullopt) const override;
  // Keeps the tile centring.
  void use_center() override;

  // A saved entry of the tilemap's animations, its resource looked up by
  // "nid": tile "pos", "loop", "hold", "reverse", "speed_adj",
  // "contingent" (false when absent) and "tint" (none when absent or not a
  // blend mode number). Nothing, with an error logged, for an unknown
  // resource or an entry without a nid or position.
  static std::unique_ptr<MapAnimation> restore(const Value& saved);
};

}  // namespace qv
