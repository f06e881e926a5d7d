#pragma once
// MapView: composes one frame of the battle map through the camera, in a
// fixed order: the tilemap (over the parallax background when the level
// has one), the aura, threat and fog overlays, highlights, grid, low tile
// animations, units, high tile animations, foreground layers, region
// countdowns, cursor, weather and the HUD. It also writes the whole-map
// screenshot.
//
// The frame, the unit layer and the line layer are made once and cleared
// each frame, and the per-frame unit lists keep their capacity, so a frame
// makes no new pictures of its own. Over black the frame is opaque, so
// every layer blends onto it by the plain formula (the same pixels as onto
// a per-pixel-alpha frame that is opaque everywhere, at a fraction of the
// cost); over a parallax background it keeps per-pixel alpha.
//
// A camera shake moves the cull rectangle of every layer but places the
// tile picture at the shake offset, so interior tiles keep their screen
// place while everything drawn over them moves the other way.
//
// A frame that a screen above hides (`advance`) runs every update of a
// drawn frame in the same order, and the cheap drawing that counts its
// frames (highlight slides, the HUD's boxes, the cursor, tile animations
// and weather), but paints none of the costly layers: the tiles, the
// overlays (brought up to date all the same), the grid, the units, the
// foreground and the region numbers.

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/map_view_interfaces.h"
#include "engine/map/tilemap_effects.h"
#include "engine/platform/surface.h"

namespace qv {

class GameState;
class MapUnitSprite;
class UnitObject;

class MapView final : public MapViewDrawer {
 public:
  // How far outside the cull rectangle (pixels) a unit is still drawn.
  static constexpr int cull_margin = 32;

  explicit MapView(GameState& game);
  ~MapView() override;
  MapView(const MapView&) = delete;
  MapView& operator=(const MapView&) = delete;

  // The 240 x 160 frame for `camera_cull` (map pixels); units only within
  // `subsurface_cull` (screen pixels) when one is given. The frame is the
  // view's own surface, drawn anew by the next call.
  Surface draw(engine::Rect camera_cull, std::optional<engine::Rect> subsurface_cull) override;
  void advance(engine::Rect camera_cull, std::optional<engine::Rect> subsurface_cull) override;

  // Whether a frame paints its layers or only moves on (`advance`).
  enum class Pass { paint, advance };

  // Updates every unit with a sprite position and draws those in sight;
  // `subsurface_rect` (map pixels) limits the drawing.
  void draw_units(Surface& surf, engine::Rect cull_rect, std::optional<engine::Rect> subsurface_rect = std::nullopt,
                  Pass pass = Pass::paint);
  // Grid lines and the board-bounds border.
  Surface& draw_grid(Surface& surf, engine::Rect cull_rect);
  // The turns left over every timed region.
  void time_region_text(Surface& surf, engine::Rect cull_rect);
  // The whole map with its units as "screenshots/QV_<date and time>_map_view.png"
  // ("_2", "_3", ... before ".png" when that name is taken); answers the
  // file written.
  std::filesystem::path save_screenshot(
      std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

 private:
  struct Drawn {
    UnitObject* unit;
    MapUnitSprite* sprite;
    double y;
  };
  // The selected unit's sprite, or null: the cursor's unit, else the one
  // under the cursor, when it is the player's, unfinished and placed.
  Drawn selected_unit();
  bool in_event() const;
  // One frame of the map, painted or not; answers the frame used.
  Surface& compose(engine::Rect camera_cull, std::optional<engine::Rect> subsurface_cull, Pass pass);
  // Clears the frame to the parallax background or black and puts the
  // tiles on it; answers the frame used.
  Surface& draw_base(engine::Rect shaken, Point shake);

  GameState& game_;
  Surface opaque_frame_;
  Surface alpha_frame_;
  Surface unit_layer_;
  Surface line_layer_;
  TilemapEffects effects_;
  std::vector<Drawn> updated_;
  std::vector<Drawn> shown_;
};

}  // namespace qv
