#pragma once
// ReusablePool: particle objects made ahead of use and reused, so a
// running particle system makes no new ones. It starts with 100 and grows
// by 100 whenever it runs dry.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/map/particle.h"

namespace qv {

class ReusablePool {
 public:
  static constexpr std::size_t GROWTH = 100;
  using Maker = std::function<std::unique_ptr<Particle>()>;

  explicit ReusablePool(Maker make_particle);

  // The last free object; 100 more are made first when none is free.
  std::unique_ptr<Particle> acquire();
  void release(std::unique_ptr<Particle> particle);

  // How many objects the pool has made.
  std::size_t size() const { return size_; }
  std::size_t free_count() const { return free_.size(); }

 private:
  void grow();

  Maker make_particle_;
  std::size_t size_ = 0;
  std::vector<std::unique_ptr<Particle>> free_;
};

}  // namespace qv
