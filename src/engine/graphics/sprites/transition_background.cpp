#include "engine/graphics/sprites/transition_background.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/graphics/sprites/image_effects.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv {

TransitionBackground::TransitionBackground(Surface picture, bool fade_in)
    : image(std::move(picture)),
      width(image.get_width()),
      height(image.get_height()),
      last_update(engine::get_time()),
      fade(fade_in ? 1 : 0),
      state(fade_in ? State::in : State::normal) {}

bool TransitionBackground::update() {
  const std::int64_t now = engine::get_time();
  if (width > 0) counter = std::fmod(counter + static_cast<double>(now - last_update) / speed, width);
  last_update = now;
  if (state == State::in) {
    if (!fade_update) fade_update = now;
    fade = 1 - std::clamp(static_cast<double>(now - *fade_update) / fade_speed, 0.0, 1.0);
    if (fade <= 0) state = State::normal;
  }
  return state == State::normal;
}

void TransitionBackground::draw(Surface& surf) {
  if (width <= 0 || height <= 0 || fade >= 1) return;
  const Surface tile = fade > 0 ? image_mods::make_translucent(image, fade) : image;
  // Whole pixels once, so neighbouring tiles stay exactly one tile apart.
  const int scroll = static_cast<int>(std::floor(counter));
  for (int x = -scroll; x < WINWIDTH; x += width)
    for (int y = y_movement ? -scroll : 0; y < WINHEIGHT; y += height) engine::blit(surf, tile, {x, y});
}

}  // namespace qv
