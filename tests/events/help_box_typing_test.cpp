// Help boxes typing through the event layer's text box, as the running
// game shows them: the stat box and a description box at full size with
// their text typed out.

#include <gtest/gtest.h>

#include "engine/graphics/help/dialog_box.h"
#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/help/stat_dialog.h"
#include "engine/graphics/widgets/widget_fixture.h"
#include "events/dialog/dialog.h"
#include "harness/golden_image.h"

namespace qv {
namespace {

class HelpBoxTypingTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    use_engine_sprites();
    install_dialog_maker();
  }
  void TearDown() override {
    set_dialog_maker(nullptr);
    WidgetTest::TearDown();
  }
  // Three seconds of frames: grown in and typed out.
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
};

TEST_F(HelpBoxTypingTest, StatBoxGolden) {
  StatDialog box("Affects damage dealt by physical attacks.",
                 {{"Base Value", 7}, {"Mercenary", 2}, {"Iron Sword", -1}});
  EXPECT_GOLDEN(shown(box), "help_stat_dialog_typed");
}

TEST_F(HelpBoxTypingTest, DescriptionWithNameGolden) {
  HelpDialog box("A plain iron blade, kept sharp by the village smith.{br}Worn but trusted.", "Iron Sword");
  EXPECT_GOLDEN(shown(box), "help_dialog_typed");
}

}  // namespace
}  // namespace qv
