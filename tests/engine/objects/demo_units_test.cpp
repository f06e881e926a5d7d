// The demo's level units made under each of its difficulty modes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/database/level_prefab.h"
#include "data/serialization/serialization_version.h"
#include "engine/component_system/native_components.h"
#include "engine/game/game_state.h"
#include "engine/objects/difficulty_mode_object.h"
#include "engine/objects/unit_object.h"
#include "harness/log_capture.h"
#include "harness/demo_game.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "utilities/static_random.h"

namespace qv {
namespace {

// The demo member is constructed before SetUp runs, so the tests can use db() and game() straight
// away. The fixed seed makes whatever is drawn at random during unit creation the same on each
// run.
class DemoUnitsTest : public ::testing::Test {
 protected:
  void SetUp() override { static_random::set_seed(0); }

  test::DemoGame demo;

  // Keeps the order of all_skills, and repeats if there are some; callers here search the list by
  // nid.
  static std::vector<std::string> skill_nids(const UnitObject& unit) {
    std::vector<std::string> out;
    for (const auto& skill : unit.all_skills()) out.push_back(skill->nid);
    return out;
  }
};

TEST_F(DemoUnitsTest, EveryLevelUnitBuildsUnderEveryMode) {
  ASSERT_GE(db().difficulty_modes.size(), 6u);
  for (const DifficultyModePrefab& prefab : db().difficulty_modes) {
    SCOPED_TRACE(prefab.nid);
    // The mode is stored in the game first and the same object is then passed to from_prefab, so
    // code that reads the game's mode and code that reads the argument agree.
    game().current_mode = DifficultyModeObject::from_prefab(prefab);
    for (const LevelPrefab& level : db().levels) {
      for (const LevelUnit& placement : level.units) {
        SCOPED_TRACE(placement.nid());
        // A new capture for each unit, so an error is counted against the unit named in the trace
        // and not against later ones.
        test::LogCapture log;
        const auto unit = UnitObject::from_prefab(placement, &*game().current_mode);
        EXPECT_EQ(log.count(LogLevel::Error), 0u);
        EXPECT_GE(unit->level, 1);
        for (const auto& [stat, value] : unit->stats) {
          EXPECT_GE(value, 0) << stat;
          // The cap is asked of the unit for each stat, since it can differ between units; growth
          // and mode bonuses must not carry a value past it.
          EXPECT_LE(value, unit->get_stat_cap(stat)) << stat;
        }
        EXPECT_GT(unit->get_hp(), 0);
        // A new unit starts at full health, whatever the mode did to its maximum.
        EXPECT_EQ(unit->get_hp(), unit->get_max_hp());
        EXPECT_FALSE(unit->all_skills().empty()) << "the global skill at least";
      }
    }
  }
}

TEST_F(DemoUnitsTest, TheChampionLineAndTheArenaChampion) {
  const LevelPrefab& level = db().levels[1];
  for (const DifficultyModePrefab& prefab : db().difficulty_modes) {
    SCOPED_TRACE(prefab.nid);
    const DifficultyModeObject mode = DifficultyModeObject::from_prefab(prefab);
    game().current_mode = mode;
    // The cap holds in each mode: 35 is cut to 30, and mode bonuses neither lift it above that nor
    // leave it below.
    EXPECT_EQ(UnitObject::from_prefab(*level.units.get("Gorm"), &mode)->stats.get("STR"), 30)
        << "base 35 in a class of maximum 30";

    // A level-1 Veteran learns every skill of Fighter (a feat among them)
    // and only its own level-1 skill; Trainee, of tier 0, teaches nothing.
    const auto veteran = UnitObject::from_prefab(*level.units.get("306"), &mode);
    const std::vector<std::string> skills = skill_nids(*veteran);
    const auto has = [&skills](const char* nid) { return std::find(skills.begin(), skills.end(), nid) != skills.end(); };
    EXPECT_TRUE(has("Brawn") && has("Steadfast"));
    // Looks for a skill whose record has the feat component instead of naming one, so the check
    // holds whichever feat the unit was given. The null test covers a nid with no record.
    EXPECT_TRUE(std::any_of(skills.begin(), skills.end(), [](const std::string& nid) {
      const SkillPrefab* skill = db().skills.get(nid);
      return skill && skill->has_component("feat");
    }));
    EXPECT_FALSE(has("Sunder") || has("Drill") || has("Discipline"));
    // The internal level is not the level within the class: this unit is at level 1 there and
    // still counts as 31.
    EXPECT_EQ(veteran->get_internal_level(), 31);
  }
}

// Creation ends with the starting items added, a generic unit's weapon
// experience raised to them and the first usable weapon equipped.
TEST_F(DemoUnitsTest, StartingItemsArriveEquippedAndUsable) {
  const LevelPrefab& prologue = db().levels[0];
  const DifficultyModeObject mode = DifficultyModeObject::from_prefab(db().difficulty_modes[0]);
  const auto fighter = UnitObject::from_prefab(*prologue.units.get("101"), &mode);
  ASSERT_EQ(fighter->items.size(), 1u);
  // An item put straight into the list would lack this owner, and rules that look up the holder by
  // nid would not find the unit.
  EXPECT_EQ(fighter->items[0]->owner_nid, fighter->nid) << "added through the unit, which owns it";
  EXPECT_EQ(fighter->get_weapon(), fighter->items[0]);
  EXPECT_GE(fighter->wexp.get("Axe"), 1) << "at least the E rank its axe asks";

  const auto archer = UnitObject::from_prefab(*prologue.units.get("102"), &mode);
  ASSERT_EQ(archer->items.size(), 2u);
  // Equipping goes by what can serve as a weapon, so the second item stays in the inventory
  // unequipped.
  EXPECT_EQ(archer->get_weapon(), archer->items[0]) << "the bow, not the vulnerary";
}

}  // namespace
}  // namespace qv
