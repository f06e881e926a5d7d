#pragma once
// Golden tests of help boxes: the engine's own images, and a box shown for
// three seconds of frames, grown in and typed out, over a blue screen.

#include <string>

#include "engine/graphics/help/help_box.h"
#include "engine/graphics/help/stat_dialog.h"
#include "engine/graphics/widgets/widget_fixture.h"

namespace qv::test {

class HelpGoldenFixture : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    use_engine_sprites();
  }

  Surface shown(HelpBox& box) {
    Surface picture;
    for (int i = 0; i < 190; ++i) {
      next_frame(16);
      picture = engine::create_surface({240, 160}, true);
      engine::fill(picture, {40, 56, 96, 255});
      box.draw(picture, {16, 16});
    }
    return picture;
  }

  // The stat box of a strength figure with three contributions, shown.
  Surface shown_stat_box() {
    StatDialog box("Affects damage dealt by physical attacks.",
                   {{"Base Value", 7}, {"Mercenary", 2}, {"Iron Sword", -1}});
    return shown(box);
  }
};

}  // namespace qv::test
