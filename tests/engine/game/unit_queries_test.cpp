// The game object's unit queries over a small hand-made registry: who is
// on the field, team and party lists, party order, the dead and the
// carried.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "harness/singletons.h"

namespace qv::test {
namespace {

// Keeps the order of the list, so the comparisons below check the order of an answer as well as
// its members.
std::vector<std::string> nids(const std::vector<std::shared_ptr<UnitObject>>& units) {
  std::vector<std::string> out;
  for (const auto& unit : units) out.push_back(unit->nid);
  return out;
}

// Registered in order: a, b, c (living player units of party "P"), d (a
// dead player unit of "P"), e (a generic player unit of "P", not
// persistent), tile (enemy, tagged "Tile"), dying (enemy), boss (enemy),
// ghost (enemy2, no position), ally (other). b carries ghost.
class UnitQueriesTest : public ::testing::Test {
 protected:
  // Flags are set through the pointer `add` returns, after the unit is registered. tile and dying
  // do have a position, so it is the tag and the flag that must keep them off the field.
  void SetUp() override {
    reset_singletons();
    add("a", "player", Point{1, 1});
    add("b", "player", Point{2, 1})->traveler = "ghost";
    add("c", "player", Point{3, 1});
    add("d", "player", std::nullopt)->dead = true;
    add("e", "player", Point{5, 1})->persistent = false;
    add("tile", "enemy", Point{6, 1})->_tags = {"Tile"};
    add("dying", "enemy", Point{7, 1})->is_dying = true;
    add("boss", "enemy", Point{8, 1})->ai_group = "guards";
    add("ghost", "enemy2", std::nullopt);
    add("ally", "other", Point{9, 1});
    g.parties.put("P", std::make_shared<PartyObject>("P", "Party", "a"));
    g.set_current_party("P");
  }
  void TearDown() override { reset_singletons(); }

  // Every unit gets party "P", the enemies and the ally included, so a party list cannot go by the
  // party field alone: it has to look at the team too.
  std::shared_ptr<UnitObject> add(const std::string& nid, const std::string& team, std::optional<Point> position) {
    auto unit = std::make_shared<UnitObject>(nid);
    unit->team = team;
    unit->position = position;
    unit->party = "P";
    g.register_unit(unit);
    return unit;
  }

  // Bound when the fixture is constructed, before SetUp runs, so the tests rely on
  // reset_singletons leaving the game object where it is.
  GameState& g = game();
};

TEST_F(UnitQueriesTest, TheFieldLeavesOutTilesTheDyingTheDeadAndTheUnplaced) {
  EXPECT_EQ(nids(g.get_all_units()), (std::vector<std::string>{"a", "b", "c", "e", "boss", "ally"}));
  // With false the field conditions are dropped: the six above plus tile, dying, d and ghost make
  // the ten registered.
  EXPECT_EQ(nids(g.get_all_units(false)).size(), 10u);
  struct Case {
    std::vector<std::shared_ptr<UnitObject>> answer;
    std::vector<std::string> expected;
    const char* what;
  };
  // The answers are computed while this list is built, before the first comparison. e counts as a
  // player unit here although it is not persistent; the party lists in the next test leave it out.
  for (const Case& c : {
           Case{g.get_player_units(), {"a", "b", "c", "e"}, "player"},
           Case{g.get_enemy_units(), {"boss"}, "enemy teams on the field"},
           Case{g.get_enemy_units(false), {"tile", "dying", "boss", "ghost"}, "enemy teams, everywhere"},
           Case{g.get_enemy1_units(false), {"tile", "dying", "boss"}, "enemy"},
           Case{g.get_enemy2_units(false), {"ghost"}, "enemy2"},
           Case{g.get_other_units(), {"ally"}, "other"},
           Case{g.get_team_units("enemy"), {"boss"}, "a named team"},
           Case{g.get_units_in_ai_group("guards"), {"boss"}, "an AI group"},
           Case{g.get_travelers(), {"ghost"}, "carried units"},
           Case{g.get_player_units_and_travelers(), {"a", "b", "c", "e"}, "a carried enemy is no player traveller"},
       })
    EXPECT_EQ(nids(c.answer), c.expected) << c.what;
}

TEST_F(UnitQueriesTest, PartyListsKeepTheDeadAndFollowThePreparationOrder) {
  g.get_party().party_prep_manage_sort_order = {"c", "a"};
  EXPECT_EQ(nids(g.get_units_in_party()), (std::vector<std::string>{"c", "a", "b"}))
      << "listed units first, the rest in registry order; the dead and generics left out";
  // The preparation order set above has no effect on this list, which stays in registry order.
  EXPECT_EQ(nids(g.get_all_units_in_party()), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(nids(g.get_all_player_units()), (std::vector<std::string>{"a", "b", "c", "d"}));

  EXPECT_TRUE(g.get_units_in_party(NID("Q")).empty());
  EXPECT_TRUE(g.parties.contains("Q")) << "a party not built yet is built on first use";
}

TEST_F(UnitQueriesTest, LifeRescueAndGroupLookups) {
  EXPECT_TRUE(g.check_dead("d"));
  EXPECT_TRUE(g.check_dead("dying"));
  EXPECT_FALSE(g.check_alive("dying"));
  EXPECT_TRUE(g.check_alive("a"));
  // An unknown nid is neither dead nor alive, so one check cannot be replaced by the negation of
  // the other.
  EXPECT_FALSE(g.check_dead("nobody"));
  EXPECT_FALSE(g.check_alive("nobody"));

  // The fixture sets the link on the carrier's side, as b's traveler, so the lookup has to find b
  // from ghost. The position given is b's, since ghost has none.
  EXPECT_EQ(g.get_rescuer(*g.get_unit("ghost")), g.get_unit("b"));
  EXPECT_EQ(g.get_rescuers_position(*g.get_unit("ghost")), (Point{2, 1}));
  EXPECT_EQ(g.get_rescuer(*g.get_unit("a")), nullptr);

  // boss is on the field with this ai_group, yet the answer is false: it depends on the level's
  // group object and its active flag, not on the units.
  EXPECT_FALSE(g.ai_group_active("guards")) << "no level";
  auto map = std::shared_ptr<TileMapObject>(std::make_unique<TileMapObject>());
  map->width = 10;
  map->height = 10;
  g.build_level_from_scratch("test", map);
  auto group = std::make_shared<AIGroupObject>();
  group->nid = "guards";
  group->active = true;
  g.level()->ai_groups.push_back(group);
  EXPECT_TRUE(g.ai_group_active("guards"));
  EXPECT_FALSE(g.ai_group_active("scouts")) << "a group the level lacks";
}

TEST_F(UnitQueriesTest, MoneyAndBonusExperienceBelongToTheCurrentParty) {
  g.set_money(250);
  g.inc_bexp(30);
  g.inc_bexp(12);
  EXPECT_EQ(g.get_party("P").money, 250);
  EXPECT_EQ(g.get_bexp(), 42);
  // "Q" was never set up by the fixture. It starts with no money, so the 250 has stayed with "P".
  g.set_current_party("Q");
  EXPECT_EQ(g.get_money(), 0);
  // Addresses are compared, not contents, because two empty convoys would be equal even if the
  // wrong one came back.
  EXPECT_EQ(&g.get_convoy_inventory(), &g.get_party("Q").convoy);
}

}  // namespace
}  // namespace qv::test
