/*
 * Brings restored values within what the map and the project database allow, and puts each change
 * into words for the caller to report. Regions and units are changed in place, while carries,
 * project references and reload differences are only described. The functions keep no state
 * between calls; those that judge a class, stat, faction or AI look it up in db(). An empty
 * result, or nullopt, means there was nothing to change or report.
 */
#include "engine/game/restore_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>

#include "data/database/database.h"
#include "data/database/klass.h"
#include "data/database/region.h"
#include "data/database/unit_prefab.h"
#include "utilities/value.h"

namespace qv {

// Searches in rings of growing distance |x| + |y| around the wanted tile, once that is clamped
// onto the map, so the first free tile met is a nearest one. Within a ring the leftmost column
// comes first, and the upper tile before the lower. On a 20x14 map (20, 5) starts from (19, 5); if
// that is taken, (18, 5), (19, 4) and (19, 6) follow.
std::optional<Point> nearest_free_tile(Point wanted, int width, int height,
                                       const std::function<bool(Point)>& taken) {
  // A map without tiles must leave here: std::clamp needs its lower bound not to exceed its upper.
  if (width <= 0 || height <= 0) return std::nullopt;
  const Point from{std::clamp(wanted.x, 0, width - 1), std::clamp(wanted.y, 0, height - 1)};
  const auto on_map = [&](Point pos) { return pos.x >= 0 && pos.x < width && pos.y >= 0 && pos.y < height; };
  // Every tile lies within width + height of every other.
  for (int r = 0; r <= width + height; ++r)
    for (int x = -r; x <= r; ++x) {
      const int rest = r - std::abs(x);
      for (const int y : {-rest, rest}) {
        const Point pos{from.x + x, from.y + y};
        if (on_map(pos) && !taken(pos)) return pos;
        // At the ring's left and right tips both signs of rest name the same tile, so it is tested
        // once.
        if (rest == 0) break;
      }
    }
  return std::nullopt;
}

std::optional<std::string> fit_region_to_map(Region& region, int width, int height) {
  std::string changes;
  const auto note = [&](const std::string& change) { changes += (changes.empty() ? "" : "; ") + change; };
  // The size is mended before the position is looked at, because the edges below are worked out
  // from it.
  if (region.size.x < 1 || region.size.y < 1) {
    note(fmt::format("size ({}, {}) made at least one tile", region.size.x, region.size.y));
    region.size = {std::max(region.size.x, 1), std::max(region.size.y, 1)};
  }
  if (region.position) {
    const Point pos = *region.position;
    // The last column and row covered, both inclusive, in 64 bits so that a huge stored position
    // plus size cannot overflow.
    const std::int64_t right = std::int64_t{pos.x} + region.size.x - 1;
    const std::int64_t bottom = std::int64_t{pos.y} + region.size.y - 1;
    if (right < 0 || bottom < 0 || pos.x >= width || pos.y >= height) {
      note(fmt::format("({}, {}) is outside the {}x{} map; the region leaves the map", pos.x, pos.y, width, height));
      region.position.reset();
    } else {
      const Point top_left{std::max(pos.x, 0), std::max(pos.y, 0)};
      // The size is what remains between the clipped corners. On a 10x8 map, position (-2, 3) with
      // size (4, 2) ends at (1, 4), so it becomes position (0, 3) with size (2, 2).
      const Point size{static_cast<int>(std::min<std::int64_t>(right, width - 1)) - top_left.x + 1,
                       static_cast<int>(std::min<std::int64_t>(bottom, height - 1)) - top_left.y + 1};
      if (top_left != pos || size != region.size) {
        note(fmt::format("({}, {}) size ({}, {}) clipped to the {}x{} map: ({}, {}) size ({}, {})", pos.x, pos.y,
                         region.size.x, region.size.y, width, height, top_left.x, top_left.y, size.x, size.y));
        region.position = top_left;
        region.size = size;
      }
    }
  }
  // For these two kinds sub_nid holds the radius as text. Width plus height already reaches every
  // tile from any other, so on a 20x14 map "50" becomes "34". Text that is not wholly a number,
  // such as "3x", stays as it is, and so does a negative one.
  if ((region.region_type == RegionType::FOG || region.region_type == RegionType::VISION) && region.sub_nid) {
    const std::string& text = *region.sub_nid;
    long long radius = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), radius);
    const long long limit = std::int64_t{width} + height;
    // A number too long for long long counts as over the limit unless it starts with a minus sign.
    // That error means digits were read, so front() has a character to look at.
    if ((error == std::errc() && end == text.data() + text.size() && radius > limit) ||
        (error == std::errc::result_out_of_range && text.front() != '-')) {
      note(fmt::format("radius {} bounded by the {}x{} map to {}", text, width, height, limit));
      region.sub_nid = std::to_string(limit);
    }
  }
  if (changes.empty()) return std::nullopt;
  return changes;
}

// Answers the index of each carry that cannot stand, with the reason. The reason is empty when the
// carried unit is in `gone`. The tests run in order and the first that fits decides, so each index
// appears at most once.
std::vector<std::pair<std::size_t, std::string>> impossible_carries(const std::vector<Carry>& carries,
                                                                    const std::set<std::string>& present,
                                                                    const std::set<std::string>& gone) {
  std::map<std::string, std::string> carried_by;
  // Who carries whom, gathered beforehand so that a pair carrying each other is seen from both
  // sides: with A carrying B and B carrying A, both entries are reported.
  for (const Carry& carry : carries)
    if (carry.carried) carried_by.emplace(carry.carrier, *carry.carried);
  std::vector<std::pair<std::size_t, std::string>> out;
  // Filled only by the last test, so a carry refused for another reason does not claim its unit.
  // When A and then C carry B, only C's entry is reported.
  std::set<std::string> taken;
  for (std::size_t i = 0; i < carries.size(); ++i) {
    if (!carries[i].carried) continue;
    const std::string& carrier = carries[i].carrier;
    const std::string& other = *carries[i].carried;
    const auto back = carried_by.find(other);
    if (other == carrier) out.emplace_back(i, "carries itself");
    else if (gone.contains(other)) out.emplace_back(i, "");
    else if (!present.contains(other)) out.emplace_back(i, fmt::format("carries unit \"{}\", which is not there", other));
    else if (back != carried_by.end() && back->second == carrier)
      out.emplace_back(i, fmt::format("carries unit \"{}\", which carries it", other));
    else if (!taken.insert(other).second)
      out.emplace_back(i, fmt::format("carries unit \"{}\", which an earlier unit carries", other));
  }
  return out;
}

// Any field other than "faction" is looked up among the AIs.
std::optional<std::string> lost_project_reference(std::string_view field, const std::string& nid) {
  const bool faction = field == "faction";
  if (faction ? db().factions.get(nid) != nullptr : db().ai.get(nid) != nullptr) return std::nullopt;
  return fmt::format("names {} \"{}\", which the project does not have", faction ? "faction" : "AI", nid);
}

namespace {

// The unit's own database record, when it has one.
const UnitPrefab* unit_record(const Value& unit) {
  const Value* prefab = unit.find("prefab_nid");
  // A prefab_nid that is text takes precedence, even if no record has that nid; otherwise the
  // unit's own nid is used.
  const Value* nid = prefab && prefab->is_string() ? prefab : unit.find("nid");
  return nid && nid->is_string() ? db().units.get(nid->as_string()) : nullptr;
}

// Holds a whole number to lo..hi: what was done, or nothing when it fitted
// (or is of another kind, which the restore refuses).
std::optional<std::string> bound_whole(Value& stored, std::int64_t lo, std::int64_t hi, std::string_view name) {
  if (!stored.is_int()) return std::nullopt;
  const std::int64_t value = stored.as_int();
  if (value >= lo && value <= hi) return std::nullopt;
  const std::int64_t fitted = std::clamp(value, lo, hi);
  stored = Value(fitted);
  // The value made is also the bound that was crossed, hence its two places: "level 25 is above
  // 20; made 20".
  return fmt::format("{} {} is {} {}; made {}", name, value, value < lo ? "below" : "above", fitted, fitted);
}

void bound_field(Value& dict, std::string_view field, std::int64_t lo, std::int64_t hi, std::string_view name,
                 std::vector<FieldChange>& changes) {
  if (Value* stored = dict.find(field))
    if (std::optional<std::string> what = bound_whole(*stored, lo, hi, name))
      changes.push_back({std::string(field), std::move(*what)});
}

void fit_class(Value& unit, std::vector<FieldChange>& changes) {
  Value* klass = unit.find("klass");
  // With no classes in the project there is nothing to judge by or to replace with, so the unit's
  // class stays; classes[0] below relies on this.
  if (!klass || !klass->is_string() || db().classes.get(klass->as_string()) || db().classes.empty()) return;
  const UnitPrefab* record = unit_record(unit);
  const std::string replacement = record && record->klass && db().classes.get(*record->klass)
                                      ? *record->klass
                                      : db().classes[0].nid;
  // The message is built before the assignment, while klass still holds the old name.
  changes.push_back({"klass", fmt::format("names class \"{}\", which the project does not have; made \"{}\"",
                                          klass->as_string(), replacement)});
  *klass = Value(replacement);
}

void drop_unknown_stats(Value& unit, std::vector<FieldChange>& changes) {
  // An empty catalog would make every stat unknown and strip the unit of them all.
  if (db().stats.empty()) return;
  for (const char* field : {"stats", "growths", "growth_points", "stat_cap_modifiers"}) {
    Value* map = unit.find(field);
    if (!map || !map->is_dict()) continue;
    // The unknown stats are collected first because erasing from the dict would upset the loop
    // over its entries.
    std::vector<Value> unknown;
    for (const auto& [stat, value] : map->as_dict().entries)
      if (stat.is_string() && !db().stats.get(stat.as_string())) unknown.push_back(stat);
    for (const Value& stat : unknown) {
      changes.push_back({field, fmt::format("names stat \"{}\", which no catalog has; dropped", stat.as_string())});
      map->erase(stat);
    }
  }
}

void fill_hit_points(Value& unit, std::vector<FieldChange>& changes) {
  Value* stats = unit.find("stats");
  // Acts only on a stats dict that lacks the stat, and only if the project defines it; a stored
  // value, even 0, is left alone here.
  if (!stats || !stats->is_dict() || stats->find(kHitPointStat) || !db().stats.get(kHitPointStat)) return;
  const UnitPrefab* record = unit_record(unit);
  const Value* klass_nid = unit.find("klass");
  const Klass* klass = klass_nid && klass_nid->is_string() ? db().classes.get(klass_nid->as_string()) : nullptr;
  const bool generic = unit.find("generic") && unit.find("generic")->truthy();
  // The unit's own record gives the base unless the unit is generic, then the class, and 1 if
  // neither has the stat.
  int base = 1;
  if (!generic && record && record->bases.contains(kHitPointStat))
    base = record->bases.get(kHitPointStat);
  else if (klass && klass->bases.contains(kHitPointStat))
    base = klass->bases.get(kHitPointStat);
  base = std::clamp(base, 1, kMaxStatValue);
  changes.push_back({"stats", fmt::format("has no {} stat; made {}", kHitPointStat, base)});
  stats->set_item(Value(kHitPointStat), Value(base));
}

}  // namespace

// The order matters: the class is settled first, since the missing hit points and the level limit
// are both taken from it. Stats are bounded last, after unknown ones are dropped and hit points
// filled in.
std::vector<FieldChange> fit_unit_values(Value& unit) {
  std::vector<FieldChange> changes;
  if (!unit.is_dict()) return changes;
  fit_class(unit, changes);
  drop_unknown_stats(unit, changes);
  fill_hit_points(unit, changes);
  if (Value* stats = unit.find("stats"); stats && stats->is_dict())
    for (auto& [stat, value] : stats->as_dict().entries)
      if (std::optional<std::string> what = bound_whole(value, 0, kMaxStatValue, "stat " + stat.str()))
        changes.push_back({"stats", std::move(*what)});
  const Value* klass_nid = unit.find("klass");
  // Looked up after fit_class, so the limit is that of a replacement class if one was made.
  // Without a known class only the lower bound of 1 restricts the level.
  const Klass* klass = klass_nid && klass_nid->is_string() ? db().classes.get(klass_nid->as_string()) : nullptr;
  bound_field(unit, "level", 1, klass ? std::max(klass->max_level, 1) : std::numeric_limits<int>::max(), "level",
              changes);
  bound_field(unit, "exp", 0, kMaxExp, "experience", changes);
  return changes;
}

std::optional<FieldChange> fit_current_hp(Value& unit, int max_hp) {
  Value* stored = unit.find("current_hp");
  if (!stored) return std::nullopt;
  // A negative maximum counts as 0, which keeps the bounds in order for the clamp: with a maximum
  // of 22, a stored 30 becomes 22.
  std::optional<std::string> what = bound_whole(*stored, 0, std::max(max_hp, 0), "HP");
  if (!what) return std::nullopt;
  return FieldChange{"current_hp", std::move(*what)};
}

namespace {

// A value as a warning shows it: a long one is cut short.
std::string shown(const Value& value) {
  constexpr std::size_t kShown = 60;
  std::string text = value.repr();
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return text;
}

}  // namespace

// Compares the top-level keys only: a difference deep inside a value is reported once, under its
// top key, with both values shown. If either side is not a dict, nothing is reported.
std::vector<FieldChange> reload_differences(const Value& saved, const Value& reloaded) {
  std::vector<FieldChange> changes;
  if (saved == reloaded || !saved.is_dict() || !reloaded.is_dict()) return changes;
  for (const auto& [key, value] : saved.as_dict().entries) {
    const Value* kept = reloaded.find(key);
    if (!kept)
      changes.push_back({key.str(), fmt::format("{} is not read; dropped", shown(value))});
    else if (!(*kept == value))
      changes.push_back({key.str(), fmt::format("{} loads as {}", shown(value), shown(*kept))});
  }
  // The first loop covers dropped and altered keys; this one finds those that only the reloaded
  // form has.
  for (const auto& [key, value] : reloaded.as_dict().entries)
    if (!saved.find(key)) changes.push_back({key.str(), fmt::format("missing; made {}", shown(value))});
  return changes;
}

}  // namespace qv
