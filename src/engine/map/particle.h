#pragma once
// Particle: one small sprite of a particle system (weather, tile effects,
// warp flowers). Particles are made ahead of use by their system's pool and
// brought to life by reset; each frame they move, and flag themselves for
// removal when done. Every kind draws from pictures its system read once
// (ParticleArt), so a frame never looks an image up by name.

#include <optional>
#include <vector>

#include "engine/map/current_tilemap.h"
#include "engine/platform/surface.h"
#include "utilities/vec2.h"

namespace qv {

// The pictures of one particle kind: the whole image and, for the kinds
// that cut it, its frames.
struct ParticleArt {
  Surface image;
  std::vector<Surface> frames;
};

// What particles read of the world each frame: the current tilemap's size,
// for the weather that leaves the map.
struct ParticleContext {
  std::optional<TileSize> map;
};

class Particle {
 public:
  explicit Particle(const ParticleArt& art) : art_(&art) {}
  virtual ~Particle() = default;
  Particle(const Particle&) = delete;
  Particle& operator=(const Particle&) = delete;

  // Back to life at `pos` (pixels).
  Particle& reset(Vec2 pos);
  // Warp flowers set off at `speed` along `angle`; other kinds ignore both.
  virtual Particle& reset(Vec2 pos, double speed, double angle) { return reset(pos); }
  virtual void update(const ParticleContext& context) = 0;
  // The picture at (x - offset_x, y - offset_y), whole pixels.
  virtual void draw(Surface& surf, double offset_x, double offset_y) const;

  double x = 0;
  double y = 0;
  bool remove_me_flag = false;

 protected:
  // The kind's own fields set afresh at each reset.
  virtual void on_reset() {}
  virtual const Surface& image() const { return art_->image; }
  const ParticleArt& art() const { return *art_; }

 private:
  const ParticleArt* art_;
};

// Draws `image` at the particle's place, whole pixels cut toward zero.
void draw_particle_image(Surface& surf, const Surface& image, double x, double y, int blend = 0);

}  // namespace qv
