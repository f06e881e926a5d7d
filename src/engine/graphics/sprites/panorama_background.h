#pragma once
// Full-screen backdrops made from panorama resources, behind menus, title
// and base screens, event scenes, credits and full-screen battles:
// PanoramaBackground shows the panorama's frames in turn with fades
// through black, a shake and a pause; ScrollingBackground tiles its one
// picture across the screen and scrolls it left with the engine clock.
//
// Frames are read into the panorama record by its first background and
// shared by every later one, scaled as that first user asked.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

struct Panorama;

class PanoramaBackground {
 public:
  enum class FadeState { normal, off, to_black, to_image, from_image, from_black };

  // Reads the record's frames when it has none yet, scaling each that is
  // not 240x160 when `autoscale` is on. A panorama without frames or a
  // frame that cannot be read is reported once and draws nothing.
  explicit PanoramaBackground(std::shared_ptr<Panorama> panorama, int speed = 125, bool loop = true,
                              bool autoscale = true);
  virtual ~PanoramaBackground() = default;

  // Steps the shake, the fade and (every `speed` ms, unless paused) the
  // frame; true when a panorama that does not loop has just wrapped to its
  // first frame.
  bool update();
  // Draws by the fade state, then updates and gives update's answer.
  bool draw(Surface& surf);
  // Whether the next draw paints every pixel of the surface with no pixel
  // beneath showing: an opaque frame as large as the screen, shown without
  // a fade.
  virtual bool hides(const Surface& surf);

  // The offsets are used one per update, from the first; a positive
  // duration stops the shake that many milliseconds from now.
  void set_shake(std::vector<engine::Point> offsets, int duration = 0);
  void reset_shake();
  // Without a frame pauses now; with one, when that frame is reached.
  void pause(std::optional<int> at = std::nullopt);
  void unpause();
  // to_black, then to_image, then normal, each over half the time.
  void fade_in(int time_ms);
  // from_image, then from_black, then off. A time of 0 or less ends the
  // fade on the next update.
  void fade_out(int time_ms);
  void set_off();
  void set_normal();

  // Progress of the current fade half, 0 to 1.
  double transition() const;

  std::shared_ptr<Panorama> panorama;
  int counter = 0;
  int speed = 125;
  bool loop = true;
  FadeState fade_state = FadeState::normal;
  int fade_time = 0;
  Surface bg_black;
  std::int64_t last_update = 0;
  std::vector<engine::Point> shake_offset{{0, 0}};
  std::size_t shake_idx = 0;
  std::int64_t shake_to_end = 0;
  bool paused = false;
  std::optional<int> pause_at;

 protected:
  // The current frame, centred (and again at the shake offset).
  virtual void draw_frame(Surface& surf);
  // The current frame; one whose every pixel is opaque is swapped for an
  // opaque copy the first time, which draws as a plain copy of its rows,
  // the pixels a blend of it would give.
  const Surface& current_frame();

 private:
  void draw_black(Surface& surf, double transparency);
  void start_fade(FadeState first, int time_ms);

  std::vector<Surface> frames_;
  std::vector<bool> frame_checked_;  // by frame: whether it was looked at for the opaque copy
  std::int64_t fade_elapsed_ = 0;
};

class ScrollingBackground : public PanoramaBackground {
 public:
  // Frames are used at their own size.
  explicit ScrollingBackground(std::shared_ptr<Panorama> panorama, int speed = 125, bool loop = true);

  int scroll_speed = 25;  // milliseconds a pixel

  bool hides(const Surface&) override { return false; }

 protected:
  // Copies of the frame side by side from x = -(time / scroll_speed mod
  // width), whole pixels, across the screen; no shake.
  void draw_frame(Surface& surf) override;
};

// The background of the panorama `bg_name`, else of "default_background";
// nothing when neither exists. With scroll, a panorama of one frame
// scrolls (50 ms a pixel) and one of several plays its frames; without,
// it plays its frames.
std::unique_ptr<PanoramaBackground> create_background(std::string_view bg_name, bool scroll = true);

}  // namespace qv
