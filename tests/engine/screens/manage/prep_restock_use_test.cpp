// The restock and use screens as start-up wires them over the demo's
// Prologue, opened from Alden's action table: the rows each screen opens,
// refills until nothing is left to refill, uses that run their combat and
// close the screen once nothing usable remains, and an item that first
// asks for a target item, chosen or cancelled.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/menus/inventory_menus.h"
#include "engine/menus/table_menu.h"
#include "engine/objects/item_object.h"
#include "engine/objects/party_object.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/menus/choice_menu.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/battle/item_targeting_state.h"
#include "engine/screens/manage/prep_manage_select_state.h"
#include "engine/screens/manage/prep_restock_state.h"
#include "engine/screens/manage/prep_use_state.h"
#include "harness/test_item_components.h"
#include "harness/base_fixture.h"

namespace qv {
namespace {

using test::Names;

using test::add_component;
using test::AtItsUsersItems;
using test::AtVulneraries;
// Makes an item usable in the base (no engine component says so).
using test::UsedInBase;

// Cells of the action table.
constexpr int kRestock = 1;
constexpr int kUse = 4;

// Opens the restock and use screens the way a player does, through the unit table and the action
// table, and checks what a SELECT changes. open_from_table does the walking, and settle_on runs
// frames until the state stack has come to rest on a given screen, since a use passes through
// other states first. The tests set up worn items and spare copies before opening, as the screens'
// rows depend on them. Tests with several cases rebuild the level for each with fresh_prologue, so
// no uses, wounds or traded flag carry over.
class PrepRestockUseTest : public test::BaseScreenFixture {
 protected:
  void SetUp() override {
    BaseScreenFixture::SetUp();
    for (const char* sfx : {"Select 5", "Info In", "Info Out"}) rig.resources->add_sfx(sfx);
  }

  std::shared_ptr<UnitObject> alden() { return g.get_unit("Alden"); }
  // Looks in Alden's items at the time of the call and gives the first match, or null once the
  // item is used up.
  std::shared_ptr<ItemObject> held(const std::string& nid) {
    for (const auto& item : alden()->items)
      if (item->nid == nid) return item;
    return nullptr;
  }
  // Puts a spare copy with a chosen number of uses in the convoy, from which the restock screen
  // refills.
  std::shared_ptr<ItemObject> store(const std::string& nid, int uses) {
    auto item = create_item(nullptr, nid);
    g.register_item(item);
    set_uses(*item, uses);
    g.get_party().convoy.push_back(item);
    return item;
  }
  // Alden's action table over the unit table, then its cell.
  void open_from_table(int cell, const std::string& screen) {
    g.memory().set_item("current_unit", alden()->memo_key());
    g.state().change("prep_manage");
    ASSERT_TRUE(arrive("prep_manage"));
    // Set again for the second screen, so that it does not depend on what the unit table left
    // under this key.
    g.memory().set_item("current_unit", alden()->memo_key());
    g.state().change("prep_manage_select");
    ASSERT_TRUE(arrive("prep_manage_select"));
    auto& select = top<PrepManageSelectState>();
    // A disabled cell would not open its screen, so this names the cell at fault. A failed ASSERT
    // returns from this helper only, not from the test that called it.
    ASSERT_FALSE(select.actions().disabled[cell]) << select.actions().names[cell];
    select.select_menu()->move_to(cell);
    frame("SELECT");
    ASSERT_TRUE(arrive(screen));
    take_sounds();
  }
  // The Prologue afresh with the free cursor, without a convoy (so the
  // action table offers "Use").
  void fresh_prologue() {
    // The order matters: the old game is cleared, a new one built, the level started on it, and
    // only then are the states replaced and the convoy variable set.
    g.clear();
    g.build_new();
    g.start_level("0");
    g.load_states({"free"});
    g.game_vars.set("_convoy", Value(false));
    frame();
  }
  // Frames until `name` is on top with nothing pending.
  bool settle_on(const std::string& name, int n = 400) {
    // The name alone is not enough. Just after a SELECT the old screen can still be on top with a
    // change waiting in temp_state, and a new one can be on top before it has been processed.
    const auto ready = [&] {
      return g.state().current() == name && g.state().current_state()->processed && g.state().temp_state().empty();
    };
    // Tests before each frame, so a stack already at rest costs no frames. After n frames it gives
    // up and returns false.
    for (int i = 0; i < n && !ready(); ++i) frame();
    return ready();
  }
};

TEST_F(PrepRestockUseTest, RestockRefillsOpenRowsOnlyAndClosesAfterTheLastRefill) {
  g.game_vars.set("_convoy", Value(true));
  const auto sword = held("Iron Sword");
  const auto vulnerary = held("Vulnerary");
  ASSERT_TRUE(sword && vulnerary);
  // The expected rows and cursor positions below rely on the sword being row 0 and the vulnerary
  // row 1.
  ASSERT_EQ(alden()->items.front(), sword);
  set_uses(*sword, 10);
  set_uses(*vulnerary, 1);
  // The sword needs 36 uses to go from 10 to 46, so this spare gives 36 and stays in the convoy
  // with 10. The spare vulnerary has a single use, gives it and is empty.
  const auto spare_sword = store("Iron Sword", 46);
  const auto spare_vulnerary = store("Vulnerary", 1);
  open_from_table(kRestock, "prep_restock");

  auto& restock = top<PrepRestockState>();
  // True marks a closed row. Everything starts closed, then the first two rows are opened, so the
  // comparison also covers the empty slots.
  std::vector<bool> closed(static_cast<std::size_t>(restock.menu()->num_options()), true);
  closed[0] = closed[1] = false;
  EXPECT_EQ(restock.get_ignore(), closed) << "the worn sword and vulnerary, no empty slot";
  EXPECT_EQ(restock.menu()->get_current_index(), 0);
  frame("DOWN");
  EXPECT_EQ(take_sounds(), Names{"Select 5"});
  EXPECT_EQ(restock.menu()->get_current_index(), 1);
  frame("UP");
  EXPECT_EQ(restock.menu()->get_current_index(), 0);
  take_sounds();

  frame("SELECT");
  EXPECT_EQ(take_sounds(), Names{"Select 1"});
  EXPECT_EQ(uses_of(*sword), 46);
  EXPECT_EQ(uses_of(*spare_sword), 10) << "what the refill took";
  EXPECT_EQ(g.state().current(), "prep_restock");
  EXPECT_EQ(restock.menu()->get_current_index(), 1) << "the cursor goes to the row left to refill";

  frame("SELECT");
  EXPECT_EQ(uses_of(*vulnerary), 2);
  EXPECT_EQ(std::ranges::count(g.get_party().convoy, spare_vulnerary), 0) << "the emptied copy leaves";
  ASSERT_TRUE(settle_on("prep_manage_select")) << "nothing left to refill";
  // The sword is full at 46 and no spare vulnerary is left in the convoy, so the action table has
  // nothing to offer for this cell.
  EXPECT_TRUE(top<PrepManageSelectState>().actions().disabled[kRestock]);
}

TEST_F(PrepRestockUseTest, EachUseRunsItsCombatAndTheScreenClosesWhenNothingUsableRemains) {
  struct Case {
    std::string what;
    int uses;
    std::string back_on;
    std::optional<int> uses_left;  // none: used up and gone
  };
  const std::vector<Case> cases{
      {"uses left: the screen stays", 3, "prep_use", 2},
      {"the last use: the screen closes", 1, "prep_manage_select", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_prologue();
    const auto vulnerary = held("Vulnerary");
    ASSERT_TRUE(vulnerary);
    // Alden's other items do not get this component, which leaves the vulnerary as the one open
    // row.
    add_component<UsedInBase>(*vulnerary);
    set_uses(*vulnerary, c.uses);
    // Wounded past one vulnerary's 10 HP, so that it is still usable after.
    const int full = alden()->get_hp();
    // 15 below full, then 10 healed, ends at full - 5. Still being wounded is what keeps the
    // vulnerary usable in the first case, where uses are left.
    alden()->set_hp(full - 15);
    open_from_table(kUse, "prep_use");

    auto& use = top<PrepUseState>();
    const std::vector<bool> ignore = use.get_ignore();
    ASSERT_EQ(std::ranges::count(ignore, false), 1) << "only the vulnerary is usable";
    EXPECT_EQ(use.menu()->get_current(), MenuValue(vulnerary));
    // Cleared after the screen has opened, so that the combat found below was started by this
    // SELECT.
    stacks.clear();
    frame("SELECT");
    EXPECT_EQ(take_sounds(), Names{"Select 1"});
    ASSERT_TRUE(settle_on(c.back_on));
    EXPECT_TRUE(stacked("combat"));
    EXPECT_EQ(alden()->get_hp(), full - 5);
    EXPECT_TRUE(alden()->has_traded());
    // Looked up again, since the last use removes the item from Alden. From 3 uses 2 remain; from
    // 1 the item is gone, which counts as nullopt.
    EXPECT_EQ(held("Vulnerary") ? uses_of(*held("Vulnerary")) : std::nullopt, c.uses_left);
  }
}

TEST_F(PrepRestockUseTest, AnItemThatActsOnAnItemUsesTheChosenOneOrCancelsBothScreens) {
  struct Case {
    std::string what;
    std::string key;
    std::string back_on;
    bool used;
  };
  const std::vector<Case> cases{
      {"chosen", "SELECT", "prep_use", true},
      {"cancelled", "BACK", "prep_manage_select", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_prologue();
    auto tool = create_item(alden().get(), "Door Key");
    set_uses(*tool, 5);  // never used up here
    add_component<UsedInBase>(*tool);
    // Makes the key ask for an item to act on, with vulneraries as its targets.
    add_component<AtVulneraries>(*tool);
    g.register_item(tool);
    alden()->add_item(tool);
    open_from_table(kUse, "prep_use");

    auto& use = top<PrepUseState>();
    // The Prologue is fresh, so the vulnerary has no base use here and the cursor opens on the
    // key.
    ASSERT_EQ(use.menu()->get_current(), MenuValue(tool));
    frame("SELECT");
    ASSERT_TRUE(settle_on("item_targeting"));
    // The targeting screen gets its unit and item through the game's memory as memo keys, not as
    // pointers.
    EXPECT_EQ(g.memory().get(Value("target")), alden()->memo_key());
    EXPECT_EQ(g.memory().get(Value("item")), tool->memo_key());
    EXPECT_FALSE(alden()->has_traded()) << "nothing used yet";
    stacks.clear();
    frame(c.key);
    ASSERT_TRUE(settle_on(c.back_on));
    // Choosing runs the combat and marks Alden as having traded. Cancelling does neither, and it
    // closes the use screen along with the targeting screen.
    EXPECT_EQ(stacked("combat"), c.used);
    EXPECT_EQ(alden()->has_traded(), c.used);
    if (c.used) {
      // The chosen item is kept on the tool as its uid.
      EXPECT_EQ(tool->data.get("target_item"), Value(held("Vulnerary")->uid));
    }
  }
}

TEST_F(PrepRestockUseTest, TheItemsHolderUsesItWhereverTheMapCursorRests) {
  fresh_prologue();
  auto tool = create_item(alden().get(), "Door Key");
  set_uses(*tool, 5);
  add_component<UsedInBase>(*tool);
  add_component<AtItsUsersItems>(*tool);
  g.register_item(tool);
  alden()->add_item(tool);
  // Leaves the map cursor on some unit other than Alden. If the offered items came from the
  // cursor's unit, the checks below would see the wrong inventory.
  for (const auto& unit : g.get_all_units())
    if (unit != alden()) g.level_view()->cursor()->set_cur_unit(unit);
  // Guards the premise: with no other unit in the level the loop would do nothing and the test
  // would show nothing.
  ASSERT_NE(g.level_view()->cursor()->cur_unit(), alden());
  open_from_table(kUse, "prep_use");

  frame("SELECT");
  ASSERT_TRUE(settle_on("item_targeting"));
  const auto& menu = *top<ItemTargetingState>().menu();
  EXPECT_NE(menu.get_current(), MenuValue(std::string("Nothing"))) << "Alden's own items are offered";
  // All of Alden's items are offered, the tool itself included.
  EXPECT_EQ(menu.num_options(), static_cast<int>(alden()->items.size()));
}

}  // namespace
}  // namespace qv
