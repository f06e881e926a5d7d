// Starting skills and the small rules about one unit: unlocking, pairing,
// allies near, flanking, usable weapon types and weapon caps.

#include "engine/rules/unit_funcs.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/database/database.h"
#include "data/database/unit_prefab.h"
#include "engine/board/game_board.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "utilities/geometry.h"
#include "utilities/logging.h"
#include "utilities/static_random.h"

namespace qv::unit_funcs {

namespace {

// How far back class skills are inherited through promotions.
constexpr int kMaxPromotionSteps = 5;
// Stands in a class's skill list for a random feat; get_starting_skills replaces it and does not
// pass it on as a skill.
constexpr std::string_view kFeatEntry = "Feat";

bool unit_has_skill(const UnitObject& unit, std::string_view skill_nid) { return unit.get_skill(skill_nid) != nullptr; }

bool listed(const std::vector<NID>& nids, std::string_view nid) {
  return std::find(nids.begin(), nids.end(), nid) != nids.end();
}

// The unit's class, then (with inheritance on) the classes it was promoted
// from, earliest first.
std::vector<const Klass*> class_chain(const UnitObject& unit) {
  std::vector<const Klass*> chain;
  const Klass* current = unit.klass ? db().classes.get(*unit.klass) : nullptr;
  if (current) chain.push_back(current);
  if (db().constants.is_on("promote_skill_inheritance")) {
    // Ends at a class of tier 1 or below, at a class with no promotes_from, at one the catalog
    // lacks, or after the step limit, which also stops classes that name each other in a circle.
    for (int steps = 0; current && current->tier > 1 && steps < kMaxPromotionSteps; ++steps) {
      if (!current->promotes_from) break;
      current = db().classes.get(*current->promotes_from);
      if (current) chain.push_back(current);
    }
  }
  // Collected from the current class backwards: C promoted from B promoted from A is gathered as
  // C, B, A and turned into A, B, C. get_starting_skills relies on the current class being last.
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// A feat the unit lacks and the list does not hold, at the growth stream's
// next draw modulo their number; nothing (logged) when none is left.
std::optional<NID> random_feat(const UnitObject& unit, const std::vector<NID>& chosen) {
  std::vector<NID> candidates;
  for (const SkillPrefab* feat : db().skills.get_feats())
    if (!unit_has_skill(unit, feat->nid) && !listed(chosen, feat->nid)) candidates.push_back(feat->nid);
  // Must come before the draw: an empty list would mean a modulo by zero. Returning here also
  // leaves the growth stream untouched.
  if (candidates.empty()) {
    QV_WARNING("{} has every feat already; its class's \"Feat\" entry gives nothing", unit.nid);
    return std::nullopt;
  }
  // The modulo keeps the index inside the list: a draw of 17 with 5 candidates picks index 2. The
  // same draw picks another feat when the candidates or their order change.
  const auto index = static_cast<std::size_t>(static_random::get_growth()) % candidates.size();
  return candidates[index];
}

// The unit's items, each multi-item replaced by its sub-items (nested ones
// opened too).
void add_opened(const std::shared_ptr<ItemObject>& item, std::vector<ItemObject*>& out) {
  // The multi-item itself is not put in the list, only what it holds. The pointers do not own
  // anything, so the unit's items must outlive the list.
  if (item->component("multi_item")) {
    for (const auto& sub : item->subitems) add_opened(sub, out);
  } else {
    out.push_back(item.get());
  }
}

// Accepts null, so check_flanked can pass in an empty neighbouring tile.
bool is_enemy(UnitObject& unit, UnitObject* other) { return other && truthy(skill_system::check_enemy(unit, other)); }

}  // namespace

// --- Starting skills --------------------------------------------------------

std::vector<std::shared_ptr<SkillObject>> get_starting_skills(const UnitObject& unit, int starting_level) {
  // Skills are gathered as nids first and created together at the end. The chosen list has to be
  // consulted beside the unit's own skills, because nothing is added to the unit during the loop.
  const std::vector<const Klass*> chain = class_chain(unit);
  const bool generic_feats = db().constants.is_on("generic_feats");
  std::vector<NID> chosen;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    // An earlier class teaches all its skills, whatever the level.
    const bool earlier_class = i + 1 < chain.size();
    for (const auto& [level, skill_nid] : chain[i]->learned_skills) {
      // The lower bound is left out and the upper one included: with starting_level 5 and a unit
      // at level 10, entries for levels 6 to 10 count and one for level 5 does not.
      const bool in_range = level > starting_level && level <= unit.level;
      // Two classes in the chain may teach the same skill; the first one met wins and the repeat
      // is skipped.
      if (!(in_range || earlier_class) || unit_has_skill(unit, skill_nid) || listed(chosen, skill_nid)) continue;
      if (skill_nid == kFeatEntry) {
        if (!generic_feats) continue;
        // The feat's own nid is stored, not the entry's, so several such entries each draw again,
        // and passing the chosen list keeps them from giving the same feat twice.
        if (std::optional<NID> feat = random_feat(unit, chosen)) chosen.push_back(std::move(*feat));
      } else {
        chosen.push_back(skill_nid);
      }
    }
  }
  return create_skills(&unit, chosen);
}

std::vector<std::shared_ptr<SkillObject>> get_personal_skills(const UnitObject& unit, const UnitPrefab& prefab,
                                                              int starting_level) {
  std::vector<NID> chosen;
  // Uses the same level window as class skills, but only this record's entries, with no promotions
  // looked at.
  for (const auto& [level, skill_nid] : prefab.learned_skills)
    if (level > starting_level && level <= unit.level && !unit_has_skill(unit, skill_nid)) chosen.push_back(skill_nid);
  return create_skills(&unit, chosen);
}

std::vector<std::shared_ptr<SkillObject>> get_global_skills(const UnitObject& unit) {
  std::vector<NID> chosen;
  // No level is looked at. Skills the unit already holds are left out, so a call after they have
  // been added does not create them again.
  for (const SkillPrefab& skill : db().skills)
    if (skill.has_component("global") && !unit_has_skill(unit, skill.nid)) chosen.push_back(skill.nid);
  return create_skills(&unit, chosen);
}

// --- Small rules ------------------------------------------------------------

bool can_unlock(UnitObject& unit, RegionObject& region) {
  // Skills are asked first, and the items are opened only when no skill can unlock the region.
  if (skill_system::can_unlock(unit, &region)) return true;
  std::vector<ItemObject*> items;
  for (const auto& item : unit.items) add_opened(item, items);
  return std::any_of(items.begin(), items.end(), [&](ItemObject* item) {
    // Availability is tested first, so an item the unit may not use is never asked about the
    // region.
    return item_system::available(&unit, item) && item_system::can_unlock(&unit, item, &region);
  });
}

bool can_pairup(const UnitObject& rescuer, const UnitObject& rescuee) {
  const ConstantCatalog& constants = db().constants;
  // attack_stance_only forbids pairing up even when pairup is on.
  if (!constants.is_on("pairup") || constants.is_on("attack_stance_only")) return false;
  // Unless player_pairup_only is on, the teams are not compared here, so the caller has to rule
  // out units of different sides.
  return !constants.is_on("player_pairup_only") || (rescuer.team == "player" && rescuee.team == "player");
}

int check_focus(UnitObject& unit, int limit) {
  if (!unit.position) return 0;
  int allies = 0;
  for (const auto& other : game().units()) {
    // The position test has to come before the distance below, which reads the position without
    // checking it.
    if (other.get() == &unit || !other->position) continue;
    if (truthy(skill_system::check_ally(unit, other.get())) &&
        calculate_distance(*unit.position, *other->position) <= limit)
      ++allies;
  }
  return allies;
}

bool check_flanked(UnitObject& unit) {
  const GameBoard* board = game().board.get();
  if (!unit.position || !board) return false;
  const Point pos = *unit.position;
  // Y grows downwards: for a unit at (4, 5), up is (4, 4), down is (4, 6), left is (3, 5) and
  // right is (5, 5).
  UnitObject* up = board->get_unit(Point{pos.x, pos.y - 1});
  UnitObject* left = board->get_unit(Point{pos.x - 1, pos.y});
  UnitObject* right = board->get_unit(Point{pos.x + 1, pos.y});
  UnitObject* down = board->get_unit(Point{pos.x, pos.y + 1});
  // The two enemies must stand on opposite sides; one above and one to the left do not flank.
  return (is_enemy(unit, up) && is_enemy(unit, down)) || (is_enemy(unit, left) && is_enemy(unit, right));
}

std::set<NID> usable_wtypes(UnitObject& unit) {
  std::set<NID> types;
  if (const Klass* klass = unit.klass ? db().classes.get(*unit.klass) : nullptr)
    for (const auto& [weapon_type, gain] : klass->wexp_gain)
      if (gain.usable) types.insert(weapon_type);
  for (const NID& added : skill_system::usable_wtypes(unit)) types.insert(added);
  // Removal comes last, so a forbidden type is gone even if the class or another skill grants it.
  // can_use_wtype must keep to the same precedence.
  for (const NID& forbidden : skill_system::forbidden_wtypes(unit)) types.erase(forbidden);
  return types;
}

bool can_use_wtype(UnitObject& unit, std::string_view weapon_type) {
  // Checked before the class and the added types, since a ban overrides both, just as the final
  // erase does in usable_wtypes.
  for (const NID& forbidden : skill_system::forbidden_wtypes(unit))
    if (forbidden == weapon_type) return false;
  const Klass* klass = unit.klass ? db().classes.get(*unit.klass) : nullptr;
  if (const WexpGain* gain = klass ? klass->wexp_gain.find(weapon_type) : nullptr; gain && gain->usable) return true;
  for (const NID& added : skill_system::usable_wtypes(unit))
    if (added == weapon_type) return true;
  return false;
}

int get_weapon_cap(const UnitObject& unit, std::string_view weapon_type) {
  const Klass* klass = unit.klass ? db().classes.get(*unit.klass) : nullptr;
  const WexpGain* gain = klass ? klass->wexp_gain.find(weapon_type) : nullptr;
  // Only a missing class entry leads to the catalog default; an entry without a cap does not, and
  // goes on to the highest rank below. Whether the type is usable plays no part.
  const std::optional<int> cap = gain ? gain->cap : WeaponCatalog::default_gain().cap;
  if (cap && *cap != 0) return *cap;
  const WeaponRank* highest = db().weapon_ranks.get_highest_rank();
  // With no weapon ranks in the catalog the cap is 0.
  return highest ? highest->requirement : 0;
}

}  // namespace qv::unit_funcs
