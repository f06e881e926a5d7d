// The item menus of a commanded unit on the demo's Prologue: the commands
// offered for an item, equipping and discarding, and BACK out of the whole
// command keeping what was equipped.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/item_object.h"
#include "engine/screens/battle/item_child_state.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/battle/item_state.h"
#include "engine/screens/battle/item_list_screen.h"
#include "harness/command_fixture.h"

namespace qv {
namespace {

// Plays the item screens through real menu choices and reads the result from the state stack, the
// unit's inventory and its weapon. The helpers form a chain: the action menu leads to the
// inventory list, a row of that list to the item's commands, and a command's name to the row that
// is chosen. Each step works on whichever state is on top, so they must run in that order. The
// tests then check what is offered, what an emptied inventory shows, and what an equip leaves
// behind.
class ItemMenuTest : public test::CommandTest {
 public:
  // The unit's inventory list, opened from its action menu where it stands.
  ItemState& items_of(const std::string& nid) { return open_items(menu_of(nid)); }
  // Takes a menu that is already open, so a test can come here after a walk as well as through
  // items_of. The cast is unchecked: the result is usable only while "item" is the top state.
  ItemState& open_items(MenuState& menu) {
    choose(menu, "Item");
    EXPECT_EQ(g.state().current(), "item");
    return static_cast<ItemState&>(*g.state().current_state());
  }
  // The command menu of the inventory's item at `index`.
  ItemChildState& commands_for(ItemState& list, int index) {
    choose_row(*list.menu(), index);
    EXPECT_EQ(g.state().current(), "item_child");
    return static_cast<ItemChildState&>(*g.state().current_state());
  }
  // The index in the unit's items doubles as the row in the inventory list. With duplicates the
  // first match wins.
  int index_of(const std::string& nid, const std::string& item) {
    const auto& items = unit(nid)->items;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i]->nid == item) return int(i);
    // The fatal ASSERT macros need a void function, so a missing item records a failure and falls
    // back to row 0.
    ADD_FAILURE() << item;
    return 0;
  }
  // A missing command fails the test, but the ASSERT returns only from this helper; the caller
  // goes on.
  void choose_command(ItemChildState& screen, const std::string& command) {
    const auto& commands = screen.commands();
    const auto found = std::find(commands.begin(), commands.end(), command);
    ASSERT_NE(found, commands.end()) << command;
    choose_row(*screen.menu(), int(found - commands.begin()));
  }
};

TEST_F(ItemMenuTest, TheCommandsFollowTheItemTheUnitAndTheConvoy) {
  // Alden (Iron Sword, Vulnerary) stands beside Brisa, so Trade is offered.
  struct Case {
    std::string what;
    std::string item;
    std::function<void(ItemMenuTest&)> arrange;
    std::vector<std::string> commands;
    // Applied once the item list is open and before the item's commands are, so "Use" disappears
    // for a unit that was wounded all along.
    bool attacked = false;  // after the action menu opened
  };
  // The lists are compared whole, order included. "Storage" takes the place of "Discard" when the
  // convoy is on and within reach.
  const std::vector<Case> cases{
      {"a weapon", "Iron Sword", [](ItemMenuTest&) {}, {"Equip", "Trade", "Discard"}},
      {"a Vulnerary, wounded", "Vulnerary", [](ItemMenuTest& t) { t.unit("Alden")->set_hp(5); },
       {"Use", "Trade", "Discard"}},
      {"a Vulnerary, at full HP", "Vulnerary", [](ItemMenuTest&) {}, {"Trade", "Discard"}},
      {"a Vulnerary, wounded, after attacking", "Vulnerary", [](ItemMenuTest& t) { t.unit("Alden")->set_hp(5); },
       {"Trade", "Discard"}, true},
      {"the convoy on, reached from anywhere", "Iron Sword",
       [](ItemMenuTest& t) { t.g.game_vars.set("_convoy", Value(true)); }, {"Equip", "Trade", "Storage"}},
      {"the convoy on, out of reach", "Iron Sword",
       [](ItemMenuTest& t) {
         t.g.game_vars.set("_convoy", Value(true));
         db().constants.restore(Value::list({Value::list({Value("long_range_storage"), Value(false)})}));
       },
       {"Equip", "Trade", "Discard"}},
      {"the convoy on, its bearer beside", "Iron Sword",
       [](ItemMenuTest& t) {
         t.g.game_vars.set("_convoy", Value(true));
         db().constants.restore(Value::list({Value::list({Value("long_range_storage"), Value(false)})}));
         // The tag goes on the neighbour, not on Alden. With long range storage off, it alone
         // separates this case from the one before.
         t.unit("Brisa")->_tags.push_back("AdjConvoy");
       },
       {"Equip", "Trade", "Storage"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    on_free_cursor();
    c.arrange(*this);
    ItemState& list = items_of("Alden");
    if (c.attacked) action::apply(std::make_shared<HasAttacked>(unit("Alden")));
    EXPECT_EQ(commands_for(list, index_of("Alden", c.item)).commands(), c.commands);
    // Two cases turn the constant off. A mismatch above is not fatal, so this line still runs
    // before the next case.
    db().constants.restore(Value::list({Value::list({Value("long_range_storage"), Value(true)})}));
  }
}

TEST_F(ItemMenuTest, DiscardingTheLastItemLeavesAGreyedNothing) {
  on_free_cursor();
  alone("Alden", true);
  // Keeps only the front item, so a single discard empties the inventory.
  unit("Alden")->items.resize(1);
  ItemState& list = items_of("Alden");
  choose_command(commands_for(list, 0), "Discard");
  ASSERT_EQ(g.state().current(), "option_child");
  press("SELECT");  // Yes
  EXPECT_EQ(g.state().current(), "item");
  EXPECT_TRUE(unit("Alden")->items.empty());
  // The list state stayed on the stack beneath the command and the confirmation, so the reference
  // still holds. Its single row carries no item.
  ASSERT_EQ(list.menu()->num_options(), 1);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(list.menu()->get_current()));
  // Drops the sounds of the discard, so the comparison sees just the next press.
  sound->played.clear();
  press("SELECT");
  EXPECT_EQ(sound->played, (std::vector<std::string>{"Error"}));
  EXPECT_EQ(g.state().current(), "item");
}

TEST_F(ItemMenuTest, BackOutOfTheCommandKeepsTheEquippedLance) {
  on_free_cursor();
  walk("Brisa", Point{5, 12});
  ASSERT_EQ(g.state().current(), "menu");
  ItemState& list = open_items(static_cast<MenuState&>(*g.state().current_state()));
  choose_command(commands_for(list, index_of("Brisa", "Iron Lance")), "Equip");
  EXPECT_EQ(g.state().current(), "item");
  press("BACK");
  ASSERT_EQ(g.state().current(), "menu");
  press("BACK");
  // The walk is taken back by a new "move" above the menu, not by popping down to the first one.
  EXPECT_EQ(g.state().state_names(), (Stack{"free", "move", "menu", "move"}));
  const auto brisa = unit("Brisa");
  // Brisa is back from {5, 12} on her starting tile, while the equip made in between survives.
  EXPECT_EQ(brisa->position, (Point{3, 12}));
  EXPECT_FALSE(brisa->finished());
  ASSERT_TRUE(brisa->get_weapon());
  EXPECT_EQ(brisa->get_weapon()->nid, "Iron Lance");
  EXPECT_EQ(brisa->items.front()->nid, "Iron Lance");
}

TEST_F(ItemMenuTest, EquippingASubItemBringsItsMultiItemToTheTop) {
  on_free_cursor();
  auto arsenal = create_item(unit("Alden").get(), "Arsenal");
  // The multi-item and each of its subitems are registered separately with the game before the
  // unit receives the arsenal.
  g.register_item(arsenal);
  for (const auto& sub : arsenal->subitems) g.register_item(sub);
  unit("Alden")->add_item(arsenal);
  ItemState& list = items_of("Alden");
  choose_command(commands_for(list, index_of("Alden", "Arsenal")), "Expand");
  ASSERT_EQ(g.state().current(), "subitem_child");
  auto& subitems = static_cast<ItemListScreen&>(*g.state().current_state());
  ASSERT_EQ(subitems.menu()->num_options(), 2);
  choose_row(*subitems.menu(), 0);  // its Iron Sword
  auto& commands = static_cast<ItemChildState&>(*g.state().current_state());
  EXPECT_EQ(commands.commands().front(), "Equip");
  choose_command(commands, "Equip");
  // Equipping closes both the command menu and the subitem list, landing on the inventory.
  EXPECT_EQ(g.state().state_names(), (Stack{"free", "move", "menu", "item"}));
  // The inventory holds the arsenal, so that is what moves to the front; the weapon in hand is the
  // subitem inside it.
  EXPECT_EQ(unit("Alden")->items.front(), arsenal);
  EXPECT_EQ(unit("Alden")->get_weapon(), arsenal->subitems.front());
}

}  // namespace
}  // namespace qv
