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
  tile_over(surf, fade > 0 ? image_mods::make_translucent(image, fade) : image);
}

void TransitionBackground::draw_on_black(Surface& surf) {
  constexpr engine::Color kBlack{0, 0, 0, 255};
  if (width <= 0 || height <= 0 || fade >= 1 || surf.has_per_pixel_alpha()) {
    engine::fill(surf, kBlack);
    draw(surf);
    return;
  }
  // The tiles neither overlap nor leave a gap, so every screen pixel is one
  // picture pixel blended over the black: blending the picture over black
  // once gives the same pixels.
  if (!on_black_ || on_black_fade_ != fade) {
    on_black_ = engine::create_surface({width, height}, false);
    engine::blit(on_black_, fade > 0 ? image_mods::make_translucent(image, fade) : image, {0, 0});
    on_black_fade_ = fade;
  }
  tile_over(surf, on_black_);
}

void TransitionBackground::tile_over(Surface& surf, const Surface& tile) const {
  // Whole pixels once, so neighbouring tiles stay exactly one tile apart.
  const int scroll = static_cast<int>(std::floor(counter));
  for (int x = -scroll; x < WINWIDTH; x += width)
    for (int y = y_movement ? -scroll : 0; y < WINHEIGHT; y += height) engine::blit(surf, tile, {x, y});
}

}  // namespace qv
