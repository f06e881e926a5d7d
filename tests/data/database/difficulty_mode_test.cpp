/*
 * Checks how a difficulty mode picks its stat bonuses and autolevels, and how it is stored and
 * created. A lookup takes a team, a unit's tags and the team catalog, and settles on the player,
 * enemy or boss set of values. Restoring turns option strings into enum values and rejects unknown
 * ones, while an absent stat map becomes an empty map and a logged warning. New modes come from
 * the catalog, which is handed the stat nids to fill in.
 */
#include "data/database/difficulty_mode.h"

#include <gtest/gtest.h>

#include "data/database/json_fixture.h"
#include "data/database/team.h"
#include "harness/log_capture.h"
#include "utilities/record_error.h"

namespace qv {
namespace {

using test::from_json;

TEST(DifficultyMode, BonusesByTeamAndBossTag) {
  // The three sets get different numbers (1, 2, 3 for HP and 0, 1, 2 for autolevels), so a result
  // shows which set was chosen.
  DifficultyModePrefab mode("Normal", "Normal");
  mode.player_bases = {{"HP", 1}};
  mode.enemy_bases = {{"HP", 2}};
  mode.boss_bases = {{"HP", 3}};
  mode.player_autolevels = 0;
  mode.enemy_autolevels = 1;
  mode.boss_autolevels = 2;
  // A default-built catalog already knows which teams side with the player; the cases for other
  // and enemy2 depend on that.
  const TeamCatalog teams;
  struct Case {
    const char* team;
    std::vector<std::string> tags;
    int hp;
    int autolevels;
  };
  // The Boss tag counts on the enemy side alone: other with Boss still gets the player's 1 and 0,
  // while enemy2 with Boss gets 3 and 2. The tag need not come first, as Armor before it shows.
  const Case cases[] = {
      {"player", {}, 1, 0}, {"other", {"Boss"}, 1, 0},  {"enemy", {}, 2, 1},
      {"enemy", {"Boss"}, 3, 2}, {"enemy2", {"Armor", "Boss"}, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.team) + (c.tags.empty() ? "" : " Boss"));
    EXPECT_EQ(mode.get_base_bonus(c.team, c.tags, teams).get("HP"), c.hp);
    EXPECT_EQ(mode.get_difficulty_autolevels(c.team, c.tags, teams), c.autolevels);
  }
}

TEST(DifficultyMode, StoredOptionsAndStatMaps) {
  const DifficultyModePrefab mode = DifficultyModePrefab::restore(from_json(
      R"({"nid": "Hard", "name": "Hard", "permadeath_choice": "Classic", "growths_choice": "Fixed",
          "rng_choice": "Grandmaster", "player_bases": {"HP": 0, "STR": 1}, "enemy_bases": {"HP": 2},
          "boss_bases": {}, "player_growths": {}, "enemy_growths": {}, "boss_growths": {}})"));
  EXPECT_EQ(mode.rng_choice, RNGOption::GRANDMASTER);
  EXPECT_TRUE(mode.rng_choice == "Grandmaster");
  EXPECT_EQ(mode.permadeath_choice, PermadeathOption::CLASSIC);
  EXPECT_EQ(mode.growths_choice, GrowthOption::FIXED);
  EXPECT_EQ(mode.player_bases.get("STR"), 1);
  // Compares one saved form with another, so the check is that a further restore and save changes
  // nothing, not that the output equals the JSON text above.
  EXPECT_EQ(DifficultyModePrefab::restore(mode.save()).save(), mode.save());
  EXPECT_THROW(DifficultyModePrefab::restore(from_json(R"({"nid": "x", "rng_choice": "Dice"})")), RecordError);
}

TEST(DifficultyMode, MissingStatMapReadsAsEmptyWithAWarning) {
  test::LogCapture logs;
  // One of the six stat maps is stored, so the other five are absent. The lookup below then reads
  // 0 for HP from an empty growth map, and the map that is present must cause no warning.
  const DifficultyModePrefab mode =
      DifficultyModePrefab::restore(from_json(R"({"nid": "Old", "name": "Old", "player_bases": {"HP": 1}})"));
  EXPECT_TRUE(mode.enemy_growths.empty());
  EXPECT_EQ(mode.get_growth_bonus("enemy", {}, TeamCatalog()).get("HP"), 0);
  EXPECT_TRUE(logs.contains("Difficulty mode Old has no enemy_growths"));
  EXPECT_FALSE(logs.contains("has no player_bases"));
}

TEST(DifficultyModeCatalog, CreateNewFillsEveryStat) {
  DifficultyModeCatalog modes;
  DifficultyModePrefab& mode = modes.create_new({"HP", "STR"});
  EXPECT_EQ(mode.nid, "New Difficulty Mode");
  // The stat nids passed in become the keys, each at 0, in place of an empty map.
  EXPECT_EQ(mode.boss_growths, (StatMap{{"HP", 0}, {"STR", 0}}));
  EXPECT_EQ(mode.color, "green");
  EXPECT_EQ(mode.rng_choice, RNGOption::TRUE_HIT);
}

}  // namespace
}  // namespace qv
