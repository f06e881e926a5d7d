// The management screens as start-up wires them over the demo's Prologue:
// which of a unit's six actions are open by the convoy, the repair shop,
// the market and the unit's items; "Give all" closing what it empties;
// the unit table's rows on the preparation and base screens; and "Optimize
// All?" leaving everything as it was when declined.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/table_menu.h"
#include "engine/objects/item_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/manage/manage_actions.h"
#include "engine/screens/manage/optimize_all_choice_state.h"
#include "engine/screens/manage/prep_manage_select_state.h"
#include "engine/screens/manage/prep_manage_state.h"
#include "harness/battle_scenario.h"
#include "harness/golden_image.h"

namespace qv {
namespace {

using ManageActionNames = std::array<std::string, kManageActionCount>;
using Flags = std::array<bool, kManageActionCount>;

// Puts every test on the Prologue's free cursor. The helpers change the game directly and open
// screens by state name, so a test reads its result from the state on the stack or from the convoy
// and unit lists.
class ManageTest : public test::BattleScenario {
 protected:
  void SetUp() override {
    BattleScenario::SetUp();
    prologue({"free"});
  }
  // The case table switches this database constant on, so it goes back to false here, while the
  // scenario is still up, and does not outlast the test.
  void TearDown() override {
    db().constants.get("repair_shop")->set_value(false);
    BattleScenario::TearDown();
  }
  std::shared_ptr<UnitObject> alden() { return g.get_unit("Alden"); }
  void give(const std::string& nid) {
    auto item = create_item(alden().get(), nid);
    g.register_item(item);
    alden()->add_item(item);
  }
  // Convoy items have no holder, hence the null owner. The item is registered before it enters the
  // convoy, as give() does before adding to a unit.
  void store(const std::string& nid) {
    auto item = create_item(nullptr, nid);
    g.register_item(item);
    g.get_party().convoy.push_back(item);
  }
  // The screen pushed over the free cursor, faded in.
  void open(const std::string& name) {
    // A fatal assertion in a helper returns from the helper alone, so a test whose screen did not
    // open still runs its next lines.
    g.state().change(name);
    ASSERT_TRUE(run_until_top(name));
  }
};

TEST_F(ManageTest, ActionsOpenByConvoyRepairShopMarketAndItems) {
  // `names` and `disabled` run in parallel by slot: 0 Trade, 1 Restock, 2 Give all, 3 Optimize or
  // Repair, 4 Use or Items, 5 Market. A true flag means the action is closed.
  struct Case {
    std::string what;
    bool convoy;
    bool repair_shop;
    bool worn_sword;
    bool market;  // "_prep_market" set
    bool stock;   // something in market_items
    bool spare_vulnerary;
    ManageActionNames names;
    Flags disabled;
  };
  const ManageActionNames plain{"Trade", "Restock", "Give all", "Optimize", "Use", "Market"};
  // Neighbouring rows mostly differ in one condition, so a failure points at the rule behind one
  // slot. With a convoy and no spare, {false, true, false, false, false, true} leaves Trade, Give
  // all, Optimize and Items open.
  const std::vector<Case> cases{
      {"no convoy: trade alone (nothing usable in base)", false, false, false, false, false, false, plain,
       {false, true, true, true, true, true}},
      {"repair shop without convoy: a worn item opens Repair", false, true, true, false, false, false,
       {"Trade", "Restock", "Give all", "Repair", "Use", "Market"}, {false, true, true, false, true, true}},
      {"repair shop, nothing worn", false, true, false, false, false, false,
       {"Trade", "Restock", "Give all", "Repair", "Use", "Market"}, {false, true, true, true, true, true}},
      {"convoy: items, give all, optimize", true, false, false, false, false, false,
       {"Trade", "Restock", "Give all", "Optimize", "Items", "Market"}, {false, true, false, false, false, true}},
      {"convoy with a spare to restock from", true, false, false, false, false, true,
       {"Trade", "Restock", "Give all", "Optimize", "Items", "Market"}, {false, false, false, false, false, true}},
      {"market open but empty", false, false, false, true, false, false, plain, {false, true, true, true, true, true}},
      {"market open with stock", false, false, false, true, true, false, plain,
       {false, true, true, true, true, false}},
      {"stock but market closed", false, false, false, false, true, false, plain,
       {false, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Items, game variables and market stock changed by one row would leak into the next, so each
    // row starts from a fresh Prologue.
    prologue({"free"});
    g.game_vars.set("_convoy", Value(c.convoy));
    g.game_vars.set("_prep_market", Value(c.market));
    if (c.stock) g.market_items.set("Iron Sword", 1);
    db().constants.get("repair_shop")->set_value(c.repair_shop);
    // Lowering the uses to 10 is the one difference between the two repair shop rows, and it turns
    // slot 3 from closed to open.
    if (c.worn_sword) alden()->items.front()->data.set_item("uses", Value(10));
    if (c.spare_vulnerary) {
      // Restock needs both halves: a carried Vulnerary with uses missing and another one in the
      // convoy to draw from. The row without them expects slot 1 closed.
      alden()->items.at(1)->data.set_item("uses", Value(1));
      store("Vulnerary");
    }
    // Asks for the actions without opening a screen, so labels and flags are checked apart from
    // the state stack.
    const ManageActions actions = manage_actions(g, *alden(), false);
    EXPECT_EQ(actions.names, c.names);
    EXPECT_EQ(actions.disabled, c.disabled);
  }
}

TEST_F(ManageTest, GiveAllClosesGiveAllAndRestockTogether) {
  g.game_vars.set("_convoy", Value(true));
  // The worn Vulnerary and the stored one open Restock, and Alden's tradeable items open Give all.
  // Both must start open, or finding them closed at the end would prove nothing.
  alden()->items.at(1)->data.set_item("uses", Value(1));
  store("Vulnerary");
  g.memory().set_item("current_unit", alden()->memo_key());
  open("prep_manage");
  // Written again before the second screen opens, so the action table is about Alden whatever the
  // unit table did with the key.
  g.memory().set_item("current_unit", alden()->memo_key());
  open("prep_manage_select");
  auto& select = stacked<PrepManageSelectState>("prep_manage_select");
  ASSERT_FALSE(select.actions().disabled[1]);
  ASSERT_FALSE(select.actions().disabled[2]);
  // Both counts are taken before the key press, because giving all away changes them.
  const std::size_t stored = g.get_party().convoy.size();
  const std::size_t tradeable = get_all_tradeable_items(*alden()).size();
  select.select_menu()->move_to(2);
  frame("SELECT");
  EXPECT_EQ(g.get_party().convoy.size(), stored + tradeable);
  EXPECT_TRUE(get_all_tradeable_items(*alden()).empty());
  // Alden now holds nothing to hand over and nothing worn to refill, so the open screen must have
  // worked out its flags again after the action.
  EXPECT_TRUE(select.actions().disabled[1]);
  EXPECT_TRUE(select.actions().disabled[2]);
}

TEST_F(ManageTest, TheBaseTableShowsPlainRowsAndTheDeployedComeFirst) {
  struct Case {
    std::string screen;
    std::string mode;
  };
  for (const Case& c : {Case{"prep_manage", "prep_manage"}, Case{"base_manage", "unit"}}) {
    SCOPED_TRACE(c.screen);
    prologue({"free"});
    // Taking Alden off the map is what should move him behind the deployed units.
    action::apply(std::make_shared<LeaveMap>(alden()));
    open(c.screen);
    auto& table = stacked<PrepManageState>(c.screen);
    EXPECT_EQ(table.menu()->mode, c.mode);
    // With a single row the last unit would be Alden in whatever order the table sorts.
    ASSERT_GE(table.units().size(), 2u);
    EXPECT_EQ(table.units().back()->nid, "Alden") << "off the map, so after the deployed";
  }
}

TEST_F(ManageTest, DecliningOptimizeAllChangesNothing) {
  for (const char* answer : {"No", "BACK"}) {
    SCOPED_TRACE(answer);
    prologue({"free"});
    g.game_vars.set("_convoy", Value(true));
    store("Iron Lance");
    open("prep_manage");
    // The later comparison covers which items Alden holds and their order, so a swap that keeps
    // the count would still show.
    const ItemList before = alden()->items;
    const std::size_t stored = g.get_party().convoy.size();
    frame("START");
    // An idle frame lets the requested state reach the top before it is checked. The same is done
    // after the answer.
    frame();
    ASSERT_EQ(g.state().current(), "optimize_all_choice");
    auto& choice = stacked<OptimizeAllChoiceState>("optimize_all_choice");
    if (std::string(answer) == "No") {
      // Row 1 is "No". BACK needs no cursor move, as it must decline from whichever row is
      // current.
      choice.menu()->move_to(1);
      frame("SELECT");
    } else {
      frame("BACK");
    }
    frame();
    EXPECT_EQ(g.state().current(), "prep_manage");
    EXPECT_EQ(alden()->items, before);
    EXPECT_EQ(g.get_party().convoy.size(), stored);
  }
}

TEST_F(ManageTest, StartWithoutAConvoySaysSo) {
  open("prep_manage");
  // The test does not set `_convoy`, so START must bring up the alert where the optimize question
  // would otherwise come.
  frame("START");
  EXPECT_EQ(g.state().current(), "alert");
  ASSERT_EQ(g.alerts.items().size(), 1u);
  EXPECT_EQ(g.alerts.items().front().as_record().payload->get("text").str(), "Convoy not available");
}

TEST_F(ManageTest, GoldenUnitTable) {
  open("prep_manage");
  frame("DOWN");
  // A fixed number of idle frames after the key keeps the picture at the same point of the
  // screen's animation in each run.
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_GOLDEN(picture, "prep_manage_table");
}

}  // namespace
}  // namespace qv
