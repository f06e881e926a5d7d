// A whole player turn of the demo's Prologue, headless, as a player gives
// it: Alden visits the Village (its event read through) and waits, Brisa
// trades her Javelin for his Vulnerary and waits, the phase ends by itself,
// the computer phases pass and turn 2 begins; the turnwheel then takes the
// turn back as far as it goes and replays it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/actions/action_log.h"
#include "engine/game/game_state.h"
#include "engine/game/save_writer.h"
#include "engine/menus/trade_menu.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/region_object.h"
#include "engine/screens/battle/trade_state.h"
#include "harness/turn_change_saves.h"
#include "harness/command_fixture.h"

namespace qv {
namespace {

// The loading screen's song worker needs the real sound controller.
class PrologueTurnTest : public test::CommandTest {
 protected:
  PrologueTurnTest() { real_sound = true; }

  bool event_on_top() const { return g.state().current() == "event" || g.state().current() == "alert"; }
  // Frames until the free cursor is the top alone, reading any event's
  // lines as they come.
  void play_until_free(int limit = 6000) {
    for (int i = 0; i < limit && g.state().state_names() != Stack{"free"}; ++i)
      frame(event_on_top() && i % 20 == 0 ? "SELECT" : "");
  }
  // Frames while an event or an alert is the top, pressing on through it.
  void read_through() {
    for (int i = 0; i < 3000 && event_on_top(); ++i) frame(i % 20 == 0 ? "SELECT" : "");
  }
  MenuState& top_menu() { return static_cast<MenuState&>(*g.state().current_state()); }
  std::vector<std::string> item_nids(const std::string& nid) {
    std::vector<std::string> nids;
    for (const auto& item : unit(nid)->items) nids.push_back(item->nid);
    return nids;
  }
  bool has_village() const {
    const auto& regions = g.level()->regions;
    return std::any_of(regions.begin(), regions.end(), [](const auto& r) { return r->nid == "Village"; });
  }
  // Where each unit stands and its HP.
  using Standing = std::vector<std::tuple<std::string, std::optional<Point>, int>>;
  Standing standing(bool computer_only) {
    Standing seen;
    for (const auto& u : g.get_all_units())
      if (!computer_only || u->team != "player") seen.emplace_back(u->nid, u->position, u->get_hp());
    return seen;
  }
};

TEST_F(PrologueTurnTest, TheFirstTurnPlayedByTheButtonsEndsOnTurnTwoAndTheTurnwheelTakesItBack) {
  start_level("0");
  for (int i = 0; i < 1000000 && g.state().current() == "start_level_asset_loading"; ++i) frame();
  play_until_free();
  ASSERT_EQ(g.state().state_names(), Stack{"free"});
  ASSERT_EQ(g.turncount, 1);
  const Standing computer_before = standing(true);
  const Standing all_before = standing(false);
  const int money_before = g.party().money;
  // The Opening gave Alden the Door Key before the first player phase.
  ASSERT_EQ(item_nids("Alden"), (std::vector<std::string>{"Iron Sword", "Vulnerary", "Door Key"}));
  ASSERT_EQ(item_nids("Brisa"), (std::vector<std::string>{"Javelin", "Iron Lance"}));
  const std::size_t first_free = stacks.size() - 1;

  // Alden onto the Village: its visit gives a Vulnerary and 300 gold, and
  // the only-once region goes.
  walk("Alden", Point{1, 10});
  choose(top_menu(), "Visit");
  EXPECT_EQ(g.state().current(), "event");
  read_through();
  ASSERT_EQ(g.state().current(), "menu");
  EXPECT_FALSE(has_village());
  EXPECT_EQ(item_nids("Alden"), (std::vector<std::string>{"Iron Sword", "Vulnerary", "Door Key", "Vulnerary"}));
  EXPECT_EQ(g.party().money, money_before + 300);
  choose(top_menu(), "Wait");
  EXPECT_EQ(g.state().state_names(), Stack{"free"});

  // Brisa beside him: her Javelin for his first Vulnerary.
  walk("Brisa", Point{1, 11});
  choose(top_menu(), "Trade");
  ASSERT_EQ(g.state().current(), "targeting");
  press("SELECT");
  ASSERT_EQ(g.state().current(), "trade");
  menus::Trade& trade = *static_cast<TradeState&>(*g.state().current_state()).menu();
  trade.selecting_hand = {0, 0};  // her Javelin
  press("SELECT");
  trade.selecting_hand = {1, 1};  // his Vulnerary
  press("SELECT");
  press("BACK");
  ASSERT_EQ(g.state().state_names(), (Stack{"free", "move", "menu"}));
  choose(top_menu(), "Wait");

  // The phase ends by itself; the enemy and other phases pass.
  play_until_free();
  const std::vector<Stack> expected{
      {"free"},
      // Alden's walk, the visit with its two notices, the wait.
      {"free", "move"},
      {"free", "move", "menu", "movement"},
      {"free", "move", "menu"},
      {"free", "move", "menu", "event"},
      {"free", "move", "menu", "event", "alert"},
      {"free", "move", "menu", "event"},
      {"free", "move", "menu", "event", "alert"},
      {"free", "move", "menu", "event"},
      {"free", "move", "menu"},
      {"free"},
      // Brisa's walk, the trade, the wait.
      {"free", "move"},
      {"free", "move", "menu", "movement"},
      {"free", "move", "menu"},
      {"free", "move", "menu", "targeting"},
      {"free", "move", "menu", "targeting", "trade"},
      {"free", "move", "menu"},
      {"free"},
      // Nobody left to command: the enemy phase, then the other phase.
      {"free", "turn_change", "status_endstep", "ai"},
      {"free", "turn_change", "status_endstep", "ai", "turn_change", "status_endstep"},
      {"free", "turn_change", "status_endstep", "ai", "turn_change"},
      {"ai", "status_upkeep", "phase_change"},
      {"ai", "status_upkeep"},
      {"ai"},
      {"ai", "turn_change", "status_endstep"},
      {"ai", "turn_change"},
      {"ai", "status_upkeep", "phase_change"},
      {"ai", "status_upkeep"},
      {"ai"},
      {"ai", "turn_change", "status_endstep"},
      {"ai", "turn_change"},
      // Turn 2's banner, then the free cursor.
      {"free", "status_upkeep", "phase_change"},
      {"free", "status_upkeep"},
      {"free"},
  };
  EXPECT_EQ(std::vector<Stack>(stacks.begin() + static_cast<std::ptrdiff_t>(first_free), stacks.end()), expected);
  EXPECT_EQ(g.turncount, 2);
  EXPECT_EQ(g.phase->get_current(), "player");
  EXPECT_EQ(unit("Alden")->position, (Point{1, 10}));
  EXPECT_EQ(unit("Brisa")->position, (Point{1, 11}));
  const std::vector<std::string> alden_after{"Iron Sword", "Javelin", "Door Key", "Vulnerary"};
  const std::vector<std::string> brisa_after{"Vulnerary", "Iron Lance"};
  EXPECT_EQ(item_nids("Alden"), alden_after);
  EXPECT_EQ(item_nids("Brisa"), brisa_after);
  ASSERT_TRUE(unit("Brisa")->get_weapon());
  EXPECT_EQ(unit("Brisa")->get_weapon()->nid, "Iron Lance");
  EXPECT_FALSE(unit("Alden")->finished());
  EXPECT_FALSE(unit("Brisa")->finished());
  EXPECT_EQ(standing(true), computer_before) << "no computer unit moved or fought";
  wait_for_saves();
  EXPECT_EQ(test::turn_change_saves(), (std::vector<std::string>{"quorvane_demo-enemy_turn_change-0-1.p",
                                             "quorvane_demo-turn_change-0-1.p", "quorvane_demo-turn_change-0-2.p"}));

  // The turnwheel as far back as it goes: the start of turn 1's player
  // phase, after the Opening. The visit's gifts and the trade are undone
  // and the Village is back; the Opening's Door Key stays.
  ActionLog& log = g.action_log();
  log.set_up();
  int steps = 0;
  while (steps < 1000 && log.backward()) ++steps;
  ASSERT_LT(steps, 1000) << "the turnwheel never stopped";
  EXPECT_EQ(standing(false), all_before);
  EXPECT_EQ(item_nids("Alden"), (std::vector<std::string>{"Iron Sword", "Vulnerary", "Door Key"}));
  EXPECT_EQ(item_nids("Brisa"), (std::vector<std::string>{"Javelin", "Iron Lance"}));
  EXPECT_EQ(g.party().money, money_before);
  EXPECT_TRUE(has_village());
  EXPECT_FALSE(unit("Alden")->finished());
  EXPECT_FALSE(unit("Brisa")->finished());

  // Replayed, the turn stands as it was.
  log.reset();
  EXPECT_EQ(unit("Alden")->position, (Point{1, 10}));
  EXPECT_EQ(unit("Brisa")->position, (Point{1, 11}));
  EXPECT_EQ(item_nids("Alden"), alden_after);
  EXPECT_EQ(item_nids("Brisa"), brisa_after);
  EXPECT_EQ(g.party().money, money_before + 300);
  EXPECT_FALSE(has_village());
}

}  // namespace
}  // namespace qv
