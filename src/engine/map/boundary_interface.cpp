/*
 * Keeps, for each map tile, the units that can attack it, cast on it or come near it, and updates
 * this as units come and go. add_unit works out a unit's tiles and record writes them twice, into
 * the grid and into a per-unit dictionary, which lets remove_unit undo them without searching the
 * map. arrive and leave use the movement grid to find the other units whose reach may change, and
 * recompute takes those out and puts them back. Changes also raise the redraw flags that the
 * overlays test later.
 */
#include "engine/map/boundary_interface.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "data/database/database.h"
#include "engine/board/game_board.h"
#include "engine/board/target_system.h"
#include "engine/game/game_state.h"
#include "engine/map/zero_move.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/path_system.h"

namespace qv {

namespace {

constexpr std::array<GridKind, 3> ALL_KINDS{GridKind::attack, GridKind::spell, GridKind::movement};

// A nid already present keeps its place, so the list holds no duplicates and stays in order of
// entry.
void add_nid(BoundaryInterface::NidSet& set, const NID& nid) {
  if (std::find(set.begin(), set.end(), nid) == set.end()) set.push_back(nid);
}

}  // namespace

// The enemy teams are fetched once here, so is_enemy goes by the alliances at construction, while
// affected_units asks the database each time.
BoundaryInterface::BoundaryInterface(GameState& game, int width, int height)
    : game_(game),
      width_(width),
      height_(height),
      grids_{Grid<NidSet>(width, height, NidSet{}), Grid<NidSet>(width, height, NidSet{}), Grid<NidSet>(width, height, NidSet{})},
      enemy_teams_(db().teams.enemies()) {}

bool BoundaryInterface::is_enemy(const UnitObject& unit) const {
  return std::find(enemy_teams_.begin(), enemy_teams_.end(), unit.team) != enemy_teams_.end();
}

// Replaces the unit's dictionary entry but does not take its nid off the old tiles. Any earlier
// reach must be removed or cleared first, or remove_unit could no longer find those tiles.
void BoundaryInterface::record(GridKind mode, const NID& nid, const Tiles& tiles) {
  Grid<NidSet>& grid = grids_[index(mode)];
  // Tiles off the map are left out of the grid but stay in the dictionary, which is why
  // remove_unit repeats the same test.
  for (const Point& pos : tiles)
    if (pos.x >= 0 && pos.x < width_ && pos.y >= 0 && pos.y < height_) add_nid(grid.get(pos), nid);
  dictionaries_[index(mode)][nid] = tiles;
}

// Computes the moves first, because both the attack and spell tiles are measured from them. A
// missing path or target system gives empty sets, which are still recorded.
void BoundaryInterface::add_unit(UnitObject& unit) {
  Tiles moves;
  if (game_.path_system) moves = game_.path_system->get_valid_moves(unit, {.force = true});
  // Such a unit threatens only from where it stands, so its moves shrink to its own tile, or to
  // none if it has no position.
  if (shows_zero_move(game_, unit)) {
    moves.clear();
    if (unit.position) moves.insert(*unit.position);
  }
  Tiles attacks;
  Tiles spells;
  if (game_.target_system) {
    attacks = game_.target_system->get_all_attackable_positions_weapons(unit, moves, true);
    spells = game_.target_system->get_all_attackable_positions_spells(unit, moves, true);
  }
  Tiles reach;
  if (unit.position) {
    const int movement = unit.get_movement();
    const Point at = *unit.position;
    // Walks the diamond column by column: with a movement of 2, dx = -1 leaves a rest of 1, so dy
    // runs from -1 to 1. That makes 12 tiles in open ground, the unit's own tile being left out.
    for (int dx = -movement; dx <= movement; ++dx) {
      const int rest = movement - std::abs(dx);
      for (int dy = -rest; dy <= rest; ++dy) {
        const Point pos{at.x + dx, at.y + dy};
        if ((dx != 0 || dy != 0) && game_.board && game_.board->check_bounds(pos)) reach.insert(pos);
      }
    }
  }
  record(GridKind::attack, unit.nid, attacks);
  record(GridKind::spell, unit.nid, spells);
  record(GridKind::movement, unit.nid, reach);
  should_reset_surf = true;
}

// A unit without a record changes no grid, so calling this twice does no harm beyond a redraw.
void BoundaryInterface::remove_unit(const NID& nid) {
  for (GridKind mode : ALL_KINDS) {
    auto& dictionary = dictionaries_[index(mode)];
    const auto found = dictionary.find(nid);
    if (found == dictionary.end()) continue;
    Grid<NidSet>& grid = grids_[index(mode)];
    for (const Point& pos : found->second) {
      if (pos.x < 0 || pos.x >= width_ || pos.y < 0 || pos.y >= height_) continue;
      NidSet& set = grid.get(pos);
      set.erase(std::remove(set.begin(), set.end(), nid), set.end());
    }
    dictionary.erase(found);
  }
  should_reset_surf = true;
}

// Returns a list of its own rather than the grid's, because recompute edits the grid's lists while
// going through it. Units that no longer exist are passed over.
std::vector<NID> BoundaryInterface::affected_units(const UnitObject& unit) const {
  std::vector<NID> affected;
  if (!unit.position || !game_.board || !game_.board->on_map(*unit.position)) return affected;
  for (const NID& nid : grids_[index(GridKind::movement)].get(*unit.position)) {
    const std::shared_ptr<UnitObject> other = game_.get_unit(nid);
    if (other && !db().teams.is_allied(other->team, unit.team)) affected.push_back(nid);
  }
  return affected;
}

// Units that are gone or have no position are taken out and stay out. The argument must not be a
// list inside a grid, since remove_unit would change it during the loop.
void BoundaryInterface::recompute(const std::vector<NID>& nids) {
  for (const NID& nid : nids) remove_unit(nid);
  for (const NID& nid : nids) {
    const std::shared_ptr<UnitObject> other = game_.get_unit(nid);
    if (other && other->position) add_unit(*other);
  }
}

void BoundaryInterface::arrive(const UnitObject& unit) {
  const std::shared_ptr<UnitObject> held = game_.get_unit(unit.nid);
  if (!unit.position || !held) return;
  // The unit's own reach is added through the game's object, found by nid, since add_unit needs
  // one it may change.
  if (is_enemy(unit)) add_unit(*held);
  recompute(affected_units(unit));
}

void BoundaryInterface::leave(const UnitObject& unit) {
  // Comes before the early return, so an enemy without a position still loses its recorded reach.
  if (is_enemy(unit)) remove_unit(unit.nid);
  const std::shared_ptr<UnitObject> held = game_.get_unit(unit.nid);
  if (!unit.position || !held) return;
  // Collected while the unit still has its position; affected_units returns nothing once that is
  // reset.
  const std::vector<NID> affected = affected_units(unit);
  // The affected units' reach is computed as if the unit were gone already;
  // the game object takes it off properly afterwards.
  const Point pos = *held->position;
  // The board and the unit must both forget the tile before recompute, as the paths are computed
  // from the game's current state. Both are restored afterwards, so the caller finds the unit
  // still in place.
  if (game_.board) game_.board->remove_unit(pos, *held);
  held->position.reset();
  recompute(affected);
  held->position = pos;
  if (game_.board) game_.board->set_unit(pos, *held);
}

void BoundaryInterface::recalculate_unit(const UnitObject& unit) {
  if (!is_enemy(unit)) return;
  remove_unit(unit.nid);
  const std::shared_ptr<UnitObject> held = game_.get_unit(unit.nid);
  if (held && held->position) add_unit(*held);
}

// clear() leaves the dictionaries alone, and add_unit then overwrites the entry of each enemy on
// the map. An entry left from another unit only makes remove_unit look for a nid that is not
// there.
void BoundaryInterface::reset() {
  clear();
  for (const std::shared_ptr<UnitObject>& unit : game_.get_all_units())
    if (unit->position && is_enemy(*unit)) add_unit(*unit);
}

void BoundaryInterface::clear(std::optional<GridKind> mode) {
  for (GridKind kind : ALL_KINDS)
    if (!mode || *mode == kind)
      // Emptied in place: each tile keeps its list's storage for the reach
      // recorded next.
      for (NidSet& set : grids_[index(kind)].cells()) set.clear();
  should_reset_surf = true;
  should_reset_fog_ = true;
}

void BoundaryInterface::toggle_unit(const UnitObject& unit) {
  // erase gives the number removed, so 0 means the unit was not displayed and is now added.
  if (!displaying_units.erase(unit.nid)) displaying_units.insert(unit.nid);
  should_reset_surf = true;
}

void BoundaryInterface::reset_unit(const UnitObject& unit) {
  displaying_units.erase(unit.nid);
  should_reset_surf = true;
}

void BoundaryInterface::toggle_all_enemy_attacks() {
  if (all_on_flag)
    clear_all_enemy_attacks();
  else
    show_all_enemy_attacks();
}

// Only the flag changes; the grids already hold every recorded enemy, so switching costs a redraw
// and no path search.
void BoundaryInterface::show_all_enemy_attacks() {
  all_on_flag = true;
  should_reset_surf = true;
}

void BoundaryInterface::clear_all_enemy_attacks() {
  all_on_flag = false;
  should_reset_surf = true;
}

void BoundaryInterface::reset_fog_of_war() {
  // The threat overlay is redrawn too, because in fog it leaves out units the player cannot see.
  should_reset_surf = true;
  should_reset_fog_ = true;
}

std::string BoundaryInterface::grid_text(GridKind mode) const {
  std::string text;
  const Grid<NidSet>& grid = grids_[index(mode)];
  for (int y = 0; y < height_; ++y) {
    text += fmt::format("{:02d}|", y);
    for (int x = 0; x < width_; ++x) {
      const NidSet& set = grid.get({x, y});
      if (set.empty())
        text += "  -  |";
      else
        text += fmt::format(" {} |", fmt::join(set, ","));
    }
    text += '\n';
  }
  return text;
}

void BoundaryInterface::print_grid(GridKind mode) const { std::fputs(grid_text(mode).c_str(), stdout); }

}  // namespace qv
