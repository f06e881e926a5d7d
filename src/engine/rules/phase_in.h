#pragma once
// PhaseIn: the banner of one team's phase. It slides in from the right
// (128 ms), holds in the centre (1000 ms) and slides out to the left
// (240 ms), while two strips of the "phase_transition" cells wipe in from
// the top and bottom edges and away again; 1368 ms in all, on the frame
// clock.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

class PhaseIn {
 public:
  static constexpr int t_begin = 128;
  static constexpr int t_main = 1000;
  static constexpr int t_end = 240;
  static constexpr int t_display = t_begin + t_main + t_end;

  // Where the banner is `p` ms into the display: its horizontal offset
  // from the centre (positive: right) and its translucence (0 opaque).
  struct BannerPlacement {
    double offset = 0;
    double translucence = 0;
  };
  static BannerPlacement banner_at(std::int64_t p);
  // The wipe `p` ms into the display: strip height in pixels, strip alpha
  // and the step that picks the cells' frames.
  struct Wipe {
    int height = 0;
    int alpha = 0;
    int step = 0;
  };
  static Wipe wipe_at(std::int64_t p);

  explicit PhaseIn(NID name);

  // Starts the display now: plays the team's phase sound, places the
  // player's cursor, and picks the banner ("turnbanner_<team>", or its
  // "_<colour>" variant while the team's combat colour differs from the
  // database's and the engine has that image).
  void begin();
  // Whether the whole display has run.
  bool update() const;
  // Draws the banner and the wipe on the surface; before `begin` leaves it
  // untouched.
  Surface& draw(Surface& surf);

  NID name;
  std::optional<std::int64_t> starting_time;

 private:
  // Fills a work picture with the strip's cells for this step; the first
  // copy takes the first half's frame rule, the second the second's.
  void fill_cells(Surface& work, int step, bool first_half, bool first_copy) const;

  Surface banner_;
  Surface transition_;
  // The two 240 x 64 work pictures, kept between frames.
  Surface top_work_;
  Surface bottom_work_;
};

}  // namespace qv
