#pragma once
// One item row of the classic menus, 104 x 16 pixels: the item's icon, its
// name and its uses, greyed when the row is ignored. The HUD draws a unit's
// items with it (the trade preview).

#include <memory>

#include "engine/platform/surface.h"

namespace qv {

class ItemObject;

// The icon at (x + 2, y); the name at (x + 20, y) in "text" ("narrow" when
// wider than 60 pixels in "text"); the item's "uses" (else "--")
// right-aligned at x + 99 in "text-blue". Ignored, the name and uses are
// grey.
class ItemOption {
 public:
  // The row at `index` of its menu.
  ItemOption(int index, std::shared_ptr<ItemObject> item);

  // Draws the row with its top-left corner at (x, y); a row without an item
  // draws nothing.
  void draw(Surface& surf, int x, int y) const;

  int index() const { return index_; }

  // Drawn greyed: the item cannot be chosen here.
  bool ignore = false;

 private:
  int index_;
  std::shared_ptr<ItemObject> item_;
};

}  // namespace qv
