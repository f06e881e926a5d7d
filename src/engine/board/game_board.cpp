/*
 * Builds and updates the per-tile grids that movement, sight, occupancy and aura queries read.
 * Terrain is turned into costs and opacity, then patched for one tile or rebuilt whole when the
 * map changes. Unit sight is stored as unit nids per team and tile, together with each unit's
 * vantage point, and in_vision combines these with vision regions, fog regions and the
 * line-of-sight rule. Readers such as get_units and get_auras answer with an empty result off the
 * map, while the functions that add or remove units and auras expect a tile on it.
 */
#include "engine/board/game_board.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "data/database/database.h"
#include "engine/board/line_of_sight.h"
#include "engine/board/manhattan_shells.h"
#include "engine/game/game_state.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// Getters that return references hand these out when there is nothing to refer to, such as for a
// tile off the map.
const std::vector<UnitObject*> no_units;
const std::set<NID> no_nids;
const std::set<GameBoard::AuraEntry> no_auras;

// The terrain record of the tile's terrain nid, the catalog's first for a
// nid it lacks; null for an empty catalog. `known` tells whether the nid
// was found.
const Terrain* tile_terrain(const TileMapObject& tilemap, Point pos, bool& known) {
  const TerrainCatalog& terrains = db().terrain;
  const Terrain* terrain = terrains.get(game().get_terrain_nid(tilemap, pos));
  known = terrain != nullptr;
  if (!terrain && !terrains.empty()) terrain = &terrains[0];
  return terrain;
}

// A fog or vision region's radius: its sub id as a whole number, 0 when
// empty; other text is read as 0 with a warning naming the region.
int region_radius(const Region& region) {
  if (!region.sub_nid || region.sub_nid->empty()) return 0;
  const std::string& text = *region.sub_nid;
  int radius = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), radius);
  // The whole text has to be consumed: "3" gives 3, while "3a", " 3" and "-1" each give 0 with the
  // warning.
  if (error != std::errc() || end != text.data() + text.size() || radius < 0) {
    QV_WARNING("Region {}: the radius \"{}\" is not a whole number; 0 is used", region.nid, text);
    return 0;
  }
  return radius;
}

// A range or radius bounded to [0, width + height]: every tile of the map
// lies within that distance of every other, so nothing larger is ever
// walked through.
int bounded_range(int range, int width, int height) { return std::clamp(range, 0, width + height); }

}  // namespace

GameBoard::GameBoard(const TileMapObject& tilemap)
    : width_(tilemap.width),
      height_(tilemap.height),
      bounds_{0, 0, tilemap.width - 1, tilemap.height - 1},
      unit_grid_(width_, height_, std::vector<UnitObject*>{}),
      team_grid_(width_, height_, std::vector<NID>{}),
      fog_regions_(width_, height_, std::set<NID>{}),
      vision_regions_(width_, height_, std::set<NID>{}),
      aura_grid_(width_, height_, std::set<AuraEntry>{}),
      opacity_grid_(width_, height_, false) {
  build_tile_grids(tilemap);
  // Called for its side effect of making each known team's empty grid; fog_grid makes one later
  // for a team the database lacks.
  for (const Team& team : db().teams) fog_grid(team.nid);
}

void GameBoard::build_tile_grids(const TileMapObject& tilemap) {
  const McostGrid& table = db().mcost;
  // Each tile's movement type row (nothing: every group pays 1) and opacity.
  std::vector<std::optional<std::size_t>> rows;
  rows.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  Grid<bool> opacity(width_, height_);
  for (int x = 0; x < width_; ++x) {
    for (int y = 0; y < height_; ++y) {
      bool known = false;
      const Terrain* terrain = tile_terrain(tilemap, {x, y}, known);
      std::optional<std::size_t> row;
      if (terrain && terrain->mtype) {
        row = table.terrain_type_index(*terrain->mtype);
        if (!row) warned_missing_cost(*terrain->mtype);
      }
      // Rows are stored column by column, at x * height + y, and the loop below counts index up in
      // the same order; on a map 10 tiles high, (2, 3) is row 23. Changing one loop order alone
      // would give tiles each other's costs.
      rows.push_back(row);
      // An unknown terrain nid still takes the fallback's movement type above, but its tile does
      // not block sight here.
      opacity.append(known && terrain->opaque);
    }
  }
  opacity_grid_ = std::move(opacity);
  // The old grids are destroyed here, so a cost grid reference taken earlier must be fetched
  // again. Grids made on demand for unlisted groups go too and are made anew when next asked for,
  // without a second warning.
  mcost_grids_.clear();
  const std::vector<std::string>& groups = table.get_unit_types();
  for (std::size_t column = 0; column < groups.size(); ++column) {
    MovementGrids grids{Grid<Node>(width_, height_), CostGrid(width_, height_, McostGrid::default_value)};
    std::size_t index = 0;
    for (int x = 0; x < width_; ++x)
      for (int y = 0; y < height_; ++y, ++index) {
        const int cost = rows[index] ? table.cost(column, *rows[index]) : McostGrid::default_value;
        grids.nodes.append(Node(x, y, cost));
        grids.costs.set({x, y}, cost);
      }
    mcost_grids_.insert_or_assign(groups[column], std::move(grids));
  }
}

void GameBoard::set_bounds(int min_x, int min_y, int max_x, int max_y) {
  // Clamped to the map; bounds that leave no tile keep the whole map.
  const Bounds clamped{std::clamp(min_x, 0, width_ - 1), std::clamp(min_y, 0, height_ - 1),
                       std::clamp(max_x, 0, width_ - 1), std::clamp(max_y, 0, height_ - 1)};
  // Clamping keeps the order of a pair, so only limits given in the wrong order end up here, such
  // as min_x 5 with max_x 3 on a map 10 wide.
  if (clamped.left > clamped.right || clamped.top > clamped.bottom) {
    QV_WARNING("Board bounds ({}, {}, {}, {}) leave no tile of the {}x{} map; the whole map is used", min_x, min_y,
               max_x, max_y, width_, height_);
    bounds_ = Bounds{0, 0, width_ - 1, height_ - 1};
    return;
  }
  if (clamped.left != min_x || clamped.top != min_y || clamped.right != max_x || clamped.bottom != max_y)
    QV_WARNING("Board bounds ({}, {}, {}, {}) reach past the {}x{} map; clamped to ({}, {}, {}, {})", min_x, min_y,
               max_x, max_y, width_, height_, clamped.left, clamped.top, clamped.right, clamped.bottom);
  bounds_ = clamped;
}

std::set<Point> GameBoard::get_all_positions_in_bounds() const {
  std::set<Point> tiles;
  for (int x = bounds_.left; x <= bounds_.right; ++x)
    for (int y = bounds_.top; y <= bounds_.bottom; ++y) tiles.insert({x, y});
  return tiles;
}

void GameBoard::reset_tile_grids(const TileMapObject& tilemap) { build_tile_grids(tilemap); }

void GameBoard::reset_pos(const TileMapObject& tilemap, Point pos) {
  if (!on_map(pos)) return;
  bool known = false;
  const Terrain* terrain = tile_terrain(tilemap, pos, known);
  const McostGrid& table = db().mcost;
  std::optional<std::size_t> row;
  if (terrain && terrain->mtype) {
    row = table.terrain_type_index(*terrain->mtype);
    if (!row) warned_missing_cost(*terrain->mtype);
  }
  for (auto& [group, grids] : mcost_grids_) {
    // The grids may include groups made on demand that the table lacks; they have no column and
    // keep the default cost.
    const std::optional<std::size_t> column = table.unit_type_index(group);
    const int cost = row && column ? table.cost(*column, *row) : McostGrid::default_value;
    grids.nodes.insert(pos, Node(pos.x, pos.y, cost));
    grids.costs.set(pos, cost);
  }
  opacity_grid_.insert(pos, terrain && terrain->opaque);
}

GameBoard::MovementGrids& GameBoard::movement_grids(const std::string& movement_group) {
  auto found = mcost_grids_.find(movement_group);
  if (found == mcost_grids_.end()) {
    warned_missing_cost(movement_group);
    MovementGrids grids{Grid<Node>(width_, height_), CostGrid(width_, height_, McostGrid::default_value)};
    for (int x = 0; x < width_; ++x)
      for (int y = 0; y < height_; ++y) grids.nodes.append(Node(x, y, McostGrid::default_value));
    found = mcost_grids_.emplace(movement_group, std::move(grids)).first;
  }
  return found->second;
}

BoundedGrid<Node> GameBoard::get_movement_grid(const std::string& movement_group) {
  return movement_grids(movement_group).nodes.apply_bounds(bounds_);
}

const CostGrid& GameBoard::get_cost_grid(const std::string& movement_group) {
  return movement_grids(movement_group).costs;
}

bool GameBoard::get_opacity(std::optional<Point> pos) const {
  return pos && on_map(*pos) && opacity_grid_.get(*pos);
}

bool GameBoard::warned_missing_cost(const std::string& name) {
  // A unit without a class asks for the nameless movement group; the level
  // set-up has named that unit and its class already.
  if (name.empty()) return true;
  if (warned_cost_names_.contains(name)) return true;
  warned_cost_names_.insert(name);
  QV_WARNING("The movement cost table has no entry {}; its steps cost 1", name);
  return false;
}

// --- Units ---

void GameBoard::set_unit(Point pos, UnitObject& unit) {
  std::vector<UnitObject*>& units = unit_grid_.get(pos);
  // A unit already listed here returns before either list grows, so repeated calls leave one unit
  // entry and one team entry.
  if (std::find(units.begin(), units.end(), &unit) != units.end()) return;
  units.push_back(&unit);
  team_grid_.get(pos).push_back(unit.team);
}

void GameBoard::remove_unit(Point pos, const UnitObject& unit) {
  std::vector<UnitObject*>& units = unit_grid_.get(pos);
  const auto found = std::find(units.begin(), units.end(), &unit);
  if (found == units.end()) return;
  units.erase(found);
  std::vector<NID>& teams = team_grid_.get(pos);
  if (const auto team = std::find(teams.begin(), teams.end(), unit.team); team != teams.end()) teams.erase(team);
}

UnitObject* GameBoard::get_unit(std::optional<Point> pos) const {
  const std::vector<UnitObject*>& units = get_units(pos);
  return units.empty() ? nullptr : units.front();
}

const std::vector<UnitObject*>& GameBoard::get_units(std::optional<Point> pos) const {
  if (!pos || !on_map(*pos)) return no_units;
  return unit_grid_.get(*pos);
}

std::optional<NID> GameBoard::get_team(std::optional<Point> pos) const {
  if (!pos || !on_map(*pos)) return std::nullopt;
  const std::vector<NID>& teams = team_grid_.get(*pos);
  if (teams.empty()) return std::nullopt;
  return teams.front();
}

bool GameBoard::is_tile(Point pos) const {
  const UnitObject* unit = get_unit(pos);
  return unit && unit->has_tag("Tile");
}

bool GameBoard::can_move_through(std::string_view team, Point pos) const {
  const std::optional<NID> occupant = get_team(pos);
  if (!occupant) return true;
  if (db().teams.is_allied(team, *occupant)) return true;
  // A team not bound by fog is stopped by any occupant that is not allied, seen or not. For a
  // bound team an unseen occupant does not block, so a path may run into a hidden unit.
  const bool bound_by_fog = team == "player" || db().constants.is_on("ai_fog_of_war");
  return bound_by_fog && !in_vision(pos, team);
}

bool GameBoard::can_move_through_ally_block(std::string_view team, Point pos) const {
  if (!get_team(pos)) return true;
  const bool bound_by_fog = team == "player" || db().constants.is_on("ai_fog_of_war");
  return bound_by_fog && !in_vision(pos, team);
}

// --- Fog of war ---

Grid<GameBoard::UnitNids>& GameBoard::fog_grid(std::string_view team) {
  auto found = fog_of_war_grids_.find(team);
  if (found == fog_of_war_grids_.end())
    found = fog_of_war_grids_.emplace(NID(team), Grid<UnitNids>(width_, height_, UnitNids{})).first;
  return found->second;
}

const std::set<NID>& GameBoard::sight_at(std::string_view team, Point pos) const {
  // Reading does not create a grid, unlike fog_grid, so a team without one simply has no sight
  // anywhere.
  const auto found = fog_of_war_grids_.find(team);
  if (found == fog_of_war_grids_.end() || !on_map(pos)) return no_nids;
  return found->second.get(pos);
}

void GameBoard::update_fow(std::optional<Point> pos, const UnitObject& unit, int sight_range) {
  Grid<UnitNids>& grid = fog_grid(unit.team);
  // The unit's nid is cleared from every cell of the grid, so its former tile and range need not
  // be known.
  for (UnitNids& cell : grid.cells()) cell.erase(unit.nid);
  fow_vantage_point_.erase(unit.nid);
  // Without a position the unit has now lost its vantage point as well, and change_sight_range
  // will skip it.
  if (!pos) return;
  fow_vantage_point_[unit.nid] = *pos;

  std::set<int> distances;
  // Distance 0 is included, so the unit sees its own tile: range 2 covers 1 + 4 + 8 = 13 tiles
  // before off-map ones are dropped, and a negative range counts as 0.
  for (int r = 0; r <= bounded_range(sight_range, width_, height_); ++r) distances.insert(r);
  std::vector<Point> seen;
  for (const Point offset : manhattan_shells::offsets(distances)) {
    const Point tile{pos->x + offset.x, pos->y + offset.y};
    if (!on_map(tile)) continue;
    grid.get(tile).insert(unit.nid);
    seen.push_back(tile);
  }
  if (unit.team != "player") return;
  if (!db().constants.is_on("fog_los")) {
    previously_visited_tiles_.insert(seen.begin(), seen.end());
    return;
  }
  const int radius = bounded_range(game().get_current_fog_info().default_radius, width_, height_);
  const std::vector<std::string> player_teams = db().teams.allies();
  // The vantage point was stored above, so simple_check already works with the unit's new place. A
  // tile joins as soon as one team passes, and tiles already recorded skip the check.
  for (const Point tile : seen) {
    if (previously_visited_tiles_.contains(tile)) continue;
    for (const std::string& team : player_teams)
      if (simple_check(tile, team, radius, fow_vantage_point_)) {
        previously_visited_tiles_.insert(tile);
        break;
      }
  }
}

void GameBoard::change_sight_range(const UnitObject& unit, int new_sight_range) {
  const auto vantage = fow_vantage_point_.find(unit.nid);
  if (vantage == fow_vantage_point_.end()) return;
  update_fow(vantage->second, unit, new_sight_range);
}

std::vector<Point> GameBoard::region_cover(const Region& region) const {
  const int radius = bounded_range(region_radius(region), width_, height_);
  std::set<int> distances;
  for (int r = 0; r <= radius; ++r) distances.insert(r);
  const std::vector<Point>& shape = manhattan_shells::offsets(distances);
  std::set<Point> covered;
  if (!region.position) return {};
  // Only the part of the rectangle on the map can reach the map's tiles
  // within the (map-bounded) radius.
  const Point from = *region.position;
  // For a map 20 wide with radius 3, a region starting at x = -10 with width 100 is walked from x
  // = -3 to 22 instead of -10 to 89.
  const int left = std::max(from.x, -radius), top = std::max(from.y, -radius);
  // The sums are done in 64 bits, as a far position plus a large size could overflow int.
  const int right = std::min<std::int64_t>(std::int64_t{from.x} + region.size.x - 1, std::int64_t{width_} - 1 + radius);
  const int bottom = std::min<std::int64_t>(std::int64_t{from.y} + region.size.y - 1, std::int64_t{height_} - 1 + radius);
  for (int x = left; x <= right; ++x)
    for (int y = top; y <= bottom; ++y)
      for (const Point offset : shape) {
        const Point pos{x + offset.x, y + offset.y};
        if (on_map(pos)) covered.insert(pos);
      }
  return {covered.begin(), covered.end()};
}

void GameBoard::add_fog_region(const Region& region) {
  if (!region.position) return;
  fog_region_set_.insert(region.nid);
  for (const Point pos : region_cover(region)) fog_regions_.get(pos).insert(region.nid);
}

void GameBoard::remove_fog_region(const Region& region) {
  fog_region_set_.erase(region.nid);
  // Every cell is swept rather than the region's cover, so removal works even if its position or
  // radius changed since it was added.
  for (std::set<NID>& cell : fog_regions_.cells()) cell.erase(region.nid);
}

void GameBoard::add_vision_region(const Region& region) {
  if (!region.position) return;
  for (const Point pos : region_cover(region)) {
    vision_regions_.get(pos).insert(region.nid);
    previously_visited_tiles_.insert(pos);
  }
}

void GameBoard::remove_vision_region(const Region& region) {
  // The tiles stay in previously_visited_tiles_, so under hybrid fog their terrain remains known
  // afterwards.
  for (std::set<NID>& cell : vision_regions_.cells()) cell.erase(region.nid);
}

bool GameBoard::in_vision(Point pos, std::string_view team) const {
  if (!on_map(pos)) return false;
  // Tested before vision_settings is read, so a tile under a vision region needs no fog lookup.
  if (!vision_regions_.get(pos).empty()) return true;
  return in_vision(pos, vision_settings(), team);
}

bool GameBoard::terrain_known(Point pos, bool is_in_vision) const {
  return terrain_known(pos, is_in_vision, vision_settings());
}

GameBoard::VisionSettings GameBoard::vision_settings() const {
  return VisionSettings{game().get_current_fog_info(), db().constants.is_on("fog_los")};
}

bool GameBoard::in_vision(Point pos, const VisionSettings& settings, std::string_view team) const {
  if (!on_map(pos)) return false;
  if (!vision_regions_.get(pos).empty()) return true;
  // A fog region hides its tiles even when the level's fog is off: such a tile goes on to the
  // sight tests below like any other fogged tile.
  if (!settings.fog.is_active && fog_regions_.get(pos).empty()) return true;
  // Line of sight only narrows the result; a tile that passes must still be within some unit's
  // recorded sight below.
  if (settings.line_of_sight &&
      !simple_check(pos, team, fog_radius(settings.fog, team), fow_vantage_point_))
    return false;
  return !sight_at(team, pos).empty();
}

bool GameBoard::terrain_known(Point pos, bool is_in_vision, const VisionSettings& settings) const {
  // Only hybrid and strict fog can hide terrain; both classic kinds leave the switch and answer
  // true.
  switch (settings.fog.mode) {
    case FogOfWarType::HYBRID:
      return is_in_vision || previously_visited_tiles_.contains(pos);
    case FogOfWarType::STRICT:
      return is_in_vision;
    case FogOfWarType::CLASSIC:
    case FogOfWarType::CLASSIC_DEPRECATED:
      break;
  }
  return true;
}

int GameBoard::get_fog_of_war_radius(std::string_view team) const {
  return fog_radius(game().get_current_fog_info(), team);
}

int GameBoard::fog_radius(const FogOfWarLevelConfig& fog, std::string_view team) const {
  // The player is tested before the alliance, so it gets default_radius. With default 3, other 2
  // and ai 5 on a map large enough not to bound them, a team allied to the player gets 2 and any
  // remaining team 5.
  if (team == "player") return bounded_range(fog.default_radius, width_, height_);
  if (db().teams.is_allied("player", team)) return bounded_range(fog.other_radius, width_, height_);
  return bounded_range(fog.ai_radius, width_, height_);
}

bool GameBoard::check_fog_of_war(const UnitObject& unit, Point pos) const {
  return unit.position == pos || in_vision(pos, unit.team) || is_tile(pos);
}

// --- Auras ---

void GameBoard::add_aura(Point pos, const SkillObject& child_skill, const std::string& target) {
  // Two records are kept: the entries on each tile, read when a unit pulls auras, and the tiles of
  // each child, read on release. Both change together here and in remove_aura.
  aura_grid_.get(pos).insert({child_skill.uid, target});
  known_auras_[child_skill.uid].insert(pos);
}

void GameBoard::remove_aura(Point pos, const SkillObject& child_skill) {
  // Matching by uid alone removes the entry whatever target it was stored with.
  std::erase_if(aura_grid_.get(pos), [&](const AuraEntry& entry) { return entry.first == child_skill.uid; });
  if (const auto known = known_auras_.find(child_skill.uid); known != known_auras_.end()) known->second.erase(pos);
}

// Only the tile list is emptied; entries in aura_grid_ stay until remove_aura is called for their
// tile.
void GameBoard::reset_aura(const SkillObject& child_skill) { known_auras_[child_skill.uid].clear(); }

const std::set<GameBoard::AuraEntry>& GameBoard::get_auras(Point pos) const {
  return on_map(pos) ? aura_grid_.get(pos) : no_auras;
}

std::set<Point> GameBoard::get_aura_positions(const SkillObject& child_skill) const {
  const auto known = known_auras_.find(child_skill.uid);
  return known == known_auras_.end() ? std::set<Point>{} : known->second;
}

}  // namespace qv
