#pragma once
// The item lists of the classic menus: a unit's inventory (items, then
// empty slots up to its item slots, then accessories and their empty
// slots), a shop's goods with prices and an optional stock list, and the
// repair shop's list with repair prices.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/menus/choice_menu.h"

namespace qv::menu_options {
class StockValueItemOption;
}

namespace qv::menus {

class Inventory : public Choice {
 public:
  Inventory(GameState& game, std::shared_ptr<UnitObject> owner, MenuPlacement topleft = {},
            std::optional<std::string> background = std::string("menu_bg_base"));
  // Items as `ItemOption`s with their help boxes; no null row.
  void create_options(const MenuValues& items, const std::vector<std::string>* info = nullptr) override;
};

class Shop : public Choice {
 public:
  // Without a stock list every row is a price row; with one, a stock row
  // per item (items beyond the list have no stock: -1, shown "--").
  Shop(GameState& game, std::shared_ptr<UnitObject> owner, const MenuValues& items, MenuPlacement topleft = {},
       std::string disp_value = "sell", std::optional<std::string> background = std::string("menu_bg_base"),
       std::optional<std::vector<int>> stock = std::nullopt);

  void create_options(const MenuValues& items, const std::vector<std::string>* info = nullptr) override;
  // 168 with a stock list, else 152, whatever the rows.
  int get_menu_width() const override { return stock ? 168 : 152; }
  // The current row's stock less one (a negative one keeps falling).
  void decrement_stock();
  // The current row's stock; -1 without a stock list or beyond it.
  int get_stock() const;
  void set_stock(std::vector<int> list);

  std::optional<std::vector<int>> stock;

 protected:
  struct Deferred {};
  Shop(GameState& game, std::shared_ptr<UnitObject> owner, MenuPlacement topleft, std::string disp_value,
       std::optional<std::string> background, std::optional<std::vector<int>> stock, Deferred);
  // The row kind of this shop for an item without a stock list.
  virtual std::unique_ptr<MenuRow> make_row(int index, std::shared_ptr<ItemObject> item) const;

 private:
  int stock_at(int index) const;

  // The stock rows among `options`, by position (none without a list).
  std::vector<menu_options::StockValueItemOption*> stock_rows_;
};

class RepairShop : public Shop {
 public:
  RepairShop(GameState& game, std::shared_ptr<UnitObject> owner, const MenuValues& items, MenuPlacement topleft = {},
             std::string disp_value = "repair",
             std::optional<std::string> background = std::string("menu_bg_base"),
             std::optional<std::vector<int>> stock = std::nullopt);

 protected:
  std::unique_ptr<MenuRow> make_row(int index, std::shared_ptr<ItemObject> item) const override;
};

}  // namespace qv::menus
