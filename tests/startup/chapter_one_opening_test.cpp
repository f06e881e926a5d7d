// The demo's Chapter 1 opening as start-up wires it: the road the player
// picks and the squad name typed on the keyboard reach the line that
// follows, the opening goes on through the base to the preparation menu,
// and the base's market sells the wares the opening lists.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/input_manager.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/platform/raw_event.h"
#include "engine/platform/surface_ops.h"
#include "engine/menus/convoy_menus.h"
#include "engine/screens/base/base_main_state.h"
#include "engine/screens/manage/prep_market_state.h"
#include "events/event_manager.h"
#include "startup/base_fixture.h"
#include "startup/wired_prologue.h"

namespace qv {
namespace {

class ChapterOneOpeningTest : public test::WiredPrologue {
 protected:
  void SetUp() override {
    WiredPrologue::SetUp();
    g.clear();
    g.build_new();
    g.start_level("1");
    g.load_states({"free"});
    frame();
  }
  void frame(const std::string& button = {}) {
    EventFixture::frame(16);
    StateMachine::UpdateResult result = g.state().update(button, surface);
    for (int i = 0; result.repeat && i < 50; ++i) result = g.state().update({}, surface);
  }
  // A frame with the down arrow held, as the keyboard sends it.
  void hold_down() {
    get_input_manager().process_input({engine::RawEvent::key_down(SDLK_DOWN)});
    frame();
    get_input_manager().process_input({engine::RawEvent::key_up(SDLK_DOWN)});
  }
  // Frames, SELECT every 20th, until `screen` is on top; false if it never is.
  bool read_until(const std::string& screen, int limit = 3000) {
    for (int i = 1; i <= limit && g.state().current() != screen; ++i) frame(i % 20 == 0 ? "SELECT" : "");
    return g.state().current() == screen;
  }
  // Frames with no button until `screen` is on top.
  bool wait_for(const std::string& screen, int limit = 200) {
    for (int i = 0; i < limit && g.state().current() != screen; ++i) frame();
    return g.state().current() == screen;
  }

  // Plays the opening up to its base: the second road ("Cross the
  // bridge"), and the squad named "AA" on the keyboard.
  void play_to_base() {
    ASSERT_TRUE(events().trigger(EventTrigger{.nid = "level_start"}));
    ASSERT_TRUE(read_until("player_choice"));
    hold_down();
    frame("SELECT");  // "Cross the bridge"
    ASSERT_TRUE(wait_for("text_entry"));
    frame("SELECT");  // the key under the cursor: "A"
    frame("SELECT");
    frame("START");
    ASSERT_TRUE(wait_for("text_confirm"));
    frame("SELECT");  // "Yes"
    ASSERT_TRUE(read_until("base_main")) << g.state().current().value_or("none");
  }
  // Once the base has faded in, its cursor is moved onto the entry and
  // SELECT chooses it; false if there is no such entry.
  bool choose_in_base(const std::string& entry) {
    const auto ready = [&] { return g.state().current() == "base_main" && g.state().current_state()->processed; };
    for (int i = 0; i < 200 && !ready(); ++i) frame();
    auto* base = dynamic_cast<BaseMainState*>(g.state().current_state());
    if (!base) return false;
    const std::vector<std::string> rows = test::entries(*base->menu());
    const auto at = std::ranges::find(rows, entry) - rows.begin();
    for (int i = 0; i < 20 && base->menu()->get_current_index() != at; ++i) hold_down();
    if (base->menu()->get_current_index() != at) return false;
    frame("SELECT");
    return true;
  }
  // "Continue" hands back to the opening.
  bool leave_base() { return choose_in_base("Continue"); }

  Surface surface = engine::create_surface({240, 160});
};

TEST_F(ChapterOneOpeningTest, TheChosenRoadAndTheTypedSquadNameReachTheNextLine) {
  ASSERT_NO_FATAL_FAILURE(play_to_base());
  EXPECT_EQ(g.game_vars.get("route"), Value("Bridge"));
  EXPECT_EQ(g.game_vars.get("squad"), Value("AA"));
  ASSERT_TRUE(leave_base());
  ASSERT_TRUE(wait_for("prep_main")) << g.state().current().value_or("none");
  const std::string backlog = g.dialog_log->save().repr();
  EXPECT_NE(backlog.find("AA, with me. We take the Bridge."), std::string::npos) << backlog;
}

TEST_F(ChapterOneOpeningTest, TheBaseOpensItsMarketOnTheChaptersWares) {
  ASSERT_NO_FATAL_FAILURE(play_to_base());
  ASSERT_TRUE(choose_in_base("Market"));
  ASSERT_TRUE(wait_for("base_market_select")) << g.state().current().value_or("none");
  for (int i = 0; i < 60; ++i) frame();  // faded in
  frame("SELECT");
  const auto open = [&] { return g.state().current() == "prep_market" && g.state().current_state()->processed; };
  for (int i = 0; i < 200 && !open(); ++i) frame();
  ASSERT_TRUE(open()) << g.state().current().value_or("none");
  auto* market = dynamic_cast<PrepMarketState*>(g.state().current_state());
  ASSERT_TRUE(market);
  std::vector<std::string> wares;
  for (const auto& ware : market->buy_menu()->options) wares.push_back(ware->nid);
  EXPECT_EQ(wares, (std::vector<std::string>{"Javelin", "Iron Lance", "Steel Sword", "Iron Bow"}));
  EXPECT_TRUE(market->buy_menu()->show_stock);
}

}  // namespace
}  // namespace qv
