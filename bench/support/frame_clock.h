#pragma once
// A hand-stepped engine clock for frame benchmarks: each step is one 16 ms
// frame.

#include <memory>

#include "engine/platform/frame_time.h"

namespace qv::bench {

struct FrameClock {
  std::shared_ptr<engine::ManualTimeSource> source = std::make_shared<engine::ManualTimeSource>(0);
  FrameClock() { engine::set_time_source(source); }
  void step() {
    source->advance(16);
    engine::update_time();
  }
};

}  // namespace qv::bench
