// The game object's questions about the units of the playthrough: who
// stands on the field, who belongs to a team, party or AI group, who
// carries whom, who lives. Every answer is computed afresh from the
// registries, in registration order.

#include <algorithm>
#include <limits>

#include "data/database/database.h"
#include "data/database/klass.h"
#include "data/database/raw_data.h"
#include "data/database/team.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"

namespace qv {
namespace {

using Units = std::vector<std::shared_ptr<UnitObject>>;

// The list shares ownership of the units, so they outlive a later change to the registry. Every
// registered pointer must be non-null, since keep receives the unit by reference.
template <typename Keep>
Units units_where(const GameRegistries& registries, Keep keep) {
  Units out;
  for (const auto& [nid, unit] : registries.unit_registry)
    if (keep(*unit)) out.push_back(unit);
  return out;
}

// Enmity comes from the alliances in the team data, not from the team's name.
bool is_enemy_team(std::string_view team) { return !db().teams.is_allied(team, "player"); }

}  // namespace

// A position alone is not enough: a unit that is dying or tagged "Tile" may still have one and is
// turned away here.
bool GameState::on_field(const UnitObject& unit) {
  return unit.position && !unit.dead && !unit.is_dying && !unit.has_tag("Tile");
}

Units GameState::get_all_units(bool only_on_field) const {
  // With only_on_field false every registered unit passes, including the dead and the unplaced.
  return units_where(registries_, [&](const UnitObject& u) { return !only_on_field || on_field(u); });
}

Units GameState::get_team_units(std::string_view team, bool only_on_field) const {
  return units_where(registries_,
                     [&](const UnitObject& u) { return u.team == team && (!only_on_field || on_field(u)); });
}

Units GameState::get_player_units(bool only_on_field) const { return get_team_units("player", only_on_field); }
Units GameState::get_enemy1_units(bool only_on_field) const { return get_team_units("enemy", only_on_field); }
Units GameState::get_enemy2_units(bool only_on_field) const { return get_team_units("enemy2", only_on_field); }
Units GameState::get_other_units(bool only_on_field) const { return get_team_units("other", only_on_field); }

// Gathers every team not allied with "player", whereas get_enemy1_units and get_enemy2_units each
// match one team name.
Units GameState::get_enemy_units(bool only_on_field) const {
  return units_where(registries_,
                     [&](const UnitObject& u) { return is_enemy_team(u.team) && (!only_on_field || on_field(u)); });
}

// Units off the field are left out here without the caller asking, so a group whose members are
// all dead or unplaced gives an empty list.
Units GameState::get_units_in_ai_group(std::string_view ai_group_nid) const {
  return units_where(registries_, [&](const UnitObject& u) { return on_field(u) && u.ai_group == ai_group_nid; });
}

// The result follows the order of the carriers, not of the carried. A traveler nid that matches no
// registered unit is skipped.
Units GameState::get_travelers() const {
  Units out;
  for (const auto& unit : get_all_units())
    if (unit->traveler)
      if (auto carried = get_unit(*unit->traveler)) out.push_back(std::move(carried));
  return out;
}

Units GameState::get_player_units_and_travelers() const {
  Units out = get_player_units();
  // The carried unit's own team decides: a player unit carried by another team is added, an enemy
  // carried by a player unit is not.
  for (auto& carried : get_travelers())
    if (carried->team == "player") out.push_back(std::move(carried));
  return out;
}

// Neither death nor position is tested, so fallen and unplaced units are included.
Units GameState::get_all_player_units() const {
  return units_where(registries_, [](const UnitObject& u) { return u.team == "player" && u.persistent; });
}

Units GameState::get_all_units_in_party(const std::optional<NID>& party) const {
  // A party passed in wins over the current one. The dead stay in this list; get_units_in_party
  // takes them out.
  const std::optional<NID> party_nid = party ? party : current_party_;
  return units_where(registries_, [&](const UnitObject& u) {
    return u.team == "player" && u.persistent && u.party == party_nid;
  });
}

Units GameState::get_units_in_party(const std::optional<NID>& party) {
  // The nid used below comes from the party object, so the members and the sort order belong to
  // the same party.
  const PartyObject& party_object = get_party(party);
  Units living;
  for (auto& unit : get_all_units_in_party(party_object.nid))
    if (!unit->dead) living.push_back(std::move(unit));
  const auto& order = party_object.party_prep_manage_sort_order;
  const auto rank = [&](const UnitObject& unit) {
    const auto found = std::find(order.begin(), order.end(), unit.nid);
    // Units missing from the saved order get the largest rank and so go last. With the order B, A
    // and the living units A, C, B, the ranks are 1, max and 0, giving B, A, C.
    return found == order.end() ? std::numeric_limits<std::ptrdiff_t>::max() : found - order.begin();
  };
  // Stability keeps the unlisted units, which all share one rank, in registration order.
  std::stable_sort(living.begin(), living.end(), [&](const auto& a, const auto& b) { return rank(*a) < rank(*b); });
  return living;
}

// Carriers point at whom they carry, so the way back is a search through all units; the first
// match wins, and null means nobody carries this unit.
std::shared_ptr<UnitObject> GameState::get_rescuer(const UnitObject& unit) const {
  for (const auto& [nid, other] : registries_.unit_registry)
    if (other->traveler == unit.nid) return other;
  return nullptr;
}

// Empty both when nobody carries the unit and when the carrier has no position itself.
std::optional<Point> GameState::get_rescuers_position(const UnitObject& unit) const {
  const auto rescuer = get_rescuer(unit);
  return rescuer ? rescuer->position : std::nullopt;
}

bool GameState::check_dead(const NID& nid) const {
  const auto unit = get_unit(nid);
  return unit && (unit->dead || unit->is_dying);
}

// Not the opposite of check_dead: for a nid with no unit both answer false.
bool GameState::check_alive(const NID& nid) const {
  const auto unit = get_unit(nid);
  return unit && !unit->dead && !unit->is_dying;
}

// Null when no level is loaded, so callers must test the pointer, as ai_group_active does.
AIGroupObject* GameState::get_ai_group(std::string_view ai_group_nid) const {
  return current_level_ ? current_level_->get_ai_group(ai_group_nid) : nullptr;
}

bool GameState::ai_group_active(std::string_view ai_group_nid) const {
  const AIGroupObject* group = get_ai_group(ai_group_nid);
  return group && group->active;
}

const Klass* GameState::get_klass(const NID& unit_nid) const {
  const auto unit = get_unit(unit_nid);
  // Null covers both an unknown unit and a unit without a class.
  return unit && unit->klass ? db().classes.get(*unit->klass) : nullptr;
}

Value GameState::get_data(const std::string& raw_data_nid) const {
  return db().raw_data.get(raw_data_nid);
}

// Hands out the convoy itself, not a copy, so changes made through the reference alter the party.
// A null argument selects the party that party() returns.
std::vector<std::shared_ptr<ItemObject>>& GameState::get_convoy_inventory(PartyObject* party_object) {
  return party_object ? party_object->convoy : party().convoy;
}

std::shared_ptr<UnitObject> GameState::get_roam_unit() const {
  return roam_info.roam_unit_nid ? get_unit(*roam_info.roam_unit_nid) : nullptr;
}

}  // namespace qv
