// The demo's Chapter 1 opening as start-up wires it: the road the player
// picks and the squad name typed on the keyboard reach the line that
// follows, the opening goes on through the base to the preparation menu,
// and the base's market sells the wares the opening lists.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/core/input_manager.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/platform/raw_event.h"
#include "engine/platform/surface_ops.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/menus/convoy_menus.h"
#include "engine/objects/item_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/base/base_main_state.h"
#include "engine/screens/manage/prep_market_state.h"
#include "events/event_manager.h"
#include "harness/base_fixture.h"
#include "harness/wired_prologue.h"

namespace qv {
namespace {

class ChapterOneOpeningTest : public test::WiredPrologue {
 protected:
  void SetUp() override {
    WiredPrologue::SetUp();
    restart();
  }
  void restart() {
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
  // bridge") or the first ("Take the ford"), and the squad named "AA" on
  // the keyboard.
  void play_to_base(bool bridge = true) {
    ASSERT_TRUE(events().trigger(EventTrigger{.nid = "level_start"}));
    ASSERT_TRUE(read_until("player_choice"));
    if (bridge) hold_down();
    frame("SELECT");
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
  // The base's market, opened for the first unit of its chooser; null if
  // it never opens.
  PrepMarketState* open_market() {
    if (!choose_in_base("Market") || !wait_for("base_market_select")) return nullptr;
    for (int i = 0; i < 60; ++i) frame();  // faded in
    frame("SELECT");
    const auto open = [&] { return g.state().current() == "prep_market" && g.state().current_state()->processed; };
    for (int i = 0; i < 200 && !open(); ++i) frame();
    return open() ? dynamic_cast<PrepMarketState*>(g.state().current_state()) : nullptr;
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
  PrepMarketState* market = open_market();
  ASSERT_TRUE(market);
  std::vector<std::string> wares;
  for (const auto& ware : market->buy_menu()->options) wares.push_back(ware->nid);
  EXPECT_EQ(wares, (std::vector<std::string>{"Javelin", "Iron Lance", "Steel Sword", "Iron Bow"}));
  EXPECT_TRUE(market->buy_menu()->show_stock);
}

// The opening funds the base, opens the turnwheel with three uses for the
// chapter, and the road chosen shows on the map: the ford opens a crossing
// south of the bridge, the bridge road meets its Imperial guard.
TEST_F(ChapterOneOpeningTest, TheOpeningFundsTheBaseOpensTheTurnwheelAndTheRoadShowsOnTheMap) {
  struct Case {
    bool bridge;
    std::string crossing;  // the terrain south of the bridge, at (12, 11)
    bool guard;            // the Veteran 306 on the bridge's east end
  };
  for (const Case& c : {Case{true, "River", true}, Case{false, "Ford", false}}) {
    SCOPED_TRACE(c.bridge ? "the bridge" : "the ford");
    restart();
    ASSERT_NO_FATAL_FAILURE(play_to_base(c.bridge));
    EXPECT_EQ(g.game_vars.get("route"), Value(c.bridge ? "Bridge" : "Ford"));
    EXPECT_EQ(g.get_money(), 1000);
    EXPECT_TRUE(db().constants.value("turnwheel").truthy());
    EXPECT_TRUE(g.game_vars.get("_turnwheel").truthy());
    EXPECT_EQ(g.game_vars.get("_max_turnwheel_uses"), Value(3));
    EXPECT_EQ(g.game_vars.get("_current_turnwheel_uses"), Value(3));
    EXPECT_EQ(g.tilemap()->get_terrain({12, 11}), c.crossing);
    const auto guard = g.get_unit("306");
    EXPECT_EQ(guard && (guard->position == Point{13, 7}), c.guard);
  }
}

// Goods on sale belong to no one; a purchase the funds cannot pay for, or
// of goods sold out, is refused with a banner saying why.
TEST_F(ChapterOneOpeningTest, TheMarketSaysWhyAPurchaseIsRefused) {
  ASSERT_NO_FATAL_FAILURE(play_to_base());
  PrepMarketState* market = open_market();
  ASSERT_TRUE(market);
  for (const auto& ware : market->buy_menu()->options) EXPECT_FALSE(ware->owner_nid) << ware->nid;
  frame("SELECT");  // "Buy"
  ASSERT_TRUE(market->buy_menu()->get_current());
  const int money = g.get_money();

  g.set_money(0);
  frame("SELECT");
  EXPECT_EQ(g.state().current(), "alert");
  EXPECT_EQ(g.get_money(), 0);
  EXPECT_NE(g.alerts.repr().find("Not enough money!"), std::string::npos) << g.alerts.repr();
  for (int i = 0; i < 400 && g.state().current() != "prep_market"; ++i) frame(i % 20 == 19 ? "SELECT" : "");
  ASSERT_EQ(g.state().current(), "prep_market");

  g.set_money(money);
  const std::string nid = market->buy_menu()->get_current()->nid;
  g.market_items.set(nid, 0);
  market->buy_menu()->update_options();
  frame("SELECT");
  EXPECT_EQ(g.state().current(), "alert");
  EXPECT_EQ(g.get_money(), money) << "sold out: nothing paid";
}

// The purple team is the hills' raiders, a third army that fights the
// Empire's red soldiers as well as the player, and its phase has a banner
// of its own.
TEST_F(ChapterOneOpeningTest, TheHillRaidersAreAThirdArmyWithABannerOfTheirOwn) {
  EXPECT_FALSE(db().teams.is_allied("enemy", "enemy2"));
  bool raider = false;
  for (const auto& unit : g.get_all_units()) {
    if (unit->team == "enemy2") {
      raider = true;
      EXPECT_EQ(unit->faction, std::optional<NID>("Bandits")) << unit->nid;
    } else if (unit->team == "enemy") {
      EXPECT_EQ(unit->faction, std::optional<NID>("Empire")) << unit->nid;
    }
  }
  EXPECT_TRUE(raider);
  const Surface red = sprites().get("turnbanner_enemy"), purple = sprites().get("turnbanner_enemy2");
  ASSERT_TRUE(red && purple);
  int same_text = 0, text = 0;
  // The title's ink: the two titles must differ.
  const engine::Color white{248, 248, 248, 255};
  for (int y = 0; y < red.get_height(); ++y)
    for (int x = 0; x < red.get_width(); ++x)
      if (red.get_at(x, y) == white) {
        ++text;
        same_text += purple.get_at(x, y) == white;
      }
  EXPECT_GT(text, 0);
  EXPECT_LT(same_text, text);
}

}  // namespace
}  // namespace qv
