/*
 * Runs the life of a system's particles: takes them from a pool, resets them at a random place or
 * a given one, moves them, and returns the flagged ones. An emitter then adds or drains particles
 * by its rate, while a map system refills to a fixed number. Both flag themselves for removal once
 * they make nothing more and their last particle is gone.
 */
#include "engine/map/particle_system.h"

#include <cmath>
#include <random>

#include "utilities/cosmetic_random.h"
#include "engine/map/current_tilemap.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv {
namespace {

constexpr int PREFILL_UPDATES = 300;

int random_between(int low, int high) {
  // uniform_int_distribution requires low <= high, so bounds given the wrong way round are swapped
  // first.
  if (high < low) std::swap(low, high);
  return std::uniform_int_distribution<int>(low, high)(cosmetic_random());
}

}  // namespace

// The rate is turned from seconds to frames, so 6 per second at 60 frames becomes 0.1. art_ is
// declared before the pool and so is built first and destroyed last, which the particles' pointers
// to it depend on.
SimpleParticleSystem::SimpleParticleSystem(NID nid, ParticleKind particle, std::optional<Point> pos, double rate,
                                           CreationBounds bounds, RateMethod rate_method)
    : nid(std::move(nid)),
      pos(pos),
      particle(particle),
      rate(rate / FPS),
      rate_method(rate_method),
      bounds(bounds),
      art_(std::make_unique<const ParticleArt>(load_particle_art(particle))),
      particle_pool_([particle, art = art_.get()] { return make_particle(particle, *art); }) {
  particles_.reserve(particle_pool_.size());
}

// The reference outlasts growth of the vector, which moves only the owning pointers, but not the
// particle's return to the pool.
Particle& SimpleParticleSystem::generate_new_particle() {
  const Vec2 at{double(random_between(bounds.lx, bounds.ux)), double(random_between(bounds.ly, bounds.uy))};
  particles_.push_back(particle_pool_.acquire());
  return particles_.back()->reset(at);
}

Particle& SimpleParticleSystem::add_particle(Vec2 at, double speed, double angle) {
  particles_.push_back(particle_pool_.acquire());
  return particles_.back()->reset(at, speed, angle);
}

void SimpleParticleSystem::update_particles() {
  // Read once, so all particles of this update are tested against the same map size.
  const ParticleContext context{current_tilemap_size()};
  for (const std::unique_ptr<Particle>& p : particles_) p->update(context);
  // Kept in order; the flagged go back to the pool.
  std::size_t kept = 0;
  for (std::unique_ptr<Particle>& p : particles_) {
    if (p->remove_me_flag) {
      particle_pool_.release(std::move(p));
    } else {
      // kept never overtakes the read position. Until the first flagged particle it is the same
      // slot, and unique_ptr's move assignment keeps the object then.
      particles_[kept++] = std::move(p);
    }
  }
  // Cuts off the moved-from null pointers, which the next update would otherwise follow.
  particles_.resize(kept);
}

void SimpleParticleSystem::emit() {
  if (rate_method == RateMethod::RANDOM) {
    double whole = 0;
    // A rate of 2.3 makes two particles and a third with a chance of 0.3.
    const double fraction = std::modf(rate, &whole);
    for (int i = 0; i < static_cast<int>(whole); ++i) generate_new_particle();
    if (std::uniform_real_distribution<double>(0.0, 1.0)(cosmetic_random()) < fraction) generate_new_particle();
    return;
  }
  current_created += rate;
  if (current_created >= 1) {
    generate_new_particle();
    // Subtracting 1 instead of clearing carries the remainder over, so the average rate holds; at
    // 0.1 a particle comes about every tenth update.
    current_created -= 1;
  }
}

// A negative rate drains the oldest particles at that rate, whichever
// method the system was given.
void SimpleParticleSystem::drain() {
  current_created += std::abs(rate);
  if (current_created >= 1 && !particles_.empty()) {
    // New particles are appended and the order is kept, so the front is the oldest.
    particle_pool_.release(std::move(particles_.front()));
    particles_.erase(particles_.begin());
    current_created -= 1;
  }
}

void SimpleParticleSystem::update() {
  // Moving comes before emitting, so a new particle is drawn once at its starting place before it
  // takes a step.
  update_particles();
  if (rate > 0) {
    emit();
  } else if (rate < 0) {
    drain();
  }
  if (rate <= 0 && particles_.empty()) remove_me_flag = true;
}

void SimpleParticleSystem::draw(Surface& surf, double offset_x, double offset_y) const {
  for (const std::unique_ptr<Particle>& p : particles_) p->draw(surf, offset_x, offset_y);
}

void SimpleParticleSystem::prefill() {
  for (int i = 0; i < PREFILL_UPDATES; ++i) update();
}

// Passes rate 0 to the base, because abundance alone governs the count here.
MapParticleSystem::MapParticleSystem(NID nid, ParticleKind particle, int abundance, CreationBounds bounds,
                                     Surface blend, engine::BlendFlag blend_type)
    : SimpleParticleSystem(std::move(nid), particle, std::nullopt, 0, bounds),
      abundance(abundance),
      blend(std::move(blend)),
      blend_type(blend_type) {}

void MapParticleSystem::update() {
  // Moving first frees the places of departed particles, which are refilled before the frame is
  // drawn. If abundance is lowered to 0, the refilling stops and the live ones leave by their own
  // rules.
  update_particles();
  while (static_cast<int>(particles().size()) < abundance) generate_new_particle();
  if (abundance <= 0 && particles().empty()) remove_me_flag = true;
}

void MapParticleSystem::draw(Surface& surf, double offset_x, double offset_y) const {
  // Drawn at the surface's corner without the offsets, so the tint stays put while the camera
  // moves, and before the particles, so it does not colour them.
  if (blend) engine::blit(surf, blend, {0, 0}, std::nullopt, blend_type);
  SimpleParticleSystem::draw(surf, offset_x, offset_y);
}

}  // namespace qv
