#pragma once
// PhaseBanner: draws a team's phase display as the model's PhaseIn times
// it. The banner PhaseIn picked slides across, translucent at both ends;
// two strips of the "phase_transition" cells wipe in from the top and
// bottom edges and away again. The pictures are read once per display and
// the two 240 x 64 work pictures kept between frames; of those only the
// band the wipe shows is made each frame.

#include <cstdint>
#include <optional>

#include "engine/platform/surface.h"

namespace qv {
class PhaseIn;
class PhaseController;
}  // namespace qv

namespace qv::hud {

class PhaseBanner {
 public:
  // Draws the display as far as it has run; before it begins, nothing.
  // Answers `surf`.
  Surface& draw(const PhaseIn& phase, Surface& surf);
  // The controller's current team's display.
  Surface& draw(const PhaseController& phases, Surface& surf);

 private:
  // Fills the band of `rows` rows from `top` of a work picture with the
  // strip's cells for this step; the first copy takes the first half's
  // frame rule, the second the second's.
  void fill_cells(Surface& work, int step, bool first_half, bool first_copy, int top, int rows) const;

  // The display whose pictures are read (its start).
  std::optional<std::int64_t> read_for_;
  Surface banner_;
  Surface transition_;
  Surface top_work_;
  Surface bottom_work_;
};

}  // namespace qv::hud
