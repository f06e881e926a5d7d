/*
 * Lends out particle objects by passing ownership to the caller: acquire takes from the back of
 * the free list and release puts back there, so the one returned last goes out first.
 */
#include "engine/map/reusable_pool.h"

#include <utility>

namespace qv {

ReusablePool::ReusablePool(Maker make_particle) : make_particle_(std::move(make_particle)) { grow(); }

void ReusablePool::grow() {
  size_ += GROWTH;
  // Room for every object made, so a release never reallocates.
  free_.reserve(size_);
  for (std::size_t i = 0; i < GROWTH; ++i) free_.push_back(make_particle_());
}

std::unique_ptr<Particle> ReusablePool::acquire() {
  if (free_.empty()) grow();
  std::unique_ptr<Particle> particle = std::move(free_.back());
  free_.pop_back();
  return particle;
}

void ReusablePool::release(std::unique_ptr<Particle> particle) {
  // A null pointer is dropped, so it never takes up a place in the free list.
  if (particle) free_.push_back(std::move(particle));
}

}  // namespace qv
