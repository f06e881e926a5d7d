// The trade menu with 5 item slots and no accessory slots: the slot lists,
// where the hand jumps after a pick, crossing between the sides, the help
// box following the hand, and cancelling a pick.

#include "engine/menus/trade_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/menus/menu_fixture.h"

namespace qv::test {
namespace {

using menus::Trade;
using menus::TradeHand;

// Every test here builds a Trade between two new units, "L" on side 0 and "R" on side 1, drives
// the hand with the menu's own move, pick and cancel calls, and then reads back selecting_hand,
// other_hand and the cursor state of each side. The fixture pins the slot counts first, because
// the expected rows all assume five rows a side.
class TradeMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Both constants have to be set before a test builds its Trade: the jump and wrap rows checked
    // below (4 as the last row, 4 back to 0) hold for five slots and no others.
    db().constants.get("num_items")->set_value(5);
    db().constants.get("num_accessories")->set_value(0);
  }
  // A unit carrying `count` plain items named after it.
  std::shared_ptr<UnitObject> carrying(const std::string& nid, int count) {
    auto unit = add_unit(nid, "player", std::nullopt);
    // Items are named by owner and index, so carrying("L", 3) makes L0, L1 and L2. A count of 0
    // leaves the unit with nothing, which gives a side of blank slots.
    for (int i = 0; i < count; ++i) make_item(nid + std::to_string(i), {}, unit.get());
    return unit;
  }
  // A trade with the hand on the left side's row.
  std::unique_ptr<Trade> trade(int left_items, int right_items, int row = 0) {
    // The two carrying calls are arguments of one call, so C++ may run them in either order. No
    // test may rely on which unit or item was made first.
    auto menu = std::make_unique<Trade>(g, carrying("L", left_items), carrying("R", right_items));
    // The hand starts on row 0 of the left side and each call takes it down one row. Blank slots
    // count as rows, so row may exceed left_items, but it must stay below 5 or the hand wraps to
    // the top.
    for (int i = 0; i < row; ++i) menu->move_down();
    return menu;
  }
};

TEST_F(TradeMenuTest, EachSideListsItsItemsThenBlankSlots) {
  auto menu = trade(3, 2);
  for (int s = 0; s < 2; ++s) {
    const menus::Choice& side = menu->side(s);
    // This is an assert because the loop after it reads options 0 to 4 and needs all five to
    // exist.
    ASSERT_EQ(side.num_options(), 5) << "side " << s;
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(side.option(i).ignore) << "an empty slot can be swapped into";
  }
  EXPECT_FALSE(is_empty_value(menu->side(0).option(2).get()));
  EXPECT_TRUE(is_empty_value(menu->side(0).option(3).get()));
  EXPECT_TRUE(is_empty_value(menu->side(1).option(2).get()));
  EXPECT_EQ(menu->side(1).draw_cursor, 0) << "the partner's hand starts hidden";
  EXPECT_EQ(menu->get_current_option(), &menu->side(0).option(0));
}

TEST_F(TradeMenuTest, APickSendsTheHandToThePartnersFirstBlankSlotItsLastRowOrThePickedRow) {
  struct Case {
    int partner_items;
    int pick_row;
    int jump_row;
  };
  // The left side holds three items in each case. The last case therefore picks blank row 3, and
  // since the partner has nothing, the first blank slot over there is row 0.
  const std::vector<Case> cases = {
      {2, 0, 2},  // the first blank slot
      {5, 0, 4},  // full: its last row
      {6, 1, 1},  // more items than slots: the picked row
      {0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("partner items " + std::to_string(c.partner_items));
    auto menu = trade(3, c.partner_items, c.pick_row);
    menu->set_selected_option();
    // A pick swaps the roles of the two hands: the moving one crosses to side 1, while other_hand
    // keeps the side and row of the pick.
    EXPECT_EQ(menu->selecting_hand, (TradeHand{1, c.jump_row}));
    EXPECT_EQ(menu->other_hand, (TradeHand{0, c.pick_row}));
    EXPECT_EQ(menu->selected_option(), &menu->side(0).option(c.pick_row));
    EXPECT_EQ(menu->side(0).fake_cursor_idx, c.pick_row) << "the still hand marks the pick";
    EXPECT_EQ(menu->side(0).draw_cursor, 0);
    EXPECT_EQ(menu->side(1).draw_cursor, 1);
  }
}

TEST_F(TradeMenuTest, CrossingClampsToTheSelectableRowsAndMovesTheHelpWithTheHand) {
  auto menu = trade(5, 4, 4);
  EXPECT_FALSE(menu->move_left()) << "already on the left";
  EXPECT_EQ(menu->selecting_hand, (TradeHand{0, 4}));

  // With four items the partner's row 4 is blank but still selectable. Ignoring it makes row 3 the
  // last selectable one, so a hand crossing from row 4 has to land on 3.
  menu->side(1).set_ignore({false, false, false, false, true});
  // The help box is opened on the left before the hand crosses, so that its move to the other side
  // can be seen in both info flags.
  menu->side(0).toggle_info();
  EXPECT_TRUE(menu->move_right());
  EXPECT_EQ(menu->selecting_hand, (TradeHand{1, 3}));
  EXPECT_TRUE(menu->side(1).info_flag) << "the help box follows the hand";
  EXPECT_FALSE(menu->side(0).info_flag);
  EXPECT_EQ(menu->side(1).draw_cursor, 1);
  EXPECT_EQ(menu->side(0).draw_cursor, 0);

  EXPECT_TRUE(menu->move_left());
  // Crossing back starts from the row the hand is on now, 3, and not from row 4 where it first
  // left this side.
  EXPECT_EQ(menu->selecting_hand, (TradeHand{0, 3}));
  EXPECT_TRUE(menu->side(0).info_flag);
  EXPECT_TRUE(menu->move_down());
  EXPECT_EQ(menu->selecting_hand, (TradeHand{0, 4}));
  EXPECT_TRUE(menu->move_down()) << "a fresh press wraps";
  EXPECT_EQ(menu->selecting_hand, (TradeHand{0, 0}));
  // The hand is on row 0 after the wrap. Passing false marks a repeat of a held key, and the false
  // result says that the hand did not move.
  EXPECT_FALSE(menu->move_up(false)) << "a held press stops at the top";
}

TEST_F(TradeMenuTest, CancellingAPickReturnsTheHandToThePickedRow) {
  auto menu = trade(3, 2, 2);
  menu->set_selected_option();
  // The pick in row 2 sends the hand to the partner's row 2, its first blank slot. Two steps down
  // take it to row 4, so ending on row 2 afterwards shows a real return to the pick and not a hand
  // that merely kept its row.
  menu->move_down();
  menu->move_down();
  ASSERT_EQ(menu->selecting_hand.side, 1);
  menu->unset_selected_option();
  EXPECT_EQ(menu->selecting_hand, (TradeHand{0, 2}));
  EXPECT_FALSE(menu->other_hand);
  EXPECT_EQ(menu->selected_option(), nullptr);
  EXPECT_FALSE(menu->side(0).fake_cursor_idx);
  EXPECT_EQ(menu->side(0).draw_cursor, 1);
  EXPECT_EQ(menu->side(1).draw_cursor, 0);
}

TEST_F(TradeMenuTest, UpdateOptionsRereadsBothInventoriesKeepingTheRows) {
  auto menu = trade(3, 2, 1);
  // Plain auto copies the list's element instead of referring to it, so item is still usable once
  // remove_item has taken that element out of the list.
  auto item = menu->owner->items.front();
  menu->owner->remove_item(item);
  menu->partner->add_item(item);
  // The two inventories were changed without going through the menu. L now holds L1 and L2, so its
  // row 2 turns blank, and R holds R0, R1 and L0, so its row 2 is filled.
  menu->update_options();
  EXPECT_TRUE(is_empty_value(menu->side(0).option(2).get()));
  EXPECT_FALSE(is_empty_value(menu->side(1).option(2).get()));
  // What is kept is the row number, not the item under the hand: row 1 showed L1 before the update
  // and shows L2 after it.
  EXPECT_EQ(menu->side(0).get_current_index(), 1);
}

}  // namespace
}  // namespace qv::test
