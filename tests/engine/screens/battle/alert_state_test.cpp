// The alert screen: the newest queued banner shows first, buttons do
// nothing in its first 300 ms, and without a button it closes itself once
// 3000 ms have passed.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/screens/battle/alert_state.h"
#include "engine/screens/screen_fixture.h"
#include "engine/screens/screen_registration.h"

namespace qv::test {
namespace {

class AlertStateTest : public ScreenTest {
 protected:
  void SetUp() override {
    // The two sounds are added before the base set-up runs, and their names are the ones custom()
    // gives its banners.
    rig.resources->add_sfx("Older");
    rig.resources->add_sfx("Newer");
    ScreenTest::SetUp();
    register_screen<AlertState>(g.state().all_states(), "AlertState", g);
  }
  void TearDown() override {
    // Clearing the stack takes effect when the pending changes are processed, so both calls come
    // before the base tears down what the screens use.
    g.state().clear();
    g.state().process_temp_state();
    ScreenTest::TearDown();
  }
  // Uses one word for both text and sound, so the sounds played tell which banner was shown.
  static Value custom(const std::string& sound) {
    return Value::make_record("Custom", Value::dict({{"text", Value(sound)}, {"sound", Value(sound)}}));
  }
  // `ms` later, one update of the stack with the button.
  void step(std::int64_t ms, const std::string& button = "") {
    frame(ms);
    g.state().update(button, surface);
  }
  std::size_t alerts_left() const { return g.alerts.items().size(); }

  Surface surface = engine::create_surface({240, 160});
};

TEST_F(AlertStateTest, TheNewestShowsFirstButtonsWaitOut300MsAndTheLastClosesItselfAfter3000Ms) {
  g.alerts = Value::list({custom("Older"), custom("Newer")});
  // One alert state is pushed for each banner, since closing a banner removes one state: after the
  // first closes, one "alert" is left.
  g.state().change("alert");
  g.state().change("alert");
  g.state().process_temp_state();

  step(0);
  EXPECT_EQ(plays(), std::vector<std::string>{"Newer"}) << "the one appended last shows first";
  // The limit is exclusive: SELECT at 300 ms is ignored, and BACK at 301 ms closes the banner.
  step(300, "SELECT");
  EXPECT_EQ(alerts_left(), 2u) << "at 300 ms a button is still ignored";
  step(1, "BACK");
  EXPECT_EQ(alerts_left(), 1u) << "past 300 ms any button closes it";
  EXPECT_EQ(g.alerts.items().back(), custom("Older")) << "the newest went";
  EXPECT_EQ(g.state().state_names(), std::vector<std::string>{"alert"});

  // This update starts the second banner, whose time counts from here: at 3000 ms it still shows,
  // and at 3001 ms it closes.
  step(16);
  EXPECT_EQ(plays(), (std::vector<std::string>{"Newer", "Older"}));
  step(3000);
  EXPECT_EQ(alerts_left(), 1u) << "3000 ms after it started it still shows";
  step(1);
  EXPECT_EQ(alerts_left(), 0u);
  EXPECT_TRUE(g.state().state_names().empty());
}

}  // namespace
}  // namespace qv::test
