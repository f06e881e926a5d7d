/*
 * Turns lists of item values into menu rows. The constructors have Choice make no rows, set what
 * the rows depend on, and only then call create_options, since a virtual call made during a base
 * constructor does not reach the derived class. Inventory pads its rows to the owner's slots. Shop
 * keeps options, the stock list and stock_rows_ in step by position; stock_rows_ holds the plain
 * pointers through which stock changes reach rows already built.
 */
#include "engine/menus/inventory_menus.h"

#include "engine/component_system/item_system.h"
#include "engine/menus/options/item_rows.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"

namespace qv::menus {

namespace {

constexpr int STOCK_EMPTY_WIDTH = 168;

std::shared_ptr<ItemObject> item_of_value(const MenuValue& value) {
  const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&value);
  return item ? *item : nullptr;
}

}  // namespace

Inventory::Inventory(GameState& game, std::shared_ptr<UnitObject> unit, MenuPlacement placement,
                     std::optional<std::string> window)
    : Choice(game, unit, placement, std::move(window), NoRows{}) {
  // unit is copied, not moved, into Choice because it is read again here.
  create_options(unit ? object_values(unit->items) : MenuValues{});
}

void Inventory::create_options(const MenuValues& items, const std::vector<std::string>*) {
  options.clear();
  std::vector<std::shared_ptr<ItemObject>> others;
  std::vector<std::shared_ptr<ItemObject>> accessories;
  for (const MenuValue& value : items) {
    std::shared_ptr<ItemObject> item = item_of_value(value);
    if (!item) continue;
    (item_system::is_accessory(owner.get(), item.get()) ? accessories : others).push_back(std::move(item));
  }
  const auto add_items = [&](const std::vector<std::shared_ptr<ItemObject>>& list, int slots) {
    for (const auto& item : list) {
      auto row = std::make_unique<menu_options::ItemOption>(game_, num_options(), item);
      row->help_box = row->get_help_box();
      options.push_back(std::move(row));
    }
    // 3 items in 5 slots give 2 empty rows; 6 items in 5 slots give none, and all 6 stay listed.
    for (int i = static_cast<int>(list.size()); i < slots; ++i)
      options.push_back(std::make_unique<menu_options::EmptyOption>(num_options()));
  };
  // Without an owner the slot counts are 0, so only real items get rows.
  add_items(others, owner ? get_num_items(*owner) : 0);
  add_items(accessories, owner ? get_num_accessories(*owner) : 0);
}

Shop::Shop(GameState& game, std::shared_ptr<UnitObject> unit, const MenuValues& items, MenuPlacement placement,
           std::string kind, std::optional<std::string> window, std::optional<std::vector<int>> stock_list)
    : Shop(game, std::move(unit), placement, std::move(kind), std::move(window), std::move(stock_list), Deferred{}) {
  create_options(items);
}

// Leaves the rows unmade so that RepairShop can call create_options from its own constructor,
// where make_row already resolves to its override.
Shop::Shop(GameState& game, std::shared_ptr<UnitObject> unit, MenuPlacement placement, std::string kind,
           std::optional<std::string> window, std::optional<std::vector<int>> stock_list, Deferred)
    : Choice(game, std::move(unit), placement, std::move(window), NoRows{}), stock(std::move(stock_list)) {
  disp_value = std::move(kind);
}

std::unique_ptr<MenuRow> Shop::make_row(int index, std::shared_ptr<ItemObject> item) const {
  return std::make_unique<menu_options::ValueItemOption>(game_, index, std::move(item), disp_value);
}

int Shop::stock_at(int index) const {
  if (!stock || index < 0 || index >= static_cast<int>(stock->size())) return -1;
  return (*stock)[static_cast<std::size_t>(index)];
}

void Shop::create_options(const MenuValues& items, const std::vector<std::string>*) {
  options.clear();
  // These point at rows owned by options, so the two must be cleared together.
  stock_rows_.clear();
  for (const MenuValue& value : items) {
    const int index = num_options();
    std::unique_ptr<MenuRow> row;
    // A stock list bypasses make_row, so a RepairShop with one gets the same stock rows as a Shop.
    if (stock) {
      auto stock_row = std::make_unique<menu_options::StockValueItemOption>(game_, index, item_of_value(value), disp_value,
                                                                            stock_at(index));
      // Recorded before the move, which leaves stock_row null.
      stock_rows_.push_back(stock_row.get());
      row = std::move(stock_row);
    } else {
      row = make_row(index, item_of_value(value));
    }
    row->help_box = row->get_help_box();
    options.push_back(std::move(row));
  }
  if (hard_limit) pad_to_limit(stock ? STOCK_EMPTY_WIDTH : 104);
}

// The row keeps its own copy of the number, so both are updated: 3 becomes 2 in the list and on
// the row. A current row past the end of the list changes nothing.
void Shop::decrement_stock() {
  if (!stock || current_index < 0 || current_index >= static_cast<int>(stock->size())) return;
  int& left = (*stock)[static_cast<std::size_t>(current_index)];
  --left;
  if (current_index < static_cast<int>(stock_rows_.size())) stock_rows_[static_cast<std::size_t>(current_index)]->stock = left;
}

int Shop::get_stock() const { return stock_at(current_index); }

void Shop::set_stock(std::vector<int> list) {
  stock = std::move(list);
  // Rows past the new list get -1: with 5 rows and 3 numbers, rows 3 and 4. A shop built without
  // stock has no stock rows to update until create_options runs again.
  for (std::size_t i = 0; i < stock_rows_.size(); ++i) stock_rows_[i]->stock = stock_at(static_cast<int>(i));
}

RepairShop::RepairShop(GameState& game, std::shared_ptr<UnitObject> unit, const MenuValues& items,
                       MenuPlacement placement, std::string kind, std::optional<std::string> window,
                       std::optional<std::vector<int>> stock_list)
    : Shop(game, std::move(unit), placement, std::move(kind), std::move(window), std::move(stock_list), Deferred{}) {
  create_options(items);
}

std::unique_ptr<MenuRow> RepairShop::make_row(int index, std::shared_ptr<ItemObject> item) const {
  return std::make_unique<menu_options::RepairValueItemOption>(game_, index, std::move(item), disp_value);
}

}  // namespace qv::menus
