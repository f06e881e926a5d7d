/*
 * Starts a particle afresh at a position and draws its picture there, on whole pixels.
 */
#include "engine/map/particle.h"

#include "engine/platform/surface_ops.h"

namespace qv {

Particle& Particle::reset(Vec2 pos) {
  x = pos.x;
  y = pos.y;
  // Without this a reused particle would be dropped again at its next update.
  remove_me_flag = false;
  // Comes last because some kinds copy x and y as their origin here.
  on_reset();
  return *this;
}

void Particle::draw(Surface& surf, double offset_x, double offset_y) const {
  draw_particle_image(surf, image(), x - offset_x, y - offset_y);
}

void draw_particle_image(Surface& surf, const Surface& image, double x, double y, int blend) {
  engine::blit(surf, image, {static_cast<int>(x), static_cast<int>(y)}, std::nullopt, blend);
}

}  // namespace qv
