// Starting skills, flanking, allies near, pairing, usable weapon types and
// weapon caps.

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/database/unit_prefab.h"
#include "data/database/wexp_gain.h"
#include "engine/game/game_registries.h"
#include "engine/board/board_fixture.h"
#include "engine/component_system/hook_fixture.h"
#include "engine/objects/region_object.h"
#include "engine/objects/skill_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/unit_rules_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using test::BoardTest;
using test::HookTest;
using test::UnitRulesTest;
using namespace unit_funcs;

// Keeps order and repeats, so a test can compare the exact sequence a rule returned. The pointers
// are followed unchecked, so the list must hold no null skill.
std::vector<std::string> nids(const std::vector<std::shared_ptr<SkillObject>>& skills) {
  std::vector<std::string> out;
  for (const auto& skill : skills) out.push_back(skill->nid);
  return out;
}

// A promotion line Page (tier 1) -> Squire (tier 2) -> Paladin (tier 3),
// each teaching a skill at levels 1 and 6; Pupil (tier 1) teaches two
// feats, a skill at 5 and one at 6; three plain skills per class and two
// feats.
class StartingSkillsTest : public UnitRulesTest {
 protected:
  void SetUp() override {
    UnitRulesTest::SetUp();
    // The array is left without its closing bracket so that the loop below can append plain
    // skills; the bracket is added when the text is parsed. Focus and Pavise form the pool of
    // feats, and Blessing is the one skill with the global component.
    std::string skills = R"([{"nid": "Focus", "name": "Focus", "desc": "", "icon_nid": null, "icon_index": [0, 0], "components": [["feat", null]]},
                              {"nid": "Pavise", "name": "Pavise", "desc": "", "icon_nid": null, "icon_index": [0, 0], "components": [["feat", null]]},
                              {"nid": "Blessing", "name": "Blessing", "desc": "", "icon_nid": null, "icon_index": [0, 0], "components": [["global", null]]})";
    // Appended rows begin with a comma because three rows already stand before them. The doubled
    // braces are fmt escapes and come out as single JSON braces.
    for (const char* nid : {"P1", "P6", "S1", "S6", "L1", "L6", "U5", "U6"})
      skills += fmt::format(R"(, {{"nid": "{}", "name": "{}", "desc": "", "icon_nid": null, "icon_index": [0, 0], "components": []}})", nid, nid);
    db().skills.restore(test::json_value((skills + "]").c_str()));
    // "Feat" is not the nid of a skill restored above. It is a placeholder that the generic_feats
    // constant turns into a pick from the feats or into nothing.
    db().classes.restore(test::json_value(R"([
      {"nid": "Page", "name": "Page", "tier": 1, "learned_skills": [[1, "P1"], [6, "P6"]], "wexp_gain": {}},
      {"nid": "Squire", "name": "Squire", "tier": 2, "promotes_from": "Page",
       "learned_skills": [[1, "S1"], [6, "S6"], [6, "Feat"]], "wexp_gain": {}},
      {"nid": "Paladin", "name": "Paladin", "tier": 3, "promotes_from": "Squire",
       "learned_skills": [[1, "L1"], [6, "L6"], [1, "Feat"]], "wexp_gain": {}},
      {"nid": "Pupil", "name": "Pupil", "tier": 1,
       "learned_skills": [[1, "Feat"], [1, "Feat"], [5, "U5"], [6, "U6"], [7, "Feat"]], "wexp_gain": {}}
    ])"));
  }

  // Replaces the Knight class that unit_with sets, after hit points were filled from it. The unit
  // is not registered with the game, so the skill rules tested here work from the object itself.
  std::shared_ptr<UnitObject> unit_in(const char* klass, int level) {
    auto unit = unit_with({20, 10, 10}, {0, 0, 0});
    unit->klass = klass;
    unit->level = level;
    return unit;
  }
};

TEST_F(StartingSkillsTest, EarlierClassesTeachEverySkillAndTheOwnClassUpToTheLevel) {
  set_constant("generic_feats", false);  // the "Feat" entries give nothing
  // The level limits only the unit's own class. A level 1 Paladin still gets P6 and S6 from Page
  // and Squire, but not its own L6. The result runs from the first class of the promotion line to
  // the current one.
  EXPECT_EQ(nids(get_starting_skills(*unit_in("Paladin", 1))), (std::vector<std::string>{"P1", "P6", "S1", "S6", "L1"}));
  EXPECT_EQ(nids(get_starting_skills(*unit_in("Paladin", 6))),
            (std::vector<std::string>{"P1", "P6", "S1", "S6", "L1", "L6"}));
  // Without inheritance the promotes_from line is not followed, so only Paladin's own level 1
  // entry remains.
  set_constant("promote_skill_inheritance", false);
  EXPECT_EQ(nids(get_starting_skills(*unit_in("Paladin", 1))), (std::vector<std::string>{"L1"}));
}

TEST_F(StartingSkillsTest, TheStartingLevelSkipsSkillsAlreadyLearned) {
  set_constant("generic_feats", false);
  struct Case {
    int level;
    int starting_level;
    std::vector<std::string> expected;
  };
  // The starting level is an exclusive lower bound and the unit's level an inclusive upper one.
  // From 5 to 5 the range is empty, from 5 to 6 it holds only U6, and from 0 to 6 it holds both U5
  // and U6.
  const std::vector<Case> cases = {
      {5, 5, {}},
      {6, 5, {"U6"}},
      {6, 0, {"U5", "U6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " from " << c.starting_level);
    EXPECT_EQ(nids(get_starting_skills(*unit_in("Pupil", c.level), c.starting_level)), c.expected);
  }
}

TEST_F(StartingSkillsTest, FeatEntriesGiveDifferentFeatsUntilNoneIsLeft) {
  set_constant("generic_feats", true);
  // Pupil has two "Feat" entries at level 1 and the pool has two feats, so both are handed out.
  // The checks ask only that the picks differ and come from the pool, which leaves the random
  // order free.
  const auto two = nids(get_starting_skills(*unit_in("Pupil", 1)));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_NE(two[0], two[1]);
  for (const std::string& feat : two) EXPECT_TRUE(feat == "Focus" || feat == "Pavise") << feat;

  // A third "Feat" at level 7 finds none left: nothing, and one warning.
  test::LogCapture log;
  // The entries at levels 1, 1, 5, 6 and 7 are all within reach here. The capture starts after the
  // level 1 call, so the single warning belongs to this one.
  const auto seven = nids(get_starting_skills(*unit_in("Pupil", 7)));
  EXPECT_EQ(seven.size(), 4u);  // two feats, U5, U6
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);

  // With Focus held, the pool is down to Pavise. The first "Feat" entry takes it and the second
  // gets nothing, which gives one skill instead of two.
  auto holder = unit_in("Pupil", 1);
  holder->add_skill(create_skill(holder.get(), "Focus"));
  EXPECT_EQ(nids(get_starting_skills(*holder)), (std::vector<std::string>{"Pavise"})) << "a held feat is not given";
}

TEST_F(StartingSkillsTest, PersonalAndGlobalSkillsLeaveOutWhatTheUnitHolds) {
  auto unit = unit_in("Page", 5);
  UnitPrefab prefab;
  // Covers four rules at once for a level 5 unit: S1 is listed twice, U5 is exactly at the level,
  // U6 is above it, and "Nowhere" is not in the skill database.
  prefab.learned_skills = {{1, "S1"}, {5, "U5"}, {6, "U6"}, {1, "S1"}, {1, "Nowhere"}};
  EXPECT_EQ(nids(get_personal_skills(*unit, prefab)), (std::vector<std::string>{"S1", "U5", "S1"}))
      << "duplicates stay; unknown nids are skipped";
  // A starting level of 1 drops both S1 entries, since entries at that level count as already
  // learned.
  EXPECT_EQ(nids(get_personal_skills(*unit, prefab, 1)), (std::vector<std::string>{"U5"}));

  EXPECT_EQ(nids(get_global_skills(*unit)), (std::vector<std::string>{"Blessing"}));
  unit->add_skill(create_skill(unit.get(), "Blessing"));
  EXPECT_TRUE(get_global_skills(*unit).empty());
  // Holding U5 removes only U5. S1 comes back twice even after the earlier calls, which shows that
  // get_personal_skills returns skills without adding them to the unit.
  unit->add_skill(create_skill(unit.get(), "U5"));
  EXPECT_EQ(nids(get_personal_skills(*unit, prefab)), (std::vector<std::string>{"S1", "S1"}));
}

class NeighbourRulesTest : public UnitRulesTest {
 protected:
  // Registers a unit of the team on the tile.
  std::shared_ptr<UnitObject> place(const std::string& nid, const std::string& team, std::optional<Point> pos) {
    // The unit has to be registered because check_focus receives only the unit it counts for and
    // must find the others through the game. An empty position stands for a unit that is off the
    // map.
    auto unit = unit_with({20, 10, 10}, {0, 0, 0}, nid, team);
    unit->position = pos;
    game().register_unit(unit);
    return unit;
  }
};

TEST_F(BoardTest, FlankedByEnemiesOnOppositeSidesOfTheBoard) {
  struct Case {
    const char* name;
    std::vector<std::pair<Point, const char*>> neighbours;
    bool expected;
  };
  // The four tiles touch the hero at (2, 2). Rows count downwards, so the tile above has the
  // smaller y.
  const Point up{2, 1}, down{2, 3}, left{1, 2}, right{3, 2};
  // Two enemies count only when they face each other across the unit. In the first case the ally
  // below breaks the vertical pair, but left and right still make one. Above and left are two
  // enemies without a pair. Team "other" stands with the player, so it does not complete a pair
  // either.
  const std::vector<Case> cases = {
      {"enemy above, ally below, enemies left and right",
       {{up, "enemy"}, {down, "player"}, {left, "enemy"}, {right, "enemy"}},
       true},
      {"enemies above and left only", {{up, "enemy"}, {left, "enemy"}}, false},
      {"enemies above and below", {{up, "enemy"}, {down, "enemy"}}, true},
      {"an ally on one side", {{left, "enemy"}, {right, "other"}}, false},
      {"no one", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_level({".....", ".....", ".....", ".....", "....."});
    auto unit = add_unit("hero", "player", Point{2, 2});
    int n = 0;
    // The counter gives the neighbours of a case different nids: n0, n1 and so on.
    for (const auto& [pos, team] : c.neighbours) add_unit("n" + std::to_string(n++), team, pos);
    EXPECT_EQ(check_flanked(*unit), c.expected);
    EXPECT_EQ(check_flanking(*unit), c.expected);
    // Empties the registries so that the next case can add "hero" and n0 again without units left
    // over from this one.
    g.registries() = GameRegistries();
  }
  // The unit stands in column 0 with an enemy on its right. The tile that would complete the pair,
  // (-1, 1), lies outside the map.
  make_level({"...", "...", "..."});
  auto edge = add_unit("edge", "player", Point{0, 1});
  add_unit("e1", "enemy", Point{1, 1});
  EXPECT_FALSE(check_flanked(*edge)) << "the map's edge is no enemy";
  // A unit without a position has no neighbouring tiles, and the check must answer false instead
  // of reading the missing position.
  auto benched = add_unit("benched", "player", std::nullopt);
  EXPECT_FALSE(check_flanked(*benched));
}

TEST_F(NeighbourRulesTest, FocusCountsAlliesWithinTheLimit) {
  auto unit = place("hero", "player", Point{0, 0});
  place("near", "player", Point{1, 2});
  place("far", "player", Point{4, 0});
  place("foe", "enemy", Point{1, 0});
  place("benched", "player", std::nullopt);
  // Only "near" counts. "far" is four tiles away and beyond the default limit, "foe" is an enemy,
  // "benched" has no tile, and the hero does not count itself.
  EXPECT_EQ(check_focus(*unit), 1);
  // The limit is inclusive: "far" at exactly four tiles now joins "near".
  EXPECT_EQ(check_focus(*unit, 4), 2);
  // With the hero itself off the map there is nothing to measure from, so even the wider limit
  // finds no one.
  unit->position.reset();
  EXPECT_EQ(check_focus(*unit, 4), 0);
}

TEST_F(UnitRulesTest, PairingFollowsTheThreeConstants) {
  auto a = unit_with({20, 10, 10}, {0, 0, 0}, "a");
  auto b = unit_with({20, 10, 10}, {0, 0, 0}, "b", "other");
  struct Case {
    bool pairup, attack_stance_only, player_pairup_only, expected;
  };
  // The units are on teams "player" and "other". Pairing needs pairup on and attack_stance_only
  // off. With player_pairup_only on, it also needs both units on team "player", which fails in the
  // last row.
  const std::vector<Case> cases = {
      {false, false, false, false}, {true, false, false, true}, {true, true, false, false}, {true, false, true, false}};
  for (const Case& c : cases) {
    set_constant("pairup", c.pairup);
    set_constant("attack_stance_only", c.attack_stance_only);
    set_constant("player_pairup_only", c.player_pairup_only);
    EXPECT_EQ(can_pairup(*a, *b), c.expected) << c.pairup << c.attack_stance_only << c.player_pairup_only;
  }
  // The constants keep the values of the last case, where player_pairup_only refused the pair.
  // Only the team changes, so the team alone turns the answer round.
  b->team = "player";
  EXPECT_TRUE(can_pairup(*a, *b)) << "both on team player";
}

TEST_F(UnitRulesTest, WeaponTypesAndCapsComeFromTheClass) {
  // The ranks are deliberately out of order. Taking the last row would give 71, so the cap has to
  // come from the largest requirement, 251.
  db().weapon_ranks.restore(test::json_value(R"([{"rank": "E", "requirement": 1}, {"rank": "S", "requirement": 251},
                                                 {"rank": "C", "requirement": 71}])"));
  // The first value of an entry decides whether the class can use the weapon type, and the third
  // is its cap. Zero and null both mean that the entry sets no cap of its own.
  db().classes.get("Knight")->wexp_gain =
      restore_wexp_gain_map(test::json_value(R"({"Sword": [true, 0, 0], "Lance": [true, 5, 120], "Axe": [false, 0, null]})"));
  auto unit = unit_with({20, 10, 10}, {0, 0, 0});
  EXPECT_EQ(get_weapon_cap(*unit, "Sword"), 251) << "cap 0: the highest rank's requirement";
  EXPECT_EQ(get_weapon_cap(*unit, "Axe"), 251) << "no cap";
  EXPECT_EQ(get_weapon_cap(*unit, "Bow"), 251) << "no entry: the default one";
  EXPECT_EQ(get_weapon_cap(*unit, "Lance"), 120);
  // Axe is left out because its flag is false and Bow because it has no entry, although both were
  // given a cap above. Having a cap therefore does not mean that a type is usable.
  EXPECT_EQ(usable_wtypes(*unit), (std::set<NID>{"Lance", "Sword"}));
}

// Test components: a key that opens what its value says, an item kept
// from its unit by a false value, a skill that opens locks, and the mark
// of a multi-item.
struct Key : ItemComponent {
  static ComponentSpec spec() { return {"Key", "key", {}, {}, {}, ""}; }
  // The answer depends on the component's value alone, not on the unit, item or region, so a case
  // can switch the key on or off.
  bool can_unlock(UnitObject*, ItemObject*, RegionObject*) const { return value().truthy(); }
};
struct Usable : ItemComponent {
  static ComponentSpec spec() { return {"Usable", "usable", {}, {}, {}, ""}; }
  bool available(UnitObject*, ItemObject*) const { return value().truthy(); }
};
struct Picklock : SkillComponent {
  static ComponentSpec spec() { return {"Picklock", "picklock", {}, {}, {}, ""}; }
  // Opens whatever region is asked about, so the skill case succeeds with no items at all.
  bool can_unlock(UnitObject&, RegionObject*) const { return true; }
};
// Has no hook of its own; its presence is what makes an item count as a multi-item.
struct MultiMark : ItemComponent {
  static ComponentSpec spec() { return {"MultiMark", "multi_item", {}, {}, {}, ""}; }
};

TEST_F(HookTest, UnlockingAsksTheSkillsThenEveryUsableItemWithMultiItemsOpened) {
  using test::make_component;
  RegionObject door("Door");
  struct Case {
    const char* name;
    std::function<void(UnitObject&)> equip;
    bool expected;
  };
  // The key the unit may not use would open the door by its own value, so the false result there
  // comes from the availability check. The last key is usable but its value is false, so being
  // able to use an item is not enough.
  const std::vector<Case> cases = {
      {"nothing", [](UnitObject&) {}, false},
      {"a skill", [](UnitObject& u) { u.add_skill(skill("Thief", {make_component<Picklock>()})); }, true},
      {"a key", [](UnitObject& u) { u.items.push_back(item("Key", {make_component<Key>(true)})); }, true},
      {"a key the unit may not use",
       [](UnitObject& u) { u.items.push_back(item("Key", {make_component<Usable>(false), make_component<Key>(true)})); },
       false},
      {"a key inside a multi-item",
       [](UnitObject& u) {
         // The ring has no unlocking component itself, so the door opens only if the search goes
         // on to the item nested inside it.
         auto ring = item("Ring", {make_component<MultiMark>()});
         nest(ring, item("Key", {make_component<Key>(true)}));
         u.items.push_back(ring);
       },
       true},
      {"a key that opens nothing", [](UnitObject& u) { u.items.push_back(item("Key", {make_component<Key>(false)})); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new unit for each case keeps the skills and items of one case out of the next.
    auto holder = unit("thief");
    c.equip(*holder);
    EXPECT_EQ(can_unlock(*holder, door), c.expected);
  }
}

}  // namespace
}  // namespace qv
