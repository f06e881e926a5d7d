/*
 * Checks the team catalog with its alliances, and the AI records that steer units. A team catalog
 * starts with four built-in teams, and restoring accepts several stored forms and fills in the
 * built-ins that are absent. Alliances are pairs without direction, and the list of enemies
 * follows from who is allied with the player. The AI tests cover the guard test, defaults on
 * restore and the search for unit specs in targets.
 */
#include "data/database/team.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/database/ai_prefab.h"
#include "data/database/json_fixture.h"
#include "utilities/record_error.h"

namespace qv {
namespace {

using test::from_json;

// Takes its argument by value so that the caller's list keeps its order.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(TeamCatalog, FreshCatalogHasTheBuiltIns) {
  const TeamCatalog teams;
  EXPECT_EQ(teams.keys(), (std::vector<std::string>{"player", "enemy", "enemy2", "other"}));
  EXPECT_TRUE(teams.is_allied("player", "other"));
  EXPECT_TRUE(teams.is_allied("other", "player"));
  EXPECT_FALSE(teams.is_allied("player", "enemy"));
  EXPECT_EQ(teams.enemies(), (std::vector<std::string>{"enemy", "enemy2"}));
  EXPECT_EQ(teams.get("enemy2")->combat_variant_palette, "GenericPurple");
  // The saved form is a list of two parts, teams and then pairs. The alliance appears once, not
  // once for each direction.
  EXPECT_EQ(test::to_json(teams.save().items()[1]).dump(), R"([["other","player"]])");
}

TEST(TeamCatalog, StoredForms) {
  // Each stored form is given with the teams it must lead to, in order, and whether the player and
  // "other" end up allied.
  struct Case {
    const char* name;
    const char* stored;
    std::vector<std::string> keys;
    bool player_other_allied;
  };
  // Stored teams keep their order and the absent built-ins follow. The default alliance of player
  // and "other" applies to the older forms and to null, but a newer form with an empty list of
  // pairs means no alliances at all.
  const Case cases[] = {
      {"older plain list of three", R"([{"nid": "player"}, {"nid": "enemy"}, {"nid": "enemy2"}])",
       {"player", "enemy", "enemy2", "other"}, true},
      {"newer form without pairs", R"([[{"nid": "player"}, {"nid": "enemy"}], []])",
       {"player", "enemy", "enemy2", "other"}, false},
      // Two team maps alone are the older form, not [teams, pairs].
      {"older plain list of two", R"([{"nid": "player"}, {"nid": "enemy"}])",
       {"player", "enemy", "enemy2", "other"}, true},
      {"null", "null", {"player", "enemy", "enemy2", "other"}, true},
      {"newer form with own team", R"([[{"nid": "player"}, {"nid": "rebels"}], [["player", "rebels"]]])",
       {"player", "rebels", "enemy", "enemy2", "other"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TeamCatalog teams;
    teams.restore(from_json(c.stored));
    EXPECT_EQ(teams.keys(), c.keys);
    EXPECT_EQ(teams.is_allied("other", "player"), c.player_other_allied);
  }
  TeamCatalog teams;
  // Index 4 is the form with the team "rebels". Its own pair is the one alliance, and a save and
  // restore must keep both the team and the pair.
  teams.restore(from_json(cases[4].stored));
  EXPECT_TRUE(teams.is_allied("rebels", "player"));
  TeamCatalog again;
  again.restore(teams.save());
  EXPECT_EQ(again.save(), teams.save());
}

TEST(TeamCatalog, SetAllies) {
  TeamCatalog teams;
  // Allying the player with "enemy2" takes that team off the list of enemies, leaving "enemy"
  // alone.
  teams.set_allies("player", {"other", "enemy2"});
  EXPECT_TRUE(teams.is_allied("enemy2", "player"));
  EXPECT_EQ(teams.enemies(), (std::vector<std::string>{"enemy"}));
  // The allies are sorted before comparing, as the one order checked is that the team itself comes
  // first, which the next line does.
  EXPECT_EQ(sorted(teams.get_allies("player")), (std::vector<std::string>{"enemy2", "other", "player"}));
  EXPECT_EQ(teams.get_allies("player").front(), "player");
  // An empty list ends all alliances of the player, though the player still counts as its own
  // ally.
  teams.set_allies("player", {});
  EXPECT_EQ(teams.allies(), (std::vector<std::string>{"player"}));
}

AIBehaviour behaviour(const char* action, int view_range) {
  AIBehaviour b;
  b.action = action;
  // Compares as std::string, since == on the pointer would compare addresses. Doing nothing goes
  // with no target, any other action with "Enemy".
  b.target = std::string(action) == "None" ? "None" : "Enemy";
  b.view_range = view_range;
  return b;
}

TEST(AIPrefab, GuardTest) {
  struct Case {
    const char* name;
    std::vector<AIBehaviour> behaviours;
    bool guard;
  };
  // A guard attacks with view range -1. One further attack with -2 ends that, while idle
  // behaviours beside it do not matter. Idling alone is no guard even at -1, and neither is an
  // empty list.
  const Case cases[] = {
      {"does nothing", {behaviour("None", 0), behaviour("None", -1)}, false},
      {"attacks in place", {behaviour("Attack", -1), behaviour("None", 0), behaviour("None", 0)}, true},
      {"attacks after moving", {behaviour("Attack", -1), behaviour("Attack", -2)}, false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AIPrefab ai;
    ai.behaviours = c.behaviours;
    EXPECT_EQ(ai.guard_ai(), c.guard);
  }
}

TEST(AIPrefab, RestoreDefaultsAndUnitSpecs) {
  // The first behaviour has a pair as its target_spec and the second a plain text, and both must
  // load. What is absent takes defaults: offense_bias 2, roam_speed 100 and view_range 0.
  const AIPrefab ai = AIPrefab::restore(from_json(
      R"({"nid": "Hunt", "behaviours": [{"action": "Attack", "target": "Enemy", "target_spec": ["Class", "Knight"],
          "view_range": -4}, {"action": "Move_to", "target": "Position", "target_spec": "Starting"}],
          "priority": 5})"));
  EXPECT_DOUBLE_EQ(ai.offense_bias, 2.0);
  ASSERT_EQ(ai.behaviours.size(), 2u);
  EXPECT_DOUBLE_EQ(ai.behaviours[1].roam_speed, 100);
  EXPECT_EQ(ai.behaviours[1].view_range, 0);
  EXPECT_TRUE(ai.has_unit_spec("Class", Value("Knight")));
  // The kind and the value of a spec must both match, so "Knight" as a tag is not found.
  EXPECT_FALSE(ai.has_unit_spec("Tag", Value("Knight")));

  AIPrefab changed = AIPrefab::restore(ai.save());
  // Works on a copy made by save and restore, as ai is const.
  changed.change_unit_spec("Class", Value("Knight"), Value("General"));
  EXPECT_TRUE(changed.has_unit_spec("Class", Value("General")));
  // A stored record must list its behaviours, although an AI made in code starts with three.
  EXPECT_THROW(AIPrefab::restore(from_json(R"({"nid": "x"})")), RecordError);

  EXPECT_EQ(AIPrefab().behaviours.size(), 3u);
  AICatalog catalog;
  EXPECT_EQ(catalog.create_new().priority, 20);
  // The call on the line before took "New AI", so this one gets the suffix.
  EXPECT_EQ(catalog.create_new().nid, "New AI_1");
}

}  // namespace
}  // namespace qv
