// The game object's lookups of terrain, regions, formation tiles and fog
// settings that the board rules use.

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/database/database.h"
#include "engine/board/game_board.h"
#include "engine/game/game_state.h"
#include "engine/game/region_lookup.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/tilemap_object.h"

namespace qv {
namespace {

// A level variable as a whole number; `fallback` when absent or not a
// number.
int whole_var(const PrimitiveCounter& vars, std::string_view key, int fallback) {
  // An absent key yields the fallback already wrapped as a Value, so it passes through the same
  // checks below as a stored one.
  const Value value = vars.get(key, Value(fallback));
  // Booleans are settled before the number test: a stored true reads as 1 and false as 0, not as
  // the fallback.
  if (value.is_bool()) return value.as_bool() ? 1 : 0;
  // NaN has to be turned away here, since clamping would let it through and converting it to int
  // is undefined.
  if (!value.is_number() || std::isnan(value.as_number())) return fallback;
  // A saved or scripted 1e308 reads as the largest whole number, which the
  // board then bounds by its map.
  return static_cast<int>(std::clamp(value.as_number(), double{std::numeric_limits<int>::min()},
                                     double{std::numeric_limits<int>::max()}));
}

}  // namespace

// Finds the first region, in level order, that holds the tile and has the wanted type; without a
// type, a region of any type will do. Null when no region matches.
std::shared_ptr<RegionObject> RegionLookup::operator()(std::optional<Point> pos,
                                                       std::optional<RegionType> region_type) {
  // With no tile or no level the answer is null at once, and the memo is not consulted.
  const LevelObject* level = game_.level();
  if (!pos || !level) return nullptr;
  const Key key{*pos, region_type ? static_cast<int>(*region_type) : -1};
  return memo_.get_or_compute(key, [&]() -> std::shared_ptr<RegionObject> {
    for (const auto& region : level->regions)
      if ((!region_type || region->region_type == *region_type) && region->contains(*pos)) return region;
    return nullptr;
  });
}

// A terrain region that names a terrain in its sub_nid overrides the map beneath it; one without a
// sub_nid leaves the tilemap's own terrain in force.
std::string GameState::get_terrain_nid(const TileMapObject& tilemap, Point position) {
  if (const auto region = get_region_under_pos(position, RegionType::TERRAIN); region && region->sub_nid)
    return *region->sub_nid;
  return tilemap.get_terrain(position);
}

// A nid the catalog does not know falls back to the catalog's first terrain, so null comes back
// only when the catalog is empty. The pointer is into the database's catalog; the caller does not
// own it.
const Terrain* GameState::get_terrain(const TileMapObject& tilemap, Point position) {
  const TerrainCatalog& terrains = db().terrain;
  if (const Terrain* terrain = terrains.get(get_terrain_nid(tilemap, position))) return terrain;
  return terrains.empty() ? nullptr : &terrains[0];
}

// Walks the level's regions on each call, without a memo. Leaving out sub_nid accepts any region
// of the type; where several match, the first in level order wins.
std::shared_ptr<RegionObject> GameState::check_for_region(std::optional<Point> position, RegionType region_type,
                                                          const std::optional<NID>& sub_nid) const {
  if (!position || !current_level_) return nullptr;
  for (const auto& region : current_level_->regions)
    if (region->region_type == region_type && region->contains(*position) && (!sub_nid || region->sub_nid == sub_nid))
      return region;
  return nullptr;
}

// Each region covers a half-open rectangle: one at (2,3) with size 2 by 1 gives (2,3) and (3,3).
// Overlapping regions add a shared tile once, and a region without a position adds none.
std::set<Point> GameState::get_all_formation_spots() const {
  std::set<Point> spots;
  if (!current_level_) return spots;
  for (const auto& region : current_level_->regions)
    if (region->region_type == RegionType::FORMATION && region->position)
      for (int x = region->position->x; x < region->position->x + region->size.x; ++x)
        for (int y = region->position->y; y < region->position->y + region->size.y; ++y) spots.insert({x, y});
  return spots;
}

// While there is no board, no spot can be seen as taken, so all of them count as open.
std::vector<Point> GameState::get_open_formation_spots() const {
  std::vector<Point> open;
  // A set of points is already ordered by x, then y.
  for (const Point spot : get_all_formation_spots())
    if (!board || !board->get_unit(spot)) open.push_back(spot);
  return open;
}

// Picks the lowest x, then the lowest y: with (3,1) and (2,5) open, the answer is (2,5).
std::optional<Point> GameState::get_next_formation_spot() const {
  const std::vector<Point> open = get_open_formation_spots();
  if (open.empty()) return std::nullopt;
  return open.front();
}

FogOfWarLevelConfig GameState::get_current_fog_info() const {
  FogOfWarLevelConfig fog;
  // A level without fog variables (most levels) has the defaults: asked at
  // every unit recalculation, it is spared the five look-ups.
  const bool any_fog_var = std::any_of(level_vars.begin(), level_vars.end(), [](const PrimitiveCounter::Entry& entry) {
    return entry.first.is_string() && entry.first.as_string().find("fog_of_war") != std::string::npos;
  });
  if (!any_fog_var) return fog;
  fog.is_active = level_vars.get("_fog_of_war", Value(false)).truthy();
  const int mode = whole_var(level_vars, "_fog_of_war_type", static_cast<int>(FogOfWarType::CLASSIC_DEPRECATED));
  // The range is checked before the cast, so a stored number outside the known modes becomes the
  // classic one rather than an invalid enum value.
  fog.mode = mode >= 0 && mode <= static_cast<int>(FogOfWarType::HYBRID) ? static_cast<FogOfWarType>(mode)
                                                                        : FogOfWarType::CLASSIC_DEPRECATED;
  // The radii are read in this order because each is the fallback of the next. With only
  // _fog_of_war_radius at 3, all three are 3; adding _ai_fog_of_war_radius at 5 makes the other
  // radius 5 as well.
  fog.default_radius = whole_var(level_vars, "_fog_of_war_radius", 0);
  fog.ai_radius = whole_var(level_vars, "_ai_fog_of_war_radius", fog.default_radius);
  fog.other_radius = whole_var(level_vars, "_other_fog_of_war_radius", fog.ai_radius);
  return fog;
}

}  // namespace qv
