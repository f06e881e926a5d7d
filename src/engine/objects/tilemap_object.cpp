/*
 * Builds playable tilemaps from their resources and paints them layer by layer. from_prefab()
 * splits each layer's sprites into animated and static tiles, puts the static ones into one
 * picture or into the sheet tile list, and sorts that list, because draw_sheet_tiles() finds its
 * start by binary search. update() moves fades and autotile frames forward, and draw_layers()
 * paints the part under a view rectangle given in map pixels. Layer order carries meaning: later
 * layers are painted over earlier ones and win terrain lookups. A save keeps layer visibility and
 * the presentation data, so restore() rebuilds the rest from the resource.
 */
#include "engine/objects/tilemap_object.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <system_error>
#include <utility>

#include "data/resources/resources.h"
#include "data/resources/tilemap_prefab.h"
#include "data/resources/tileset.h"
#include "engine/core/driver.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "utilities/logging.h"
#include "utilities/saved_dict.h"

namespace qv {
namespace {

// A relative path, so screenshots land under the process's working directory.
constexpr const char* kScreenshotDir = "screenshots";

// Filling with the key colour before setting it as the key makes every pixel that no tile covers
// see-through when the picture is blitted.
Surface colorkeyed_picture(int width, int height) {
  Surface picture = engine::create_surface({width, height});
  engine::fill(picture, NO_TILE_COLOR);
  engine::set_colorkey(picture, NO_TILE_COLOR);
  return picture;
}

// The pixel rectangle spanning the tiles of the sprite grid.
std::optional<std::array<int, 4>> sprite_bounds(const std::map<Point, TileSprite>& sprite_grid) {
  // A layer with terrain but no sprites has no bounds, which makes should_draw() refuse it.
  if (sprite_grid.empty()) return std::nullopt;
  int min_x = sprite_grid.begin()->first.x, max_x = min_x;
  int min_y = sprite_grid.begin()->first.y, max_y = min_y;
  for (const auto& [pos, sprite] : sprite_grid) {
    min_x = std::min(min_x, pos.x);
    max_x = std::max(max_x, pos.x);
    min_y = std::min(min_y, pos.y);
    max_y = std::max(max_y, pos.y);
  }
  // Right and bottom are exclusive, hence the + 1: tiles in columns 2 to 4 span from 2 * TILEWIDTH
  // to 5 * TILEWIDTH.
  return std::array<int, 4>{min_x * TILEWIDTH, min_y * TILEHEIGHT, (max_x + 1) * TILEWIDTH, (max_y + 1) * TILEHEIGHT};
}

// A static tile waiting to be drawn: its map tile, its tileset sheet and
// the cell's tile position there.
struct StaticTile {
  Point pos;
  // Borrowed from the tileset resource, and also the key by which a sheet is recognised as already
  // listed.
  const Surface* sheet;
  Point cell;
};

// Lists the layer's tiles: those of their tileset's autotiles become the
// layer's animated sheet tiles, the others are answered.
std::vector<StaticTile> sort_tiles(const std::map<Point, TileSprite>& sprite_grid, LayerObject& layer,
                                   std::map<const Surface*, std::uint16_t>& sheet_index) {
  std::vector<StaticTile> statics;
  for (const auto& [pos, sprite] : sprite_grid) {
    const TileSet* tileset = resources().tilesets.get(sprite.tileset_nid);
    if (!tileset) {
      QV_WARNING("Tileset {} is missing; tile ({}, {}) is left empty", sprite.tileset_nid, pos.x, pos.y);
      continue;
    }
    const auto autotile = tileset->autotiles.find(sprite.tileset_position);
    // A tile counts as animated only when its tileset names an autotile sheet and lists this cell.
    // If that sheet does not load, the tile falls through and is treated as a static one.
    const Surface* autotile_sheet = tileset->autotile_full_path && autotile != tileset->autotiles.end()
                                        ? tileset->autotile_image.get_or_load<Surface>(*tileset->autotile_full_path)
                                        : nullptr;
    if (autotile_sheet && *autotile_sheet) {
      // The index offered is the current size of `sheets`, which is where push_back puts a new
      // sheet. A sheet already known keeps its first index, so each one is stored once per layer.
      auto [entry, added] = sheet_index.try_emplace(autotile_sheet, static_cast<std::uint16_t>(layer.sheets.size()));
      if (added) layer.sheets.push_back(*autotile_sheet);
      // Leaving out the row keeps its default, kCurrentFrame, and that is what marks the tile as
      // animated. The autotile's value is its column in the sheet.
      layer.sheet_tiles.push_back({pos, entry->second, static_cast<std::uint16_t>(autotile->second)});
      layer.has_animated_tiles = true;
      continue;
    }
    const Surface* sheet = tileset->image.get_or_load<Surface>(tileset->full_path);
    // A tile whose sheet could not be loaded is dropped here, so the drawing code can dereference
    // `sheet` without a test.
    if (sheet && *sheet) statics.push_back({pos, sheet, sprite.tileset_position});
  }
  return statics;
}

// Draws the static tiles once onto the layer picture.
void draw_into_picture(const std::vector<StaticTile>& statics, LayerObject& layer) {
  for (const StaticTile& tile : statics) {
    // Map pixels become picture pixels by subtracting the origin: with the origin at column 2, a
    // tile in column 5 lands 3 * TILEWIDTH into the picture.
    const engine::Point dest{tile.pos.x * TILEWIDTH - layer.image_origin.x, tile.pos.y * TILEHEIGHT - layer.image_origin.y};
    engine::blit(layer.image, *tile.sheet, dest,
                 engine::Rect{tile.cell.x * TILEWIDTH, tile.cell.y * TILEHEIGHT, TILEWIDTH, TILEHEIGHT});
  }
}

// Makes the static tiles on the map sheet tiles, cut from views of their
// sheets keyed like the layer picture.
void keep_as_sheet_tiles(const std::vector<StaticTile>& statics, Point map_size, LayerObject& layer,
                         std::map<const Surface*, std::uint16_t>& sheet_index) {
  for (const StaticTile& tile : statics) {
    // The layer picture is clipped to the map, so tiles outside it are left out here too. Both
    // ways of keeping static tiles then show the same area.
    if (tile.pos.x < 0 || tile.pos.y < 0 || tile.pos.x >= map_size.x || tile.pos.y >= map_size.y) continue;
    auto [entry, added] = sheet_index.try_emplace(tile.sheet, static_cast<std::uint16_t>(layer.sheets.size()));
    if (added) {
      // The key is set on a view of the whole sheet, made once per sheet and layer, and the layer
      // keeps that view in place of the tileset's own surface.
      Surface keyed = engine::subsurface(*tile.sheet, {0, 0, tile.sheet->get_width(), tile.sheet->get_height()});
      engine::set_colorkey(keyed, NO_TILE_COLOR);
      layer.sheets.push_back(std::move(keyed));
    }
    // A row of 0 or more marks the tile as static, as opposed to kCurrentFrame.
    layer.sheet_tiles.push_back({tile.pos, entry->second, static_cast<std::uint16_t>(tile.cell.x),
                                 static_cast<std::int32_t>(tile.cell.y)});
  }
}

// The overlap of two rectangles; zero-sized when they do not meet.
engine::Rect overlap(engine::Rect a, engine::Rect b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  // Without the max a gap would give a negative size: x spans 0 to 10 and 20 to 25 give left 20
  // and right 10, so the width becomes 0 instead of -10.
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace

// --- LayerObject ----------------------------------------------------------

LayerObject::LayerObject(std::string nid_, bool foreground_, const TileMapObject& parent_)
    : nid(std::move(nid_)), foreground(foreground_), parent(&parent_) {}

void LayerObject::show() {
  if (visible) return;
  // Visibility flips before the fade has run, so get_terrain() and get_layer() count the layer
  // from this moment on.
  visible = true;
  state = LayerFade::FADE_IN;
  translucence = 1.0;
  start_update = engine::get_time();
}

void LayerObject::hide() {
  if (!visible) return;
  // The layer stops giving terrain at once, while is_drawn() keeps it on screen until update()
  // ends the fade-out.
  visible = false;
  state = LayerFade::FADE_OUT;
  translucence = 0.0;
  start_update = engine::get_time();
}

bool LayerObject::update(std::int64_t now) {
  // Taken before the state can change, so the frame on which a fade ends still reports a change.
  const bool was_fading = state != LayerFade::NONE;
  // The share of the fade that has passed. At 111 ms of 333 it is about 0.33, so a layer fading in
  // has translucence 0.67 and one fading out 0.33.
  const double progress = static_cast<double>(now - start_update) / static_cast<double>(transition_speed);
  if (state == LayerFade::FADE_IN) {
    translucence = 1.0 - progress;
    if (translucence <= 0.0) state = LayerFade::NONE;
  } else if (state == LayerFade::FADE_OUT) {
    translucence = progress;
    if (translucence >= 1.0) state = LayerFade::NONE;
  }
  bool frame_changed = false;
  // The speed is read from the parent map, so `parent` must outlive the layer.
  if (animated()) {
    // autotile_frame() keeps frame 0 when the speed is 0.
    const int frame = qv::autotile_frame(now, parent->autotile_fps);
    frame_changed = frame != autotile_frame;
    autotile_frame = frame;
  }
  return was_fading || frame_changed;
}

bool LayerObject::should_draw(engine::Rect r) const {
  if (!pixel_bounds) return false;
  const auto& [left, top, right, bottom] = *pixel_bounds;
  // The comparisons are strict because the right and bottom edges are exclusive: a rectangle
  // starting at x 64 does not meet bounds whose right edge is 64.
  return r.x < right && r.x + r.w > left && r.y < bottom && r.y + r.h > top;
}

// At rest the result is a plain view of the picture. During a fade it is a copy, so the alpha set
// below does not touch the layer's own picture.
Surface LayerObject::cut(const Surface& picture, engine::Rect cull_rect) const {
  Surface part = engine::subsurface(picture, cull_rect);
  if (state == LayerFade::NONE) return part;
  // The layer pictures are opaque and colour-keyed, so scaling every
  // pixel's alpha is the same as a whole-surface alpha on a copy.
  Surface faded = engine::copy_surface(part);
  // Translucence runs opposite to alpha: 0.25 gives 255 - 63 = 192. The clamp holds the result in
  // range should translucence lie outside 0 to 1.
  const int alpha = 255 - static_cast<int>(255.0 * translucence);
  engine::set_alpha(faded, std::clamp(alpha, 0, 255));
  return faded;
}

Surface LayerObject::get_image(engine::Rect cull_rect) const {
  const auto is_static = [](const SheetTile& tile) { return tile.row != SheetTile::kCurrentFrame; };
  // Without a picture the static tiles are painted onto a keyed one of the rectangle's size, so
  // here the result is not trimmed to the tiles.
  if (!image && std::any_of(sheet_tiles.begin(), sheet_tiles.end(), is_static)) {
    Surface picture = colorkeyed_picture(cull_rect.w, cull_rect.h);
    draw_sheet_tiles(picture, cull_rect, {0, 0}, TileKinds::STATIC);
    return cut(picture, {0, 0, cull_rect.w, cull_rect.h});
  }
  // The result may be smaller than `cull_rect`. Its top-left is that of `covered`, so draw() works
  // out the same overlap to place it.
  const engine::Rect covered =
      overlap(cull_rect, {image_origin.x, image_origin.y, image.get_width(), image.get_height()});
  return cut(image, {covered.x - image_origin.x, covered.y - image_origin.y, covered.w, covered.h});
}

Surface LayerObject::get_autotile_image(engine::Rect cull_rect) const {
  if (!animated()) return Surface();
  Surface picture = engine::create_surface({cull_rect.w, cull_rect.h}, true);
  draw_sheet_tiles(picture, cull_rect, {0, 0}, TileKinds::ANIMATED);
  return cut(picture, {0, 0, cull_rect.w, cull_rect.h});
}

void LayerObject::draw_sheet_tiles(Surface& dest, engine::Rect cull_rect, engine::Point at, TileKinds kinds) const {
  // The extra row and column make up for integer division rounding toward zero. A view starting
  // half a tile left of the map divides to column 0, although it begins in column -1.
  const int first_row = std::max(0, cull_rect.y / TILEHEIGHT - 1);
  const int last_row = (cull_rect.y + cull_rect.h) / TILEHEIGHT;
  const int first_column = cull_rect.x / TILEWIDTH - 1;
  const int last_column = (cull_rect.x + cull_rect.w) / TILEWIDTH;
  // Relies on `sheet_tiles` being sorted by (row, column). Starting from (4, 7), the search skips
  // everything above row 4 and the tiles of row 4 left of column 7.
  auto tile = std::lower_bound(sheet_tiles.begin(), sheet_tiles.end(), std::pair(first_row, first_column),
                               [](const SheetTile& t, std::pair<int, int> key) {
                                 return std::pair(t.pos.y, t.pos.x) < key;
                               });
  // Rows only grow along the list, so the first tile below the last row ends the walk. Columns
  // start over on each row and need their own test.
  for (; tile != sheet_tiles.end() && tile->pos.y <= last_row; ++tile) {
    if (tile->pos.x < first_column || tile->pos.x > last_column) continue;
    const bool is_animated = tile->row == SheetTile::kCurrentFrame;
    if ((is_animated && kinds == TileKinds::STATIC) || (!is_animated && kinds == TileKinds::ANIMATED)) continue;
    // Every animated tile of the layer shares one frame, so their animations stay in step.
    const int row = is_animated ? autotile_frame : tile->row;
    engine::blit(dest, sheets[tile->sheet],
                 {at.x + tile->pos.x * TILEWIDTH - cull_rect.x, at.y + tile->pos.y * TILEHEIGHT - cull_rect.y},
                 engine::Rect{tile->column * TILEWIDTH, row * TILEHEIGHT, TILEWIDTH, TILEHEIGHT});
  }
}

void LayerObject::draw(Surface& dest, engine::Rect cull_rect, engine::Point at) const {
  if (image) {
    const engine::Rect covered =
        overlap(cull_rect, {image_origin.x, image_origin.y, image.get_width(), image.get_height()});
    // Moves the target by the part of the rectangle the picture does not cover: with the view at x
    // 100, the origin at 160 and `at.x` 0, the picture is painted at x 60 from its own column 0.
    const engine::Point pos{at.x + covered.x - cull_rect.x, at.y + covered.y - cull_rect.y};
    // A layer at rest is drawn straight from its picture, with no view of
    // it made each frame.
    if (covered.w > 0 && covered.h > 0 && state == LayerFade::NONE)
      engine::blit(dest, image, pos,
                   engine::Rect{covered.x - image_origin.x, covered.y - image_origin.y, covered.w, covered.h});
    else if (covered.w > 0 && covered.h > 0)
      engine::blit(dest, get_image(cull_rect), pos);
  }
  // Sheet tiles come after the picture, so animated tiles lie over the static ones.
  if (sheet_tiles.empty()) return;
  if (state == LayerFade::NONE) {
    draw_sheet_tiles(dest, cull_rect, at, TileKinds::ALL);
    return;
  }
  // Static and animated sheet tiles never share a tile: one translucent
  // picture of both is the same as one of each.
  Surface picture = engine::create_surface({cull_rect.w, cull_rect.h}, true);
  // The tiles are gathered at full strength first and faded together by cut(), which needs one
  // alpha for the whole picture.
  draw_sheet_tiles(picture, cull_rect, {0, 0}, TileKinds::ALL);
  engine::blit(dest, cut(picture, {0, 0, cull_rect.w, cull_rect.h}), at);
}

// A running fade is not stored; restore_layers() brings the layer back at rest.
Value LayerObject::save() const { return Value::dict({{"nid", nid}, {"visible", visible}}); }

// --- TileMapObject --------------------------------------------------------

std::unique_ptr<TileMapObject> TileMapObject::from_prefab(const TileMapPrefab& prefab) {
  auto map = std::make_unique<TileMapObject>();
  map->nid = prefab.nid;
  map->width = prefab.width;
  map->height = prefab.height;
  map->autotile_fps = prefab.autotile_fps;
  const int pixel_width = prefab.width * TILEWIDTH;
  const int pixel_height = prefab.height * TILEHEIGHT;
  for (const LayerGrid& grid : prefab.layers) {
    // The layer keeps a pointer to the map. The map is already on the heap here, so that address
    // stays valid when the unique_ptr is returned.
    auto layer = std::make_unique<LayerObject>(grid.nid, grid.foreground, *map);
    layer->terrain = grid.terrain_grid;
    layer->pixel_bounds = sprite_bounds(grid.sprite_grid);
    if (layer->pixel_bounds) {
      // The picture spans the layer's tiles, clipped to the map.
      const auto& [left, top, right, bottom] = *layer->pixel_bounds;
      // Sprites may lie outside the map. pixel_bounds keeps their full extent, while the picture
      // is made only for the part on the map.
      const engine::Rect span = overlap({left, top, right - left, bottom - top}, {0, 0, pixel_width, pixel_height});
      // Two indexes, because static sheets are stored as keyed views and autotile sheets are not.
      // Both number into the same `sheets` list.
      std::map<const Surface*, std::uint16_t> autotile_index, sheet_index;
      const std::vector<StaticTile> statics = sort_tiles(grid.sprite_grid, *layer, autotile_index);
      // A picture pays when the static tiles fill a quarter of their span
      // or more; a sparser layer would keep a picture that is mostly key.
      const std::size_t span_tiles =
          static_cast<std::size_t>(span.w / TILEWIDTH) * static_cast<std::size_t>(span.h / TILEHEIGHT);
      // A span of 10 by 8 tiles has 80 cells: 20 static tiles reach the quarter (80 >= 80) and get
      // a picture, 19 (76) do not. The empty test spares a purely animated layer a blank picture.
      if (!statics.empty() && statics.size() * 4 >= span_tiles) {
        layer->image_origin = {span.x, span.y};
        layer->image = colorkeyed_picture(span.w, span.h);
        draw_into_picture(statics, *layer);
      } else {
        keep_as_sheet_tiles(statics, {prefab.width, prefab.height}, *layer, sheet_index);
      }
      // Must follow both sort_tiles() and keep_as_sheet_tiles(), which append to the same list.
      // draw_sheet_tiles() would miss tiles in an unsorted one.
      std::sort(layer->sheet_tiles.begin(), layer->sheet_tiles.end(),
                [](const LayerObject::SheetTile& a, const LayerObject::SheetTile& b) {
                  return std::pair(a.pos.y, a.pos.x) < std::pair(b.pos.y, b.pos.x);
                });
    }
    map->layers.push_back(std::move(layer));
  }
  // Layers are constructed visible, so all are hidden first. A map with no layer named "base"
  // starts with nothing shown.
  for (const auto& layer : map->layers) layer->quick_hide();
  if (LayerObject* base = map->get_layer_object("base")) base->quick_show();
  return map;
}

std::unique_ptr<TileMapObject> TileMapObject::build_from_scratch(NID nid, Point size, const TerrainGrid& terrain_grid,
                                                                 const Surface& surf, Value scratch_data) {
  auto map = std::make_unique<TileMapObject>();
  map->nid = std::move(nid);
  map->width = size.x;
  map->height = size.y;
  map->autotile_fps = 0;
  map->scratch_data = std::move(scratch_data);
  // The layer needs no quick_show(): it is constructed visible and with no fade.
  auto layer = std::make_unique<LayerObject>("base", false, *map);
  layer->terrain = terrain_grid;
  layer->image = colorkeyed_picture(size.x * TILEWIDTH, size.y * TILEHEIGHT);
  engine::blit(layer->image, surf, {0, 0});
  layer->pixel_bounds = std::array<int, 4>{0, 0, (size.x + 1) * TILEWIDTH, (size.y + 1) * TILEHEIGHT};
  map->layers.push_back(std::move(layer));
  return map;
}

std::string TileMapObject::get_terrain(Point pos) const {
  // Goes from the top layer down. A visible layer without terrain at this tile is passed over, so
  // a lower one can still answer.
  for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    if ((*it)->visible)
      if (const std::string* terrain = (*it)->terrain.get(pos)) return *terrain;
  return "0";
}

std::optional<std::string> TileMapObject::get_layer(Point pos) const {
  // Same walk and same tests as get_terrain(), so this names the layer whose terrain that method
  // returns.
  for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    if ((*it)->visible && (*it)->terrain.get(pos)) return (*it)->nid;
  return std::nullopt;
}

// The map keeps ownership of the layer; callers must expect null for an unknown nid.
LayerObject* TileMapObject::get_layer_object(std::string_view layer_nid) {
  for (const auto& layer : layers)
    if (layer->nid == layer_nid) return layer.get();
  return nullptr;
}

std::vector<LayerObject*> TileMapObject::background_layers() const {
  std::vector<LayerObject*> out;
  for (const auto& layer : layers)
    if (!layer->foreground) out.push_back(layer.get());
  return out;
}

std::vector<LayerObject*> TileMapObject::foreground_layers() const {
  std::vector<LayerObject*> out;
  for (const auto& layer : layers)
    if (layer->foreground) out.push_back(layer.get());
  return out;
}

Surface TileMapObject::compose(bool foreground, engine::Rect cull_rect) const {
  // Foreground layers get a transparent picture so that it can be laid over another one, as
  // save_screenshot() does.
  Surface picture = foreground ? engine::create_surface({cull_rect.w, cull_rect.h}, true)
                               : colorkeyed_picture(cull_rect.w, cull_rect.h);
  draw_layers(picture, cull_rect, {0, 0}, foreground);
  return picture;
}

void TileMapObject::draw_layers(Surface& dest, engine::Rect cull_rect, engine::Point at, bool foreground) const {
  // Painting follows list order, so a later layer covers an earlier one, matching the top-down
  // search of get_terrain().
  for (const auto& layer : layers) {
    if (layer->foreground != foreground || !layer->is_drawn() || !layer->should_draw(cull_rect)) continue;
    layer->draw(dest, cull_rect, at);
  }
}

bool TileMapObject::has_foreground() const {
  for (const auto& layer : layers)
    if (layer->foreground) return true;
  return false;
}

Surface TileMapObject::get_full_image(engine::Rect cull_rect) const { return compose(false, cull_rect); }

Surface TileMapObject::get_foreground_image(engine::Rect cull_rect) const { return compose(true, cull_rect); }

void TileMapObject::update() {
  // One clock reading serves all layers, so their autotile frames cannot differ within an update.
  const std::int64_t now = engine::get_time();
  for (const auto& layer : layers)
    if (layer->update(now)) reset();
}

std::filesystem::path TileMapObject::save_screenshot(const std::optional<std::string>& fn) const {
  std::error_code ec;
  // The error_code overload keeps a directory that cannot be created from throwing.
  std::filesystem::create_directories(kScreenshotDir, ec);
  const engine::Rect whole{0, 0, width * TILEWIDTH, height * TILEHEIGHT};
  Surface picture = get_full_image(whole);
  // The background is complete before the foreground goes over it. Layers appear as they are now,
  // with hidden ones left out and fading ones translucent.
  engine::blit(picture, get_foreground_image(whole), {0, 0});
  const std::filesystem::path file =
      std::filesystem::path(kScreenshotDir) /
      (fn ? *fn : "QV_" + driver::screenshot_stamp(std::chrono::system_clock::now()) + "_tilemap.png");
  engine::save_surface(picture, file);
  return file;
}

Value TileMapObject::save() const {
  std::vector<Value> saved_layers;
  saved_layers.reserve(layers.size());
  for (const auto& layer : layers) saved_layers.push_back(layer->save());
  return Value::dict(
      {{"nid", nid}, {"layers", Value::list(std::move(saved_layers))}, {"weather", weather}, {"animations", animations},
                      {"high_animations", high_animations}});
}

std::unique_ptr<TileMapObject> TileMapObject::restore(const Value& s_dict) {
  const NID map_nid = saved_value<NID>(s_dict, "nid");
  const TileMapPrefab* prefab = resources().tilemaps.get(map_nid);
  // Callers must be ready for null: without the resource there are no layers to draw.
  if (!prefab) {
    QV_ERROR("Tilemap {} of the save is not among the project's tilemaps", map_nid);
    return nullptr;
  }
  auto map = from_prefab(*prefab);
  // from_prefab() has shown only "base"; the saved flags now replace that. A layer the save does
  // not mention keeps its fresh state.
  map->restore_layers(saved_value_or<Value>(s_dict, "layers", Value::list()));
  map->weather = saved_value_or<Value>(s_dict, "weather", Value::list());
  map->animations = saved_value_or<Value>(s_dict, "animations", Value::list());
  map->high_animations = saved_value_or<Value>(s_dict, "high_animations", Value::list());
  return map;
}

void TileMapObject::restore_layers(const Value& layer_list) {
  // Anything other than a list leaves the visibility as from_prefab() set it.
  if (!layer_list.is_sequence()) return;
  for (const Value& entry : layer_list.items()) {
    const NID layer_nid = saved_value<NID>(entry, "nid");
    LayerObject* layer = get_layer_object(layer_nid);
    if (!layer) {
      QV_WARNING("Tilemap {} has no layer {}; its saved visibility is ignored", nid, layer_nid);
      continue;
    }
    layer->visible = saved_value<bool>(entry, "visible");
    // Ends any fade. Translucence can stay as it is, since it is read only while fading.
    layer->state = LayerFade::NONE;
  }
}

}  // namespace qv
