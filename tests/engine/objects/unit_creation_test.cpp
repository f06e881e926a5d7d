// Making units from level placements and database units, with and without
// a difficulty mode.

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

#include "data/database/difficulty_mode.h"
#include "data/database/level_unit.h"
#include "data/database/unit_prefab.h"
#include "engine/objects/difficulty_mode_object.h"
#include "engine/rules/unit_rules_fixture.h"

namespace qv {
namespace {

using test::json_value;

// Soldier (tier 1, maximum level 20) promotes into Veteran (tier 2, STR
// growth 100 from base 0); Brute caps STR at 30. Hero is a Soldier of
// base STR 3 with a personal skill at level 2; Titan a Brute of STR 35;
// Chief an enemy boss.
class UnitCreationTest : public test::UnitRulesTest {
 protected:
  // Every test starts from these tables, and several then change them: one edits Hero's level in
  // place, another replaces the classes. The expected numbers below are worked out by hand from
  // this JSON, so a changed base, growth or cap here shifts results in many tests at once.
  void SetUp() override {
    UnitRulesTest::SetUp();
    // The S requirement is the ceiling for weapon experience: Soldier's 300 in Sword comes out as
    // 251 for a generic unit.
    db().weapon_ranks.restore(json_value(R"([{"rank": "E", "requirement": 1}, {"rank": "S", "requirement": 251}])"));
    db().weapons.restore(json_value(R"([{"nid": "Sword", "name": "Sword"}, {"nid": "Axe", "name": "Axe"}])"));
    // The last number of a wexp_gain entry is the class's cap, and 0 there sets no cap. Axe has
    // 40, which cuts Hero's 80 down to 40, while Sword has 0 and Hero's 31 passes unchanged.
    db().classes.restore(json_value(R"([
      {"nid": "Soldier", "name": "Soldier", "tier": 1, "max_level": 20, "turns_into": ["Veteran"],
       "bases": {"HP": 18, "STR": 5, "DEF": 3}, "growths": {"HP": 0, "STR": 50, "DEF": 0},
       "learned_skills": [[1, "Vantage"]], "tags": ["Infantry"], "fields": [["motto", "Forward"]],
       "wexp_gain": {"Sword": [true, 300, 0], "Axe": [false, 0, 40]}},
      {"nid": "Veteran", "name": "Veteran", "tier": 2, "promotes_from": "Soldier", "max_level": 20,
       "bases": {"HP": 20, "STR": 0}, "growths": {"STR": 100}, "max_stats": {"HP": 60, "STR": 40}, "wexp_gain": {}},
      {"nid": "Brute", "name": "Brute", "tier": 1, "max_stats": {"STR": 30}, "wexp_gain": {}}
    ])"));
    // Titan starts above Brute's STR maximum of 30 on purpose, so that the clamp has something to
    // cut. Hero's second skill needs level 2, one above the unit's own level, so that the level
    // check has something to leave out.
    db().units.restore(json_value(R"([
      {"nid": "Hero", "name": "Hero", "klass": "Soldier", "level": 1, "tags": ["Lord"],
       "bases": {"HP": 20, "STR": 3, "DEF": 4}, "growths": {"STR": 40}, "stat_cap_modifiers": {"DEF": 2},
       "starting_items": [["Iron Sword", true]], "learned_skills": [[1, "Inspire"], [2, "Poison"]],
       "unit_notes": [["Origin", "The hills"]], "portrait_nid": "HeroFace", "affinity": "Fire",
       "fields": [["home", "Brisen"]], "wexp_gain": {"Sword": [true, 31, null], "Axe": [false, 80, null]}},
      {"nid": "Titan", "name": "Titan", "klass": "Brute", "bases": {"HP": 30, "STR": 35},
       "starting_items": [], "wexp_gain": {}},
      {"nid": "Chief", "name": "Chief", "klass": "Soldier", "level": 5, "tags": ["Boss"],
       "bases": {"HP": 25, "STR": 8}, "growths": {"STR": 100}, "starting_items": [], "wexp_gain": {}}
    ])"));
  }

  // The placement gives only nid, team, AI and position, so whatever else a test sees on the unit
  // must have come from the database unit with that nid. The doubled braces are literal braces to
  // fmt.
  static LevelUnit unique(const std::string& nid, const std::string& team = "player") {
    return LevelUnit::restore(json_value(
        fmt::format(R"({{"nid": "{}", "team": "{}", "ai": "Guard", "starting_position": [2, 3], "generic": false}})",
                    nid, team)
            .c_str()));
  }
  // A generic placement has no database unit behind it, so class, level, items and skills are all
  // spelled out here. The position is null, and the starting skill Vantage deliberately repeats
  // the one Soldier teaches at level 1.
  static LevelUnit generic(const std::string& klass, int level, const std::string& team = "enemy") {
    return LevelUnit::restore(json_value(fmt::format(R"({{"nid": "g1", "klass": "{}", "level": {}, "team": "{}",
        "faction": "Bandits", "starting_items": [["Iron Sword", false]], "starting_skills": ["Vantage"],
        "starting_position": null, "generic": true}})",
                                                     klass, level, team)
                                             .c_str()));
  }
  // A mode with the growth option, fraction and JSON extras, as a run-time mode.
  static DifficultyModeObject mode(const std::string& growths = "Fixed", double fraction = 1.0,
                                   const std::string& extra = "") {
    // The text in extra is pasted straight after the fraction, so a non-empty value must begin
    // with a comma or the JSON will not parse. Tests call this repeatedly with the same nid, and
    // index 0 must then be the newest mode.
    db().difficulty_modes.restore(json_value(fmt::format(R"([{{"nid": "M", "name": "M", "growths_choice": "{}",
        "promoted_autolevels_fraction": {} {}}}])",
                                                          growths, fraction, extra)
                                                  .c_str()));
    DifficultyModeObject object = DifficultyModeObject::from_prefab(db().difficulty_modes[0]);
    // The game gets its own copy. A test that alters the returned object afterwards, as the
    // counter test does, changes only what it passes to from_prefab.
    game().current_mode = object;
    return object;
  }

  // Entries keep the unit's own order and duplicates are not merged, so a comparison checks both
  // the order in which skills were added and a skill held from two sources.
  static std::vector<std::pair<std::string, SourceType>> skill_sources(const UnitObject& unit) {
    std::vector<std::pair<std::string, SourceType>> out;
    for (const UnitSkill& entry : unit.skill_entries()) out.emplace_back(entry.skill_obj->nid, entry.source_type);
    return out;
  }
};

// Built straight from the database record rather than a placement, the unit gets no items or
// skills, not even the global Blessing that placed units receive. Stats absent from a table are
// filled with 0, as HP and DEF are in the growths.
TEST_F(UnitCreationTest, ADatabaseUnitForDisplayStandsNowhereWithNothing) {
  const auto unit = UnitObject::from_prefab(*db().units.get("Hero"));
  EXPECT_EQ(unit->nid, "Hero");
  EXPECT_EQ(unit->prefab_nid, "Hero");
  EXPECT_EQ(unit->team, "player");
  EXPECT_TRUE(unit->persistent);
  EXPECT_FALSE(unit->generic);
  EXPECT_FALSE(unit->position);
  EXPECT_FALSE(unit->starting_position);
  EXPECT_TRUE(unit->items.empty());
  EXPECT_TRUE(unit->skill_entries().empty());
  EXPECT_EQ(unit->portrait_nid, "HeroFace");
  EXPECT_EQ(unit->stats, (NidMap<int>{{"HP", 20}, {"STR", 3}, {"DEF", 4}}));
  EXPECT_EQ(unit->growths, (NidMap<int>{{"HP", 0}, {"STR", 40}, {"DEF", 0}}));
  EXPECT_EQ(unit->stat_cap_modifiers, (NidMap<int>{{"HP", 0}, {"STR", 0}, {"DEF", 2}}));
  EXPECT_EQ(unit->wexp, (NidMap<int>{{"Sword", 31}, {"Axe", 40}})) << "80 held to the class cap";
  EXPECT_EQ(unit->get_hp(), 20);
  // The third argument replaces the unit's nid, so one database unit can yield units under
  // different nids.
  EXPECT_EQ(UnitObject::from_prefab(*db().units.get("Hero"), nullptr, NID("Hero2"))->nid, "Hero2");
}

// Hero is level 1, so Inspire (level 1) arrives and Poison (level 2) does not. The droppable flag
// comes from the true beside the Iron Sword in the database, and the item is owned by the unit's
// nid.
TEST_F(UnitCreationTest, AUniquePlacementTakesItsCharacterFromTheDatabaseUnit) {
  const auto unit = UnitObject::from_prefab(unique("Hero", "player"));
  EXPECT_FALSE(unit->generic);
  EXPECT_TRUE(unit->persistent);
  EXPECT_EQ(unit->ai, "Guard");
  EXPECT_EQ(unit->position, (Point{2, 3}));
  EXPECT_EQ(unit->starting_position, (Point{2, 3}));
  EXPECT_EQ(unit->affinity, "Fire");
  EXPECT_EQ(unit->notes.size(), 1u);
  EXPECT_EQ(unit->_fields.get("home"), Value("Brisen"));
  EXPECT_EQ(unit->_tags, (std::vector<std::string>{"Lord"}));
  ASSERT_EQ(unit->items.size(), 1u);
  EXPECT_TRUE(unit->items[0]->droppable);
  EXPECT_EQ(unit->items[0]->owner_nid, "Hero");
  // Global, then personal at or below level 1, then class skills.
  EXPECT_EQ(skill_sources(*unit), (std::vector<std::pair<std::string, SourceType>>{
                                      {"Blessing", SourceType::GLOBAL},
                                      {"Inspire", SourceType::PERSONAL},
                                      {"Vantage", SourceType::KLASS}}));
}

// Stats and growths are exactly Soldier's, since a level 1 unit has no earlier levels to make up.
// Here the class skill comes before the personal one, the reverse of a unique unit's order, and
// the repeated Vantage is kept under both sources.
TEST_F(UnitCreationTest, AGenericUnitHasNoCharacterOfItsOwn) {
  const auto unit = UnitObject::from_prefab(generic("Soldier", 1));
  EXPECT_TRUE(unit->generic);
  EXPECT_FALSE(unit->persistent);
  EXPECT_FALSE(unit->portrait_nid);
  EXPECT_FALSE(unit->affinity);
  EXPECT_TRUE(unit->notes.empty());
  EXPECT_TRUE(unit->_fields.empty());
  EXPECT_TRUE(unit->_tags.empty());
  EXPECT_EQ(unit->get_field("motto"), Value("Forward")) << "its class's fields still answer";
  EXPECT_EQ(unit->stats, (NidMap<int>{{"HP", 18}, {"STR", 5}, {"DEF", 3}}));
  EXPECT_EQ(unit->growths, (NidMap<int>{{"HP", 0}, {"STR", 50}, {"DEF", 0}}));
  EXPECT_EQ(unit->wexp, (NidMap<int>{{"Sword", 251}, {"Axe", 0}})) << "300 held to the S requirement";
  ASSERT_EQ(unit->items.size(), 1u);
  EXPECT_EQ(skill_sources(*unit), (std::vector<std::pair<std::string, SourceType>>{
                                      {"Blessing", SourceType::GLOBAL},
                                      {"Vantage", SourceType::KLASS},
                                      {"Vantage", SourceType::PERSONAL}}))
      << "one skill may arrive from two collectors";
}

// With the constant on, the unit's numbers are added to the class's: STR 3 + 5 = 8 and growth 40 +
// 50 = 90. With it off, the unit's own 3 and 40 stand alone.
TEST_F(UnitCreationTest, UnitStatsAsBonusAddsTheClassBases) {
  for (const bool as_bonus : {true, false}) {
    SCOPED_TRACE(as_bonus);
    set_constant("unit_stats_as_bonus", as_bonus);
    const auto unit = UnitObject::from_prefab(unique("Hero"));
    EXPECT_EQ(unit->stats.get("STR"), as_bonus ? 8 : 3);
    EXPECT_EQ(unit->growths.get("STR"), as_bonus ? 90 : 40);
  }
}

// Veteran's base STR is 0 and its maximum 40, so the result is the bare count of levels gained: 1
// + 20 = 21, or 1 + 10 = 11 at half. The made-up levels raise stats only; the displayed level
// stays 1.
TEST_F(UnitCreationTest, APromotedEnemyMakesUpItsEarlierClassByTheFraction) {
  // Veteran level 1 after Soldier's 20 levels: 1 + 20 × fraction levels at STR growth 100.
  for (const auto& [fraction, strength] : std::vector<std::pair<double, int>>{{1.0, 21}, {0.5, 11}}) {
    SCOPED_TRACE(fraction);
    const DifficultyModeObject current = mode("Fixed", fraction);
    const auto unit = UnitObject::from_prefab(generic("Veteran", 1), &current);
    EXPECT_EQ(unit->stats.get("STR"), strength);
    EXPECT_EQ(unit->level, 1);
  }
}

// The limit depends on a mode being passed, not on which bonuses it carries: without one, Titan
// keeps 35 STR over Brute's 30.
TEST_F(UnitCreationTest, AnyModeBringsAStatDownToItsMaximum) {
  EXPECT_EQ(UnitObject::from_prefab(unique("Titan"))->stats.get("STR"), 35) << "no mode, no limit";
  // The three cases reach the clamp from 35, 37 and 33, so it must apply with no bonus, after a
  // raise, and after a cut that still leaves the stat too high. The HP bonus in the second also
  // checks that current HP follows the maximum.
  for (const std::string extra : {"", R"(, "player_bases": {"STR": 2, "HP": 3})", R"(, "player_bases": {"STR": -2})"}) {
    SCOPED_TRACE(extra);
    const DifficultyModeObject current = mode("Random", 1.0, extra);
    const auto unit = UnitObject::from_prefab(unique("Titan"), &current);
    EXPECT_EQ(unit->stats.get("STR"), 30);
    EXPECT_EQ(unit->get_hp(), unit->get_max_hp());
  }
}

// True levels raise the level itself as well as the stats. An enemy boss collects both counters: 5
// + 2 + 3 = 10. With STR growth 100 each of the five levels is worth one point, giving 13.
TEST_F(UnitCreationTest, EnemyAndBossCountersAddLevels) {
  DifficultyModeObject current = mode("Fixed");
  current.enemy_truelevels = 2;
  current.boss_truelevels = 3;
  const auto boss = UnitObject::from_prefab(unique("Chief", "enemy"), &current);
  EXPECT_EQ(boss->level, 10);
  EXPECT_EQ(boss->stats.get("STR"), 8 + 5) << "five auto-levels at growth 100";

  // The same Chief on the player's team skips the enemy counter, so 5 + 3 = 8.
  const auto ally = UnitObject::from_prefab(unique("Chief", "player"), &current);
  EXPECT_EQ(ally->level, 8) << "a boss of the player's side gets only the boss counters";
}

TEST_F(UnitCreationTest, ExtraLevelsContinueFromTheLevelReached) {
  // Soldier STR growth 50 gains at odd levels: level 1 made up (+1), then
  // one extra level at 2 (+0), not level 1 again (+1).
  const DifficultyModeObject current = mode("Fixed", 1.0, R"(, "enemy_autolevels": 1)");
  // The sum is 5 + 1 + 0 = 6; starting the extra level from 1 again would give 7. Unlike the
  // true-level counters, enemy_autolevels leaves the level at 2.
  const auto unit = UnitObject::from_prefab(generic("Soldier", 2), &current);
  EXPECT_EQ(unit->stats.get("STR"), 6);
  EXPECT_EQ(unit->level, 2);
}

// A bonus to base HP must reach current HP too, or the enemy would start wounded at 18 of 22.
TEST_F(UnitCreationTest, BaseBonusesRaiseCurrentHpAndGrowthBonusesReachEarlierLevels) {
  const DifficultyModeObject current = mode("Fixed", 1.0, R"(, "enemy_bases": {"HP": 4}, "player_growths": {"STR": 50})");
  const auto enemy = UnitObject::from_prefab(generic("Soldier", 1), &current);
  EXPECT_EQ(enemy->stats.get("HP"), 22);
  EXPECT_EQ(enemy->get_hp(), 22);

  // Hero at level 3: the difficulty bonus alone over levels 1 and 2 (+1).
  db().units.get("Hero")->level = 3;
  // A growth of 50 pays out at level 1 and not at level 2, so Hero's 3 becomes 4 when the constant
  // is on. With it off, the bonus does not touch levels already gained.
  for (const bool backpropagate : {true, false}) {
    SCOPED_TRACE(backpropagate);
    set_constant("backpropagate_difficulty_growths", backpropagate);
    EXPECT_EQ(UnitObject::from_prefab(unique("Hero"), &current)->stats.get("STR"), backpropagate ? 4 : 3);
  }
  // An empty bonus leaves STR at 3, which shows that Hero's own growth of 40 is not replayed over
  // the earlier levels: a unique unit's stats already stand for its level.
  const DifficultyModeObject no_growths = mode("Fixed", 1.0, R"(, "player_growths": {})");
  // The loop above ended with the constant off, so it has to be turned on again for this check to
  // mean anything.
  set_constant("backpropagate_difficulty_growths", true);
  EXPECT_EQ(UnitObject::from_prefab(unique("Hero"), &no_growths)->stats.get("STR"), 3);
}

TEST_F(UnitCreationTest, InternalLevelCountsTheClassLine) {
  db().classes.restore(json_value(R"([
    {"nid": "Novice", "name": "Novice", "tier": 0, "max_level": 10, "wexp_gain": {}},
    {"nid": "Adept", "name": "Adept", "tier": 1, "promotes_from": "Novice", "max_level": 20, "wexp_gain": {}},
    {"nid": "Master", "name": "Master", "tier": 2, "promotes_from": "Adept", "max_level": 20, "wexp_gain": {}},
    {"nid": "Grand", "name": "Grand", "tier": 3, "promotes_from": "Master", "max_level": 20, "wexp_gain": {}},
    {"nid": "Lone", "name": "Lone", "tier": 2, "promotes_from": "Gone", "max_level": 20, "wexp_gain": {}}
  ])"));
  struct Case {
    const char* klass;
    int level;
    int expected;
  };
  // A tier 0 class counts up towards zero: 4 - 10 = -6. Tier 1 is the plain level, even when
  // promoted from tier 0. From tier 2 on, the maximum levels of all earlier classes are added,
  // tier 0 included: Master 2 + 20 + 10 = 32 and Grand 1 + 20 + 20 + 10 = 51. Lone's earlier class
  // does not exist, so the walk stops there and leaves 3.
  const std::vector<Case> cases = {
      {"Novice", 4, -6}, {"Adept", 4, 4}, {"Master", 2, 32}, {"Grand", 1, 51}, {"Lone", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.klass);
    // A bare unit with only class and level is enough, because the calculation looks up the rest
    // in the class table.
    UnitObject unit("u");
    unit.klass = c.klass;
    unit.level = c.level;
    EXPECT_EQ(unit.get_internal_level(), c.expected);
  }
}

}  // namespace
}  // namespace qv
