#pragma once
// BoundaryInterface: for every tile, which enemy units could attack it,
// cast on it, or reach near it this turn; and the three whole-map overlays
// drawn from that: threat zones, the tiles of shown auras, and the fog of
// war. The game's `boundary`, made with every board.
//
// The grids follow the map incrementally: an arrival or departure
// recomputes only the enemies whose movement reach (a plain diamond of
// their movement, a cheap superset of the units whose paths the tile can
// change) covers the tile. Each tile's set of unit nids keeps the order
// the units entered it, so the printed grid reads the same every run.
//
// The overlays are cached surfaces the size of the map, made once and
// updated lazily on the first draw after a change (the threat overlay never
// while `frozen`, a unit walking): an update redraws only the tiles whose
// pieces changed. Each draw only cuts out the camera rectangle.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/game/controllers/threat_boundary.h"
#include "engine/platform/surface.h"
#include "utilities/grid.h"
#include "utilities/types.h"

namespace qv {

class GameState;

enum class GridKind { attack, spell, movement };

class BoundaryInterface final : public ThreatBoundary {
 public:
  using NidSet = std::vector<NID>;  // insertion order, each nid once
  using Tiles = std::set<Point>;

  struct RegisteredAura {
    Point origin;
    int range = 0;
    Color3 color;
  };

  // An empty grid of each kind for a map of that size; the enemy teams are
  // the database's teams not allied with the player.
  BoundaryInterface(GameState& game, int width, int height);
  BoundaryInterface(const BoundaryInterface&) = delete;
  BoundaryInterface& operator=(const BoundaryInterface&) = delete;

  // Called while the unit stands on its tile.
  void arrive(const UnitObject& unit) override;
  void leave(const UnitObject& unit) override;
  void recalculate_unit(const UnitObject& unit) override;
  // clear(), then the reach of every enemy on the map.
  void reset() override;
  // Empties every cell of one kind (or all); the per-unit records stay.
  void clear(std::optional<GridKind> mode = std::nullopt);

  void show() { draw_flag = true; }
  void hide() { draw_flag = false; }
  void toggle_unit(const UnitObject& unit);
  void reset_unit(const UnitObject& unit) override;
  void toggle_all_enemy_attacks();
  void show_all_enemy_attacks();
  void clear_all_enemy_attacks();
  void reset_surf() { should_reset_surf = true; }
  void reset_fog_of_war() override;
  void set_frozen(bool value) override { frozen = value; }

  void register_unit_auras(const UnitObject& unit) override;
  void unregister_unit_auras(const UnitObject& unit) override;

  void draw_auras(Surface& surf, engine::Rect cull) override;
  void draw(Surface& surf, engine::Rect cull) override;
  void draw_fog_of_war(Surface& surf, engine::Rect cull) override;
  void update_overlays() override;

  // One grid, a line per row: "NN|" then " nid,nid |" or "  -  |" per tile.
  std::string grid_text(GridKind mode) const;
  // grid_text written to the console.
  void print_grid(GridKind mode) const;

  const NidSet& at(GridKind mode, Point pos) const { return grids_[index(mode)].get(pos); }
  const std::vector<std::string>& enemy_teams() const { return enemy_teams_; }
  const std::map<std::pair<NID, NID>, RegisteredAura>& registered_auras() const { return registered_auras_; }

  bool draw_flag = false;
  bool all_on_flag = false;
  std::set<NID> displaying_units;
  bool should_reset_surf = true;
  bool should_reset_aura_surf = true;
  bool frozen = false;

 private:
  static constexpr std::size_t index(GridKind mode) { return static_cast<std::size_t>(mode); }
  bool is_enemy(const UnitObject& unit) const;
  void add_unit(UnitObject& unit);
  void remove_unit(const NID& nid);
  void record(GridKind mode, const NID& nid, const Tiles& tiles);
  // The non-allied units of the movement grid at the unit's tile.
  std::vector<NID> affected_units(const UnitObject& unit) const;
  void recompute(const std::vector<NID>& nids);
  std::size_t tile_index(Point pos) const {
    return static_cast<std::size_t>(pos.y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(pos.x);
  }
  bool fog_shown() const;
  // Whether the player sees the unit now (asked once per overlay update).
  bool seen_by_player(const NID& nid);
  // threat_marks_ from the attack and spell grids.
  void mark_threat_tiles();
  void update_threat_surf();
  Surface build_aura_surf();
  void update_fog_surf();
  // Each overlay brought up to date as its draw would; false when the
  // overlay is not shown.
  bool ready_threat_surf();
  bool ready_aura_surf();
  bool ready_fog_surf();
  const Surface& color_square(Color3 color);

  GameState& game_;
  int width_;
  int height_;
  std::array<Grid<NidSet>, 3> grids_;
  std::array<std::map<NID, Tiles>, 3> dictionaries_;
  std::vector<std::string> enemy_teams_;
  std::map<std::pair<NID, NID>, RegisteredAura> registered_auras_;
  std::map<std::uint32_t, Surface> color_squares_;
  Surface surf_;
  Surface aura_surf_;
  Surface fog_of_war_surf_;
  bool should_reset_fog_ = true;

  // The overlays' tiles as last drawn, so an update redraws only what
  // changed; each vector has one entry per tile (row by row), sized once.
  static constexpr std::uint8_t kAttackAny = 1, kAttackShown = 2, kSpellAny = 4, kSpellShown = 8;
  static constexpr std::uint8_t kFogNone = 0, kFogKnown = 1, kFogUnknown = 2;
  std::vector<std::uint8_t> threat_marks_;
  std::vector<std::uint32_t> threat_cells_;  // five bits per threat layer
  std::vector<std::uint8_t> fog_cells_;
  std::vector<std::pair<NID, bool>> visibility_;
};

}  // namespace qv
