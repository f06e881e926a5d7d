// Goldens of the menu kit over the demo's Prologue with the engine's own
// images and the demo's fonts: Alden's inventory with the help box of his
// weapon, a shop with a stock column, a 3 x 2 unit table and a trade with
// a pick pending.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/sprites/decoration_random.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/map/menu_row_sprites.h"
#include "engine/menus/inventory_menus.h"
#include "engine/menus/menu_fixture.h"
#include "engine/menus/menu_seams.h"
#include "engine/menus/table_menu.h"
#include "engine/menus/trade_menu.h"
#include "engine/platform/surface_ops.h"
#include "harness/golden_image.h"

namespace qv::test {
namespace {

using menus::MenuPlacement;

class MenuGoldenTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    load_demo_fonts();
    install_map_unit_sprites();
    menu_seams().unit_row_sprites = std::make_shared<MapRowSprites>();
    sprites().reset();
    sprites().load_sprites(source_dir() / "assets" / "sprites");
    sprites().load_images();
    seed_decoration_random(53);
    g.start_level("0");
  }

  // The menu drawn over a dark screen for `frames` frames of 16 ms (help
  // boxes grow in and type their text over time), the last one kept.
  template <typename Menu>
  Surface drawn(Menu& menu, int frames = 1) {
    Surface screen;
    for (int i = 0; i < frames; ++i) {
      screen = engine::create_surface({240, 160}, false);
      engine::fill(screen, {24, 32, 40, 255});
      menu.update();
      menu.draw(screen);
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
  inventory.toggle_info();
  EXPECT_GOLDEN(drawn(inventory, 120), "menu_inventory_help");
}

TEST_F(MenuGoldenTest, ShopWithStock) {
  MenuValues goods;
  for (const char* nid : {"Iron Sword", "Iron Lance", "Vulnerary"}) {
    const ItemPrefab* prefab = db().items.get(nid);
    ASSERT_TRUE(prefab) << nid;
    auto item = ItemObject::from_prefab(*prefab);
    g.register_item(item);
    goods.emplace_back(item);
  }
  g.party().money = 600;
  menus::Shop shop(g, nullptr, goods, MenuPlacement::at(40, 24), "buy", std::string("menu_bg_base"),
                   std::vector<int>{3, 0, -1});
  shop.move_down();
  EXPECT_GOLDEN(drawn(shop), "menu_shop_stock");
}

TEST_F(MenuGoldenTest, UnitTableThreeByTwo) {
  MenuValues units;
  for (const auto& unit : g.get_all_units())
    if (units.size() < 5) units.emplace_back(unit);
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
  trade.set_selected_option();
  EXPECT_GOLDEN(drawn(trade, 4), "menu_trade_mid_pick");
}

}  // namespace
}  // namespace qv::test
