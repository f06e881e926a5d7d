#pragma once
// TileMapObject: a tilemap resource made ready for play. Each layer's
// static tiles are drawn once into one picture spanning the tiles it has;
// its animated tiles are drawn from their sheets each frame, only where the
// view shows them, so a large map costs one picture per layer and no more.
// A layer whose static tiles fill less than a quarter of the rectangle they
// span (a few roofs scattered over a large map) keeps no picture: its
// static tiles are drawn from their sheets like the animated ones.
// The terrain of each tile stays available to the rules, the topmost
// visible layer winning. Layers show and hide with a fade on the frame
// clock or at once.
//
// Weather and map animations belong to the map presentation; the map keeps
// their saved forms (weather entries as (name, position) pairs, map
// animations below and above the units as their saved dictionaries), which
// the actions change and saves write back untouched.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/resources/terrain_grid.h"
#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"
#include "utilities/constants.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

struct TileMapPrefab;
class TileMapObject;

// The colour that stands for "no tile" in the layer pictures (the engine's
// colour key; the tile sizes come from the same constants).
inline constexpr engine::Color NO_TILE_COLOR{COLORKEY[0], COLORKEY[1], COLORKEY[2], 255};

enum class LayerFade { NONE, FADE_IN, FADE_OUT };

class LayerObject {
 public:
  // Milliseconds a fade lasts.
  static constexpr std::int64_t transition_speed = 333;

  LayerObject(std::string nid, bool foreground, const TileMapObject& parent);

  // Start a fade: only when the layer is hidden (shown).
  void show();
  void hide();
  // Switch at once, ending a running fade.
  void quick_show() {
    visible = true;
    state = LayerFade::NONE;
    translucence = 0.0;
  }
  void quick_hide() {
    visible = false;
    state = LayerFade::NONE;
  }

  // Advances the fade and the animated-tile frame to `now` (ms); true when
  // the layer was fading or its frame changed.
  bool update(std::int64_t now);

  // Whether the rectangle (map pixels) meets the tiles that have pictures.
  bool should_draw(engine::Rect cull_rect) const;
  // The part of the layer picture under the rectangle (map pixels), cut to
  // the part the picture covers, translucent while fading. A layer that
  // draws its static tiles from their sheets gives them on a colour-keyed
  // picture of the rectangle's size.
  Surface get_image(engine::Rect cull_rect) const;
  // The animated tiles' current frame under the rectangle, a new picture of
  // the rectangle's size; empty for a layer without animated tiles.
  Surface get_autotile_image(engine::Rect cull_rect) const;
  // Draws the layer's part under the rectangle (map pixels), static tiles
  // then the animated ones' current frame, with the rectangle's top-left at
  // `at` of `dest`. Allocates nothing unless the layer is fading.
  void draw(Surface& dest, engine::Rect cull_rect, engine::Point at) const;
  // A picture of the whole map's size replaces the static tiles.
  void set_image(Surface new_image) {
    image = std::move(new_image);
    image_origin = {0, 0};
  }
  bool animated() const { return has_animated_tiles; }
  // Drawn at all: visible, or hidden but still fading out.
  bool is_drawn() const { return visible || state == LayerFade::FADE_OUT; }

  // {nid, visible}.
  Value save() const;

  std::string nid;
  bool foreground = false;
  const TileMapObject* parent;
  bool visible = true;
  TerrainGrid terrain;
  // The static tiles, drawn once over the rectangle their tiles span (not
  // the whole map): its top-left is map pixel `image_origin`. Empty for a
  // layer that draws its static tiles from their sheets.
  Surface image;
  engine::Point image_origin{0, 0};
  // A tile drawn from its sheet each frame, only where the view shows it:
  // which of `sheets` it is cut from and the cell's column and row. An
  // animated tile's row is the current frame (its 16 frames are the
  // column's 16 cells).
  struct SheetTile {
    static constexpr std::int32_t kCurrentFrame = -1;
    Point pos;
    std::uint16_t sheet = 0;
    std::uint16_t column = 0;
    std::int32_t row = kCurrentFrame;
  };
  // Autotile sheets, and the tileset sheets of static tiles keyed like the
  // layer picture (so a pixel of the colour key stays see-through).
  std::vector<Surface> sheets;
  // Sorted by row, then column.
  std::vector<SheetTile> sheet_tiles;
  bool has_animated_tiles = false;
  // [left, top, right, bottom] in pixels of the tiles with pictures.
  std::optional<std::array<int, 4>> pixel_bounds;
  LayerFade state = LayerFade::NONE;
  // 0 opaque .. 1 invisible, while fading.
  double translucence = 1.0;
  std::int64_t start_update = 0;
  int autotile_frame = 0;

 private:
  enum class TileKinds { STATIC, ANIMATED, ALL };

  Surface cut(const Surface& picture, engine::Rect cull_rect) const;
  // Draws the sheet tiles of the kinds that meet the rectangle, animated
  // ones at their current frame.
  void draw_sheet_tiles(Surface& dest, engine::Rect cull_rect, engine::Point at, TileKinds kinds) const;
};

class TileMapObject {
 public:
  TileMapObject() = default;
  TileMapObject(const TileMapObject&) = delete;
  TileMapObject& operator=(const TileMapObject&) = delete;

  // Draws every layer of the resource; only "base" is visible afterwards.
  static std::unique_ptr<TileMapObject> from_prefab(const TileMapPrefab& prefab);
  // A one-layer map around a finished picture, drawn at (0, 0).
  static std::unique_ptr<TileMapObject> build_from_scratch(NID nid, Point size, const TerrainGrid& terrain_grid,
                                                           const Surface& surf, Value scratch_data = {});

  bool check_bounds(Point pos) const { return pos.x >= 0 && pos.x < width && pos.y >= 0 && pos.y < height; }
  bool on_border(Point pos) const { return pos.x == 0 || pos.x == width - 1 || pos.y == 0 || pos.y == height - 1; }
  // The terrain nid the last visible layer covering the tile gives; "0"
  // when none covers it.
  std::string get_terrain(Point pos) const;
  std::optional<std::string> get_layer(Point pos) const;

  LayerObject* get_layer_object(std::string_view layer_nid);
  std::vector<LayerObject*> background_layers() const;
  std::vector<LayerObject*> foreground_layers() const;

  // The drawn layers under the rectangle (map pixels): background layers
  // on the colour key, foreground layers on transparency.
  Surface get_full_image(engine::Rect cull_rect) const;
  Surface get_foreground_image(engine::Rect cull_rect) const;
  // The drawn background (or foreground) layers under the rectangle, onto
  // `dest` with their top-left at `at`: the same picture without making one.
  void draw_layers(Surface& dest, engine::Rect cull_rect, engine::Point at, bool foreground) const;
  bool has_foreground() const;

  // Once a frame: advances every layer on the engine clock.
  void update();
  // After a layer switched at once; nothing is cached to drop.
  void reset() {}

  // The whole map, foreground included, as "screenshots/<fn>" or
  // "screenshots/QV_<date>_<time>_tilemap.png"; answers the file written.
  std::filesystem::path save_screenshot(const std::optional<std::string>& fn = std::nullopt) const;

  // nid, layers ([{nid, visible}]), weather, animations, high_animations.
  Value save() const;
  // Draws the map anew from the resource of the stored nid and shows the
  // stored layers as saved, with no fade. Null, with an error naming the
  // nid, when the resource is missing.
  static std::unique_ptr<TileMapObject> restore(const Value& s_dict);
  void restore_layers(const Value& layer_list);

  NID nid;
  int width = 0;
  int height = 0;
  int autotile_fps = 0;
  std::vector<std::unique_ptr<LayerObject>> layers;
  // Saved forms of the weather systems and map animations over this map.
  Value weather = Value::list();
  Value animations = Value::list();
  Value high_animations = Value::list();
  Value scratch_data;

 private:
  Surface compose(bool foreground, engine::Rect cull_rect) const;
};

}  // namespace qv
