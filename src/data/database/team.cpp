/*
 * Keeps the teams together with a set of alliance pairs. Each pair is held once in sorted order,
 * so code that inserts, erases or looks one up must build it with make_pair. Construction and
 * restoring both end in add_defaults, which fills in missing built-in teams. Allies and enemies
 * are derived from the pairs on each call, with a team counting as its own ally.
 */
#include "data/database/team.h"

#include <algorithm>

#include "utilities/record_error.h"
#include "utilities/text_utils.h"

namespace qv {

namespace {
struct BuiltInTeam {
  std::string_view nid, map_sprite_palette, combat_variant_palette, combat_color;
};
constexpr BuiltInTeam BUILT_IN_TEAMS[] = {
    {"player", "map_sprite_blue", "GenericBlue", "blue"},
    {"enemy", "map_sprite_red", "GenericRed", "red"},
    {"enemy2", "map_sprite_purple", "GenericPurple", "purple"},
    {"other", "map_sprite_green", "GenericGreen", "green"},
};

Team built_in(const BuiltInTeam& row) {
  Team team{std::string(row.nid)};
  team.map_sprite_palette = std::string(row.map_sprite_palette);
  team.combat_variant_palette = std::string(row.combat_variant_palette);
  team.combat_color = std::string(row.combat_color);
  return team;
}

// The stored alliance pairs: a list of two-element lists of nids.
std::set<TeamCatalog::AlliancePair> restore_pairs(const Value& stored) {
  std::set<TeamCatalog::AlliancePair> pairs;
  if (stored.is_none()) return pairs;
  if (!stored.is_sequence()) throw RecordError("alliance pairs: expected a list");
  for (const Value& pair : stored.items()) {
    if (!pair.is_sequence() || pair.items().size() != 2 || !pair.items()[0].is_string() ||
        !pair.items()[1].is_string())
      throw RecordError("alliance pairs: expected pairs of team nids, got " + pair.repr());
    // Sorting the two nids lets the set merge ["player", "other"] and ["other", "player"] into one
    // alliance.
    pairs.insert(TeamCatalog::make_pair(pair.items()[0].as_string(), pair.items()[1].as_string()));
  }
  return pairs;
}
}  // namespace

TeamCatalog::AlliancePair TeamCatalog::make_pair(std::string_view a, std::string_view b) {
  // Swaps only the local views: ("player", "other") becomes ("other", "player").
  if (b < a) std::swap(a, b);
  return {std::string(a), std::string(b)};
}

void TeamCatalog::add_defaults() {
  // Must come before the loop, which adds "player" and would hide that it was missing. A catalog
  // that already has "player" keeps its own pairs, even if they leave these two teams apart.
  if (!contains("player")) alliance_pairs.insert(make_pair("other", "player"));
  for (const BuiltInTeam& row : BUILT_IN_TEAMS)
    if (!contains(row.nid)) append(built_in(row));
}

Value TeamCatalog::save() const {
  std::vector<Value> pairs;
  for (const auto& [a, b] : alliance_pairs) pairs.push_back(Value::list({a, b}));
  // The qualified call reaches the base class's team list; an unqualified save() would call this
  // method again.
  return Value::list({Data<Team>::save(), Value::list(std::move(pairs))});
}

void TeamCatalog::restore(const Value& stored) {
  const Value empty = Value::list();
  const Value& value = stored.is_none() ? empty : stored;
  if (!value.is_sequence()) throw RecordError("expected a list");
  const auto& parts = value.items();
  // The newer form is [teams, pairs]: its first element is itself a list.
  // The older form lists team maps, so two teams alone are not mistaken for
  // it.
  const bool newer_form = parts.size() == 2 && parts[0].is_sequence();
  std::set<AlliancePair> pairs;
  if (newer_form) {
    Data<Team>::restore(parts[0]);
    pairs = restore_pairs(parts[1]);
  } else {
    Data<Team>::restore(value);
    pairs.insert(make_pair("other", "player"));
  }
  // Replaces the whole set, so the alliance made at construction does not survive unless the
  // stored data or add_defaults brings it back.
  alliance_pairs = std::move(pairs);
  add_defaults();
}

void TeamCatalog::set_allies(std::string_view team, const std::vector<std::string>& allies) {
  for (const Team& other : *this) {
    // A team needs no pair with itself, since is_allied and get_allies cover that case.
    if (other.nid == team) continue;
    const AlliancePair pair = make_pair(team, other.nid);
    // Only teams in the catalog are visited, so an unknown nid in `allies` has no effect.
    if (std::find(allies.begin(), allies.end(), other.nid) != allies.end())
      alliance_pairs.insert(pair);
    else
      alliance_pairs.erase(pair);
  }
}

std::vector<std::string> TeamCatalog::get_allies(std::string_view team) const {
  std::vector<std::string> out{std::string(team)};
  for (const auto& [a, b] : alliance_pairs) {
    // The second test skips a stored pair of the team with itself, which would otherwise list it
    // twice.
    if (a == team && b != team) out.push_back(b);
    else if (b == team && a != team) out.push_back(a);
  }
  return out;
}

bool TeamCatalog::is_allied(std::string_view a, std::string_view b) const {
  return a == b || alliance_pairs.contains(make_pair(a, b));
}

std::vector<std::string> TeamCatalog::enemies() const {
  std::vector<std::string> out;
  // The player team is left out too, because is_allied is true for equal nids.
  for (const Team& team : *this)
    if (!is_allied("player", team.nid)) out.push_back(team.nid);
  return out;
}

Team& TeamCatalog::create_new() {
  append(Team(get_next_name("New Team", keys())));
  return *values().back();
}

}  // namespace qv
