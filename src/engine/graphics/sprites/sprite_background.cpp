#include "engine/graphics/sprites/sprite_background.h"

#include <optional>
#include <utility>

#include "engine/platform/surface_ops.h"

namespace qv {

namespace {
constexpr int kFadeStep = 4;
}

// A copy of its own: the fade is the copy's whole-surface alpha, which must
// reach no other user of the picture.
SpriteBackground::SpriteBackground(Surface picture, bool fade_from_nothing)
    : image(picture ? engine::copy_surface(picture) : std::move(picture)),
      fade(fade_from_nothing ? 100 : 0),
      state(fade_from_nothing ? State::in : State::normal) {}

bool SpriteBackground::draw(Surface& surf) {
  switch (state) {
    case State::in:
      fade -= kFadeStep;
      if (fade <= 0) {
        fade = 0;
        state = State::normal;
      }
      break;
    case State::out:
      fade += kFadeStep;
      if (fade >= 100) {
        fade = 100;
        return true;
      }
      break;
    case State::normal:
      break;
  }
  // Alpha 255 - (255 t cut) for a fade t, drawn without a faded copy.
  const int alpha = 255 - (255 * fade) / 100;
  engine::set_alpha(image, fade == 0 ? std::nullopt : std::optional<int>(alpha));
  engine::blit_center(surf, image);
  return false;
}

}  // namespace qv
