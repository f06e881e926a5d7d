#pragma once
// Particle systems. An emitter (SimpleParticleSystem) makes particles at a
// rate per second inside its creation bounds: the tile effects and the warp
// flower bursts. A map system (MapParticleSystem) keeps a fixed number of
// particles alive over the map, optionally over a full-screen tint: the
// weather. Dead particles go back to the system's pool.

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/map/particle_kinds.h"
#include "engine/map/reusable_pool.h"
#include "engine/platform/blend.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

enum class RateMethod { CONSTANT = 0, RANDOM = 1 };

// Where new particles start, whole pixels, both ends included.
struct CreationBounds {
  int lx = 0;
  int ux = 0;
  int ly = 0;
  int uy = 0;
};

// A system as a tilemap's save keeps it: its name and tile position.
struct SavedParticleSystem {
  NID nid;
  std::optional<Point> pos;
  friend bool operator==(const SavedParticleSystem&, const SavedParticleSystem&) = default;
};

class SimpleParticleSystem {
 public:
  // `rate` is per second; the system makes rate / 60 a frame.
  SimpleParticleSystem(NID nid, ParticleKind particle, std::optional<Point> pos, double rate,
                       CreationBounds bounds, RateMethod rate_method = RateMethod::CONSTANT);
  virtual ~SimpleParticleSystem() = default;
  SimpleParticleSystem(const SimpleParticleSystem&) = delete;
  SimpleParticleSystem& operator=(const SimpleParticleSystem&) = delete;

  virtual void update();
  // Particles at their map pixel minus the offsets (the camera's pixels).
  virtual void draw(Surface& surf, double offset_x = 0, double offset_y = 0) const;
  // 300 updates at once: a new system looks as if it had run 5 seconds.
  void prefill();
  SavedParticleSystem save() const { return {nid, pos}; }

  // A particle at a random whole pixel of the bounds, appended.
  Particle& generate_new_particle();
  // A particle set going from `at` (pixels) by hand: the warp flowers.
  Particle& add_particle(Vec2 at, double speed, double angle);

  const std::vector<std::unique_ptr<Particle>>& particles() const { return particles_; }
  const ReusablePool& particle_pool() const { return particle_pool_; }

  NID nid;
  std::optional<Point> pos;
  ParticleKind particle;
  double rate = 0;  // per frame
  double current_created = 0;
  RateMethod rate_method = RateMethod::CONSTANT;
  CreationBounds bounds;
  bool remove_me_flag = false;

 protected:
  // Moves every particle, then returns the flagged ones to the pool.
  void update_particles();

 private:
  void emit();
  void drain();

  // Held apart so its address stays put for the particles that draw it.
  std::unique_ptr<const ParticleArt> art_;
  ReusablePool particle_pool_;
  std::vector<std::unique_ptr<Particle>> particles_;
};

class MapParticleSystem final : public SimpleParticleSystem {
 public:
  // `abundance` particles stay alive; `blend` (may be empty) is drawn over
  // the whole frame first with `blend_type`.
  MapParticleSystem(NID nid, ParticleKind particle, int abundance, CreationBounds bounds, Surface blend = {},
                    engine::BlendFlag blend_type = engine::BLEND_RGB_ADD);

  void update() override;
  void draw(Surface& surf, double offset_x = 0, double offset_y = 0) const override;

  int abundance = 0;
  Surface blend;
  engine::BlendFlag blend_type = engine::BLEND_RGB_ADD;
};

}  // namespace qv
