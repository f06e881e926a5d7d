#pragma once
// PhaseIn: the timing of one team's phase display. Its banner slides in
// from the right (128 ms), holds in the centre (1000 ms) and slides out to
// the left (240 ms), while two strips of cells wipe in from the top and
// bottom edges and away again; 1368 ms in all, on the frame clock. The HUD
// draws it (hud/phase_banner.h) from what this reports.

#include <cstdint>
#include <optional>
#include <string>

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
  // Milliseconds of the display run so far, at most t_display; none
  // before `begin`.
  std::optional<std::int64_t> progress() const;

  NID name;
  std::optional<std::int64_t> starting_time;
  // The engine image of the banner `begin` picked.
  std::string banner;
};

}  // namespace qv
