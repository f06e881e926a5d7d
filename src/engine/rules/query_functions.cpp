/*
 * Answers lookups about units, items, skills, regions and tiles for callers that pass loosely
 * typed `Value` arguments. An object handle is first reduced to its key, and the `resolve_to_*`
 * methods then turn that key into a unit, region or position. An argument that resolves to nothing
 * gives an empty answer (null, no value, an empty list, false or 0) instead of an error. Unit
 * searches share the filter `passes`, item searches share `first_match`, and the two shove checks
 * share `shove_step` and `shove_lands`.
 */
#include "engine/rules/query_functions.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "data/database/database.h"
#include "engine/board/game_board.h"
#include "engine/board/movement_rules.h"
#include "engine/game/achievements.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/support_controller.h"
#include "engine/rules/support_pair.h"

namespace qv {
namespace {

using Units = GameQueryEngine::Units;

int manhattan(Point a, Point b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// A whole number, or a text that is exactly one.
std::optional<UID> uid_of(const Value& value) {
  if (value.is_int()) return value.as_int();
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.as_string();
  UID uid = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), uid);
  // `from_chars` stops at the first character that does not fit, so "12a" leaves `end` short and
  // is refused, while "12" gives 12. A number too large for a UID sets `error`.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return uid;
}

// The uid or nid of the item (or skill) equals the resolved argument.
template <typename Object>
bool matches(const Object& object, const Value& key) {
  // An int is compared with the uid only and a text with the nid only; the text "12" does not
  // match uid 12 here. Callers that want that must go through `uid_of` first, as `get_item` does.
  if (key.is_int()) return object.uid == key.as_int();
  return key.is_string() && object.nid == key.as_string();
}

std::optional<Point> tile_of(const Value& value) {
  if ((!value.is_list() && !value.is_tuple()) || value.items().size() != 2) return std::nullopt;
  const Value& x = value.items()[0];
  const Value& y = value.items()[1];
  if (!x.is_int() || !y.is_int()) return std::nullopt;
  return Point{static_cast<int>(x.as_int()), static_cast<int>(y.as_int())};
}

bool text_equals(const Value& filter, std::string_view text) { return filter.is_string() && filter.as_string() == text; }

// The unit passes every filter that is given.
bool passes(const UnitObject& unit, const Value& nid, const Value& team, const Value& tag, const Value& party = {}) {
  // None means the filter is not set. A filter that is set but is not a text rejects the unit, so
  // a tag of 5 lets nobody through.
  if (!nid.is_none() && !text_equals(nid, unit.nid)) return false;
  if (!team.is_none() && !text_equals(team, unit.team)) return false;
  if (!tag.is_none() && !(tag.is_string() && unit.has_tag(tag.as_string()))) return false;
  if (!party.is_none() && !(party.is_string() && unit.party == party.as_string())) return false;
  return true;
}

// With several matches the earliest in list order wins; null when there is none.
template <typename Items>
std::shared_ptr<ItemObject> first_match(const Items& items, const Value& key) {
  for (const std::shared_ptr<ItemObject>& item : items)
    if (matches(*item, key)) return item;
  return nullptr;
}

}  // namespace

const std::vector<std::string_view>& GameQueryEngine::func_dict_names() {
  static const std::vector<std::string_view> names = {
      "get_item",           "get_subitem",
      "has_item",           "get_skill",
      "has_skill",          "get_klass",
      "get_class",          "get_closest_allies",
      "get_units_within_distance", "get_allies_within_distance",
      "get_units_in_area",  "get_debuff_count",
      "get_units_in_region", "any_unit_in_region",
      "is_dead",            "u",
      "v",                  "get_support_rank",
      "get_terrain",        "has_achievement",
      "check_shove",        "check_bypass_shove",
      "game",               "logger",
  };
  return names;
}

// --- Resolution rules ---

Value GameQueryEngine::resolve_to_nid(const Value& arg) {
  // Values that are not handles pass through unchanged, None and lists included, so callers must
  // still check the type of the result.
  if (arg.is_object()) return *arg.as_object().key;
  return arg;
}

std::shared_ptr<UnitObject> GameQueryEngine::resolve_to_unit(const Value& arg) const {
  const Value nid = resolve_to_nid(arg);
  return nid.is_string() ? game.get_unit(nid.as_string()) : nullptr;
}

std::shared_ptr<RegionObject> GameQueryEngine::resolve_to_region(const Value& arg) const {
  const Value nid = resolve_to_nid(arg);
  return nid.is_string() ? game.get_region(nid.as_string()) : nullptr;
}

std::optional<Point> GameQueryEngine::resolve_to_position(const Value& arg) const {
  // A unit off the map gives no position and does not go on to the tile reading. Lists and tuples
  // never resolve to a unit, so they reach `tile_of`.
  if (const std::shared_ptr<UnitObject> unit = resolve_to_unit(arg)) return unit->position;
  return tile_of(arg);
}

// --- Items and skills ---

std::shared_ptr<ItemObject> GameQueryEngine::get_item(const Value& unit, const Value& item) const {
  const Value key = resolve_to_nid(item);
  // A uid is looked up across the game and `unit` is ignored. Numeric text takes this path too, so
  // "12" is not searched as a nid among the holder's items.
  if (const std::optional<UID> uid = uid_of(key)) return game.get_item(*uid);
  // Tested before the unit lookup, so "convoy" means the convoy even if a unit had that nid.
  if (text_equals(unit, "convoy")) return first_match(game.get_convoy_inventory(), key);
  const std::shared_ptr<UnitObject> holder = resolve_to_unit(unit);
  return holder ? first_match(holder->items, key) : nullptr;
}

std::shared_ptr<ItemObject> GameQueryEngine::get_subitem(const Value& unit, const Value& parent_item,
                                                         const Value& child_item) const {
  const Value parent_key = resolve_to_nid(parent_item);
  const Value child_key = resolve_to_nid(child_item);
  std::vector<std::shared_ptr<ItemObject>> items;
  if (text_equals(unit, "convoy")) {
    items = game.get_convoy_inventory();
  } else if (const std::shared_ptr<UnitObject> holder = resolve_to_unit(unit)) {
    items = holder->items;
  }
  // A parent without the wanted child does not end the search: if two items match the parent key
  // and only the second holds the child, that child is found.
  for (const std::shared_ptr<ItemObject>& item : items)
    if (matches(*item, parent_key))
      if (std::shared_ptr<ItemObject> child = first_match(item->subitems, child_key)) return child;
  return nullptr;
}

bool GameQueryEngine::has_item(const Value& item, const Value& nid, const Value& team, const Value& tag,
                               const Value& party) const {
  const Units units = party.is_string() ? game.get_all_units_in_party(party.as_string()) : game.units();
  const Value key = resolve_to_nid(item);
  // An empty key is turned away before any search, so an unset item never counts as held.
  if (key.is_none() || (key.is_string() && key.as_string().empty())) return false;
  if (nid.is_none() || text_equals(nid, "convoy")) {
    std::vector<std::shared_ptr<ItemObject>>* convoy = nullptr;
    // The "convoy" nid or the "player" team selects the default convoy even when a party is given;
    // otherwise a text party selects its own. With none of these, only the units are searched. The
    // tag filter does not apply to a convoy.
    if (text_equals(nid, "convoy") || text_equals(team, "player"))
      convoy = &game.get_convoy_inventory();
    else if (party.is_string())
      convoy = &game.get_convoy_inventory(&game.get_party(party.as_string()));
    if (convoy && first_match(*convoy, key)) return true;
  }
  for (const std::shared_ptr<UnitObject>& unit : units)
    if (passes(*unit, nid, team, tag) && get_item(unit->memo_key(), item)) return true;
  return false;
}

std::shared_ptr<SkillObject> GameQueryEngine::get_skill(const Value& unit, const Value& skill) const {
  const std::shared_ptr<UnitObject> holder = resolve_to_unit(unit);
  const Value key = resolve_to_nid(skill);
  if (!holder || !key.is_string()) return nullptr;
  const std::vector<std::shared_ptr<SkillObject>> received = holder->all_skills();
  // Searched from the back, so among skills with the same nid the last in the list is returned.
  for (auto it = received.rbegin(); it != received.rend(); ++it)
    if ((*it)->nid == key.as_string()) return *it;
  return nullptr;
}

const Klass* GameQueryEngine::get_klass(const Value& unit) const {
  const std::shared_ptr<UnitObject> found = resolve_to_unit(unit);
  return found ? game.get_klass(found->nid) : nullptr;
}

// --- Units on the map ---

std::vector<std::pair<std::shared_ptr<UnitObject>, int>> GameQueryEngine::get_closest_allies(const Value& position,
                                                                                             int num) const {
  std::vector<std::pair<std::shared_ptr<UnitObject>, int>> out;
  const std::optional<Point> pos = resolve_to_position(position);
  if (!pos) return out;
  for (const std::shared_ptr<UnitObject>& unit : game.get_player_units())
    out.emplace_back(unit, manhattan(*unit->position, *pos));
  // The stable sort keeps units at equal distance in the order `get_player_units` gave them, so
  // cutting the list afterwards gives repeatable results.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  // A negative `num` returns everyone and 0 returns nobody. The size test matters because `resize`
  // to a larger count would pad the list with null units.
  if (num >= 0 && static_cast<std::size_t>(num) < out.size()) out.resize(num);
  return out;
}

Units GameQueryEngine::get_units_within_distance(const Value& position, int dist, const Value& nid,
                                                 const Value& team, const Value& tag, const Value& party) const {
  Units out;
  const std::optional<Point> pos = resolve_to_position(position);
  if (!pos) return out;
  for (const std::shared_ptr<UnitObject>& unit : game.get_all_units())
    if (passes(*unit, nid, team, tag, party) && manhattan(*unit->position, *pos) <= dist) out.push_back(unit);
  return out;
}

Units GameQueryEngine::get_allies_within_distance(const Value& position, int dist) const {
  return get_units_within_distance(position, dist, {}, Value("player"));
}

Units GameQueryEngine::get_units_in_area(const Value& corner1, const Value& corner2) const {
  Units out;
  const std::optional<Point> a = resolve_to_position(corner1);
  const std::optional<Point> b = resolve_to_position(corner2);
  if (!a || !b) return out;
  // The corners may come in any order: (5, 1) and (2, 4) become left 2, top 1, right 5, bottom 4.
  const Bounds area{std::min(a->x, b->x), std::min(a->y, b->y), std::max(a->x, b->x), std::max(a->y, b->y)};
  for (const std::shared_ptr<UnitObject>& unit : game.get_all_units())
    if (area.contains(*unit->position)) out.push_back(unit);
  return out;
}

int GameQueryEngine::get_debuff_count(const Value& unit) const {
  const std::shared_ptr<UnitObject> found = resolve_to_unit(unit);
  if (!found) return 0;
  const auto& skills = found->skills();
  // Counts list entries, so two skills with the same nid add 2.
  return static_cast<int>(std::count_if(skills.begin(), skills.end(), [](const std::shared_ptr<SkillObject>& skill) {
    return skill->has_component("negative");
  }));
}

Units GameQueryEngine::get_units_in_region(const Value& region, const Value& nid, const Value& team,
                                           const Value& tag) const {
  Units out;
  const std::shared_ptr<RegionObject> found = resolve_to_region(region);
  if (!found) return out;
  for (const std::shared_ptr<UnitObject>& unit : game.get_all_units())
    if (passes(*unit, nid, team, tag) && found->contains(*unit->position)) out.push_back(unit);
  return out;
}

bool GameQueryEngine::is_dead(const Value& unit) const {
  const std::shared_ptr<UnitObject> found = resolve_to_unit(unit);
  // An unknown unit counts as not dead.
  return found && game.check_dead(found->nid);
}

// --- Variables, supports, terrain, achievements ---

Value GameQueryEngine::v(const Value& varname, const Value& fallback) const {
  if (!varname.is_string()) return fallback;
  const std::string& name = varname.as_string();
  if (game.level_vars.contains(name)) {
    Value level_value = game.level_vars.get(name);
    // A level variable hides the game variable of the same name unless it holds None; then the
    // game's value, or the fallback, is used.
    if (!level_value.is_none()) return level_value;
  }
  return game.game_vars.get(name, fallback);
}

std::optional<NID> GameQueryEngine::get_support_rank(const Value& unit1, const Value& unit2) const {
  const Value a = resolve_to_nid(unit1);
  const Value b = resolve_to_nid(unit2);
  if (!a.is_string() || !b.is_string()) return std::nullopt;
  if (!game.supports) return std::nullopt;
  const SupportPair* pair = game.supports->get(a.as_string(), b.as_string());
  if (!pair || pair->unlocked_ranks.empty()) return std::nullopt;
  // The last entry is taken as the current rank, so the list has to stay in the order the ranks
  // were gained.
  return pair->unlocked_ranks.back();
}

std::optional<NID> GameQueryEngine::get_terrain(const Value& pos) const {
  const std::optional<Point> tile = resolve_to_position(pos);
  TileMapObject* tilemap = game.tilemap();
  if (!tile || !tilemap) return std::nullopt;
  return game.get_terrain_nid(*tilemap, *tile);
}

bool GameQueryEngine::has_achievement(const Value& nid) const {
  return nid.is_string() && ACHIEVEMENTS().check_achievement(nid.as_string());
}

// --- Shoves ---

bool GameQueryEngine::shove_lands(UnitObject& target, Point tile) const {
  const GameBoard* board = game.board.get();
  // The order matters: the bounds test comes before the tile is used for the unit and cost
  // lookups. The cost is that of entering this one tile, set against the target's movement, and
  // not the cost of a path.
  return board && board->check_bounds(tile) && board->get_units(tile).empty() &&
         movement_funcs::get_mcost(&target, tile) <= target.get_movement();
}

std::optional<std::pair<std::shared_ptr<UnitObject>, Point>> GameQueryEngine::shove_step(
    const Value& target, const Value& anchor_pos) const {
  std::shared_ptr<UnitObject> unit = resolve_to_unit(target);
  const std::optional<Point> anchor = resolve_to_position(anchor_pos);
  if (!unit || !unit->position || !anchor) return std::nullopt;
  // Each axis is cut to one step away from the anchor. A target at (5, 3) with the anchor at (3,
  // 3) gets (1, 0); a target at (5, 4) with the anchor at (4, 2) gets the diagonal (1, 1).
  const Point step{std::clamp(unit->position->x - anchor->x, -1, 1), std::clamp(unit->position->y - anchor->y, -1, 1)};
  // `unit` is moved from only after `step` has read its position.
  return std::make_pair(std::move(unit), step);
}

std::optional<Point> GameQueryEngine::check_shove(const Value& target, const Value& anchor_pos, int magnitude) const {
  const auto pushed = shove_step(target, anchor_pos);
  if (!pushed) return std::nullopt;
  const auto& [unit, step] = *pushed;
  std::optional<Point> landed;
  for (int distance = 1; distance <= magnitude; ++distance) {
    const Point tile{unit->position->x + step.x * distance, unit->position->y + step.y * distance};
    // The first blocked tile ends the push and the last free one stands. From (5, 3) with step (1,
    // 0) and magnitude 3, a block at (8, 3) gives (7, 3). A block at the first tile, or a
    // magnitude below 1, gives no value.
    if (!shove_lands(*unit, tile)) break;
    landed = tile;
  }
  return landed;
}

std::optional<Point> GameQueryEngine::check_bypass_shove(const Value& target, const Value& anchor_pos,
                                                         int magnitude) const {
  const auto pushed = shove_step(target, anchor_pos);
  if (!pushed) return std::nullopt;
  const auto& [unit, step] = *pushed;
  // Only the final tile is tested, so units or walls in between do not matter. From (5, 3) with
  // step (1, 0) and magnitude 3 that is (8, 3); if it is blocked there is no shorter landing,
  // unlike in `check_shove`.
  const Point tile{unit->position->x + step.x * magnitude, unit->position->y + step.y * magnitude};
  if (!shove_lands(*unit, tile)) return std::nullopt;
  return tile;
}

}  // namespace qv
