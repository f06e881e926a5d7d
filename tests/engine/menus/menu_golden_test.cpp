// Goldens of the menu kit over the demo's Prologue with the engine's own
// images and the demo's fonts: Alden's inventory with the help box of his
// weapon, a shop with a stock column, a 3 x 2 unit table, a trade with a
// pick pending, and once each the title columns, the naming keyboard, the
// achievement list, the compact preparation menu, a records page, the
// convoy, the market and the unit summary.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "utilities/cosmetic_random.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/map/menu_row_sprites.h"
#include "engine/menus/inventory_menus.h"
#include "engine/menus/menu_fixture.h"
#include "engine/menus/menu_seams.h"
#include "engine/menus/table_menu.h"
#include "engine/game/achievements.h"
#include "engine/menus/achievement_menu.h"
#include "engine/menus/convoy_menus.h"
#include "engine/menus/keyboard_menu.h"
#include "engine/menus/prep_compact.h"
#include "engine/menus/records_book.h"
#include "engine/menus/title_menus.h"
#include "engine/menus/trade_menu.h"
#include "engine/menus/unit_summary.h"
#include "engine/objects/party_object.h"
#include "engine/platform/surface_ops.h"
#include "harness/golden_image.h"

namespace qv::test {
namespace {

using menus::MenuPlacement;

// Each test compares a finished surface with a golden image by name, so what could differ between
// runs is pinned here: cosmetic random numbers by a fixed seed, time by the hand-stepped clock. A
// test that checks two images gives each its own name.
class MenuGoldenTest : public MenuTest {
 protected:
  // The base SetUp comes first because it opens the blank 15 by 10 level. Level "0" is started
  // last, once fonts, images and row sprites are in place, and supplies the units the tests ask
  // for, such as Alden and Brisa.
  void SetUp() override {
    MenuTest::SetUp();
    load_demo_fonts();
    install_map_unit_sprites();
    menu_seams().unit_row_sprites = std::make_shared<MapRowSprites>();
    load_engine_sprites();
    seed_cosmetic_random(53);
    g.start_level("0");
  }

  // The menu drawn over a dark screen for `frames` frames of 16 ms (help
  // boxes grow in and type their text over time), the last one kept.
  template <typename Menu>
  Surface drawn(Menu& menu, int frames = 1) {
    Surface screen;
    for (int i = 0; i < frames; ++i) {
      // A new backdrop for each frame, so translucent parts do not build up over what earlier
      // frames drew.
      screen = engine::create_surface({240, 160}, false);
      engine::fill(screen, {24, 32, 40, 255});
      menu.update();
      menu.draw(screen);
      // The clock moves after the draw, so the image kept from n frames shows the menu after n - 1
      // steps: no time has passed with the default of 1, and 119 x 16 = 1904 ms with 120.
      frame(16);
    }
    return screen;
  }
};

TEST_F(MenuGoldenTest, InventoryWithHelpBox) {
  const auto alden = g.get_unit("Alden");
  ASSERT_TRUE(alden);
  ASSERT_FALSE(alden->items.empty());
  menus::Inventory inventory(g, alden, MenuPlacement::at(14, 8));
  // The help must be open before the first frame, since its growing and typing take up the 120
  // frames drawn next.
  inventory.toggle_info();
  EXPECT_GOLDEN(drawn(inventory, 120), "menu_inventory_help");
}

TEST_F(MenuGoldenTest, ShopWithStock) {
  MenuValues goods;
  for (const char* nid : {"Iron Sword", "Iron Lance", "Vulnerary"}) {
    const ItemPrefab* prefab = db().items.get(nid);
    // A missing prefab ends the test here, before the dereference below and before the goods fall
    // out of step with the stock list.
    ASSERT_TRUE(prefab) << nid;
    auto item = ItemObject::from_prefab(*prefab);
    g.register_item(item);
    goods.emplace_back(item);
  }
  // Shop rows colour a price by comparing it with the party's money, so the amount is fixed for
  // the image.
  g.party().money = 600;
  // The stock list runs parallel to the goods: 3 for the Iron Sword, 0 for the Iron Lance, and -1
  // for the Vulnerary, which a stock row writes as --.
  menus::Shop shop(g, nullptr, goods, MenuPlacement::at(40, 24), "buy", std::string("menu_bg_base"),
                   std::vector<int>{3, 0, -1});
  shop.move_down();
  EXPECT_GOLDEN(drawn(shop), "menu_shop_stock");
}

TEST_F(MenuGoldenTest, UnitTableThreeByTwo) {
  MenuValues units;
  for (const auto& unit : g.get_all_units())
    if (units.size() < 5) units.emplace_back(unit);
  // At most five units go into six cells, so the image also covers an empty cell.
  menus::Table table(g, nullptr, units, {3, 2}, MenuPlacement::at(24, 24));
  table.set_mode("unit");
  table.move_to(1);
  EXPECT_GOLDEN(drawn(table), "menu_unit_table");
}

TEST_F(MenuGoldenTest, TradeMidPick) {
  const auto alden = g.get_unit("Alden");
  const auto brisa = g.get_unit("Brisa");
  ASSERT_TRUE(alden && brisa);
  menus::Trade trade(g, alden, brisa);
  // Only the first pick is made. No second choice follows, so the trade is still pending when the
  // four frames are drawn.
  trade.set_selected_option();
  EXPECT_GOLDEN(drawn(trade, 4), "menu_trade_mid_pick");
}

TEST_F(MenuGoldenTest, TitleColumns) {
  // Both columns share one screen and are drawn at given positions, which drawn() cannot do, so
  // the updates are also called by hand.
  Surface screen = engine::create_surface({240, 160}, false);
  engine::fill(screen, {24, 32, 40, 255});
  menus::Main main(g, {"New Game", "Extras"}, "title_menu_dark");
  menus::ChapterSelect slots(g, {"Prologue", "--NO DATA--", "Chapter 2", "Chapter 3"}, {"green", "red", "blue", "green"});
  slots.move_down();
  for (int i = 0; i < 4; ++i) slots.update();
  main.draw(screen, {120, 28});
  slots.draw(screen, {120, 100});
  EXPECT_GOLDEN(screen, "menu_title_columns");

  Surface modes_screen = engine::create_surface({240, 160}, false);
  engine::fill(modes_screen, {24, 32, 40, 255});
  menus::ModeSelect modes(g, {"Normal", "Hard", "Lunatic"});
  // Indices start at 0, so this ignores "Lunatic", the third mode.
  modes.option(2).ignore = true;
  modes.draw(modes_screen);
  EXPECT_GOLDEN(modes_screen, "menu_mode_select");
}

TEST_F(MenuGoldenTest, NamingKeyboard) {
  menus::KeyboardMenu keyboard(g, "Name your hero", 8);
  // Letters are passed as strings because é takes two bytes in UTF-8 and would not fit in one
  // char.
  for (const char* c : {"E", "l", "i", "é"}) keyboard.updateName(c);
  keyboard.move_to(30);
  EXPECT_GOLDEN(drawn(keyboard, 2), "menu_naming_keyboard");
}

TEST_F(MenuGoldenTest, AchievementList) {
  Achievement first;
  first.nid = "first";
  first.name = "First Blood";
  first.desc = "Defeat an enemy.";
  first.complete = true;
  Achievement secret;
  secret.nid = "secret";
  secret.name = "Secret";
  secret.desc = "Find it.{br}Then keep it.";
  secret.hidden = true;
  // The menu receives the achievements by address. Both are declared before it and so outlive it.
  menus::AchievementMenu menu(g, {&first, &secret}, {3, 1}, MenuPlacement::at(10, 34));
  menu.gem = menus::Gem::SMALL;
  menu.shimmer = 2;
  menu.set_mode("achievements");
  EXPECT_GOLDEN(drawn(menu), "menu_achievements");
}

TEST_F(MenuGoldenTest, CompactPreparation) {
  // Labels and descriptions are matched by index, so one step down pairs "Items" with "Trade and
  // store items." Of the objective, the part before the comma is the one shown.
  menus::PrepCompact prep(g, {"Pick Units", "Items", "Fight"},
                          {"Choose who fights.", "Trade and store items.", "Start the battle."},
                          "Defeat the bandits,Survive", "Prologue");
  prep.move_down();
  EXPECT_GOLDEN(drawn(prep, 3), "menu_prep_compact");
}

TEST_F(MenuGoldenTest, RecordsUnitList) {
  menus::MVPDisplay page(g);
  Surface screen = engine::create_surface({240, 160}, false);
  engine::fill(screen, {24, 32, 40, 255});
  page.draw(screen, {0, 0});
  EXPECT_GOLDEN(screen, "menu_records_units");
}

TEST_F(MenuGoldenTest, ConvoyAndMarket) {
  const auto alden = g.get_unit("Alden");
  const auto brisa = g.get_unit("Brisa");
  ASSERT_TRUE(alden && brisa);
  // Unlike in the shop test, a prefab that is not found is passed over here, and the convoy simply
  // holds fewer items.
  for (const char* nid : {"Iron Lance", "Iron Sword", "Vulnerary"})
    if (const ItemPrefab* prefab = db().items.get(nid)) {
      auto item = ItemObject::from_prefab(*prefab);
      g.register_item(item);
      g.get_convoy_inventory().push_back(item);
    }
  menus::Convoy convoy(g, alden, {124, 40});
  convoy.move_right();
  EXPECT_GOLDEN(drawn(convoy), "menu_convoy");

  menus::Market market(g, brisa, {}, {8, 40}, std::string("sell"));
  EXPECT_GOLDEN(drawn(market), "menu_market_sell");
}

TEST_F(MenuGoldenTest, UnitSummaryWithFace) {
  const auto alden = g.get_unit("Alden");
  ASSERT_TRUE(alden);
  Surface screen = engine::create_surface({240, 160}, false);
  engine::fill(screen, {24, 32, 40, 255});
  menus::draw_unit_items(screen, {8, 36}, g, alden, {.include_top = true, .include_face = true, .shimmer = 2});
  menus::draw_unit_bexp(screen, game().services(), {124, 36}, alden, 60, 140, 200, {.include_top = true});
  EXPECT_GOLDEN(screen, "menu_unit_summary");
}

}  // namespace
}  // namespace qv::test
