// The market as start-up wires it over the demo's Prologue, with Alden
// as the buyer: purchases against the stock and the money, where a bought
// item goes, unlimited stock, sales from the unit, another unit and the
// convoy, the keys between the Buy/Sell choice and the lists, and the
// picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/action_log.h"
#include "engine/menus/convoy_menus.h"
#include "engine/objects/item_object.h"
#include "engine/objects/party_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/recordkeeper.h"
#include "engine/screens/manage/prep_market_state.h"
#include "harness/golden_image.h"
#include "harness/text_recorder.h"
#include "harness/base_fixture.h"

namespace qv {
namespace {

using test::Names;

// Plays the market through its keys and checks each press against the sounds, the party's money
// and stock, and the holders' item lists. The helpers form a chain: open_market sets stock, money
// and buyer before it changes state, enter picks Buy or Sell, and point_at walks the cursor to a
// ware, after which a test presses SELECT. Each of these drains the recorded sounds at its end, so
// the next take_sounds reports the test's own presses. The tests then read the results from the
// shared game object and from the returned market state.
class PrepMarketTest : public test::BaseScreenFixture {
 protected:
  void SetUp() override {
    BaseScreenFixture::SetUp();
    // GoldExchange is expected after a purchase or a sale, the Info pair when the help opens and
    // closes; the tests match these names exactly.
    for (const char* sfx : {"GoldExchange", "Info In", "Info Out"}) rig.resources->add_sfx(sfx);
  }

  std::shared_ptr<UnitObject> alden() { return g.get_unit("Alden"); }
  // Returns the very object placed in the inventory, so a test can follow this item rather than
  // another with the same nid. It is registered with the game before the unit holds it.
  std::shared_ptr<ItemObject> give(UnitObject& unit, const std::string& nid) {
    auto item = create_item(&unit, nid);
    g.register_item(item);
    unit.add_item(item);
    return item;
  }
  // The convoy counterpart of give: the item is created without an owner and goes to the end of
  // the current party's convoy.
  std::shared_ptr<ItemObject> store(const std::string& nid) {
    auto item = create_item(nullptr, nid);
    g.register_item(item);
    g.get_party().convoy.push_back(item);
    return item;
  }
  // Adds items until the count reaches the limit get_num_items gives for the unit. An inventory
  // already full gets nothing.
  void fill_inventory() {
    while (static_cast<int>(alden()->items.size()) < get_num_items(*alden())) give(*alden(), "Iron Lance");
  }

  // The market opened for Alden with this stock and money, faded in.
  PrepMarketState& open_market(const std::vector<std::pair<std::string, int>>& stock, int money) {
    // A new map rather than an update, so wares from an earlier case in the same test do not stay
    // on sale.
    g.market_items = NidMap<int>();
    // A count of 0 or more is what is left; a negative count, such as -1, means unlimited.
    for (const auto& [nid, left] : stock) g.market_items.set(nid, left);
    g.set_money(money);
    // The buyer is handed over through the game's memory, so the key is set before the state
    // change that opens the market.
    g.memory().set_item("current_unit", alden()->memo_key());
    g.state().change("prep_market");
    // EXPECT rather than ASSERT, because a fatal assertion can stand only in a function returning
    // void and this one returns a reference.
    EXPECT_TRUE(arrive("prep_market"));
    take_sounds();
    return top<PrepMarketState>();
  }
  // SELECT on "Buy" (0) or "Sell" (1) from the choice.
  void enter(PrepMarketState& market, int entry) {
    // The choice has two entries, so one key is enough: DOWN from 0 to 1 or UP from 1 to 0.
    // Without the check, a needless press could move the cursor off the wanted entry.
    if (market.choice_menu()->get_current_index() != entry) frame(entry ? "DOWN" : "UP");
    frame("SELECT");
    take_sounds();
  }
  // Turns the pages, then walks the rows, until the list points at an item
  // satisfying `wanted`; false if it never does.
  template <typename Pred>
  bool point_at_if(menus::Market& list, Pred wanted) {
    bool found = false;
    // One turn more than there are pages, because the search may start on any page. With 3 menus
    // it looks at up to 4 pages.
    for (std::size_t page = 0; page <= list.menus.size() && !found; ++page) {
      for (int row = 0; row <= menus::Convoy::PAGE_ROWS && !found; ++row) {
        // get_current() is null where the page has no item, so it is tested before it is
        // dereferenced. The row under the cursor is tested before any key is pressed, so a match
        // at the start needs no movement.
        found = list.get_current() && wanted(*list.get_current());
        if (!found) frame("DOWN");
      }
      // Pressed only after a miss, as DOWN is above, so the cursor stays on the match for the
      // caller's SELECT.
      if (!found) frame("RIGHT");
    }
    take_sounds();
    return found;
  }
  // Stops at the first item with this nid. Where a particular copy matters, use point_at_if and
  // compare addresses.
  bool point_at(menus::Market& list, const std::string& nid) {
    return point_at_if(list, [&](const ItemObject& item) { return item.nid == nid; });
  }
  // The amount is signed: a purchase is recorded as minus its price, a sale as plus. With no
  // record yet the result is 0.
  int last_money_record() {
    const auto& money = g.records->list(Recordkeeper::money);
    return money.empty() ? 0 : std::get<chronicle::MoneyRecord>(money.back()).num;
  }
  // Only differences of this count mean anything, so a test reads it before and after the step it
  // checks.
  std::size_t logged() { return g.action_log().actions.size(); }
  // The stock column's text on the current row, from one drawn frame.
  std::optional<std::string> stock_shown(PrepMarketState& market) {
    // Stands before the frame, so that it takes in the texts this frame draws.
    test::TextRecorder recorder;
    frame();
    const menus::Market& list = *market.buy_menu();
    // The rects cover the visible rows only, hence the subtraction: with current index 7 and 3
    // rows scrolled away, the row is rect 4. at() throws if the row is not among them.
    const int row_y = list.get_menu()->get_rects().at(static_cast<std::size_t>(list.get_current_index() -
                                                                             list.get_scrolled_index())).rect.y;
    // The column's right edge lies 128 pixels right of the menu's left edge, and right-aligned
    // texts are placed by that edge.
    const int stock_x = list.get_menu()->get_topleft().x + 128;
    // A draw counts as the stock if it is right-aligned at that x and less than 16 pixels above or
    // below the row; exactly 16 is already too far. No match gives nullopt, which means no stock
    // text was drawn there.
    for (const TextDraw& draw : recorder.draws)
      if (draw.topleft.x == stock_x && draw.align == HAlignment::RIGHT && std::abs(draw.topleft.y - row_y) < 16)
        return draw.texts.front();
    return std::nullopt;
  }
};

TEST_F(PrepMarketTest, AStockOfOneSellsOnceAndExactMoneyLeavesNothing) {
  // Priced on a throwaway copy, because the market has to be opened with exactly this amount.
  const int price = buy_price(alden().get(), *create_item(alden().get(), "Steel Sword"));
  // With a price of 0 the money would be 0 before and after, and the checks below would prove
  // nothing.
  ASSERT_GT(price, 0);
  // The one limited ware is enough to bring up the stock column, even beside an unlimited one.
  PrepMarketState& market = open_market({{"Steel Sword", 1}, {"Javelin", -1}}, price);
  enter(market, 0);
  ASSERT_EQ(market.market_state(), "buy");
  ASSERT_TRUE(point_at(*market.buy_menu(), "Steel Sword"));
  ASSERT_TRUE(market.buy_menu()->show_stock);
  const std::size_t held = alden()->items.size();
  const std::size_t before = logged();

  frame("SELECT");
  EXPECT_EQ(take_sounds(), Names{"GoldExchange"});
  EXPECT_EQ(g.get_money(), 0) << "exactly enough money";
  EXPECT_EQ(last_money_record(), -price);
  EXPECT_EQ(g.market_items.get("Steel Sword"), 0);
  EXPECT_EQ(market.buy_menu()->get_stock(), 0);
  EXPECT_EQ(stock_shown(market), "0");
  ASSERT_EQ(alden()->items.size(), held + 1);
  const auto bought = alden()->items.back();
  EXPECT_EQ(bought->nid, "Steel Sword");
  EXPECT_EQ(g.get_item(bought->uid), bought) << "registered";
  EXPECT_EQ(logged(), before + 1) << "only the money record is logged";

  frame("SELECT");
  EXPECT_EQ(take_sounds(), Names{"Select 4"}) << "sold out";
  EXPECT_EQ(alden()->items.size(), held + 1);
  // The refused press must leave 0 alone: one step further down would be -1, which reads as
  // unlimited.
  EXPECT_EQ(g.market_items.get("Steel Sword"), 0);
  EXPECT_EQ(g.get_money(), 0);
}

TEST_F(PrepMarketTest, APurchaseGoesToTheUnitToTheConvoyWhenFullOrNowhereWhenPoor) {
  // to_unit and to_convoy count the items each place gains; both are 0 when the purchase is
  // refused.
  struct Case {
    std::string what;
    bool full;
    int money_left;  // after paying the price; below 0 cannot pay
    int to_unit;
    int to_convoy;
    Names sounds;
  };
  const std::vector<Case> cases{
      {"room in the inventory", false, 5, 1, 0, {"GoldExchange"}},
      {"a full inventory", true, 5, 0, 1, {"GoldExchange"}},
      {"one short", false, -1, 0, 0, {"Select 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied per case, so that the convoy's size can be compared with to_convoy directly.
    g.get_party().convoy.clear();
    // Items are not taken back between cases, so an inventory filled here is still full in the
    // next one. That is why the unit's items are compared with held and not with a fixed number.
    if (c.full) fill_inventory();
    const int price = buy_price(alden().get(), *create_item(alden().get(), "Iron Lance"));
    // For a price of 100, money_left 5 opens with 105 and ends at 5, while -1 opens with 99, one
    // short, and stays at 99.
    PrepMarketState& market = open_market({{"Iron Lance", 3}}, price + c.money_left);
    enter(market, 0);
    ASSERT_TRUE(point_at(*market.buy_menu(), "Iron Lance"));
    const std::size_t held = alden()->items.size();
    frame("SELECT");
    EXPECT_EQ(take_sounds(), c.sounds);
    EXPECT_EQ(alden()->items.size(), held + c.to_unit);
    EXPECT_EQ(g.get_party().convoy.size(), static_cast<std::size_t>(c.to_convoy));
    const bool sold = c.to_unit + c.to_convoy > 0;
    EXPECT_EQ(g.get_money(), sold ? c.money_left : price + c.money_left);
    EXPECT_EQ(g.market_items.get("Iron Lance"), sold ? 2 : 3);
    // Leaves the market by the state stack; the frame after it carries out the pop, so the next
    // case opens a new market.
    g.state().back();
    frame();
  }
}

TEST_F(PrepMarketTest, UnlimitedStockFallsButStaysUnlimitedAndShowsDashes) {
  struct Case {
    std::string what;
    std::vector<std::pair<std::string, int>> stock;
    bool column;
  };
  const std::vector<Case> cases{
      {"beside a limited ware", {{"Javelin", -1}, {"Iron Lance", 2}}, true},
      {"every ware unlimited", {{"Javelin", -1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrepMarketState& market = open_market(c.stock, 10000);
    EXPECT_EQ(market.buy_menu()->show_stock, c.column);
    enter(market, 0);
    ASSERT_TRUE(point_at(*market.buy_menu(), "Javelin"));
    for (int i = 0; i < 2; ++i) frame("SELECT");
    EXPECT_EQ(take_sounds(), (Names{"GoldExchange", "GoldExchange"}));
    // Only the sign is checked, since purchases may lower the count further: any value below 0
    // still means unlimited.
    EXPECT_LT(g.market_items.get("Javelin"), 0);
    EXPECT_LT(market.buy_menu()->get_stock(), 0);
    if (c.column) {
      EXPECT_EQ(stock_shown(market), "--");
    }
    g.state().back();
    frame();
  }
}

TEST_F(PrepMarketTest, SalesPayWhoeverHoldsTheItemAndItemsWithoutValueStay) {
  auto brisa = g.get_unit("Brisa");
  ASSERT_TRUE(brisa);
  const auto own = give(*alden(), "Javelin");
  const auto others = give(*brisa, "Iron Bow");
  const auto stored = store("Fire");
  const auto worthless = give(*alden(), "Iron Lance");
  // Without the value component this copy cannot be sold, though it keeps its place in the sell
  // list. The other three items are separate objects and keep theirs.
  worthless->components.remove_key("value");
  struct Case {
    std::string what;
    std::shared_ptr<ItemObject> item;
    bool sold;
  };
  const std::vector<Case> cases{
      {"the unit's own", own, true},
      {"another unit's", others, true},
      {"from the convoy", stored, true},
      {"without a value", worthless, false},
  };
  PrepMarketState& market = open_market({{"Javelin", -1}}, 100);
  enter(market, 1);
  ASSERT_EQ(market.market_state(), "sell");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Compares addresses, because the list may hold several items with the same nid and only this
    // one is meant.
    ASSERT_TRUE(point_at_if(*market.sell_menu(), [&](const ItemObject& item) { return &item == c.item.get(); }));
    const int money = g.get_money();
    // Taken before the sale, while the item still has its place. For the item without a value the
    // figure is not used.
    const int price = sell_price(alden().get(), *c.item);
    frame("SELECT");
    EXPECT_EQ(take_sounds(), Names{c.sold ? "GoldExchange" : "Select 4"});
    EXPECT_EQ(g.get_money(), money + (c.sold ? price : 0));
    if (c.sold) {
      EXPECT_EQ(last_money_record(), price);
    }
    // The item may be listed on any page, so all of them are searched before deciding that it is
    // gone.
    const auto& pool = market.sell_menu()->get_sorted_dict();
    bool listed = false;
    for (const auto& [page, items] : pool) listed = listed || std::ranges::count(items, c.item) > 0;
    EXPECT_EQ(listed, !c.sold);
    // Counts the item over all three holders. A sale leaves 0; a refusal leaves exactly 1, so an
    // item copied to a second holder would show up as 2.
    EXPECT_EQ(std::ranges::count(g.get_party().convoy, c.item) + std::ranges::count(alden()->items, c.item) +
                  std::ranges::count(brisa->items, c.item),
              c.sold ? 0 : 1);
  }
}

TEST_F(PrepMarketTest, TheChoiceShowsItsListAndBackStepsOutOfTheListThenTheMarket) {
  PrepMarketState& market = open_market({{"Javelin", -1}, {"Iron Lance", 2}}, 1000);
  EXPECT_EQ(market.display_menu(), market.buy_menu());
  frame("DOWN");
  EXPECT_EQ(take_sounds(), Names{"Select 6"});
  EXPECT_EQ(market.display_menu(), market.sell_menu()) << "the shown list follows the choice";
  frame("UP");
  EXPECT_EQ(market.display_menu(), market.buy_menu());
  take_sounds();

  // The choice still has the input here: RIGHT turns the page of the list on display while the
  // market stays in "free".
  const int page = market.buy_menu()->menu_index;
  frame("RIGHT");
  EXPECT_EQ(take_sounds(), Names{"TradeRight"});
  EXPECT_NE(market.buy_menu()->menu_index, page) << "the shown list turns its page";
  EXPECT_EQ(market.market_state(), "free");

  frame("SELECT");
  EXPECT_EQ(take_sounds(), Names{});
  EXPECT_EQ(market.market_state(), "buy");
  EXPECT_TRUE(market.buy_menu()->takes_input);
  frame("INFO");
  EXPECT_EQ(take_sounds(), Names{"Info In"});
  EXPECT_TRUE(market.buy_menu()->info_flag());
  frame("BACK");
  EXPECT_EQ(take_sounds(), Names{"Info Out"});
  EXPECT_EQ(market.market_state(), "buy") << "BACK first hides the help";
  frame("BACK");
  EXPECT_EQ(take_sounds(), Names{"Select 4"});
  EXPECT_EQ(market.market_state(), "free");
  EXPECT_FALSE(market.buy_menu()->takes_input);

  // Forgets the states stacked so far, so that stacked() below speaks only of this last BACK.
  stacks.clear();
  frame("BACK");
  EXPECT_EQ(take_sounds(), Names{"Select 4"});
  EXPECT_TRUE(stacked("transition_pop"));
  EXPECT_TRUE(run_until_top("free"));
}

TEST_F(PrepMarketTest, GoldenMarketAfterAPurchase) {
  PrepMarketState& market = open_market({{"Javelin", -1}, {"Iron Lance", 2}, {"Steel Sword", 1}}, 2000);
  enter(market, 0);
  ASSERT_TRUE(point_at(*market.buy_menu(), "Iron Lance"));
  frame("SELECT");
  for (int i = 0; i < 20; ++i) frame();  // the pop-up risen into place
  test::TextRecorder recorder;
  frame();
  const auto money = recorder.find(std::to_string(g.get_money()));
  ASSERT_TRUE(money);
  EXPECT_EQ(money->fonts, Names{"text-blue"});
  EXPECT_EQ(money->align, HAlignment::RIGHT);
  // The text is right-aligned, so 61 is the x of its right edge, and the place does not depend on
  // the number of digits.
  EXPECT_EQ(money->topleft, (engine::Point{61, 140}));
  EXPECT_GOLDEN(picture, "prep_market_buy");
}

}  // namespace
}  // namespace qv
