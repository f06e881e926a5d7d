#pragma once
// GameBoard: the per-level model of the map's tiles. For any tile it
// answers which units and teams stand there, what each movement group pays
// to enter it, whether it blocks sight, which auras cover it and whether a
// team sees it under fog of war. It holds no pictures; the map compositor
// and the HUD read it. The game object builds one per level (and when an
// event swaps the tilemap); it is never saved whole.
//
// Every per-tile grid is a Grid (cell of (x, y) at x * height + y), so tile
// queries are constant-time. Bounds narrow the playable area; the grids
// always cover the whole map.
//
// Units on the board are the game's registered units, referred to without
// ownership: a unit leaves the board (the game's leave) before it goes.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/board/fog_of_war.h"
#include "engine/pathfinding/cost_grid.h"
#include "engine/pathfinding/node.h"
#include "utilities/grid.h"
#include "utilities/types.h"

namespace qv {

class TileMapObject;
class UnitObject;
class SkillObject;
struct Region;

class GameBoard {
 public:
  // Builds every grid from the tilemap: terrain (a terrain region of the
  // current level overrides the map), movement nodes per movement group,
  // opacity; empty unit, team, region, aura and seen-tile records.
  explicit GameBoard(const TileMapObject& tilemap);
  GameBoard(const GameBoard&) = delete;
  GameBoard& operator=(const GameBoard&) = delete;

  // --- Geometry ---
  int width() const { return width_; }
  int height() const { return height_; }
  const Bounds& bounds() const { return bounds_; }
  void set_bounds(int min_x, int min_y, int max_x, int max_y);
  bool check_bounds(Point pos) const { return bounds_.contains(pos); }
  bool on_map(Point pos) const { return pos.x >= 0 && pos.x < width_ && pos.y >= 0 && pos.y < height_; }
  std::set<Point> get_all_positions_in_bounds() const;
  // After a tilemap layer is shown or hidden: every movement grid and the
  // opacity grid again.
  void reset_tile_grids(const TileMapObject& tilemap);
  // After a terrain region is added or removed: the tile's node in every
  // movement grid and its opacity (a terrain the catalog lacks counts as
  // the catalog's first terrain here).
  void reset_pos(const TileMapObject& tilemap, Point pos);
  // The movement group's nodes viewed with the bounds as they are now; the
  // view shares the board's nodes. A group the cost table lacks gets a grid
  // of cost-1 nodes (with one warning per board naming it).
  BoundedGrid<Node> get_movement_grid(const std::string& movement_group);
  // The same group's entry costs, kept beside its nodes and changed with
  // them (the movement flood reads these).
  const CostGrid& get_cost_grid(const std::string& movement_group);
  // False for no position or a tile off the map.
  bool get_opacity(std::optional<Point> pos) const;

  // Whether this board already warned that the cost table lacks `name`;
  // the first call for a name logs the warning and answers false.
  bool warned_missing_cost(const std::string& name);

  // --- Units ---
  void set_unit(Point pos, UnitObject& unit);
  void remove_unit(Point pos, const UnitObject& unit);
  // The first unit added to the tile, or null (also for no position).
  UnitObject* get_unit(std::optional<Point> pos) const;
  const std::vector<UnitObject*>& get_units(std::optional<Point> pos) const;
  std::optional<NID> get_team(std::optional<Point> pos) const;
  // The first unit on the tile carries the tag "Tile".
  bool is_tile(Point pos) const;
  // A unit of `team` may cross the tile: it is empty, its team is allied,
  // or `team` is bound by fog (the player, or anyone with the constant
  // ai_fog_of_war) and does not see it.
  bool can_move_through(std::string_view team, Point pos) const;
  // The same, but allied occupants block too.
  bool can_move_through_ally_block(std::string_view team, Point pos) const;

  // --- Fog of war ---
  // Records what the unit sees from `pos` (nothing for no position): the
  // tiles on the map within `sight_range` of it. For a player unit the
  // seen tiles join previously_visited_tiles.
  void update_fow(std::optional<Point> pos, const UnitObject& unit, int sight_range);
  // Records the unit's sight again from its vantage point, with the new
  // range; nothing for a unit without one.
  void change_sight_range(const UnitObject& unit, int new_sight_range);
  // A fog or vision region covers every map tile within its radius (its sub
  // id, a whole number; empty is 0) of one of its tiles. A region without a
  // position is ignored.
  void add_fog_region(const Region& region);
  void remove_fog_region(const Region& region);
  // Vision tiles are seen by every team and join the seen tiles for good.
  void add_vision_region(const Region& region);
  void remove_vision_region(const Region& region);
  bool in_vision(Point pos, std::string_view team = "player") const;
  // Whether the player knows the tile's terrain under the level's fog mode.
  bool terrain_known(Point pos, bool is_in_vision) const;
  // What a pass over many tiles reads once instead of per tile: the level's
  // fog settings and the line-of-sight rule, as they stand now.
  struct VisionSettings {
    FogOfWarLevelConfig fog;
    bool line_of_sight = false;
  };
  VisionSettings vision_settings() const;
  bool in_vision(Point pos, const VisionSettings& settings, std::string_view team = "player") const;
  bool terrain_known(Point pos, bool is_in_vision, const VisionSettings& settings) const;
  int get_fog_of_war_radius(std::string_view team) const;
  // The unit may aim at the tile: its own, seen by its team, or a "Tile".
  bool check_fog_of_war(const UnitObject& unit, Point pos) const;
  void set_previously_visited_tiles(std::set<Point> tiles) { previously_visited_tiles_ = std::move(tiles); }
  const std::set<Point>& previously_visited_tiles() const { return previously_visited_tiles_; }
  const std::set<NID>& fog_region_set() const { return fog_region_set_; }
  const std::unordered_map<NID, Point>& fow_vantage_point() const { return fow_vantage_point_; }
  // The nids of the units of the team whose sight covers the tile.
  const std::set<NID>& sight_at(std::string_view team, Point pos) const;

  // --- Auras (child aura skill uid, target kind "ally"/"enemy"/"unit") ---
  using AuraEntry = std::pair<UID, std::string>;
  void add_aura(Point pos, const SkillObject& child_skill, const std::string& target);
  void remove_aura(Point pos, const SkillObject& child_skill);
  void reset_aura(const SkillObject& child_skill);
  const std::set<AuraEntry>& get_auras(Point pos) const;
  std::set<Point> get_aura_positions(const SkillObject& child_skill) const;

 private:
  int fog_radius(const FogOfWarLevelConfig& fog, std::string_view team) const;
  using UnitNids = std::set<NID>;

  // One movement group's nodes and their compact costs, always in step.
  struct MovementGrids {
    Grid<Node> nodes;
    CostGrid costs;
  };

  void build_tile_grids(const TileMapObject& tilemap);
  // The group's grids, made of cost-1 tiles for a group the table lacks.
  MovementGrids& movement_grids(const std::string& movement_group);
  // The team's fog grid, made on first use.
  Grid<UnitNids>& fog_grid(std::string_view team);
  // Every map tile within `radius` of one of the region's tiles.
  std::vector<Point> region_cover(const Region& region) const;

  int width_;
  int height_;
  Bounds bounds_;
  std::map<std::string, MovementGrids, std::less<>> mcost_grids_;
  Grid<std::vector<UnitObject*>> unit_grid_;
  Grid<std::vector<NID>> team_grid_;
  std::map<NID, Grid<UnitNids>, std::less<>> fog_of_war_grids_;
  std::unordered_map<NID, Point> fow_vantage_point_;
  Grid<std::set<NID>> fog_regions_;
  std::set<NID> fog_region_set_;
  Grid<std::set<NID>> vision_regions_;
  std::set<Point> previously_visited_tiles_;
  Grid<std::set<AuraEntry>> aura_grid_;
  std::map<UID, std::set<Point>> known_auras_;
  Grid<bool> opacity_grid_;
  std::set<std::string> warned_cost_names_;
};

}  // namespace qv
