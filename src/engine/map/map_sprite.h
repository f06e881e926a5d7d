#pragma once
// MapSprite: a unit's map sprite resource cut into its named frame sets in
// one team's colours. The standing sheet gives "passive" (row y 0),
// "gray" and "active" (row y 96), three 64x48 cells each; the moving sheet
// gives "down", "left", "right" and "up" (rows y 0, 40, 80, 120), four
// 48x40 cells each; the "<direction>_stand" sets hold the first walking
// frame and "start_cast"/"end_cast" play the active frames once, forward
// and backward. Every frame is transparent on the colour key.
//
// The sheets are drawn in the built-in "map_sprite_blue" palette; building
// a MapSprite replaces each blue colour by the matching colour of the
// team's palette (or of the palette override) once, so drawing only picks
// a frame.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/map/single_map_sprite.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

struct MapSpritePrefab;

class MapSprite {
 public:
  MapSprite(MapSpritePrefab& map_sprite, NID team, std::optional<NID> palette_override = std::nullopt);
  MapSprite(const MapSprite&) = delete;
  MapSprite& operator=(const MapSprite&) = delete;

  // The current frame of the set named `state`, or its first frame when
  // `stationary`. An unknown name shows the passive set.
  const Surface& create_image(std::string_view state, bool stationary = false);
  // The frame set of that name, or null.
  SingleMapSprite* frame_set(std::string_view state);

  NID nid;
  NID team;
  std::optional<NID> palette_override;
  MapSpritePrefab* resource = nullptr;

 private:
  std::vector<std::pair<std::string, SingleMapSprite>> sets_;
};

// The two sheets recoloured for the team (or the override), each converted
// to the display format without a colour key yet.
struct TeamSheets {
  Surface standing;
  Surface moving;
};
TeamSheets convert_to_team_colors(MapSpritePrefab& map_sprite, std::string_view team,
                                  const std::optional<NID>& palette_override);

}  // namespace qv
