#pragma once
// Difficulty modes: what the player picks when starting a game. Whether
// fallen units stay dead, how level-ups and hit rolls are decided, and
// bonuses for player units, enemies and bosses.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/database/nid_map.h"
#include "utilities/data.h"
#include "utilities/prefab.h"
#include "utilities/text_enum.h"

namespace qv {

class TeamCatalog;

enum class PermadeathOption { PLAYER_CHOICE, CLASSIC, CASUAL };
enum class GrowthOption { PLAYER_CHOICE, RANDOM, FIXED, DYNAMIC, LUCKY, BEXP };
enum class RNGOption { CLASSIC, TRUE_HIT, TRUE_HIT_PLUS, WEIGHTED_HIT, GRANDMASTER, LUCKY };

template <>
struct TextEnumTraits<PermadeathOption> {
  static constexpr std::string_view type_name = "PermadeathOption";
  static constexpr TextEnumEntry<PermadeathOption> entries[] = {
      QV_ENUM_ENTRY(PermadeathOption, PLAYER_CHOICE, "Player Choice"),
      QV_ENUM_ENTRY(PermadeathOption, CLASSIC, "Classic"),
      QV_ENUM_ENTRY(PermadeathOption, CASUAL, "Casual"),
  };
};

template <>
struct TextEnumTraits<GrowthOption> {
  static constexpr std::string_view type_name = "GrowthOption";
  static constexpr TextEnumEntry<GrowthOption> entries[] = {
      QV_ENUM_ENTRY(GrowthOption, PLAYER_CHOICE, "Player Choice"), QV_ENUM_ENTRY(GrowthOption, RANDOM, "Random"),
      QV_ENUM_ENTRY(GrowthOption, FIXED, "Fixed"),   QV_ENUM_ENTRY(GrowthOption, DYNAMIC, "Dynamic"),
      QV_ENUM_ENTRY(GrowthOption, LUCKY, "Lucky"),   QV_ENUM_ENTRY(GrowthOption, BEXP, "Bexp"),
  };
};

template <>
struct TextEnumTraits<RNGOption> {
  static constexpr std::string_view type_name = "RNGOption";
  static constexpr TextEnumEntry<RNGOption> entries[] = {
      QV_ENUM_ENTRY(RNGOption, CLASSIC, "Classic"),
      QV_ENUM_ENTRY(RNGOption, TRUE_HIT, "True Hit"),
      QV_ENUM_ENTRY(RNGOption, TRUE_HIT_PLUS, "True Hit Plus"),
      QV_ENUM_ENTRY(RNGOption, WEIGHTED_HIT, "Weighted Hit"),
      QV_ENUM_ENTRY(RNGOption, GRANDMASTER, "Grandmaster"),
      QV_ENUM_ENTRY(RNGOption, LUCKY, "Lucky"),
  };
};

// Which group's bonuses a unit gets.
enum class DifficultyGroup { PLAYER, ENEMY, BOSS };

struct DifficultyModePrefab : Prefab<DifficultyModePrefab> {
  std::string nid;
  std::string name;
  std::string color = "green";  // text colour of save slots made in this mode
  PermadeathOption permadeath_choice = PermadeathOption::PLAYER_CHOICE;
  GrowthOption growths_choice = GrowthOption::PLAYER_CHOICE;
  RNGOption rng_choice = RNGOption::TRUE_HIT;
  // Bonuses by stat nid. A mode made by the editor holds all six; a stored
  // mode lacking one reads it as empty (no bonus), with a warning.
  StatMap player_bases, enemy_bases, boss_bases;
  StatMap player_growths, enemy_growths, boss_growths;
  int player_autolevels = 0;
  int enemy_autolevels = 0;
  int boss_autolevels = 0;
  double promoted_autolevels_fraction = 1.0;
  bool start_locked = false;  // offered once the cross-save records unlock it

  DifficultyModePrefab() = default;
  DifficultyModePrefab(std::string nid_, std::string name_) : nid(std::move(nid_)), name(std::move(name_)) {}

  static DifficultyModePrefab restore(const Value& saved);

  void init_bases(const std::vector<std::string>& stat_nids);
  void init_growths(const std::vector<std::string>& stat_nids);

  static std::vector<std::string> get_stat_titles() { return {"Bases", "Growths"}; }
  std::pair<const StatMap*, const StatMap*> get_player_stat_lists() const { return {&player_bases, &player_growths}; }
  std::pair<const StatMap*, const StatMap*> get_enemy_stat_lists() const { return {&enemy_bases, &enemy_growths}; }
  std::pair<const StatMap*, const StatMap*> get_boss_stat_lists() const { return {&boss_bases, &boss_growths}; }

  // The player group when the unit's team is allied with "player";
  // otherwise the boss group when its tags hold "Boss"; otherwise enemy.
  static DifficultyGroup group_of(std::string_view team, const std::vector<std::string>& tags,
                                  const TeamCatalog& teams);
  const StatMap& get_base_bonus(std::string_view team, const std::vector<std::string>& tags,
                                const TeamCatalog& teams) const;
  const StatMap& get_growth_bonus(std::string_view team, const std::vector<std::string>& tags,
                                  const TeamCatalog& teams) const;
  int get_difficulty_autolevels(std::string_view team, const std::vector<std::string>& tags,
                                const TeamCatalog& teams) const;

  static constexpr auto fields() {
    using D = DifficultyModePrefab;
    return std::tuple{field("nid", &D::nid),
                      field("name", &D::name),
                      field("color", &D::color),
                      field("permadeath_choice", &D::permadeath_choice),
                      field("growths_choice", &D::growths_choice),
                      field("rng_choice", &D::rng_choice),
                      field("player_bases", &D::player_bases),
                      field("enemy_bases", &D::enemy_bases),
                      field("boss_bases", &D::boss_bases),
                      field("player_growths", &D::player_growths),
                      field("enemy_growths", &D::enemy_growths),
                      field("boss_growths", &D::boss_growths),
                      field("player_autolevels", &D::player_autolevels),
                      field("enemy_autolevels", &D::enemy_autolevels),
                      field("boss_autolevels", &D::boss_autolevels),
                      field("promoted_autolevels_fraction", &D::promoted_autolevels_fraction),
                      field("start_locked", &D::start_locked)};
  }
};

class DifficultyModeCatalog : public Data<DifficultyModePrefab> {
 public:
  // A mode named by the next free name from "New Difficulty Mode", all six
  // maps holding 0 for every stat.
  DifficultyModePrefab& create_new(const std::vector<std::string>& stat_nids);
};

}  // namespace qv
