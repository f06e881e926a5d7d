/*
 * Draws the display that opens a phase: a banner about the middle of the screen and a wipe of
 * animated cells along the top and bottom edges. PhaseIn answers where things stand at the given
 * moment, and this code turns that into pixels. Pictures are looked up once per display, and two
 * work surfaces are reused from frame to frame.
 */
#include "engine/hud/phase_banner.h"

#include <algorithm>

#include "engine/core/engine_images.h"
#include "engine/platform/engine.h"
#include "engine/rules/phase_controller.h"
#include "engine/rules/phase_in.h"

namespace qv::hud {
namespace {

constexpr int kHalf = PhaseIn::t_display / 2;  // 684 ms
constexpr int kWorkWidth = 240;
constexpr int kWorkHeight = 64;  // half the screen height less 16
constexpr int kCell = 16;

}  // namespace

void PhaseBanner::fill_cells(Surface& work, int step, bool first_half, bool first_copy, int top, int rows) const {
  // The work surface still holds the last frame's faded cells, so the band is emptied first, even
  // when there is no transition picture to fill it.
  engine::fill(work, engine::Color{0, 0, 0, 0}, engine::Rect{0, top, kWorkWidth, rows});
  if (!transition_) return;
  const int shift = first_copy ? 4 : 1;
  for (int j = 0; j < kWorkHeight / kCell; ++j) {
    // Only the part of the cell's row that the band shows.
    const int from = std::max(kCell * j, top);
    const int to = std::min(kCell * (j + 1), top + rows);
    if (from >= to) continue;
    for (int i = 0; i < kWorkWidth / kCell; ++i) {
      // Cells two columns further right are one frame behind, and odd rows are staggered. In the
      // first half the frame falls from 8 to 0 as k goes from 8 to 16; in the second it follows k
      // from 0 to 8. The top copy's first cell at step 12 has k = 18 - 4 = 14: frame 2 in the
      // first half, 8 in the second.
      const int k = static_cast<int>(1.5 * step - (i - (j % 2)) / 2.0 + j / 2.0 - shift);
      int frame;
      if (first_half)
        frame = k <= 8 ? 8 : (k < 16 ? 16 - k : 0);
      else
        frame = std::clamp(k, 0, 8);
      engine::blit(work, transition_, {kCell * i, from}, engine::Rect{kCell * frame, from - kCell * j, kCell, to - from});
    }
  }
}

Surface& PhaseBanner::draw(const PhaseIn& phase, Surface& surf) {
  const std::optional<std::int64_t> progress = phase.progress();
  if (!progress) return surf;
  const std::int64_t p = *progress;
  // A new starting time marks a new display, and only then are the pictures fetched again.
  if (read_for_ != phase.starting_time) {
    read_for_ = phase.starting_time;
    banner_ = engine_images().get(phase.banner);
    transition_ = engine_images().get("phase_transition");
  }

  if (banner_) {
    const PhaseIn::BannerPlacement placement = PhaseIn::banner_at(p);
    // Fully opaque (the long middle of the display) the banner is shown as
    // it is: a translucent copy at no translucency has the same pixels.
    const Surface shown =
        placement.translucence == 0 ? banner_ : engine_images().make_translucent(banner_, placement.translucence);
    const int x = static_cast<int>(placement.offset) + 120 - banner_.get_width() / 2;
    const int y = 80 - banner_.get_height() / 2;
    engine::blit(surf, shown, {x, y});
  }

  const PhaseIn::Wipe wipe = PhaseIn::wipe_at(p);
  if (wipe.height <= 0) return surf;
  if (!top_work_) top_work_ = engine::create_surface({kWorkWidth, kWorkHeight}, true);
  if (!bottom_work_) bottom_work_ = engine::create_surface({kWorkWidth, kWorkHeight}, true);
  // Of each work picture only the band that shows is made: the top one's
  // first rows, the bottom one's last.
  const int rows = std::min(wipe.height, kWorkHeight);
  const engine::Rect top_band{0, 0, kWorkWidth, rows};
  const engine::Rect bottom_band{0, kWorkHeight - rows, kWorkWidth, rows};
  const bool first_half = p < kHalf;
  fill_cells(top_work_, wipe.step, first_half, true, top_band.y, rows);
  fill_cells(bottom_work_, wipe.step, first_half, false, bottom_band.y, rows);
  // White leaves the colours as they are under the multiplication, so only the opacity of the
  // cells is scaled.
  const engine::Color fade{255, 255, 255, static_cast<std::uint8_t>(std::clamp(wipe.alpha, 0, 255))};
  engine::fill(top_work_, fade, top_band, engine::BLEND_RGBA_MULT);
  engine::fill(bottom_work_, fade, bottom_band, engine::BLEND_RGBA_MULT);
  engine::blit(surf, top_work_, {0, 0}, top_band);
  // The last rows of the work surface meet the bottom of the screen: 20 rows go to y 140.
  engine::blit(surf, bottom_work_, {0, 160 - rows}, bottom_band);
  return surf;
}

Surface& PhaseBanner::draw(const PhaseController& phases, Surface& surf) {
  // An index outside the list, such as a negative one, draws nothing.
  if (phases.current < 0 || phases.current >= static_cast<int>(phases.phase_in.size())) return surf;
  return draw(phases.phase_in[static_cast<std::size_t>(phases.current)], surf);
}

}  // namespace qv::hud
