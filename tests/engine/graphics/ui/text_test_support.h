#pragma once
// Set-up of the text component tests: the demo and fixture fonts (the
// fixture font is 8 pixels high, letters 5 wide, the space 3), the
// engine's images, and a component driven by a hand-stepped chronometer.

#include <memory>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_fixture.h"
#include "engine/graphics/ui/ui_component.h"
#include "engine/graphics/ui/ui_test_support.h"

namespace qv::ui_framework::test {

class TextComponentTest : public qv::test::FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    sprites().reset();
    sprites().load_sprites(qv::test::source_dir() / "assets" / "sprites");
    sprites().load_images();
  }
  void TearDown() override {
    sprites().reset();
    FontTest::TearDown();
  }

  // Puts the component on the test's clock.
  void drive(UIComponent& c) { c.set_chronometer(clock_.chronometer()); }
  // One frame of 16 ms for a component driven by the clock.
  void frame(UIComponent& c, std::int64_t ms = 16) {
    clock_.step(ms);
    c.update();
  }
  // Frames until the queue empties (at most `limit`); the frames taken.
  int run_queue(UIComponent& c, int limit = 1000) {
    int frames = 0;
    while (c.is_animating() && frames < limit) {
      frame(c);
      ++frames;
    }
    return frames;
  }

  SteppedClock clock_;
};

}  // namespace qv::ui_framework::test
