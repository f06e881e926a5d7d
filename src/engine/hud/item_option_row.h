#pragma once
// One item row of the classic menus, 104 x 16 pixels, as the HUD draws a
// unit's items (the trade preview). The menus install their own row maker;
// until then a plain row stands in: the item's icon, its name and its uses,
// greyed when the row is ignored.

#include <functional>
#include <memory>

#include "engine/platform/surface.h"

namespace qv {

class ItemObject;

class ItemOptionRow {
 public:
  virtual ~ItemOptionRow() = default;
  // Draws the row with its top-left corner at (x, y).
  virtual void draw(Surface& surf, int x, int y) = 0;

  // Drawn greyed: the item cannot be chosen here.
  bool ignore = false;
};

// The row at `index` of a menu for the item.
using ItemOptionMaker = std::function<std::unique_ptr<ItemOptionRow>(int index, std::shared_ptr<ItemObject> item)>;

// `ItemOption(index, item)`: a row from the installed maker, else a plain
// one.
std::unique_ptr<ItemOptionRow> ItemOption(int index, std::shared_ptr<ItemObject> item);
// Installs the maker used from now on; null puts the plain row back.
void install_item_option_maker(ItemOptionMaker maker);

// The plain row: the icon at (x + 2, y); the name at (x + 20, y) in "text"
// ("narrow" when wider than 60 pixels in "text"); the item's "uses" (else
// "--") right-aligned at x + 99 in "text-blue". Ignored, the name and uses
// are grey.
class PlainItemOption final : public ItemOptionRow {
 public:
  explicit PlainItemOption(std::shared_ptr<ItemObject> item);
  void draw(Surface& surf, int x, int y) override;

 private:
  std::shared_ptr<ItemObject> item_;
};

}  // namespace qv
