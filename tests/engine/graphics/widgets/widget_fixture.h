#pragma once
// Set-up of the widget and help box tests: the drawing fixture, the demo
// and fixture fonts, and engine images that tests replace by solid-colour
// stand-ins so that positions and counts read straight off the pixels.

#include <string>

#include "engine/graphics/graphics_fixture.h"
#include "engine/graphics/text/font_fixture.h"
#include "engine/platform/surface_ops.h"

namespace qv::test {

class WidgetTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    if (!fonts().contains("fixture") || !resources().fonts.contains("fixture")) load_test_fonts();
    at(10000);
  }

  // Registers the picture as the engine image `name` (loaded at once).
  void add_sprite(const std::string& name, const Surface& picture) {
    write_png("sprites/" + name + ".png", picture);
    sprites().load_sprites(scratch.path() / "sprites");
    sprites().load_images();
  }

  // The smallest rectangle holding every pixel that is not transparent;
  // w = 0 when there is none.
  static engine::Rect drawn_box(const Surface& s) {
    int x0 = s.get_width(), y0 = s.get_height(), x1 = -1, y1 = -1;
    for (int y = 0; y < s.get_height(); ++y)
      for (int x = 0; x < s.get_width(); ++x)
        if (s.get_at(x, y).a != 0) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }

  static Surface canvas(int w = 240, int h = 160) { return engine::create_surface({w, h}, true); }
};

}  // namespace qv::test
