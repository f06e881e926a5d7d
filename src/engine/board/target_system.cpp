/*
 * Works out where a unit's items can reach and which tiles they may be aimed at. Reach starts from
 * source tiles, either the unit's own tile or its possible moves, and is shaped by the item's
 * range, its offset restriction, the board's bounds and, where it applies, line of sight. Target
 * queries then intersect that reach with the tiles the item accepts and test the aim after fog of
 * war. The same neighbour queries feed the choice of strike partners. The class's methods keep no
 * results here and read the current game state on each call.
 */
#include "engine/board/target_system.h"

#include <algorithm>
#include <cstdlib>

#include "data/database/database.h"
#include "engine/board/game_board.h"
#include "engine/board/line_of_sight.h"
#include "engine/board/manhattan_shells.h"
#include "engine/board/movement_rules.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_commands.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/path_system.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/item_funcs.h"

namespace qv {
namespace {

// A maximum range of this or more reaches the whole board.
constexpr int whole_board_range = 99;
// get_nearest_open_tile tries rings of radius 0 up to this, exclusive.
constexpr int nearest_tile_rings = 10;

int manhattan(Point a, Point b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }
Point offset_of(Point from, Point to) { return {to.x - from.x, to.y - from.y}; }

GameBoard* board() { return game().board.get(); }
// Without a board this is an empty rectangle, its far corner lying before its near one, so a walk
// over it visits nothing.
Bounds board_bounds() { return board() ? board()->bounds() : Bounds{0, 0, -1, -1}; }

// A range of 1 to 3 becomes {1, 2, 3}. A minimum above the maximum gives an empty set, and with it
// an empty reach.
TargetSystem::Distances distances_of(const ItemRange& range) {
  TargetSystem::Distances out;
  for (int r = range.minimum; r <= range.maximum; ++r) out.insert(r);
  return out;
}

// The item's restriction as a set, null when it restricts nothing (no
// answer, or an empty one).
std::optional<TargetSystem::Tiles> restriction_of(UnitObject& unit, ItemObject& item) {
  const std::optional<Positions> offsets = item_system::range_restrict(&unit, &item);
  if (!offsets || offsets->empty()) return std::nullopt;
  return TargetSystem::Tiles(offsets->begin(), offsets->end());
}

bool may_not_attack_after_move(UnitObject& unit, ItemObject& item) {
  return item_system::no_attack_after_move(&unit, &item) || skill_system::no_attack_after_move(unit);
}

bool obeys_line_of_sight(UnitObject& unit, ItemObject& item) {
  return db().constants.is_on("line_of_sight") && !item_system::ignore_line_of_sight(&unit, &item);
}

// Keeps the tiles lit from some source within the item's maximum range.
TargetSystem::Tiles keep_lit(const TargetSystem::Tiles& sources, const TargetSystem::Tiles& tiles, int max_range) {
  // The sources must be the same tiles the reach was built from, because the range is measured
  // again here from each of them.
  const std::vector<Point> lit = line_of_sight(std::vector<Point>(sources.begin(), sources.end()),
                                               std::vector<Point>(tiles.begin(), tiles.end()), max_range);
  return {lit.begin(), lit.end()};
}

// Whole-board reach of an item of range [minimum, 99+] from the sources: a
// tile counts when some source lies at least `minimum` away from it (and,
// with a restriction, the tile's offset from that source belongs to it).
// The hole of each source is cut around that source, so a unit that may
// move reaches the tiles beside its own tile from elsewhere.
TargetSystem::Tiles whole_board_reach(const TargetSystem::Tiles& sources, int minimum, const Bounds& bounds,
                                      const std::optional<TargetSystem::Tiles>& restriction) {
  TargetSystem::Tiles out;
  if (sources.empty()) return out;
  if (restriction) {
    for (const Point source : sources)
      for (const Point offset : *restriction) {
        const Point tile{source.x + offset.x, source.y + offset.y};
        // The restriction's own offsets bound the reach here, so only the minimum is checked: with
        // a minimum of 3 the offset (0, 2) is dropped.
        if (bounds.contains(tile) && std::abs(offset.x) + std::abs(offset.y) >= minimum) out.insert(tile);
      }
    return out;
  }
  // The tiles closer than the minimum to every source.
  TargetSystem::Tiles hole;
  // A tile in the hole must be too close to each source, so the disc around the first source holds
  // every candidate and the other sources can only remove some. With minimum 2 and sources (0, 0)
  // and (1, 0), the five tiles around the first shrink to the two source tiles themselves, since
  // (-1, 0), (0, 1) and (0, -1) are 2 away from the second.
  if (minimum > 0) {
    std::set<int> inside;
    for (int r = 0; r < minimum; ++r) inside.insert(r);
    hole = TargetSystem::find_manhattan_spheres(inside, sources.begin()->x, sources.begin()->y);
    for (auto source = std::next(sources.begin()); source != sources.end() && !hole.empty(); ++source)
      std::erase_if(hole, [&](Point tile) { return manhattan(tile, *source) >= minimum; });
  }
  // The insertion hint can only affect speed, not which tiles end up in the set.
  for (int x = bounds.left; x <= bounds.right; ++x)
    for (int y = bounds.top; y <= bounds.bottom; ++y)
      if (!hole.contains({x, y})) out.insert(out.end(), Point{x, y});
  return out;
}

// The item's reach from the sources, before line of sight.
TargetSystem::Tiles reach_from(UnitObject& unit, ItemObject& item, const ItemRange& range,
                               const TargetSystem::Tiles& sources) {
  const std::optional<TargetSystem::Tiles> restriction = restriction_of(unit, item);
  // A whole-board range is handled apart, so that no shells of 99 and more distances are built for
  // each source.
  if (range.maximum >= whole_board_range) return whole_board_reach(sources, range.minimum, board_bounds(), restriction);
  return TargetSystem::get_shell(sources, distances_of(range), board_bounds(), restriction ? &*restriction : nullptr);
}

// A maximum of 99 or more lifts the upper limit: a range of 1 to 99 accepts distance 120, while a
// range of 1 to 2 refuses 3. This must agree with the threshold used by `reach_from`.
bool in_range(const ItemRange& range, int distance) {
  return distance >= range.minimum && (range.maximum >= whole_board_range || distance <= range.maximum);
}

// A sequence item without subitems is treated as an ordinary item.
bool is_sequence_item(const ItemObject& item) { return item.has_component("sequence_item") && !item.subitems.empty(); }

// An item that gives no answer needs one target.
int targets_needed(UnitObject& unit, ItemObject& item) {
  return item_system::num_targets(&unit, &item).value_or(1);
}

// Every item of the unit (multi-items opened up), then, for a reach shown
// while `show_abilities` is on, the items of its extra abilities, for
// which `kind` holds and that are available.
template <typename Kind>
TargetSystem::ItemList all_items_of_kind(UnitObject& unit, Kind kind, bool show_abilities = false) {
  // The kind is tested on the opened-up items, not on the multi-item that holds them, and
  // availability is asked last, for items of the right kind.
  TargetSystem::ItemList candidates = get_all_items(unit);
  if (show_abilities && truthy(db().constants.value("show_abilities")))
    for (const auto& [name, item] : skill_system::get_extra_abilities(unit)) candidates.push_back(item);
  TargetSystem::ItemList out;
  for (const std::shared_ptr<ItemObject>& item : candidates)
    if (kind(&unit, item.get()) && available(unit, *item)) out.push_back(item);
  return out;
}

TargetSystem::ItemList all_weapons(UnitObject& unit, bool show_abilities = false) {
  return all_items_of_kind(
      unit, [](UnitObject* u, ItemObject* i) { return item_system::is_weapon(u, i); }, show_abilities);
}
TargetSystem::ItemList all_spells(UnitObject& unit, bool show_abilities = false) {
  return all_items_of_kind(
      unit, [](UnitObject* u, ItemObject* i) { return item_system::is_spell(u, i); }, show_abilities);
}

}  // namespace

// --- Shells and tiles ---

TargetSystem::Tiles TargetSystem::find_manhattan_spheres(const Distances& rng, int x, int y) {
  Tiles tiles;
  for (const Point offset : manhattan_shells::offsets(rng)) tiles.insert({x + offset.x, y + offset.y});
  return tiles;
}

TargetSystem::Tiles TargetSystem::restricted_manhattan_spheres(const Distances& rng, int x, int y,
                                                               const Tiles& manhattan_restriction) {
  Tiles tiles;
  // The restriction holds offsets from (x, y), not board tiles, so it is compared before the
  // shift.
  for (const Point offset : manhattan_shells::offsets(rng))
    if (manhattan_restriction.contains(offset)) tiles.insert({x + offset.x, y + offset.y});
  return tiles;
}

TargetSystem::Tiles TargetSystem::get_shell(const Tiles& valid_moves, const Distances& potential_range,
                                            const Bounds& bounds, const Tiles* manhattan_restriction) {
  // A null restriction and an empty one both mean unrestricted. Without the emptiness test an
  // empty set would reject each offset and leave no reach at all.
  const bool restricted = manhattan_restriction && !manhattan_restriction->empty();
  const std::vector<Point>& shape = manhattan_shells::offsets(potential_range);
  Tiles out;
  for (const Point source : valid_moves)
    for (const Point offset : shape) {
      const Point tile{source.x + offset.x, source.y + offset.y};
      if (bounds.contains(tile) && (!restricted || manhattan_restriction->contains(offset))) out.insert(tile);
    }
  return out;
}

// Searches rings of growing Manhattan radius, so the first open tile found is also a nearest one,
// at most 9 tiles away. Within a ring the smaller x wins, then the larger y: around (5, 5) the
// ring of radius 1 is tried as (4, 5), (5, 6), (5, 4), (6, 5). Nothing open within those rings
// gives no tile.
std::optional<Point> TargetSystem::get_nearest_open_tile(UnitObject& unit, Point position,
                                                         bool check_for_valid_path) const {
  GameBoard* on = board();
  if (!on) return std::nullopt;
  const auto open = [&](Point tile) {
    if (!on->check_bounds(tile) || !movement_funcs::check_weakly_traversable(unit, tile)) return false;
    // The unit itself does not count as an occupant, so its own tile can be the answer.
    for (const UnitObject* other : on->get_units(tile))
      if (other != &unit) return false;
    // A unit walking there now will stand on it.
    if (game().movement && game().movement->check_if_occupied_in_future(tile)) return false;
    // The path is asked for last, once the other tests have passed. A unit without a position, or
    // a game without a path system, skips this test instead of failing it.
    if (check_for_valid_path && unit.position && game().path_system &&
        game().path_system->get_path(unit, tile).empty())
      return false;
    return true;
  };
  for (int r = 0; r < nearest_tile_rings; ++r)
    for (int x = -r; x <= r; ++x) {
      const int rest = r - std::abs(x);
      for (const Point tile : {Point{position.x + x, position.y + rest}, Point{position.x + x, position.y - rest}})
        if (open(tile)) return tile;
    }
  return std::nullopt;
}

int TargetSystem::distance_to_closest_enemy(UnitObject& unit, std::optional<Point> pos) const {
  // The given position replaces the unit's own, which allows asking about a tile it has not moved
  // to. The answer is -1 both when neither position exists and when no enemy is on the map, so
  // callers must test for it before comparing distances.
  if (!pos) pos = unit.position;
  if (!pos) return -1;
  int closest = -1;
  // Hostility is asked from the other unit's side, with this unit as the argument.
  for (const std::shared_ptr<UnitObject>& other : game().get_all_units())
    if (other->position && truthy(skill_system::check_enemy(*other, &unit))) {
      const int d = manhattan(*pos, *other->position);
      if (closest < 0 || d < closest) closest = d;
    }
  return closest;
}

std::vector<Point> TargetSystem::get_adjacent_positions(Point pos) const {
  std::vector<Point> out;
  const Bounds bounds = board_bounds();
  // The order is fixed and passes on to the unit lists built from it, where it can decide ties
  // between strike partners. Tiles off the board are dropped.
  for (const Point tile : {Point{pos.x, pos.y - 1}, Point{pos.x - 1, pos.y}, Point{pos.x + 1, pos.y},
                           Point{pos.x, pos.y + 1}})
    if (bounds.contains(tile)) out.push_back(tile);
  return out;
}

std::vector<UnitObject*> TargetSystem::get_adj_units(const UnitObject& unit) const {
  std::vector<UnitObject*> out;
  if (!unit.position || !board()) return out;
  for (const Point tile : get_adjacent_positions(*unit.position))
    if (UnitObject* other = board()->get_unit(tile)) out.push_back(other);
  return out;
}

std::vector<UnitObject*> TargetSystem::get_adj_allies(UnitObject& unit) const {
  std::vector<UnitObject*> out;
  for (UnitObject* other : get_adj_units(unit))
    if (truthy(skill_system::check_ally(unit, other))) out.push_back(other);
  return out;
}

// --- Aiming ---

bool TargetSystem::apply_fog_of_war(UnitObject& unit, ItemObject& item) const {
  // The player team is bound by fog in any case, other teams only with `ai_fog_of_war` on. The
  // item can lift the limit for either.
  const bool bound_by_fog = unit.team == "player" || db().constants.is_on("ai_fog_of_war");
  return bound_by_fog && !item_system::allow_target_in_fog_of_war(&unit, &item);
}

SplashAnswer TargetSystem::get_target_from_position(UnitObject& unit, ItemObject& item, Point target_pos) const {
  // The main target and the splash tiles are filtered separately, so an aim can lose its main
  // target to the fog and still keep some splash.
  SplashAnswer aim = item_system::splash(&unit, &item, target_pos);
  if (board() && apply_fog_of_war(unit, item)) {
    if (aim.main && !board()->check_fog_of_war(unit, *aim.main)) aim.main.reset();
    std::erase_if(aim.splash, [&](Point tile) { return !board()->check_fog_of_war(unit, tile); });
  }
  return aim;
}

bool TargetSystem::check_target_from_position(UnitObject& unit, ItemObject& item, Point target_pos) const {
  // The item judges the tile first aimed at together with the splash left after fog. A missing
  // main target does not by itself fail this check; `get_valid_targets` tests for that on its own.
  const SplashAnswer aim = get_target_from_position(unit, item, target_pos);
  return item_system::target_restrict(&unit, &item, target_pos, aim.splash);
}

// --- Reach and targets ---

TargetSystem::Tiles TargetSystem::get_attackable_positions(UnitObject& unit, ItemObject* item, bool force) const {
  // No item means the equipped weapon. `force` skips the attacked and moved tests but not the need
  // for a position and a range.
  if (!item) item = unit.get_weapon().get();
  if (!item || !unit.position) return {};
  // A unit that has attacked reaches nothing. An item barred after moving keeps its reach as long
  // as the unit has not moved.
  if (!force && (unit.has_attacked() || (may_not_attack_after_move(unit, *item) && unit.has_moved_any_distance())))
    return {};
  const ItemRange range = get_range(&unit, *item);
  if (range.empty()) return {};
  const Tiles source{*unit.position};
  const Tiles reach = reach_from(unit, *item, range, source);
  return obeys_line_of_sight(unit, *item) ? keep_lit(source, reach, range.maximum) : reach;
}

TargetSystem::Tiles TargetSystem::get_all_attackable_positions(UnitObject& unit, const Tiles& valid_moves,
                                                               const ItemList& items, bool force) const {
  Tiles out;
  for (const std::shared_ptr<ItemObject>& item : items) {
    // An item that may not be used after a move is measured from the unit's present tile and not
    // from `valid_moves`. Otherwise the display would show tiles the unit could only reach by
    // moving first.
    const bool stays = may_not_attack_after_move(unit, *item);
    if (!force && (unit.has_attacked() || (stays && unit.has_moved_any_distance()))) continue;
    const ItemRange range = get_range(&unit, *item);
    if (range.empty()) continue;
    // An item bound to the unit's tile leaves the sources empty when the unit has no position, and
    // the reach is then empty too.
    Tiles sources;
    if (!stays)
      sources = valid_moves;
    else if (unit.position)
      sources = {*unit.position};
    Tiles reach = reach_from(unit, *item, range, sources);
    // Sight is tested for each item before the union, because both the sources and the maximum
    // range differ between items.
    if (obeys_line_of_sight(unit, *item)) reach = keep_lit(sources, reach, range.maximum);
    out.insert(reach.begin(), reach.end());
  }
  return out;
}

TargetSystem::Tiles TargetSystem::get_all_attackable_positions_weapons(UnitObject& unit, const Tiles& valid_moves,
                                                                       bool force) const {
  // Passing true lets extra abilities count towards this reach when `show_abilities` is on.
  // `get_all_weapon_targets` leaves them out.
  return get_all_attackable_positions(unit, valid_moves, all_weapons(unit, true), force);
}

TargetSystem::Tiles TargetSystem::get_all_attackable_positions_spells(UnitObject& unit, const Tiles& valid_moves,
                                                                      bool force) const {
  return get_all_attackable_positions(unit, valid_moves, all_spells(unit, true), force);
}

std::vector<Point> TargetSystem::get_possible_attack_positions(UnitObject& unit, Point target, const Tiles& moves,
                                                               ItemObject& item) const {
  const ItemRange range = get_range(&unit, item);
  const std::optional<Tiles> restriction = restriction_of(unit, item);
  const Bounds bounds = board_bounds();
  std::vector<Point> out;
  if (range.empty() || !bounds.contains(target)) return out;
  // This is the reach question turned round: which of the moves could hit the target. The offset
  // still runs from the move to the target, as a restriction need not be symmetric: from (2, 3) to
  // (2, 5) it is (0, 2), not (0, -2).
  for (const Point move : moves)
    if (in_range(range, manhattan(move, target)) && (!restriction || restriction->contains(offset_of(move, target))))
      out.push_back(move);
  // The target serves as the single source, so one call filters the moves and keeps their order.
  if (obeys_line_of_sight(unit, item)) out = line_of_sight({target}, out, range.largest());
  return out;
}

// Checks distance alone on the tiles the item accepts. Offset restriction, line of sight, fog and
// whether the unit has already attacked are not applied here, unlike in `get_valid_targets`.
TargetSystem::Tiles TargetSystem::targets_in_range(UnitObject& unit, ItemObject& item) const {
  Tiles out;
  if (!unit.position) return out;
  const ItemRange range = get_range(&unit, item);
  if (range.empty()) return out;
  for (const Point tile : item_system::valid_targets(&unit, &item))
    if (in_range(range, manhattan(*unit.position, tile))) out.insert(tile);
  return out;
}

// Collects the tiles that are accepted by the item, within reach and still a legal aim after fog.
// The result is all or nothing: when the item needs more distinct targets than were found, the set
// is empty rather than short. Availability is not checked, so callers must do that.
TargetSystem::Tiles TargetSystem::get_valid_targets(UnitObject& unit, ItemObject& item) const {
  const bool same = item_system::allow_same_target(&unit, &item);
  if (is_sequence_item(item)) {
    Tiles all;
    int needed = 0;
    // Each subitem must have a target of its own, or the whole sequence has none. The union is
    // then held against the sum of the needs: subitems needing 1 and 2 targets want 3 distinct
    // tiles, and a union of 2 fails unless the same target may be chosen again.
    for (const std::shared_ptr<ItemObject>& sub : item.subitems) {
      const Tiles targets = get_valid_targets(unit, *sub);
      if (targets.empty()) return {};
      all.insert(targets.begin(), targets.end());
      // A subitem that accepts fewer targets than its maximum still needs one.
      needed += item_system::allow_less_than_max_targets(&unit, sub.get()) ? 1 : targets_needed(unit, *sub);
    }
    if (!same && static_cast<int>(all.size()) < needed) return {};
  }
  // The reach is not forced, so a unit that has already attacked gets no targets. A sequence item
  // that passed the test above also goes through this part with its own range and targets.
  const Tiles reach = get_attackable_positions(unit, &item);
  Tiles out;
  for (const Point tile : item_system::valid_targets(&unit, &item)) {
    if (!reach.contains(tile)) continue;
    const SplashAnswer aim = get_target_from_position(unit, item, tile);
    // An aim with neither a main target nor splash hits nothing, so it is refused before the
    // item's restriction is asked.
    if ((aim.main || !aim.splash.empty()) && item_system::target_restrict(&unit, &item, tile, aim.splash))
      out.insert(tile);
  }
  if (!same && !item_system::allow_less_than_max_targets(&unit, &item) &&
      static_cast<int>(out.size()) < targets_needed(unit, item))
    return {};
  return out;
}

TargetSystem::Tiles TargetSystem::get_valid_targets(UnitObject& unit) const {
  const std::shared_ptr<ItemObject>& weapon = unit.get_weapon();
  return weapon ? get_valid_targets(unit, *weapon) : Tiles{};
}

TargetSystem::Tiles TargetSystem::get_valid_targets_recursive_with_availability_check(UnitObject& unit,
                                                                                      ItemObject& item) const {
  // A multi-item is judged through its subitems: each is tested for availability by itself, and
  // the container's own availability is not asked.
  if (!item.has_component("multi_item")) return available(unit, item) ? get_valid_targets(unit, item) : Tiles{};
  Tiles out;
  for (const std::shared_ptr<ItemObject>& sub : get_all_items_from_multi_item(item))
    if (available(unit, *sub)) {
      const Tiles targets = get_valid_targets(unit, *sub);
      out.insert(targets.begin(), targets.end());
    }
  return out;
}

TargetSystem::Tiles TargetSystem::get_ai_targets(UnitObject& unit, const Tiles& valid_moves,
                                                 const ItemList& items) const {
  Tiles out;
  for (const std::shared_ptr<ItemObject>& item : items) {
    // Sequence items are left out, as their targets depend on several subitems together.
    if (is_sequence_item(*item)) continue;
    // Each item is measured alone, so that a tile accepted by one item is not let in by the reach
    // of another. Splash, fog and the item's target restriction are not tested at this stage.
    const Tiles reach = get_all_attackable_positions(unit, valid_moves, {item});
    for (const Point tile : item_system::valid_targets(&unit, item.get()))
      if (reach.contains(tile)) out.insert(tile);
  }
  return out;
}

TargetSystem::ItemList TargetSystem::get_weapons(UnitObject& unit) const {
  ItemList out;
  // Returns the carried items themselves in their order, without opening multi-items up as
  // `all_weapons` does.
  for (const std::shared_ptr<ItemObject>& item : unit.items)
    if (is_weapon_recursive(&unit, *item) && available(unit, *item)) out.push_back(item);
  return out;
}

TargetSystem::ItemList TargetSystem::get_spells(UnitObject& unit) const {
  ItemList out;
  for (const std::shared_ptr<ItemObject>& item : unit.items)
    if (is_spell_recursive(&unit, *item) && available(unit, *item)) out.push_back(item);
  return out;
}

TargetSystem::Tiles TargetSystem::get_all_weapon_targets(UnitObject& unit) const {
  Tiles out;
  // Targets are found for each weapon from the unit's present tile, and extra abilities are not
  // included.
  for (const std::shared_ptr<ItemObject>& item : all_weapons(unit)) {
    const Tiles targets = get_valid_targets(unit, *item);
    out.insert(targets.begin(), targets.end());
  }
  return out;
}

TargetSystem::Tiles TargetSystem::get_all_spell_targets(UnitObject& unit) const {
  Tiles out;
  for (const std::shared_ptr<ItemObject>& item : all_spells(unit)) {
    const Tiles targets = get_valid_targets(unit, *item);
    out.insert(targets.begin(), targets.end());
  }
  return out;
}

// --- Strike partners ---

std::pair<UnitObject*, UnitObject*> TargetSystem::find_strike_partners(UnitObject* attacker, UnitObject* defender,
                                                                       ItemObject* item) const {
  const std::pair<UnitObject*, UnitObject*> none{nullptr, nullptr};
  if (!db().constants.is_on("pairup") || !attacker || !defender || !item) return none;
  // Partners join only a weapon strike between units of different teams that are not allies, and
  // only when neither side has a traveler.
  if (truthy(skill_system::check_ally(*attacker, defender)) || attacker->traveler || defender->traveler ||
      !item_system::is_weapon(attacker, item) || attacker->team == defender->team)
    return none;
  // An ally without a weapon is dropped here, so the formula below can rely on each candidate
  // having one.
  const auto candidates = [this](UnitObject& side) {
    std::vector<UnitObject*> out;
    for (UnitObject* ally : get_adj_allies(side)) {
      ItemObject* weapon = ally->get_weapon().get();
      if (weapon && !item_system::cannot_be_dual_strike_partner(ally, weapon)) out.push_back(ally);
    }
    return out;
  };
  // Both sides use the same formula with the roles swapped: the defender's partner is rated by
  // what it would do to the attacker.
  UnitObject* attacker_partner = strike_partner_formula(candidates(*attacker), *attacker, *defender, "attack", {0, 0});
  UnitObject* defender_partner =
      strike_partner_formula(candidates(*defender), *defender, *attacker, "defense", {0, 0});
  // The partner is cleared after the choice, and for its own side only, so the other side can
  // still have one.
  if (item_system::cannot_have_dual_strike_partner(attacker, item)) attacker_partner = nullptr;
  if (ItemObject* weapon = defender->get_weapon().get();
      weapon && item_system::cannot_have_dual_strike_partner(defender, weapon))
    defender_partner = nullptr;
  if (db().constants.is_on("player_pairup_only")) {
    if (attacker->team != "player") attacker_partner = nullptr;
    if (defender->team != "player") defender_partner = nullptr;
  }
  // One unit next to both sides may be chosen twice, and it then helps neither. The same test
  // covers both partners being null.
  if (attacker_partner == defender_partner) return none;
  return {attacker_partner, defender_partner};
}

// Picks the ally with the highest expected damage, the damage times the chance to hit. For
// example, 10 damage at hit 70 scores 7 and beats 6 damage at hit 110, which is capped at 100 and
// scores 6. An empty list gives null.
UnitObject* TargetSystem::strike_partner_formula(const std::vector<UnitObject*>& allies, UnitObject& /*attacker*/,
                                                 UnitObject& defender, std::string_view mode,
                                                 AttackInfo attack_info) const {
  UnitObject* chosen = nullptr;
  double best = 0.0;
  ItemObject* def_item = defender.get_weapon().get();
  for (UnitObject* ally : allies) {
    ItemObject* weapon = ally->get_weapon().get();
    // A missing damage or hit answer counts as 0, so such an ally can still be chosen when no
    // other scores higher.
    const int damage =
        combat_calcs().compute_assist_damage(*ally, defender, weapon, def_item, mode, attack_info).value_or(0);
    const int hit = combat_calcs().compute_hit(*ally, defender, weapon, def_item, mode, attack_info).value_or(0);
    const double accuracy = std::clamp(hit / 100.0, 0.0, 1.0);
    const double score = damage * accuracy;
    // The first ally is taken whatever its score. After that only a strictly higher score replaces
    // it, so a tie keeps the earlier ally.
    if (!chosen || score > best) {
      chosen = ally;
      best = score;
    }
  }
  return chosen;
}

}  // namespace qv
