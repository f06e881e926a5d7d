#pragma once
// TargetSystem: the geometric questions of combat and interaction. Which
// tiles lie at given distances from others, which tiles a unit reaches with
// an item from where it stands or from anywhere it could move, which of
// them hold valid targets once the item's rules, splash and fog apply,
// where a unit can strike a target from, which tile near a spot is free,
// who stands next to whom, and which adjacent allies join a strike.
//
// It keeps nothing of its own beyond the shared memo of shell shapes
// (manhattan_shells); everything else is read from the game's board and the
// item and skill hooks. The game's `target_system`, rebuilt with the
// per-level controllers.
//
// Distances are Manhattan distances; a maximum range of 99 or more reaches
// the whole board. Tile sets are ordered (by x, then y) so every caller and
// every report sees the same order.

#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component_system/hook_types.h"
#include "utilities/types.h"

namespace qv {

class ItemObject;
class UnitObject;

class TargetSystem {
 public:
  using Tiles = std::set<Point>;
  using Distances = std::set<int>;
  using ItemList = std::vector<std::shared_ptr<ItemObject>>;

  TargetSystem() = default;
  TargetSystem(const TargetSystem&) = delete;
  TargetSystem& operator=(const TargetSystem&) = delete;
  virtual ~TargetSystem() = default;

  // --- Shells and tiles ---
  // Tiles at a distance in `rng` from (x, y); no bounds.
  static Tiles find_manhattan_spheres(const Distances& rng, int x, int y);
  // The same, keeping only offsets that belong to the restriction.
  static Tiles restricted_manhattan_spheres(const Distances& rng, int x, int y, const Tiles& manhattan_restriction);
  // The union of the sources' shells inside `bounds`; an empty (or absent)
  // restriction restricts nothing.
  static Tiles get_shell(const Tiles& valid_moves, const Distances& potential_range, const Bounds& bounds,
                         const Tiles* manhattan_restriction = nullptr);
  // Rings of radius 0 to 9 around `position`, each walked for x from -r to
  // r, tile (x, r - |x|) before (x, -(r - |x|)): the first tile inside the
  // bounds, weakly traversable for the unit, holding no other unit and,
  // when asked and the unit is on the map, with a path from the unit.
  std::optional<Point> get_nearest_open_tile(UnitObject& unit, Point position, bool check_for_valid_path = false) const;
  std::optional<Point> get_closest_reachable_tile(UnitObject& unit, Point position) const {
    return get_nearest_open_tile(unit, position, true);
  }
  // The smallest distance from `pos` (default the unit's tile) to a unit on
  // the field that counts this unit as its enemy; -1 when none does.
  int distance_to_closest_enemy(UnitObject& unit, std::optional<Point> pos = std::nullopt) const;
  // The neighbours inside the bounds: up, left, right, down.
  std::vector<Point> get_adjacent_positions(Point pos) const;
  // The first unit on each neighbour of the unit, in that order.
  std::vector<UnitObject*> get_adj_units(const UnitObject& unit) const;
  // Those the unit counts as allies.
  std::vector<UnitObject*> get_adj_allies(UnitObject& unit) const;

  // --- Aiming ---
  // Fog limits the aim: the unit's team is bound by fog (the player, or
  // anyone with ai_fog_of_war) and the item may not aim into fog.
  bool apply_fog_of_war(UnitObject& unit, ItemObject& item) const;
  // The item's aim at the tile, with the tiles the unit cannot see dropped
  // when fog applies.
  SplashAnswer get_target_from_position(UnitObject& unit, ItemObject& item, Point target_pos) const;
  // The item's own refusal rules, given that aim.
  bool check_target_from_position(UnitObject& unit, ItemObject& item, Point target_pos) const;

  // --- Reach and targets ---
  // Tiles the item (default the equipped weapon) reaches from the unit's
  // tile; nothing after an attack or, for an item that may not be used
  // after moving, after a move (both unless forced).
  Tiles get_attackable_positions(UnitObject& unit, ItemObject* item = nullptr, bool force = false) const;
  // Tiles reachable from any of the moves with any of the items.
  Tiles get_all_attackable_positions(UnitObject& unit, const Tiles& valid_moves, const ItemList& items,
                                     bool force = false) const;
  // The same over every weapon (spell) of the unit.
  Tiles get_all_attackable_positions_weapons(UnitObject& unit, const Tiles& valid_moves, bool force = false) const;
  Tiles get_all_attackable_positions_spells(UnitObject& unit, const Tiles& valid_moves, bool force = false) const;
  // The moves from which the item reaches `target`.
  std::vector<Point> get_possible_attack_positions(UnitObject& unit, Point target, const Tiles& moves,
                                                   ItemObject& item) const;
  // The item's target tiles whose distance from the unit is in its range.
  Tiles targets_in_range(UnitObject& unit, ItemObject& item) const;
  // Tiles the unit can aim at right now with the item.
  virtual Tiles get_valid_targets(UnitObject& unit, ItemObject& item) const;
  // With the equipped weapon; nothing without one.
  Tiles get_valid_targets(UnitObject& unit) const;
  // The item's valid targets when it is available, or for a multi-item the
  // union over its available sub-items.
  Tiles get_valid_targets_recursive_with_availability_check(UnitObject& unit, ItemObject& item) const;
  // The items' target tiles that some move reaches, without fog or the
  // items' refusal rules (the AI checks each move and target later).
  Tiles get_ai_targets(UnitObject& unit, const Tiles& valid_moves, const ItemList& items) const;
  // Inventory items that are, or hold, an available weapon (spell).
  ItemList get_weapons(UnitObject& unit) const;
  ItemList get_spells(UnitObject& unit) const;
  // Valid targets over every weapon (spell), multi-items opened up.
  Tiles get_all_weapon_targets(UnitObject& unit) const;
  Tiles get_all_spell_targets(UnitObject& unit) const;

  // --- Strike partners ---
  // (attacker's partner or null, defender's partner or null).
  std::pair<UnitObject*, UnitObject*> find_strike_partners(UnitObject* attacker, UnitObject* defender,
                                                           ItemObject* item) const;
  // The first candidate with the highest assist damage x accuracy.
  UnitObject* strike_partner_formula(const std::vector<UnitObject*>& allies, UnitObject& attacker,
                                     UnitObject& defender, std::string_view mode, AttackInfo attack_info) const;
};

}  // namespace qv
