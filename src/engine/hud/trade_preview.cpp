// The trade preview: another unit's items while the player aims a trade, a
// steal or an item that targets items.

#include <algorithm>
#include <string>

#include "engine/core/map_view_interfaces.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/hud/hud_text.h"
#include "engine/hud/map_hud.h"
#include "engine/map/map_sprite.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/menus/options/item_rows.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"

namespace qv::hud {

namespace {

constexpr int PREVIEW_SCREEN_W = 240;
constexpr int TOP_ROWS = 27;
constexpr int STRIP_ROWS = 16;
constexpr int BOTTOM_ROWS = 5;
constexpr double TRANSPARENCY = 0.1;

// The window cut from "trade_window": its top, one middle strip per row
// (one for no items) and its bottom.
Surface preview_window(const Surface& image, int rows) {
  const int width = image.get_width();
  const int strip_top = image.get_height() / 2 + 3;
  // The top and bottom pieces make 32 rows, yet only 30 are added, so the bottom piece overlaps
  // the last strip by two. One item gives 46 rows: the strip covers 27 to 42 and the bottom starts
  // at 41.
  const int height = 30 + STRIP_ROWS * rows;
  Surface window = engine::create_surface({width, height}, true);
  engine::blit(window, image, {0, 0}, engine::Rect{0, 0, width, TOP_ROWS});
  for (int row = 0; row < rows; ++row)
    engine::blit(window, image, {0, TOP_ROWS + STRIP_ROWS * row}, engine::Rect{0, strip_top, width, STRIP_ROWS});
  // Drawn last so that it covers the overlapped rows of the last strip.
  engine::blit(window, image, {0, height - BOTTOM_ROWS},
               engine::Rect{0, image.get_height() - BOTTOM_ROWS, width, BOTTOM_ROWS});
  return image_mods::make_translucent(window, TRANSPARENCY);
}

}  // namespace

// Builds the whole window anew on each call and keeps nothing between frames, so a change to the
// unit's items shows at once.
Surface& MapHud::draw_trade_preview(UnitObject& unit, Surface& surf, const std::vector<bool>& ignore) const {
  const Surface image = game_.services().sprites().get("trade_window");
  const int count = static_cast<int>(unit.items.size());
  // At least one strip, to give "Nothing" a row when there are no items.
  Surface window = preview_window(image, std::max(1, count));
  GameState& g = game_;
  for (int index = 0; index < count; ++index) {
    menu_options::ItemOption row(g, index, unit.items[static_cast<std::size_t>(index)]);
    // The list may be shorter than the items; rows past its end are not ignored.
    row.ignore = static_cast<std::size_t>(index) < ignore.size() && ignore[static_cast<std::size_t>(index)];
    // The first row lands at 27 - 2 = 25, the same height as "Nothing" below.
    row.draw(window, 5, TOP_ROWS + STRIP_ROWS * index - 2);
  }
  if (count == 0) write(window, "text-grey", "Nothing", {25, 25});
  write(window, "text", unit_name(unit), {32, 8});

  // Without a cursor or a position for it, column 0 is used, which tends to put the window on the
  // right.
  const int cursor_x = g.cursor && g.cursor->get_position() ? g.cursor->get_position()->x : 0;
  const double camera_x = g.camera ? g.camera->get_x() : 0.0;
  // The window takes the side away from the cursor. With the camera at column 10, a cursor at 17
  // sends it to the left edge, while one at 16 leaves it on the right with a 4-pixel margin.
  const Point at = cursor_x > camera_x + 6 ? Point{0, 0} : Point{PREVIEW_SCREEN_W - 4 - image.get_width(), 0};
  engine::blit(surf, window, at);
  if (MapSprite* sprite = load_map_sprite(unit, unit.team))
    engine::blit(surf, sprite->create_image("passive"), {at.x - 12, at.y - 16});
  return surf;
}

}  // namespace qv::hud
