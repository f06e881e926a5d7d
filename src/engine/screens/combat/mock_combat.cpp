#include "engine/screens/combat/mock_combat.h"

#include <algorithm>
#include <cstdlib>

#include "data/resources/resources.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/platform/blend.h"
#include "engine/platform/surface_ops.h"

namespace qv {

namespace {
constexpr engine::Size kScreen{240, 160};
constexpr int kDarkestStep = 4;
constexpr int kStepShade = 24;
}  // namespace

MockCombat::MockCombat() = default;
MockCombat::~MockCombat() = default;

void MockCombat::setup_dark() {
  darken_background = 0;
  target_dark = 0;
  darken_ui_background = 0;
  foreground = Foreground();
  combat_surf = engine::create_surface(kScreen, true);
}

void MockCombat::create_background() { bg = qv::create_background("promotion_background", false); }

void MockCombat::color_ui(Surface& surface) {
  if (darken_ui_background == 0) return;
  darken_ui_background = std::min(darken_ui_background, kDarkestStep);
  const int shade = 255 - kStepShade * std::abs(darken_ui_background);
  engine::fill(surface, {static_cast<std::uint8_t>(shade), static_cast<std::uint8_t>(shade),
                         static_cast<std::uint8_t>(shade), 255},
               std::nullopt, engine::BLEND_RGB_MULT);
  ++darken_ui_background;
}

}  // namespace qv
