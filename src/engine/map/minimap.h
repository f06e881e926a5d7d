#pragma once
// MiniMap: the whole level at 4 pixels a tile, built once when the minimap
// screen opens: each tile from the "Minimap_Tiles" sheet by its terrain's
// minimap key (shaped by MinimapKeys and CliffManager), fog of war darkening
// what the player cannot see, and a coloured pin per visible unit. Each
// frame copies the picture, flashes the pins and the viewport marker,
// during the opening and closing turns a mask over it, and shows the part
// the camera's position scrolls to.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/map/cliff_manager.h"
#include "engine/map/minimap_keys.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

class Camera;
class TileMapObject;
class UnitObject;

class MiniMap {
 public:
  static constexpr std::string_view minimap_tiles = "Minimap_Tiles";
  static constexpr std::string_view minimap_units = "Minimap_Sprites";
  static constexpr std::string_view minimap_cursor = "Minimap_Cursor";
  static constexpr int scale_factor = 4;

  MiniMap(const TileMapObject& tilemap, const std::vector<std::shared_ptr<UnitObject>>& units);
  MiniMap(const MiniMap&) = delete;
  MiniMap& operator=(const MiniMap&) = delete;

  // Draws onto `surf` with `progress` 0..1 of the opening (1: open).
  void draw(Surface& surf, const Camera& camera, double progress, bool is_exiting);

  // The minimap key of the terrain the tilemap's top visible layer gives;
  // a terrain missing from the database is "Grass".
  static std::string get_minimap_key(const TileMapObject& tilemap, Point pos);

  int width = 0;
  int height = 0;
  Surface surf;      // the terrain, black colour-keyed
  Surface pin_surf;  // the unit pins on transparency
  Surface bg;        // black, colour-keyed: the base of the mask
  double starting_scale = 0.25;
  Surface base_mask;
  MinimapKeys keys;
  CliffManager cliff_manager;

 private:
  void build_terrain();
  void build_fog();
  void build_units(const std::vector<std::shared_ptr<UnitObject>>& units);
  void occlude(Surface& picture, double progress, bool is_exiting) const;
};

}  // namespace qv
