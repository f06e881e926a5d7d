#pragma once
// GameQueryEngine: the named query functions that condition and value
// texts call to ask about the game (who holds an item, which units stand in
// a region, what a variable holds, where a shove would land). The game
// object makes one with itself; the evaluator offers its functions by name.
//
// Arguments are lenient Values, as a text hands them: units, items, skills
// and regions as object references (Value::make_object), or plain values.
// Four resolution rules turn them into what a function needs:
//   to a nid:      an item or skill gives its uid, a unit or region its
//                  nid, anything else stays as it is;
//   to a unit:     a unit stays; anything else is resolved to a nid and
//                  looked up among the game's units;
//   to a region:   resolved to a nid, looked up among the game's regions;
//   to a position: a unit's position when it resolves to one; else the
//                  value itself (a pair of whole numbers is a tile).
// A filter given as nothing is not applied. Units on the map are those the
// game lists on the field, in its unit order.

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class GameState;
class ItemObject;
class SkillObject;
class UnitObject;
struct Klass;
struct RegionObject;

class GameQueryEngine {
 public:
  using Units = std::vector<std::shared_ptr<UnitObject>>;

  // Warnings and errors of this logger reach only the standard error
  // stream, never the program's log.
  static constexpr std::string_view logger_name = "query_engine";

  explicit GameQueryEngine(GameState& game) : game(game) {}
  GameQueryEngine(const GameQueryEngine&) = delete;
  GameQueryEngine& operator=(const GameQueryEngine&) = delete;
  virtual ~GameQueryEngine() = default;

  // The names of the function table, in order: every query function
  // (`get_class` a second name of `get_klass`), then "game" and "logger".
  static const std::vector<std::string_view>& func_dict_names();

  // --- Resolution rules ---
  static Value resolve_to_nid(const Value& arg);
  std::shared_ptr<UnitObject> resolve_to_unit(const Value& arg) const;
  std::shared_ptr<RegionObject> resolve_to_region(const Value& arg) const;
  std::optional<Point> resolve_to_position(const Value& arg) const;

  // --- Items and skills ---
  // An integer (or a text reading as one) finds that uid in the registry,
  // whoever holds it; anything else is matched by uid or nid among the
  // unit's own items, or the current party's convoy for "convoy".
  std::shared_ptr<ItemObject> get_item(const Value& unit, const Value& item) const;
  // The first sub-item matching the child under an item matching the parent.
  std::shared_ptr<ItemObject> get_subitem(const Value& unit, const Value& parent_item, const Value& child_item) const;
  bool has_item(const Value& item, const Value& nid = {}, const Value& team = {}, const Value& tag = {},
                const Value& party = {}) const;
  // The newest skill of that nid the unit has received, shadowed copies
  // included; a skill object resolves to its uid and so matches nothing.
  std::shared_ptr<SkillObject> get_skill(const Value& unit, const Value& skill) const;
  bool has_skill(const Value& unit, const Value& skill) const { return get_skill(unit, skill) != nullptr; }
  const Klass* get_klass(const Value& unit) const;
  const Klass* get_class(const Value& unit) const { return get_klass(unit); }

  // --- Units on the map ---
  // Each player unit with its distance, nearest first (ties in unit order).
  std::vector<std::pair<std::shared_ptr<UnitObject>, int>> get_closest_allies(const Value& position,
                                                                              int num = 1) const;
  Units get_units_within_distance(const Value& position, int dist = 1, const Value& nid = {}, const Value& team = {},
                                  const Value& tag = {}, const Value& party = {}) const;
  Units get_allies_within_distance(const Value& position, int dist = 1) const;
  // Corners in any order, both edges included.
  Units get_units_in_area(const Value& corner1, const Value& corner2) const;
  int get_debuff_count(const Value& unit) const;
  Units get_units_in_region(const Value& region, const Value& nid = {}, const Value& team = {},
                            const Value& tag = {}) const;
  bool any_unit_in_region(const Value& region, const Value& nid = {}, const Value& team = {},
                          const Value& tag = {}) const {
    return !get_units_in_region(region, nid, team, tag).empty();
  }
  bool is_dead(const Value& unit) const;
  std::shared_ptr<UnitObject> u(const Value& unit) const { return resolve_to_unit(unit); }

  // --- Variables, supports, terrain, achievements ---
  // The level variable unless absent or null; else the game variable, or
  // the fallback when that is absent.
  Value v(const Value& varname, const Value& fallback = {}) const;
  std::optional<NID> get_support_rank(const Value& unit1, const Value& unit2) const;
  std::optional<NID> get_terrain(const Value& pos) const;
  bool has_achievement(const Value& nid) const;

  // --- Shoves ---
  // The farthest tile, up to `magnitude` steps away from the anchor, that
  // the target could be pushed to tile by tile; nothing when the first
  // step fails.
  std::optional<Point> check_shove(const Value& target, const Value& anchor_pos, int magnitude) const;
  // The single tile exactly `magnitude` steps away, ignoring those between.
  std::optional<Point> check_bypass_shove(const Value& target, const Value& anchor_pos, int magnitude) const;

  GameState& game;

 private:
  // Whether the tile can take the pushed unit: inside the bounds, empty,
  // and within its movement to enter.
  bool shove_lands(UnitObject& target, Point tile) const;
  std::optional<std::pair<std::shared_ptr<UnitObject>, Point>> shove_step(const Value& target,
                                                                          const Value& anchor_pos) const;
};

}  // namespace qv
