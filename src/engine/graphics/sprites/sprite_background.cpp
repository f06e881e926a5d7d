#include "engine/graphics/sprites/sprite_background.h"

#include <utility>

#include "engine/graphics/sprites/image_effects.h"
#include "engine/platform/surface_ops.h"

namespace qv {

namespace {
constexpr int kFadeStep = 4;
}

SpriteBackground::SpriteBackground(Surface picture, bool fade_from_nothing)
    : image(std::move(picture)),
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
  if (fade == 0)
    engine::blit_center(surf, image);
  else
    engine::blit_center(surf, image_mods::make_translucent(image, fade / 100.0));
  return false;
}

}  // namespace qv
