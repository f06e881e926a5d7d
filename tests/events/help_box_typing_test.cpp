// Help boxes typing through the event layer's text box, as the running
// game shows them: the stat box and a description box at full size with
// their text typed out.

#include <gtest/gtest.h>

#include "engine/game/game_state.h"
#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/help/help_golden_fixture.h"
#include "events/dialog/dialog.h"
#include "harness/golden_image.h"

namespace qv {
namespace {

class HelpBoxTypingTest : public test::HelpGoldenFixture {
 protected:
  void SetUp() override {
    HelpGoldenFixture::SetUp();
    install_dialog_maker(game().services());
  }
};

TEST_F(HelpBoxTypingTest, StatBoxGolden) { EXPECT_GOLDEN(shown_stat_box(), "help_stat_dialog_typed"); }

TEST_F(HelpBoxTypingTest, DescriptionWithNameGolden) {
  HelpDialog box("A plain iron blade, kept sharp by the village smith.{br}Worn but trusted.", "Iron Sword");
  EXPECT_GOLDEN(shown(box), "help_dialog_typed");
}

}  // namespace
}  // namespace qv
