// The option menu's "Turnwheel" row: when it is offered and where choosing
// it leads.

#include "engine/screens/turnwheel/turnwheel_option.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/board/board_fixture.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "utilities/value.h"

namespace qv::test {
namespace {

// Checks the two decisions behind the menu row: turnwheel_offered says whether it is shown, and
// choose_turnwheel whether picking it opens the wheel or only raises a banner. Both depend on game
// variables and settings, so each case writes those before it asks. Debug is zeroed before each
// test because a debug value of 1 lets the wheel open with no uses left.
class TurnwheelOptionTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    settings().set(setting::debug, 0);
  }
};

TEST_F(TurnwheelOptionTest, OfferedWhileEnabledOutsideFreeRoam) {
  ASSERT_TRUE(db().constants.is_on("turnwheel")) << "the demo turns the turnwheel on";
  struct Case {
    Value enabled;
    bool roam;
    bool offered;
  };
  for (const Case& c : {Case{Value(true), false, true}, Case{Value(1), false, true}, Case{Value(false), false, false},
                        Case{Value(), false, false}, Case{Value(true), true, false}}) {
    SCOPED_TRACE(c.enabled.repr() + (c.roam ? " roaming" : ""));
    if (c.enabled.is_none()) g.game_vars.pop("_turnwheel", Value());
    else g.game_vars.set("_turnwheel", c.enabled);
    g.set_roam(c.roam);
    EXPECT_EQ(turnwheel_offered(g), c.offered);
  }
  g.game_vars.set("_turnwheel", Value(true));
  g.set_roam(false);
  // The variable is on and roaming is off at this point, so only the constant can turn the answer
  // to false.
  db().constants.restore(Value::list({Value::list({Value("turnwheel"), Value(false)})}));
  EXPECT_FALSE(turnwheel_offered(g));
}

TEST_F(TurnwheelOptionTest, ChoosingOpensTheWheelWhileUsesRemain) {
  struct Case {
    std::optional<int> uses;  // nothing: absent
    int debug;
    bool opens;
  };
  // An absent count and -1 both open the wheel with debug off. Only 0 blocks it, and debug lifts
  // that.
  for (const Case& c : {Case{std::nullopt, 0, true}, Case{2, 0, true}, Case{-1, 0, true}, Case{0, 0, false},
                        Case{0, 1, true}}) {
    SCOPED_TRACE(c.uses ? std::to_string(*c.uses) : "absent");
    // Keeps one case's banner out of the next: the last case expects no alert right after a case
    // that raised one.
    g.clear();
    settings().set(setting::debug, c.debug);
    if (c.uses) g.game_vars.set("_current_turnwheel_uses", Value(*c.uses));
    EXPECT_EQ(choose_turnwheel(g), c.opens);
    g.state().process_temp_state();
    EXPECT_EQ(g.state().current(), c.opens ? "turnwheel" : "alert");
    if (c.opens) {
      EXPECT_EQ(g.alerts.size(), 0u);
    } else {
      ASSERT_EQ(g.alerts.size(), 1u);
      const Record& banner = g.alerts.items().back().as_record();
      EXPECT_EQ(banner.type, "Custom");
      EXPECT_EQ(banner.payload->get("text"), Value("Turnwheel_empty"));
    }
  }
}

}  // namespace
}  // namespace qv::test
