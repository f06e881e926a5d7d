// The query functions that condition texts call, with lenient arguments:
// units, items, skills and regions as object references or plain values.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/query_functions.h"
#include "../board/board_fixture.h"

namespace qv::test {
namespace {

class QueryFunctionsTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    // The counter is shared by all items, so it is set for each test to make the uids predictable.
    // The first item created afterwards gets 100.
    ItemObject::set_next_uid(100);
    make_level(std::vector<std::string>(8, "........"));
  }

  // Registering is what lets a uid lookup find the item; adding it to the unit is what lets a
  // lookup by nid find it there.
  std::shared_ptr<ItemObject> hand(UnitObject& unit, const std::string& nid) {
    auto item = create_item(&unit, nid);
    g.register_item(item);
    unit.add_item(item);
    return item;
  }
  // Creates the item with no owner and puts it in the convoy, so it can be reached by uid or
  // through "convoy" but through no unit.
  std::shared_ptr<ItemObject> store(const std::string& nid) {
    auto item = create_item(nullptr, nid);
    g.register_item(item);
    g.get_convoy_inventory().push_back(item);
    return item;
  }
  // Keeps the order of the result, so the comparisons below also check the order in which units
  // are returned.
  static std::vector<NID> nids(const GameQueryEngine::Units& units) {
    std::vector<NID> out;
    for (const auto& unit : units) out.push_back(unit->nid);
    return out;
  }

  GameQueryEngine& q() { return *g.query_engine; }
};

TEST_F(QueryFunctionsTest, ItemsAreFoundByUidAnywhereAndByNidInTheirHoldersInventory) {
  auto alden = add_unit("alden", "player", Point{0, 0});
  auto bryn = add_unit("bryn", "player", Point{1, 0});
  // Takes the uids 100 to 104, which makes the lance 105 and the stored Vulnerary 106.
  for (int i = 0; i < 5; ++i) hand(*alden, "Iron Sword");
  auto lance = hand(*bryn, "Iron Lance");
  auto stored = store("Vulnerary");
  ASSERT_EQ(lance->uid, 105);

  // A uid is looked up in the whole game, so the unit argument does not narrow it: alden is named
  // but bryn holds the lance.
  EXPECT_EQ(q().get_item(alden->memo_key(), Value(105)), lance) << "held by another unit";
  EXPECT_EQ(q().get_item(Value("alden"), Value("105")), lance) << "a text reading as a uid";
  EXPECT_EQ(q().get_item(Value("alden"), Value(106)), stored) << "in the convoy";
  EXPECT_EQ(q().get_item(Value("alden"), Value(999)), nullptr);
  EXPECT_EQ(q().get_item(Value("alden"), Value("Iron Lance")), nullptr) << "by nid only the unit's own";
  EXPECT_EQ(q().get_item(Value("bryn"), Value("Iron Lance")), lance);
  EXPECT_EQ(q().get_item(Value("convoy"), Value("Vulnerary")), stored);
  EXPECT_EQ(q().get_item(Value("nobody"), Value("Iron Lance")), nullptr);

  // has_item: "convoy" searches only the convoy; filters pick the units.
  EXPECT_TRUE(q().has_item(Value("Vulnerary"), Value("convoy")));
  EXPECT_FALSE(q().has_item(Value("Iron Lance"), Value("convoy")));
  EXPECT_TRUE(q().has_item(Value("Iron Lance")));
  EXPECT_TRUE(q().has_item(Value("Iron Lance"), Value("bryn")));
  EXPECT_FALSE(q().has_item(Value("Iron Lance"), Value("alden")));
  // The empty braces skip the unit filter, so this one narrows by team. The lance's holder is a
  // player unit, and so nothing is found.
  EXPECT_FALSE(q().has_item(Value("Iron Lance"), {}, Value("enemy")));
  EXPECT_TRUE(q().has_item(Value("Vulnerary"), {}, Value("player"))) << "the player's convoy";
  EXPECT_FALSE(q().has_item(Value("")));
  // Compare the same question by nid above, which is false. The object becomes a uid, and a uid
  // ignores which unit was asked about.
  EXPECT_TRUE(q().has_item(lance->memo_key(), Value("alden")))
      << "an item object resolves to its uid, found wherever it is";
}

TEST_F(QueryFunctionsTest, SkillsAndClassesResolveTheirUnit) {
  auto alden = add_unit("alden", "player", Point{0, 0});
  auto older = create_skill(alden.get(), "Canto");
  auto newer = create_skill(alden.get(), "Canto");
  ASSERT_TRUE(older && newer);
  alden->add_skill(older);
  alden->add_skill(newer);
  EXPECT_EQ(q().get_skill(Value("alden"), Value("Canto")), newer) << "the newest received";
  EXPECT_TRUE(q().has_skill(alden->memo_key(), Value("Canto")));
  // Skills are looked up by nid. The key of a skill object carries its uid, which matches no nid,
  // so even a skill the unit has is not found.
  EXPECT_EQ(q().get_skill(Value("alden"), newer->memo_key()), nullptr) << "a skill object resolves to its uid";
  EXPECT_FALSE(q().has_skill(Value("nobody"), Value("Canto")));
  ASSERT_NE(q().get_klass(Value("alden")), nullptr);
  EXPECT_EQ(q().get_klass(Value("alden"))->nid, "Lord");
  EXPECT_EQ(q().get_class(alden->memo_key()), q().get_klass(Value("alden")));
  EXPECT_EQ(q().get_klass(Value("nobody")), nullptr);
  EXPECT_EQ(q().u(Value("alden")), alden);
  // A number is no unit nid, so the answer is null and not an error.
  EXPECT_EQ(q().u(Value(3)), nullptr);
}

TEST_F(QueryFunctionsTest, AreaDistanceAndRegionQueriesReadTheUnitsOnTheField) {
  for (const auto& [nid, team, x, y] : std::vector<std::tuple<std::string, std::string, int, int>>{
           {"a", "player", 1, 2}, {"b", "player", 5, 4}, {"c", "enemy", 3, 3}, {"d", "player", 6, 2},
           {"e", "enemy", 0, 0}, {"f", "player", 3, 5}})
    add_unit(nid, team, Point{x, y});
  const Value corner1 = Value::tuple({5, 2});
  const Value corner2 = Value::tuple({1, 4});
  // The corners may come in either order and their edges count: x runs 1 to 5 and y runs 2 to 4.
  // That takes in a and b on the corners and leaves out d at x 6 and f at y 5.
  EXPECT_EQ(nids(q().get_units_in_area(corner1, corner2)), (std::vector<NID>{"a", "b", "c"}));
  EXPECT_EQ(nids(q().get_units_in_area(corner2, corner1)), (std::vector<NID>{"a", "b", "c"}));

  // Distance is the sum of the steps along x and y. From c at 3, 3 the unit f is 2 away, a and b
  // are 3 and d is 4. The unit asked about is at distance 0 and is listed too.
  EXPECT_EQ(nids(q().get_units_within_distance(Value("c"), 2)), (std::vector<NID>{"c", "f"}));
  EXPECT_EQ(nids(q().get_units_within_distance(Value::tuple({3, 3}), 2, {}, Value("enemy"))), (std::vector<NID>{"c"}));
  // The allies found here are the player units, although c is an enemy. c itself is therefore
  // missing, and d at 4 is out of reach.
  EXPECT_EQ(nids(q().get_allies_within_distance(Value("c"), 3)), (std::vector<NID>{"a", "b", "f"}));
  EXPECT_TRUE(q().get_units_within_distance(Value(), 99).empty()) << "no position";

  const auto closest = q().get_closest_allies(Value::tuple({3, 3}), 3);
  ASSERT_EQ(closest.size(), 3u);
  EXPECT_EQ(closest[0].first->nid, "f");
  EXPECT_EQ(closest[0].second, 2);
  EXPECT_EQ(closest[1].first->nid, "a") << "a and b both at 3: in unit order";
  EXPECT_EQ(closest[2].first->nid, "b");
  EXPECT_EQ(closest[2].second, 3);
  // Ten steps reach the whole group, but e and c are enemies, which leaves a, b, d and f.
  EXPECT_EQ(q().get_closest_allies(Value::tuple({3, 3}), 10).size(), 4u);

  auto region = std::make_shared<RegionObject>();
  // Fills just the Region part of the object. Position 2, 2 with size 2, 4 covers x 2 to 3 and y 2
  // to 5, so f on the last row is inside and a at x 1 is not.
  static_cast<Region&>(*region) = BoardTest::region("camp", RegionType::NORMAL, {2, 2}, {2, 4});
  g.register_region(region);
  EXPECT_EQ(nids(q().get_units_in_region(Value("camp"))), (std::vector<NID>{"c", "f"}));
  EXPECT_EQ(nids(q().get_units_in_region(Value("camp"), {}, Value("player"))), (std::vector<NID>{"f"}));
  EXPECT_TRUE(q().any_unit_in_region(Value::make_object("RegionObject", Value("camp")), Value("c")));
  // An unknown region holds no unit and gives false, not an error.
  EXPECT_FALSE(q().any_unit_in_region(Value("nowhere")));
}

TEST_F(QueryFunctionsTest, VariablesPreferASetLevelVariable) {
  const struct {
    const char* name;
    Value level;  // none: absent
    // A none value in level already means that the variable is absent, so this flag is needed to
    // say that it is set but null.
    bool level_null;
    Value game_value;  // none: absent
    Value expected;
  } cases[] = {
      {"level variable", Value(7), false, Value(1), Value(7)},
      {"null level variable", Value(), true, Value(3), Value(3)},
      {"only the game variable", Value(), false, Value(0), Value(0)},
      {"neither", Value(), false, Value(), Value("fallback")},
  };
  for (const auto& c : cases) {
    g.level_vars.clear();
    g.game_vars.clear();
    if (!c.level.is_none() || c.level_null) g.level_vars.set("x", c.level);
    if (!c.game_value.is_none()) g.game_vars.set("x", c.game_value);
    // A null level variable gives way to the game variable, but a game variable of 0 is a real
    // value and does not fall through to the default.
    EXPECT_EQ(q().v(Value("x"), Value("fallback")), c.expected) << c.name;
  }
}

TEST_F(QueryFunctionsTest, ShovesStopAtTheFirstTileThatCannotTakeTheTarget) {
  // Replaces the open field of the fixture. The wall is at x 6, y 2, four tiles to the right of
  // the target.
  make_level({"........", "........", "......#.", "........"});
  auto target = add_unit("target", "enemy", Point{2, 2}, 5);
  add_unit("pusher", "player", Point{1, 2});
  const Value from_left = Value::tuple({1, 2});
  // The direction runs from the anchor to the target, here one step right, and is repeated for
  // each tile of the push: 2, 2 becomes 3, 2 and then 4, 2.
  EXPECT_EQ(q().check_shove(Value("target"), from_left, 2), Point(4, 2));
  EXPECT_EQ(q().check_shove(Value("target"), from_left, 9), Point(5, 2)) << "the wall stops the push";
  EXPECT_EQ(q().check_bypass_shove(Value("target"), from_left, 2), Point(4, 2));
  EXPECT_EQ(q().check_bypass_shove(Value("target"), from_left, 4), std::nullopt) << "the wall tile itself";
  // Only the landing tile counts for this query: 2 + 5 = 7 is free, although the push passes the
  // wall at 6.
  EXPECT_EQ(q().check_bypass_shove(Value("target"), from_left, 5), Point(7, 2)) << "tiles between are ignored";
  EXPECT_EQ(q().check_shove(Value("target"), Value::tuple({1, 1}), 1), Point(3, 3)) << "diagonal anchor";
  // An anchor on the target's own tile gives no direction to push in.
  EXPECT_EQ(q().check_shove(Value("target"), Value::tuple({2, 2}), 3), std::nullopt) << "anchor on the target";
  EXPECT_EQ(q().check_shove(Value("target"), from_left, 0), std::nullopt) << "magnitude 0";
  add_unit("blocker", "player", Point{3, 2});
  // A push that cannot take its first step gives no position at all, not the tile where the target
  // stands.
  EXPECT_EQ(q().check_shove(Value("target"), from_left, 2), std::nullopt) << "a unit on the first tile";
  EXPECT_EQ(q().check_shove(Value("nobody"), from_left, 2), std::nullopt);
}

TEST_F(QueryFunctionsTest, DeathTerrainDebuffsAndTheSeamsOfSupportsAndAchievements) {
  auto alden = add_unit("alden", "player", Point{0, 0});
  EXPECT_FALSE(q().is_dead(Value("alden")));
  // Dying is enough to count as dead, even while the unit is still on the map.
  alden->is_dying = true;
  EXPECT_TRUE(q().is_dead(alden->memo_key()));
  EXPECT_FALSE(q().is_dead(Value("nobody")));
  EXPECT_EQ(q().get_terrain(Value::tuple({1, 1})), "Plains");
  EXPECT_EQ(q().get_terrain(Value("alden")), "Plains") << "a unit gives its tile";
  EXPECT_EQ(q().get_debuff_count(Value("alden")), 0);
  for (const char* skill : {"Fatigue", "Canto", "Poison"}) alden->add_skill(create_skill(alden.get(), skill));
  // Three skills were added and one of them lacks the component, so the count is 2 and not 3.
  EXPECT_EQ(q().get_debuff_count(Value("alden")), 2) << "the skills with the negative component";
  EXPECT_EQ(q().get_debuff_count(Value("nobody")), 0);
  EXPECT_EQ(q().get_support_rank(Value("alden"), Value("bryn")), std::nullopt);
  EXPECT_FALSE(q().has_achievement(Value("first_win")));

  const std::vector<std::string_view>& names = GameQueryEngine::func_dict_names();
  for (const std::string_view name : {"get_class", "get_klass", "check_bypass_shove", "game", "logger"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  // The exact size makes this fail when a function is added to or dropped from the list, so the
  // number has to change with it.
  EXPECT_EQ(names.size(), 24u) << "21 functions, get_class, game and logger";
}

}  // namespace
}  // namespace qv::test
