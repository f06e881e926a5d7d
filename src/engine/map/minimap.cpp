/*
 * The constructor paints two pictures that later frames reuse: the terrain with its fog, and the
 * unit pins on a layer of their own so that they can flash alone. Vision and teams are read from
 * the global game and database at that moment, so later moves need a new object to show. Each draw
 * works on a copy, masks it with occlude while progress is below 1, cuts out the part that matches
 * the camera and adds the marker once progress reaches 1.
 */
#include "engine/map/minimap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/database/database.h"
#include "engine/board/game_board.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/camera.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/blend.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr engine::Color kBlack{0, 0, 0, 255};
constexpr int S = MiniMap::scale_factor;

std::vector<std::string> keys_of(const TileMapObject& tilemap) {
  std::vector<std::string> keys;
  keys.reserve(static_cast<std::size_t>(tilemap.width * tilemap.height));
  for (int y = 0; y < tilemap.height; ++y)
    for (int x = 0; x < tilemap.width; ++x) keys.push_back(MiniMap::get_minimap_key(tilemap, {x, y}));
  return keys;
}

// The whitening of the pins' and the marker's flash at `t` ms into the
// 2-second cycle: rising to full at `peak`, 200 ms either side.
double flash(std::int64_t t, int peak) { return 0.01 * (100 - std::abs(t - peak) / 2); }

// Sides are at least 1, so a map without tiles still gets a surface. Pixels left black are keyed
// out when it is blitted.
Surface keyed_black(int w, int h) {
  Surface s = engine::create_surface({std::max(w, 1), std::max(h, 1)});
  engine::fill(s, kBlack);
  engine::set_colorkey(s, kBlack);
  return s;
}

}  // namespace

std::string MiniMap::get_minimap_key(const TileMapObject& tilemap, Point pos) {
  const Terrain* terrain = db().terrain.get(tilemap.get_terrain(pos));
  if (!terrain || !terrain->minimap) return "Grass";
  return *terrain->minimap;
}

// Members initialise in declared order, which this list relies on: the surfaces use width and
// height, and cliff_manager reads the finished keys. base_mask swaps the sides because the mask
// ends a quarter turn round: a 20 x 10 map gives one 10 pixels wide and 20 high.
MiniMap::MiniMap(const TileMapObject& tilemap, const std::vector<std::shared_ptr<UnitObject>>& units)
    : width(tilemap.width),
      height(tilemap.height),
      surf(keyed_black(width * S, height * S)),
      pin_surf(engine::create_surface({std::max(width * S, 1), std::max(height * S, 1)}, true)),
      bg(keyed_black(width * S, height * S)),
      base_mask(engine::create_surface({std::max(1, static_cast<int>(height * S * 0.25)),
                                        std::max(1, static_cast<int>(width * S * 0.25))})),
      keys(width, height, keys_of(tilemap)),
      cliff_manager(keys.cliff_positions(), width, height) {
  engine::fill(base_mask, {255, 255, 255, 255});
  engine::set_colorkey(base_mask, kBlack);
  build_terrain();
  build_fog();
  build_units(units);
}

void MiniMap::build_terrain() {
  const Surface sheet = sprites().get(minimap_tiles);
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      const Point cell = keys.handle_key(*keys.key_at({x, y}), {x, y}, cliff_manager);
      engine::blit(surf, sheet, {x * S, y * S}, engine::Rect{cell.x * S, cell.y * S, S, S});
    }
}

// Must follow build_terrain, since known tiles out of sight darken what is already painted:
// multiplying by 128 roughly halves each channel. Unknown tiles get 12, 12, 12, because pure black
// is the colour key and would turn transparent.
void MiniMap::build_fog() {
  const GameState& g = game();
  if (!g.board) return;
  if (!g.get_current_fog_info().is_active && g.board->fog_region_set().empty()) return;
  const GameBoard::VisionSettings vision = g.board->vision_settings();
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      if (g.board->in_vision({x, y}, vision)) continue;
      const engine::Rect square{x * S, y * S, S, S};
      if (g.board->terrain_known({x, y}, false, vision))
        engine::fill(surf, {128, 128, 128, 255}, square, engine::BLEND_RGB_MULT);
      else
        engine::fill(surf, {12, 12, 12, 255}, square);
    }
}

void MiniMap::build_units(const std::vector<std::shared_ptr<UnitObject>>& units) {
  const Surface sheet = sprites().get(minimap_units);
  const GameState& g = game();
  for (const auto& unit : units) {
    if (!unit->position || unit->has_tag("Tile")) continue;
    if (g.board && !g.board->in_vision(*unit->position)) continue;
    int x = 0;
    // The team's database index picks the pin: index 2 starts at x = 8. An unknown team, or an
    // index past the sheet's right edge, logs an error and keeps the first pin.
    if (db().teams.contains(unit->team)) {
      const int idx = static_cast<int>(db().teams.index(unit->team));
      if (idx * S < sheet.get_width())
        x = idx * S;
      else
        QV_ERROR("No unit sprite for team {} at idx {} in minimap sprite: {}", unit->team, idx,
                 "Minimap_Sprites.png");
    } else {
      QV_ERROR("No unit sprite for team {}: not a team of the database; the first pin is used", unit->team);
    }
    engine::blit(pin_surf, sheet, {unit->position->x * S, unit->position->y * S}, engine::Rect{x, 0, S, S});
  }
}

// For a 20 x 10 map at progress 0.5 the mask is 25 x 50 pixels turned by 45 degrees; towards 1 it
// nears 40 x 80 turned by 90, which covers the 80 x 40 picture. Opening and closing turn opposite
// ways.
void MiniMap::occlude(Surface& picture, double progress, bool is_exiting) const {
  const int w = static_cast<int>(height * S * 0.25) + static_cast<int>(height * S * 0.75 * progress);
  const int h = static_cast<int>(width * S * 0.25) + static_cast<int>(width * S * 0.75 * progress);
  const Surface scaled = engine::transform_scale(base_mask, {std::max(w, 1), std::max(h, 1)});
  const Surface turned = engine::transform_rotate(scaled, is_exiting ? progress * 90 : -90 * progress);
  Surface mask = engine::copy_surface(bg);
  engine::blit_center(mask, turned, {mask.get_width() / 2, mask.get_height() / 2});
  // Multiplied whole: black outside the rectangle turns the picture black,
  // which is its colour key.
  engine::set_colorkey(mask, std::nullopt);
  engine::blit(picture, mask, {0, 0}, std::nullopt, engine::BLEND_RGB_MULT);
}

void MiniMap::draw(Surface& target, const Camera& camera, double progress, bool is_exiting) {
  const std::int64_t t = engine::get_time() % 2000;
  progress = std::clamp(progress, 0.0, 1.0);

  Surface picture = engine::copy_surface(surf);
  if (t > 1600)
    engine::blit(picture, image_mods::make_white(pin_surf, flash(t, 1800)));
  else
    engine::blit(picture, pin_surf);
  if (progress != 1) occlude(picture, progress, is_exiting);

  const double cx = camera.current_x, cy = camera.current_y;
  constexpr int view_w = (WINWIDTH / S - 2) * S, view_h = (WINHEIGHT / S - 2) * S;  // 232 x 152
  constexpr int tiles_x = WINWIDTH / S - 2, tiles_y = WINHEIGHT / S - 2;            // 58 x 38
  // The camera's share of its own range is applied to the tiles that do not fit the view: a map 70
  // tiles wide has 12 beyond the 58, so a share of 0.5 scrolls 24 pixels. The size tests also keep
  // the divisor above zero.
  const double fraction_x = width > Camera::WINDOW_TILES_X ? cx / (width - Camera::WINDOW_TILES_X) : 0;
  const double fraction_y = height > Camera::WINDOW_TILES_Y ? cy / (height - Camera::WINDOW_TILES_Y) : 0;
  const int scroll_x = static_cast<int>(std::max(width - tiles_x, 0) * fraction_x * S);
  const int scroll_y = static_cast<int>(std::max(height - tiles_y, 0) * fraction_y * S);

  const int cut_w = std::min(picture.get_width(), view_w), cut_h = std::min(picture.get_height(), view_h);
  const Surface part = image_mods::make_translucent(
      engine::subsurface(picture, {scroll_x, scroll_y, cut_w, cut_h}), 0.1);
  // Centres a small map: 30 tiles are 120 pixels wide, so left is 60. A full cut of 232 pixels
  // gives 4.
  const int left = std::max(4, WINWIDTH / 2 - cut_w / 2), top = std::max(4, WINHEIGHT / 2 - cut_h / 2);
  engine::blit(target, part, {left, top});

  // The exact comparison holds because the clamp turns larger values into 1.0.
  if (progress == 1) {
    Surface marker = sprites().get(minimap_cursor);
    if (t > 1600)
      marker = image_mods::make_white(marker, flash(t, 1800));
    else if (t > 600 && t < 1000)
      marker = image_mods::make_white(marker, flash(t, 800));
    engine::blit(target, marker,
                 {left + static_cast<int>(S * cx) - 1 - scroll_x, top + static_cast<int>(S * cy) - 1 - scroll_y});
  }
}

}  // namespace qv
