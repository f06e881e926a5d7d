#pragma once
// Convoy: the item-management menu. A unit's inventory column beside the
// party's convoy split into pages, one per weapon type shown in the convoy
// (database order; the page "Default" holds items without a type), with
// page arrows and a row of weapon-type icons above the page. LEFT and
// RIGHT walk a ring: inventory, first page, ..., last page, inventory;
// while a trade waits for its second item the ring is locked to one side.
//
// Market: its variant for buying and selling: shop pages only, with
// prices and, when the market limits stock, a stock column.
//
// Both only list, sort, page, point and report; the owning screens decide
// what a selection does.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/widgets/scroll_arrow.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/inventory_menus.h"

namespace qv {
class Database;
}

namespace qv::menus {

using ItemPtr = std::shared_ptr<ItemObject>;

class Convoy {
 public:
  static constexpr int PAGE_ROWS = 7;

  Convoy(GameState& game, std::shared_ptr<UnitObject> owner, engine::Point topleft, bool include_other_units = true);
  virtual ~Convoy();
  Convoy(const Convoy&) = delete;
  Convoy& operator=(const Convoy&) = delete;

  virtual void update_options();
  // The page shown; null without pages.
  Choice* get_menu() const;
  ItemPtr get_current() const;
  ItemPtr get_convoy_current() const;
  ItemPtr get_inventory_current() const;
  int get_current_index() const;
  int get_scrolled_index() const;
  virtual std::string get_context() const;
  void move_to_inventory();
  void move_to_convoy();
  void unlock() { locked = false; }
  // Shows the page of the item's weapon type (the last page when it has
  // none or its type has no page) and makes the next RIGHT from the
  // inventory open it.
  void move_to_item_type(ItemObject& item);
  bool move_down(bool first_push = true);
  bool move_up(bool first_push = true);
  virtual bool move_left(bool first_push = true);
  virtual bool move_right(bool first_push = true);
  void toggle_info() { info_flag_ = !info_flag_; }
  bool info_flag() const { return info_flag_; }
  void draw_info(Surface& surf);
  virtual void set_takes_input(bool flag) { takes_input = flag; }
  void update();
  Surface& draw(Surface& surf);
  bool handle_mouse();

  // The items of each page, sorted: convoy items before carried ones, then
  // by full price, sell price, name (by character code) and special sort.
  std::vector<std::pair<std::string, std::vector<ItemPtr>>> get_sorted_dict() const;
  // The weapon types shown in the convoy, in database order.
  static std::vector<std::string> convoy_order(const Database& database);

  std::shared_ptr<UnitObject> unit;
  engine::Point topleft;
  std::optional<std::string> disp_value;
  bool include_other_units = true;
  std::vector<std::string> order;
  // One page per entry of `order`, in that order.
  std::vector<std::unique_ptr<Choice>> menus;
  std::unique_ptr<Inventory> inventory;
  int selection_index = 0;
  int menu_index = 0;
  bool locked = false;
  bool goto_flag = false;
  bool takes_input = true;

 protected:
  struct MarketPages {};
  Convoy(GameState& game, std::shared_ptr<UnitObject> owner, engine::Point topleft, std::optional<std::string> value,
         MarketPages);
  // The items the pages are made of, in pool order.
  virtual std::vector<ItemPtr> item_pool() const;
  // Every page made afresh from a new sort, keeping its cursor row.
  virtual void build_pages();
  int page_width() const { return disp_value ? 152 : 112; }
  // The line in the owner box: whose item is under the cursor.
  virtual void draw_owner_line(Surface& surf) const;
  // The list the cursor is in.
  Choice* active_list() const;
  // Makes the page (1 + index) or the inventory (0) active.
  void activate(int selection);
  int page_count() const { return static_cast<int>(menus.size()); }

  GameState& game_;
  bool info_flag_ = false;
  widgets::ScrollArrow left_arrow_;
  widgets::ScrollArrow right_arrow_;
  Surface owner_box_;
  Surface face_;
};

class Market : public Convoy {
 public:
  // `options` empty: every item of the party.
  Market(GameState& game, std::shared_ptr<UnitObject> owner, std::vector<ItemPtr> options, engine::Point topleft,
         std::optional<std::string> disp_value = std::nullopt, bool show_stock = false);

  // The cursor is always on the page shown, so get_current, moves up and
  // down and the help box address that page.
  void update_options() override;
  std::string get_context() const override { return "convoy"; }
  bool move_left(bool first_push = true) override;
  bool move_right(bool first_push = true) override;
  void set_takes_input(bool flag) override;
  int get_stock() const;
  void decrement_stock();

  std::vector<ItemPtr> options;
  bool show_stock = false;

 protected:
  std::vector<ItemPtr> item_pool() const override;
  void build_pages() override;
  // Buying, the goods have no owner: the box heads the row's number
  // columns (uses, stock when shown, price) instead.
  void draw_owner_line(Surface& surf) const override;

 private:
  // The market's stock of each item: an item without an entry counts as
  // unlimited (-1), with one warning.
  std::vector<int> stock_of(const std::vector<ItemPtr>& items) const;
  Shop* shop() const;

  std::vector<Shop*> shops_;
  mutable std::set<std::string> warned_;
};

}  // namespace qv::menus
