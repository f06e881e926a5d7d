#pragma once
// Helpers of the UI toolkit tests: a chronometer stepped by hand, small
// component makers and a root driven frame by frame.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/ui/ui_component.h"

namespace qv::ui_framework::test {

// A time source the test moves: `step()` adds one frame of 16 ms.
class SteppedClock {
 public:
  Chronometer chronometer() {
    return [this] { return now_; };
  }
  void step(std::int64_t ms = 16) { now_ += ms; }
  std::int64_t now() const { return now_; }

 private:
  std::int64_t now_ = 0;
};

// A child of the given pixel size, made under no parent.
inline std::shared_ptr<UIComponent> sized(const std::string& name, int width, int height) {
  auto component = std::make_shared<UIComponent>(name);
  component->set_size(width, height);
  return component;
}

// A 100 x 100 root driven by a clock stepped 16 ms before every update.
struct Stage {
  SteppedClock clock;
  std::shared_ptr<UIComponent> root = sized("root", 100, 100);
  Stage() { root->set_chronometer(clock.chronometer()); }
  void frame() {
    clock.step();
    root->update();
  }
};

}  // namespace qv::ui_framework::test
