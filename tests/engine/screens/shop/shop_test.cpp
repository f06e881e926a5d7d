// The shop and the repair shop as start-up wires them over the demo's
// Prologue, opened by the `shop` command or pushed with Alden as the
// visitor: purchases and sales through actions in order, the stock kept
// across visits by the purchase counters, the refusals and their lines,
// leaving with and without a trade, the preview shop, the speech keys of
// a flavour, and repairs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/core/memory_objects.h"
#include "engine/rules/recordkeeper.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/inventory_menus.h"
#include "engine/objects/item_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/shop/repair_shop_state.h"
#include "engine/screens/shop/shop_speech.h"
#include "engine/screens/shop/shop_state.h"
#include "harness/battle_scenario.h"
#include "harness/golden_image.h"

namespace qv {
namespace {

class ShopTest : public test::BattleScenario {
 protected:
  // The Prologue with Alden visiting the shop the line opens (its own
  // event's nid, "0 Test" from its level and name, is the shop id unless
  // the line gives one).
  void open(const std::string& line, int money = 1000) {
    if (!opened_) {
      prologue({"free"});
      g.get_party().money = money;
      opened_ = true;
    }
    make(line)->update();
    ASSERT_TRUE(run_until_top("shop"));
  }
  ShopState& shop() { return stacked<ShopState>("shop"); }
  std::shared_ptr<UnitObject> alden() { return g.get_unit("Alden"); }
  // Past the opener to the Buy/Sell choice, then onto Buy (or Sell).
  void choose(int entry) {
    frame("SELECT");
    ASSERT_EQ(shop().shop_phase(), "choice");
    shop().choice_menu()->move_to(entry);
    frame("SELECT");
  }
  void buy_row(int row) {
    shop().buy_menu()->move_to(row);
    frame("SELECT");
  }
  std::string line(ShopLine which) const {
    return db().translations.translate(shop_keys_[static_cast<std::size_t>(which)]);
  }
  void keep_keys() { shop_keys_ = shop().speech_keys(); }
  void fill_inventory() {
    while (static_cast<int>(alden()->items.size()) < get_num_items(*alden())) {
      auto item = create_item(alden().get(), "Iron Lance");
      g.register_item(item);
      alden()->add_item(item);
    }
  }
  bool holds(const std::vector<std::shared_ptr<ItemObject>>& items, const std::string& nid, std::size_t before) {
    return items.size() == before + 1 && items.back()->nid == nid;
  }

  bool opened_ = false;
  ShopSpeech shop_keys_;
};

constexpr const char* kArmory = "shop;Alden;Iron Sword,Vulnerary;armory;1,-1";
// The purchase counter of the Iron Sword in the test event's shop.
constexpr const char* kSwordCounter = "__shop_0 Test_Iron Sword";

TEST_F(ShopTest, BuyingChargesTheWareCountsItAndRunsOutOfStockAcrossVisits) {
  // Enough money for the sword and two vulneraries.
  constexpr int kMoney = 5000;
  open(kArmory, kMoney);
  keep_keys();
  choose(0);
  ASSERT_EQ(shop().shop_phase(), "buy");
  const int price = buy_price(alden().get(), *create_item(alden().get(), "Iron Sword"));
  ASSERT_GT(price, 0);
  const std::size_t held = alden()->items.size();
  buy_row(0);
  EXPECT_EQ(g.get_money(), kMoney - price);
  EXPECT_EQ(g.game_vars.get(kSwordCounter), Value(1));
  const auto& money = g.records->list(Recordkeeper::money);
  ASSERT_FALSE(money.empty());
  EXPECT_EQ(std::get<chronicle::MoneyRecord>(money.back()).num, -price);
  EXPECT_TRUE(holds(alden()->items, "Iron Sword", held));
  EXPECT_EQ(shop().buy_menu()->get_stock(), 0);
  EXPECT_EQ(shop().speech(), line(ShopLine::buy_again));

  buy_row(0);
  EXPECT_EQ(g.get_money(), kMoney - price) << "a ware out of stock is not sold";
  EXPECT_EQ(shop().speech(), line(ShopLine::no_stock));

  // The Vulnerary's stock is unlimited: it never runs out.
  for (int i = 0; i < 2; ++i) buy_row(1);
  EXPECT_LT(shop().buy_menu()->get_stock(), 0);
  EXPECT_EQ(shop().speech(), line(ShopLine::buy_again));

  // Leaving and coming back: the counter keeps the sword sold out.
  frame("BACK");
  frame("BACK");
  frame("BACK");
  run_while_top("shop");
  run_while_top("transition_pop");
  open(kArmory);
  shop().buy_menu()->move_to(0);
  EXPECT_EQ(shop().buy_menu()->get_stock(), 0);
}

TEST_F(ShopTest, PurchasesGoToTheConvoyOrAreRefusedInTheGivenOrder) {
  struct Case {
    std::string what;
    const char* line;
    int money;
    bool full;
    bool convoy;
    ShopLine said;
    bool sold;
    bool to_convoy;
  };
  const std::vector<Case> cases{
      {"full, with a convoy", kArmory, 1000, true, true, ShopLine::convoy, true, true},
      {"full, no convoy", kArmory, 1000, true, false, ShopLine::max_inventory, false, false},
      {"poor", kArmory, 10, false, false, ShopLine::no_money, false, false},
      {"poor and full: money first", kArmory, 10, true, false, ShopLine::no_money, false, false},
      {"sold out and poor: stock first", "shop;Alden;Iron Sword;armory;0", 10, false, false, ShopLine::no_stock, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    opened_ = false;
    open(c.line, c.money);
    if (c.full) fill_inventory();
    g.game_vars.set("_convoy", Value(c.convoy));
    keep_keys();
    choose(0);
    const std::size_t held = alden()->items.size();
    const std::size_t stored = g.get_party().convoy.size();
    buy_row(0);
    EXPECT_EQ(shop().speech(), line(c.said));
    EXPECT_EQ(g.get_money() < c.money, c.sold);
    EXPECT_EQ(g.get_party().convoy.size(), stored + (c.to_convoy ? 1 : 0));
    EXPECT_EQ(alden()->items.size(), held + (c.sold && !c.to_convoy ? 1 : 0));
    EXPECT_EQ(g.game_vars.get(kSwordCounter).truthy(), c.sold);
  }
}

TEST_F(ShopTest, AWareWithoutPriceIsHandedOverFree) {
  open("shop;Alden;Tome Pair");
  choose(0);
  ASSERT_EQ(buy_price(alden().get(), *create_item(alden().get(), "Tome Pair")), 0);
  const std::size_t held = alden()->items.size();
  buy_row(0);
  EXPECT_EQ(g.get_money(), 1000);
  EXPECT_TRUE(holds(alden()->items, "Tome Pair", held));
}

TEST_F(ShopTest, SellingPaysTheSalePriceAndRefusesWhatHasNoValue) {
  open(kArmory);
  auto pair = create_item(alden().get(), "Tome Pair");
  g.register_item(pair);
  alden()->add_item(pair);
  keep_keys();
  choose(1);
  ASSERT_EQ(shop().shop_phase(), "sell");
  auto sword = alden()->items.front();
  ASSERT_EQ(sword->nid, "Iron Sword");
  const int price = sell_price(alden().get(), *sword);
  shop().sell_menu()->move_to(0);
  frame("SELECT");
  EXPECT_EQ(g.get_money(), 1000 + price);
  EXPECT_EQ(std::get<chronicle::MoneyRecord>(g.records->list(Recordkeeper::money).back()).num, price);
  EXPECT_EQ(shop().speech(), line(ShopLine::sell_again));
  for (const auto& item : alden()->items) EXPECT_NE(item, sword);

  const int last = static_cast<int>(get_all_tradeable_items(*alden()).size()) - 1;
  shop().sell_menu()->move_to(last);
  frame("SELECT");
  EXPECT_EQ(shop().speech(), line(ShopLine::no_value));
  EXPECT_EQ(g.get_money(), 1000 + price);
}

TEST_F(ShopTest, OnlyATraderCountsAsHavingAttackedWhenTheShopCloses) {
  struct Case {
    std::string what;
    bool buys;
  };
  for (const Case& c : {Case{"buys", true}, Case{"looks", false}}) {
    SCOPED_TRACE(c.what);
    opened_ = false;
    open(kArmory);
    choose(0);
    if (c.buys) buy_row(1);
    frame("BACK");  // back to the choice
    frame("BACK");  // the leave line
    ASSERT_EQ(shop().shop_phase(), "close");
    frame("BACK");
    EXPECT_EQ(alden()->has_attacked(), c.buys);
  }
}

TEST_F(ShopTest, BackWhileOpeningLeavesWithoutTheLeaveLine) {
  open(kArmory);
  keep_keys();
  frame("BACK");
  EXPECT_EQ(shop().speech(), line(ShopLine::opener)) << "the shop, under its closing fade";
  run_while_top("shop");
  run_while_top("transition_pop");
  EXPECT_NE(g.state().current(), "shop");
  EXPECT_FALSE(alden()->has_attacked());
}

TEST_F(ShopTest, APreviewShopShowsItsWaresAndOnlyTakesLeave) {
  for (const char* button : {"SELECT", "BACK"}) {
    SCOPED_TRACE(button);
    opened_ = false;
    open("shop;Alden;Iron Sword,Vulnerary;;;;preview");
    keep_keys();
    EXPECT_EQ(shop().speech(), line(ShopLine::preview));
    EXPECT_EQ(shop().sell_menu(), nullptr);
    frame("SELECT");
    ASSERT_EQ(shop().shop_phase(), "preview");
    frame(button);
    EXPECT_EQ(shop().shop_phase(), "close");
    EXPECT_EQ(shop().speech(), line(ShopLine::leave));
    EXPECT_EQ(g.get_money(), 1000);
    EXPECT_TRUE(g.game_vars.get(kSwordCounter).is_none());
  }
}

TEST_F(ShopTest, GoldenBuyingWithStock) {
  open(kArmory);
  choose(0);
  buy_row(0);
  for (int i = 0; i < 240; ++i) frame();
  EXPECT_GOLDEN(picture, "shop_buy_stock");
}

TEST(ShopSpeechTest, EachLineFallsBackOnItsOwn) {
  TranslationCatalog catalog;
  Translation smith_opener;
  smith_opener.nid = "smith_opener";
  smith_opener.text = "Hot iron!";
  catalog.append(smith_opener);
  const ShopSpeech smith = shop_speech_keys("smith", catalog);
  EXPECT_EQ(smith[static_cast<std::size_t>(ShopLine::opener)], "smith_opener");
  EXPECT_EQ(smith[static_cast<std::size_t>(ShopLine::buy)], "shop_buy");
  EXPECT_EQ(smith[static_cast<std::size_t>(ShopLine::leave)], "shop_leave");
  const ShopSpeech plain = shop_speech_keys("", catalog);
  EXPECT_EQ(plain[static_cast<std::size_t>(ShopLine::opener)], "armory_opener");
  EXPECT_EQ(plain[static_cast<std::size_t>(ShopLine::buy)], "armory_buy");
  EXPECT_EQ(plain[static_cast<std::size_t>(ShopLine::no_stock)], "shop_no_stock");
  EXPECT_EQ(plain[static_cast<std::size_t>(ShopLine::leave)], "armory_leave");
}

class RepairShopTest : public ShopTest {
 protected:
  RepairShopState& repair() { return stacked<RepairShopState>("repair_shop"); }
  // Alden's sword worn down to `uses` before the repair shop opens.
  void open_repair(int uses) {
    prologue({"free"});
    g.get_party().money = 1000;
    alden()->items.at(0)->data.set_item("uses", Value(uses));
    g.memory().set_item("current_unit", Value::make_object("UnitObject", Value(std::string("Alden"))));
    g.state().change("repair_shop");
    ASSERT_TRUE(run_until_top("repair_shop"));
  }
};

TEST_F(RepairShopTest, RepairsWornItemsForMoneyAndGreysTheRest) {
  open_repair(40);
  auto sword = alden()->items.at(0);
  menus::RepairShop& menu = *repair().menu();
  EXPECT_FALSE(menu.option(0).ignore) << "the worn sword";
  EXPECT_TRUE(menu.option(1).ignore) << "the full Vulnerary";
  EXPECT_TRUE(menu.option(menu.num_options() - 1).ignore) << "an empty row";

  const int price = repair_price(alden().get(), *sword);
  ASSERT_GT(price, 0);
  menu.move_to(0);
  frame("SELECT");
  EXPECT_EQ(sword->data.get("uses"), Value(46));
  EXPECT_EQ(g.get_money(), 1000 - price);
  EXPECT_TRUE(repair().menu()->option(0).ignore) << "repaired, it is greyed";
  EXPECT_TRUE(alden()->has_traded());
  frame("BACK");
  run_while_top("repair_shop");
  EXPECT_FALSE(alden()->has_attacked());
}

TEST_F(RepairShopTest, GoldenWornSwordOffered) {
  open_repair(40);
  for (int i = 0; i < 240; ++i) frame();
  EXPECT_GOLDEN(picture, "repair_shop");
}

}  // namespace
}  // namespace qv
