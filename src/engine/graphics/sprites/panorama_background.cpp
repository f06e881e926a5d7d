/*
 * Shows a panorama behind a screen. The constructor makes sure the record holds its pictures and
 * takes a Surface of each; draw then paints the current frame and a black cover chosen by the fade
 * state, and finishes by calling update, which steps shake, fade and frame for the next draw.
 * Because draw updates by itself, calling update as well in the same frame steps the shake and the
 * fade twice. The scrolling kind puts its own tiling in place of the centred frame, and
 * create_background chooses between the two.
 */
#include "engine/graphics/sprites/panorama_background.h"

#include <cmath>
#include <utility>

#include "data/resources/panorama.h"
#include "data/resources/resources.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// A picture with per-pixel alpha whose every pixel is opaque, with neither
// a colour key nor a whole-surface alpha.
bool fully_opaque(const Surface& image) {
  if (image.empty() || !image.has_per_pixel_alpha() || image.get_colorkey() || image.get_alpha()) return false;
  for (int y = 0; y < image.get_height(); ++y) {
    const std::uint32_t* row = image.row(y);
    // The AND of a row keeps an alpha bit only if every pixel has it: a single pixel of alpha 254
    // clears the lowest bit, and the scan ends with that row.
    std::uint32_t all = Surface::ALPHA_MASK;
    for (int x = 0; x < image.get_width(); ++x) all &= row[x];
    if ((all & Surface::ALPHA_MASK) != Surface::ALPHA_MASK) return false;
  }
  return true;
}

// Reads every frame of the record into it (failures kept as empty
// pictures, so they are not read again).
void load_frames(Panorama& panorama, bool autoscale) {
  if (panorama.num_frames <= 0) {
    QV_ERROR("Panorama \"{}\" ({}) has no frames; it draws nothing", panorama.nid, panorama.full_path.string());
    return;
  }
  // Each path adds one entry even when its read failed, so positions in images match the order of
  // the paths.
  for (const std::filesystem::path& path : panorama.get_all_paths()) {
    Surface frame = read_resource_image(path, "Panorama", panorama.nid);
    if (autoscale && frame && (frame.get_width() != WINWIDTH || frame.get_height() != WINHEIGHT))
      frame = engine::transform_scale(frame, {WINWIDTH, WINHEIGHT});
    panorama.images.emplace_back(std::move(frame));
  }
}

}  // namespace

// The body uses the member, since the parameter has been moved from by then. Starting last_update
// at the present time gives the first frame its full duration.
PanoramaBackground::PanoramaBackground(std::shared_ptr<Panorama> record, int frame_speed, bool loops, bool autoscale)
    : panorama(std::move(record)),
      speed(frame_speed),
      loop(loops),
      bg_black(sprites().get("bg_black")),
      last_update(engine::get_time()) {
  if (panorama->images.empty()) load_frames(*panorama, autoscale);
  frames_.reserve(panorama->images.size());
  for (const std::any& image : panorama->images) {
    // The pointer form of any_cast gives null for an entry that holds no Surface; an empty picture
    // takes its place so that the later indices do not shift.
    const Surface* frame = std::any_cast<Surface>(&image);
    frames_.push_back(frame ? *frame : Surface());
  }
}

// The swap touches only this background's own list, not the record that other backgrounds share.
const Surface& PanoramaBackground::current_frame() {
  static const Surface none;
  if (counter < 0 || static_cast<std::size_t>(counter) >= frames_.size()) return none;
  const auto index = static_cast<std::size_t>(counter);
  if (frame_checked_.size() != frames_.size()) frame_checked_.assign(frames_.size(), false);
  if (!frame_checked_[index]) {
    // Set before the scan, so a frame that turns out not to be opaque is not scanned again on
    // every draw.
    frame_checked_[index] = true;
    if (fully_opaque(frames_[index])) frames_[index] = frames_[index].convert();
  }
  return frames_[index];
}

// With a fade time of 400 and 100 ms elapsed this gives 100 / 200 = 0.5. The guard avoids a
// division by zero.
double PanoramaBackground::transition() const {
  if (fade_time <= 0) return 0.0;
  return static_cast<double>(fade_elapsed_) / (fade_time * 0.5);
}

bool PanoramaBackground::update() {
  const std::int64_t now = engine::get_time();
  // The modulo needs at least one offset; set_shake and reset_shake keep that by storing a single
  // zero offset instead of an empty list.
  shake_idx = (shake_idx + 1) % shake_offset.size();
  if (shake_to_end && now > shake_to_end) reset_shake();

  if (fade_state != FadeState::normal && fade_state != FadeState::off) {
    // Progress is kept in whole milliseconds, so a half ends exactly when
    // half the fade time has passed.
    fade_elapsed_ += engine::get_delta();
    // Doubling the elapsed time avoids rounding half of an odd time: for 5 ms a half ends at 3 ms,
    // as 3 * 2 >= 5. What runs over is dropped, so the second half starts from zero.
    if (fade_time <= 0 || fade_elapsed_ * 2 >= fade_time) {
      fade_elapsed_ = 0;
      switch (fade_state) {
        case FadeState::to_black: fade_state = fade_time <= 0 ? FadeState::normal : FadeState::to_image; break;
        case FadeState::to_image: fade_state = FadeState::normal; break;
        case FadeState::from_image: fade_state = fade_time <= 0 ? FadeState::off : FadeState::from_black; break;
        case FadeState::from_black: fade_state = FadeState::off; break;
        default: break;
      }
    }
  }

  // At most one frame passes per update, and lost time is not caught up: at speed 125, an update
  // 400 ms late still moves one frame.
  if (!paused && now - last_update > speed) {
    counter = panorama->num_frames > 0 ? (counter + 1) % panorama->num_frames : 0;
    last_update = now;
    // A panorama of one frame wraps at every step, so without loop it answers true each time its
    // duration has passed.
    if (counter == 0 && !loop) return true;
    if (pause_at && *pause_at == counter) {
      paused = true;
      pause_at.reset();
    }
  }
  return false;
}

// The cover's transparency runs against the fade. For fade_in(400), 100 ms in, the cover is half
// transparent; to_image then begins with transition 0, a solid cover, and thins it out over the
// frame. In to_black and from_black no frame is drawn, so whatever the surface already holds shows
// through.
bool PanoramaBackground::draw(Surface& surf) {
  switch (fade_state) {
    case FadeState::normal: draw_frame(surf); break;
    case FadeState::off: break;
    case FadeState::to_black: draw_black(surf, 1 - transition()); break;
    case FadeState::to_image:
      draw_frame(surf);
      draw_black(surf, transition());
      break;
    case FadeState::from_image:
      draw_frame(surf);
      draw_black(surf, 1 - transition());
      break;
    case FadeState::from_black: draw_black(surf, transition()); break;
  }
  return update();
}

bool PanoramaBackground::hides(const Surface& surf) {
  if (fade_state != FadeState::normal || surf.get_width() > WINWIDTH || surf.get_height() > WINHEIGHT) return false;
  // Fetched through current_frame so that an all-opaque frame has already become its opaque copy
  // and can pass the alpha test below.
  const Surface& frame = current_frame();
  // Centred, a frame at least the screen's size covers it.
  return frame.get_width() >= WINWIDTH && frame.get_height() >= WINHEIGHT && !frame.has_per_pixel_alpha() &&
         !frame.get_colorkey() && !frame.get_alpha();
}

void PanoramaBackground::draw_frame(Surface& surf) {
  const Surface& frame = current_frame();
  if (frame.empty()) return;
  // A frame of 240x160 lands at (0, 0); one 250 wide starts at 120 - 125 = -5 and loses both
  // edges.
  const engine::Point at{WINWIDTH / 2 - frame.get_width() / 2, WINHEIGHT / 2 - frame.get_height() / 2};
  engine::blit(surf, frame, at);
  const engine::Point shake = shake_offset[shake_idx];
  // The unshifted picture stays beneath: with an offset of (2, 0), a screen-sized frame would
  // otherwise leave the two left columns bare.
  if (shake.x != 0 || shake.y != 0) engine::blit(surf, frame, {at.x + shake.x, at.y + shake.y});
}

// The two ends need no translucent copy: nothing is drawn at 1 or more, and the plain picture at 0
// or less. A value of 0.5 gives alpha 255 - 127 = 128.
void PanoramaBackground::draw_black(Surface& surf, double transparency) {
  if (transparency >= 1) return;
  if (transparency <= 0)
    engine::blit_center(surf, bg_black);
  else
    engine::blit_center(surf, image_mods::make_translucent(bg_black, transparency));
}

void PanoramaBackground::set_shake(std::vector<engine::Point> offsets, int duration) {
  shake_offset = offsets.empty() ? std::vector<engine::Point>{{0, 0}} : std::move(offsets);
  shake_idx = 0;
  if (duration > 0) shake_to_end = engine::get_time() + duration;
}

void PanoramaBackground::reset_shake() {
  shake_offset = {{0, 0}};
  shake_idx = 0;
  shake_to_end = 0;
}

void PanoramaBackground::pause(std::optional<int> at) {
  if (at)
    pause_at = at;
  else
    paused = true;
}

// Also drops a frame to pause at that was not yet reached. last_update stood still meanwhile, so
// after a long pause the next update moves on at once.
void PanoramaBackground::unpause() {
  paused = false;
  pause_at.reset();
}

void PanoramaBackground::start_fade(FadeState first, int time_ms) {
  fade_state = first;
  fade_time = time_ms;
  fade_elapsed_ = 0;
}

void PanoramaBackground::fade_in(int time_ms) { start_fade(FadeState::to_black, time_ms); }
void PanoramaBackground::fade_out(int time_ms) { start_fade(FadeState::from_image, time_ms); }

void PanoramaBackground::set_off() {
  fade_state = FadeState::off;
  fade_elapsed_ = 0;
}

void PanoramaBackground::set_normal() {
  fade_state = FadeState::normal;
  fade_elapsed_ = 0;
}

// --- ScrollingBackground ------------------------------------------------------

ScrollingBackground::ScrollingBackground(std::shared_ptr<Panorama> record, int frame_speed, bool loops)
    : PanoramaBackground(std::move(record), frame_speed, loops, false) {}

void ScrollingBackground::draw_frame(Surface& surf) {
  const Surface& frame = current_frame();
  const int width = frame.get_width();
  // Leaving on an empty frame matters: with a width of 0 the loop below would never advance.
  if (frame.empty() || scroll_speed <= 0) return;
  // The scroll is cut to whole pixels once, so the copies stay exactly one
  // width apart and the seam never shows.
  const double pixels = static_cast<double>(engine::get_time()) / scroll_speed;
  // At 13000 ms and 50 ms a pixel, 260 pixels on a width of 240 leave a scroll of 20: copies go to
  // -20 and 220, and 460 is past the screen.
  const int scroll = static_cast<int>(std::floor(std::fmod(pixels, static_cast<double>(width))));
  for (int x = -scroll; x < WINWIDTH; x += width) engine::blit(surf, frame, {x, 0});
}

std::unique_ptr<PanoramaBackground> create_background(std::string_view bg_name, bool scroll) {
  std::shared_ptr<Panorama> panorama = resources().panoramas.get_shared(bg_name);
  if (!panorama) panorama = resources().panoramas.get_shared("default_background");
  if (!panorama) return nullptr;
  if (scroll && panorama->num_frames <= 1) {
    auto background = std::make_unique<ScrollingBackground>(std::move(panorama));
    background->scroll_speed = 50;
    return background;
  }
  return std::make_unique<PanoramaBackground>(std::move(panorama));
}

}  // namespace qv
