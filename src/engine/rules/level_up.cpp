// Growth rates, the five level-up methods, automatic levels, and stat and
// growth changes.

#include <optional>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/database/difficulty_mode.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/unit_funcs.h"
#include "utilities/logging.h"
#include "utilities/static_random.h"

namespace qv::unit_funcs {

namespace {

// Remainder with the sign of the divisor, as the running values need.
int floor_mod(int a, int b) {
  const int r = a % b;
  return r < 0 ? r + b : r;
}

const Klass* class_of(const UnitObject& unit) { return unit.klass ? db().classes.get(*unit.klass) : nullptr; }

int class_growth_bonus(const UnitObject& unit, std::string_view stat_nid) {
  const Klass* klass = class_of(unit);
  return klass ? klass->growth_bonus.get(stat_nid, 0) : 0;
}

bool negative_growths() { return db().constants.is_on("negative_growths"); }

StatChanges zero_changes() {
  StatChanges changes;
  for (const auto& stat : db().stats) changes.set(stat.nid, 0);
  return changes;
}

// Keeps the stat between 0 and its cap after the change; a stat above its
// cap comes down to it.
int clamp_change(const UnitObject& unit, std::string_view stat_nid, int change) {
  const int current = unit.stats.get(stat_nid, 0);
  const int cap = unit.get_stat_cap(stat_nid);
  return std::max(-current, std::min(change, cap - current));
}

void clamp_all(const UnitObject& unit, StatChanges& changes) {
  for (const auto& stat : db().stats) changes.set(stat.nid, clamp_change(unit, stat.nid, changes.get(stat.nid, 0)));
}

// No randomness. The running value starts half-way, so growth 50 gains at
// odd levels and 45 at even ones. A negative growth mirrors it: with
// f = -(|g| mod 100) one more point is lost when (50 + f × level) mod 100
// reaches 100 + f, so growth -50 loses at even levels.
int fixed_change(int growth, int level) {
  if (growth > 0) {
    const int f = growth % 100;
    return growth / 100 + (floor_mod(50 + f * level, 100) < f ? 1 : 0);
  }
  if (growth < 0 && negative_growths()) {
    const int f = -(-growth % 100);
    return -(-growth / 100) - (floor_mod(50 + f * level, 100) >= 100 + f ? 1 : 0);
  }
  return 0;
}

StatChanges fixed_levelup(const UnitObject& unit, int level) {
  StatChanges changes = zero_changes();
  for (const auto& stat : db().stats) changes.set(stat.nid, fixed_change(growth_rate(unit, stat.nid), level));
  return changes;
}

// Up to `picks` points, each to a stat chosen by weight: the growth rate of
// a stat below its cap with a personal growth, less 100 per point given.
StatChanges bexp_levelup(const UnitObject& unit, LCG& generator, int picks) {
  StatChanges changes = zero_changes();
  std::vector<std::string> nids;
  std::vector<std::int64_t> weights;
  for (const auto& stat : db().stats) {
    const bool room = unit.stats.get(stat.nid, 0) < unit.get_stat_cap(stat.nid);
    const bool grows = unit.growths.get(stat.nid, 0) != 0;
    nids.push_back(stat.nid);
    weights.push_back(room && grows ? std::max(growth_rate(unit, stat.nid), 0) : 0);
  }
  for (int pick = 0; pick < picks; ++pick) {
    std::int64_t total = 0;
    for (std::int64_t weight : weights) total += weight;
    if (total <= 0) break;
    const std::size_t chosen = static_random::weighted_choice(weights, &generator);
    const std::string& nid = nids[chosen];
    const int gained = changes.get(nid) + 1;
    changes.set(nid, gained);
    weights[chosen] = std::max<std::int64_t>(weights[chosen] - 100, 0);
    if (unit.stats.get(nid, 0) + gained >= unit.get_stat_cap(nid)) weights[chosen] = 0;
  }
  return changes;
}

// A stat's growth as a size and a direction; nothing for a negative growth
// while negative growths are off, which then changes nothing.
struct SignedGrowth {
  int size;
  int sign;
};
std::optional<SignedGrowth> signed_growth(const UnitObject& unit, std::string_view stat) {
  const int growth = growth_rate(unit, stat);
  if (growth >= 0) return SignedGrowth{growth, 1};
  if (!negative_growths()) return std::nullopt;
  return SignedGrowth{-growth, -1};
}

// One draw per started hundred of growth; a negative growth draws against
// its size and loses a point on each hit. With no change at all, one point
// goes to a stat chosen by weight.
StatChanges random_levelup(const UnitObject& unit, int level) {
  LCG generator = static_random::get_levelup(unit.nid, level);
  StatChanges changes = zero_changes();
  bool changed = false;
  for (const auto& stat : db().stats) {
    const std::optional<SignedGrowth> signed_rate = signed_growth(unit, stat.nid);
    if (!signed_rate) continue;
    int growth = signed_rate->size;
    const int sign = signed_rate->sign;
    int change = 0;
    for (; growth > 0; growth -= 100)
      if (generator.randint(0, 99) < growth) change += sign;
    changes.set(stat.nid, change);
    changed = changed || change != 0;
  }
  if (changed) return changes;
  LCG single_pick = static_random::get_levelup(unit.nid, level);
  return bexp_levelup(unit, single_pick, 1);
}

// The certain part of the growth, then one draw against the fraction plus
// the stat's growth points, which fall after a hit and rise after a miss
// (fractions kept), so long runs of luck even out.
StatChanges dynamic_levelup(UnitObject& unit, int level) {
  constexpr double kVariance = 10.0;
  LCG generator = static_random::get_levelup(unit.nid, level);
  StatChanges changes = zero_changes();
  for (const auto& stat : db().stats) {
    const std::optional<SignedGrowth> signed_rate = signed_growth(unit, stat.nid);
    if (!signed_rate) continue;
    int growth = signed_rate->size;
    const int sign = signed_rate->sign;
    if (growth == 0) continue;
    const int f = growth % 100;
    int change = growth / 100;
    const double points = unit.growth_points.get(stat.nid, 0.0);
    const double chance = f + points;
    if (generator.randint(0, 99) < static_cast<std::int64_t>(chance)) {
      ++change;
      unit.growth_points.set(stat.nid, points - (100 - f) / kVariance);
    } else {
      unit.growth_points.set(stat.nid, points + f / kVariance);
    }
    changes.set(stat.nid, sign * change);
  }
  return changes;
}

// One point per started hundred; a negative growth loses one per full hundred.
StatChanges lucky_levelup(const UnitObject& unit) {
  StatChanges changes = zero_changes();
  for (const auto& stat : db().stats) {
    const int growth = growth_rate(unit, stat.nid);
    if (growth > 0)
      changes.set(stat.nid, (growth + 99) / 100);
    else if (growth < 0 && negative_growths())
      changes.set(stat.nid, -(-growth / 100));
  }
  return changes;
}

std::string capitalized(std::string text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(text[i]))
                                       : std::tolower(static_cast<unsigned char>(text[i])));
  return text;
}

std::string difficulty_growths() {
  return game().current_mode ? game().current_mode->growths : std::string(to_text(GrowthOption::PLAYER_CHOICE));
}

void add_into(StatChanges& totals, const StatChanges& changes, int sign) {
  for (const auto& [nid, change] : changes) totals.set(nid, totals.get(nid, 0) + sign * change);
}

// Adds the clamped totals to the base stats and fills HP and mana.
StatChanges apply_totals(UnitObject& unit, StatChanges totals) {
  clamp_all(unit, totals);
  for (const auto& [nid, change] : totals) unit.stats.set(nid, unit.stats.get(nid, 0) + change);
  unit.set_hp(unit.get_max_hp());
  unit.set_mana(unit.get_max_mana());
  return totals;
}

}  // namespace

// --- Growths ----------------------------------------------------------------

int difficulty_growth_rate(const UnitObject& unit, std::string_view stat_nid) {
  const DifficultyModePrefab* mode = game().mode();
  if (!mode) return 0;
  return mode->get_growth_bonus(unit.team, unit.tags(), db().teams).get(stat_nid, 0);
}

int growth_rate(const UnitObject& unit, std::string_view stat_nid) {
  return unit.growths.get(stat_nid, 0) + unit.growth_bonus(stat_nid) + class_growth_bonus(unit, stat_nid) +
         difficulty_growth_rate(unit, stat_nid);
}

int base_growth_rate(const UnitObject& unit, std::string_view stat_nid) {
  const int personal = unit.growths.get(stat_nid, 0);
  return db().constants.is_on("alt_growth_format") ? personal + class_growth_bonus(unit, stat_nid) : personal;
}

NidMap<int> growth_contribution(const UnitObject& unit, std::string_view stat_nid) {
  NidMap<int> parts;
  parts.set("Base Value", base_growth_rate(unit, stat_nid));
  const int class_bonus = class_growth_bonus(unit, stat_nid);
  if (!db().constants.is_on("alt_growth_format") && class_bonus != 0) parts.set("Class Bonus", class_bonus);
  if (const int difficulty = difficulty_growth_rate(unit, stat_nid); difficulty != 0)
    parts.set("Difficulty Bonus", difficulty);
  if (const int other = unit.growth_bonus(stat_nid); other != 0) parts.set("Other Bonuses", other);
  return parts;
}

// --- Level-ups --------------------------------------------------------------

std::string get_leveling_method(const UnitObject& unit, const std::optional<std::string>& custom_method) {
  std::string method;
  if (custom_method) {
    method = capitalized(*custom_method);
  } else if (unit.team == "player") {
    method = difficulty_growths();
  } else {
    const Value& constant = db().constants.value("enemy_leveling");
    method = constant.is_string() ? constant.as_string() : std::string("Match");
    if (method == "Match") method = difficulty_growths();
  }
  if (method == to_text(GrowthOption::PLAYER_CHOICE)) {
    // Nobody chose: a level-up still has to give something.
    QV_WARNING("Growth method of {} is still \"Player Choice\"; levelling with \"Fixed\"", unit.nid);
    method = std::string(to_text(GrowthOption::FIXED));
  }
  return method;
}

StatChanges get_next_level_up(UnitObject& unit, int level, const std::optional<std::string>& custom_method) {
  const std::string method = get_leveling_method(unit, custom_method);
  StatChanges changes;
  if (method == "Fixed") {
    changes = fixed_levelup(unit, level);
  } else if (method == "Random") {
    changes = random_levelup(unit, level);
  } else if (method == "Dynamic") {
    changes = dynamic_levelup(unit, level);
  } else if (method == "Lucky") {
    changes = lucky_levelup(unit);
  } else if (method == "Bexp") {
    LCG generator = static_random::get_levelup(unit.nid, level);
    changes = bexp_levelup(unit, generator, 3);
  } else {
    QV_ERROR("Could not find level_up method matching {}", method);
    return zero_changes();
  }
  clamp_all(unit, changes);
  return changes;
}

StatChanges auto_level(UnitObject& unit, int base_level, int num_levels, const std::optional<std::string>& custom_method) {
  StatChanges totals = zero_changes();
  if (num_levels != 0) {
    // Chosen once, so a fallback warns once for the whole run of levels.
    const std::optional<std::string> method = get_leveling_method(unit, custom_method);
    if (num_levels > 0) {
      for (int level = base_level; level < base_level + num_levels; ++level)
        add_into(totals, get_next_level_up(unit, level, method), 1);
    } else {
      for (int level = base_level - 1; level >= base_level + num_levels; --level)
        add_into(totals, get_next_level_up(unit, level, method), -1);
    }
  }
  return apply_totals(unit, std::move(totals));
}

StatChanges difficulty_auto_level(UnitObject& unit, int base_level, int num_levels) {
  StatChanges totals = zero_changes();
  for (int level = base_level; level < base_level + num_levels; ++level) {
    StatChanges changes = zero_changes();
    for (const auto& stat : db().stats)
      changes.set(stat.nid, fixed_change(difficulty_growth_rate(unit, stat.nid), level));
    clamp_all(unit, changes);
    add_into(totals, changes, 1);
  }
  return apply_totals(unit, std::move(totals));
}

void apply_stat_changes(UnitObject& unit, const StatChanges& changes, bool increase_current_stats) {
  const int old_max_hp = unit.get_max_hp();
  const int old_max_mana = unit.get_max_mana();
  for (const auto& [nid, change] : changes) unit.stats.set(nid, unit.stats.get(nid, 0) + change);
  const int new_max_hp = unit.get_max_hp();
  const int new_max_mana = unit.get_max_mana();
  if (increase_current_stats) {
    if (new_max_hp > old_max_hp) unit.current_hp += new_max_hp - old_max_hp;
    if (new_max_mana > old_max_mana) unit.current_mana += new_max_mana - old_max_mana;
  }
  unit.current_hp = std::min(unit.current_hp, new_max_hp);
  unit.current_mana = std::min(unit.current_mana, new_max_mana);
}

void apply_growth_changes(UnitObject& unit, const StatChanges& changes) {
  for (const auto& [nid, change] : changes) unit.growths.set(nid, unit.growths.get(nid, 0) + change);
}

}  // namespace qv::unit_funcs
