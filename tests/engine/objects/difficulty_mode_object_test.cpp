// The run-time difficulty mode: made from its record, saved and restored.

#include <gtest/gtest.h>

#include <vector>

#include "data/database/difficulty_mode.h"
#include "engine/objects/difficulty_mode_object.h"
#include "utilities/record_error.h"

namespace qv {
namespace {

// PLAYER_CHOICE gives false as well: until a choice is made, the object made from the record has
// permadeath off.
TEST(DifficultyModeObject, PermadeathIsOnExactlyForClassic) {
  struct Case {
    PermadeathOption permadeath;
    bool expected;
  };
  const std::vector<Case> cases = {
      {PermadeathOption::CLASSIC, true}, {PermadeathOption::CASUAL, false}, {PermadeathOption::PLAYER_CHOICE, false}};
  for (const Case& c : cases) {
    DifficultyModePrefab prefab("Hard", "Hard");
    prefab.permadeath_choice = c.permadeath;
    prefab.growths_choice = GrowthOption::DYNAMIC;
    prefab.rng_choice = RNGOption::GRANDMASTER;
    prefab.enemy_autolevels = 4;  // the record's, not the object's counter
    const DifficultyModeObject mode = DifficultyModeObject::from_prefab(prefab);
    EXPECT_EQ(mode.permadeath, c.expected) << to_text(c.permadeath);
    EXPECT_EQ(mode.nid, "Hard");
    EXPECT_EQ(mode.growths, "Dynamic");
    EXPECT_EQ(mode.rng_mode, "Grandmaster");
    // One sum stands for four checks, as counters that start at zero or above can add up to 0 only
    // if each is 0. The 4 set on the record would show up here if it were copied.
    EXPECT_EQ(mode.enemy_autolevels + mode.enemy_truelevels + mode.boss_autolevels + mode.boss_truelevels, 0);
  }
}

TEST(DifficultyModeObject, SavesInKeyOrderAndRestoresOlderSaves) {
  // rng_mode is left unset on purpose, and the counters get the different values 1 to 4, so a
  // counter restored into another's place makes the second save differ.
  DifficultyModeObject mode;
  mode.nid = "Hard";
  mode.permadeath = true;
  mode.growths = "Random";
  mode.enemy_autolevels = 1;
  mode.enemy_truelevels = 2;
  mode.boss_autolevels = 3;
  mode.boss_truelevels = 4;
  const Value saved = mode.save();
  std::vector<std::string> keys;
  // The keys are collected in stored order and compared as a list, so a moved key fails the test
  // just as a lost one does.
  for (const auto& [key, value] : saved.as_dict().entries) keys.push_back(key.as_string());
  EXPECT_EQ(keys, (std::vector<std::string>{"nid", "permadeath", "growths", "rng_mode", "enemy_autolevels",
                                            "enemy_truelevels", "boss_autolevels", "boss_truelevels"}));
  const DifficultyModeObject back = DifficultyModeObject::restore(saved);
  EXPECT_EQ(back.save(), saved);
  EXPECT_FALSE(back.rng_mode);

  // This dictionary has three keys. The absent rng_mode comes back unset and the four absent
  // counters as 0, so such a save still loads.
  const DifficultyModeObject older =
      DifficultyModeObject::restore(Value::dict({{"nid", "Normal"}, {"permadeath", false}, {"growths", "Fixed"}}));
  EXPECT_FALSE(older.rng_mode);
  EXPECT_EQ(older.enemy_autolevels + older.enemy_truelevels + older.boss_autolevels + older.boss_truelevels, 0);

  // growths has no such default: without it the restore throws instead of guessing a value.
  EXPECT_THROW(DifficultyModeObject::restore(Value::dict({{"nid", "Normal"}, {"permadeath", false}})), RecordError);
}

}  // namespace
}  // namespace qv
