/*
 * Restores difficulty modes, creates new ones, and picks the player, enemy or boss values that
 * apply to a unit. The three lookups for bases, growths and autolevels share one group decision,
 * so they agree on which side a unit belongs to. The lookups return references into the mode
 * itself, so a result must not outlive the mode.
 */
#include "data/database/difficulty_mode.h"

#include <algorithm>
#include <array>

#include "data/database/team.h"
#include "utilities/logging.h"
#include "utilities/text_utils.h"

namespace qv {

namespace {
// These are looked up in the saved dict and must match the stored names given in fields().
constexpr std::array<std::string_view, 6> STAT_MAP_KEYS = {"player_bases",   "enemy_bases",   "boss_bases",
                                                           "player_growths", "enemy_growths", "boss_growths"};

StatMap zeros(const std::vector<std::string>& stat_nids) {
  StatMap map;
  for (const std::string& nid : stat_nids) map.set(nid, 0);
  return map;
}
}  // namespace

DifficultyModePrefab DifficultyModePrefab::restore(const Value& saved) {
  DifficultyModePrefab mode = Prefab<DifficultyModePrefab>::restore(saved);
  for (std::string_view key : STAT_MAP_KEYS) {
    // The saved form is checked because a restored map that is empty does not show whether its key
    // was absent or held an empty map.
    const Value* stored = saved.find(Value(key));
    if (!stored || stored->is_none())
      QV_WARNING("Difficulty mode {} has no {}; it gives no bonus there", mode.nid, key);
  }
  return mode;
}

void DifficultyModePrefab::init_bases(const std::vector<std::string>& stat_nids) {
  // One zeroed map is copied into all three, replacing earlier bonuses and dropping stats not in
  // the list.
  player_bases = enemy_bases = boss_bases = zeros(stat_nids);
}

void DifficultyModePrefab::init_growths(const std::vector<std::string>& stat_nids) {
  player_growths = enemy_growths = boss_growths = zeros(stat_nids);
}

DifficultyGroup DifficultyModePrefab::group_of(std::string_view team, const std::vector<std::string>& tags,
                                               const TeamCatalog& teams) {
  // Alliance is tested before tags, so a unit tagged "Boss" on a team allied with "player" still
  // gets the player values.
  if (teams.is_allied("player", team)) return DifficultyGroup::PLAYER;
  if (std::find(tags.begin(), tags.end(), "Boss") != tags.end()) return DifficultyGroup::BOSS;
  return DifficultyGroup::ENEMY;
}

const StatMap& DifficultyModePrefab::get_base_bonus(std::string_view team, const std::vector<std::string>& tags,
                                                    const TeamCatalog& teams) const {
  switch (group_of(team, tags, teams)) {
    case DifficultyGroup::PLAYER: return player_bases;
    case DifficultyGroup::BOSS: return boss_bases;
    case DifficultyGroup::ENEMY: break;
  }
  return enemy_bases;
}

const StatMap& DifficultyModePrefab::get_growth_bonus(std::string_view team, const std::vector<std::string>& tags,
                                                      const TeamCatalog& teams) const {
  switch (group_of(team, tags, teams)) {
    case DifficultyGroup::PLAYER: return player_growths;
    case DifficultyGroup::BOSS: return boss_growths;
    case DifficultyGroup::ENEMY: break;
  }
  return enemy_growths;
}

int DifficultyModePrefab::get_difficulty_autolevels(std::string_view team, const std::vector<std::string>& tags,
                                                    const TeamCatalog& teams) const {
  switch (group_of(team, tags, teams)) {
    case DifficultyGroup::PLAYER: return player_autolevels;
    case DifficultyGroup::BOSS: return boss_autolevels;
    case DifficultyGroup::ENEMY: break;
  }
  return enemy_autolevels;
}

DifficultyModePrefab& DifficultyModeCatalog::create_new(const std::vector<std::string>& stat_nids) {
  const std::string nid = get_next_name("New Difficulty Mode", keys());
  // The generated name serves as both nid and display name.
  DifficultyModePrefab mode(nid, nid);
  mode.init_bases(stat_nids);
  mode.init_growths(stat_nids);
  append(std::move(mode));
  // Relies on append placing the new mode last.
  return *values().back();
}

}  // namespace qv
