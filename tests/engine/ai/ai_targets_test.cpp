// The tiles a behaviour aims at: each target kind, the unit filter with and
// without inversion, fog and broken region conditions.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ai/ai_targets.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/conditions.h"
#include "ai_fixture.h"

namespace qv::test {
namespace {

using Tiles = std::vector<Point>;

// Every text is false but "True"; "broken" raises.
class TargetTextConditions final : public ConditionEvaluator {
 public:
  Value evaluate(std::string_view text, const ConditionArgs&) override {
    if (text == "broken") throw ScriptError("broken", "SyntaxError");
    return Value(text == "True");
  }
};

class AITargetsTest : public AITest {
 protected:
  // An 8 x 6 board: the acting enemy E at (0, 0) with an ally A at (1, 0);
  // players P (tagged "Boss") at (4, 0), Q at (5, 0) and, sharing (6, 0),
  // R (tagged "Boss") and S; a fog region covers column 7, where T hides;
  // a "Tile" unit W also hides there. Two overlapping event regions "Visit",
  // and two more whose conditions are false or broken; a forest at (3, 5).
  void SetUp() override {
    AITest::SetUp();
    conditions::install_evaluator(std::make_unique<TargetTextConditions>());
    Region fog = region("fog", RegionType::FOG, {7, 0}, {1, 6});
    Region v1 = region("v1", RegionType::EVENT, {2, 3}, {2, 2}, "Visit");
    Region v2 = region("v2", RegionType::EVENT, {3, 3}, {2, 1}, "Visit");
    Region bad = region("bad", RegionType::EVENT, {0, 5}, {1, 1}, "Visit");
    bad.condition = "broken";
    Region off = region("off", RegionType::EVENT, {6, 5}, {1, 1}, "Visit");
    off.condition = "False";
    make_level({"........", "........", "........", "........", "........", "...F...."}, {fog, v1, v2, bad, off});
    e = unit("E", "enemy", {0, 0});
    unit("A", "enemy", {1, 0});
    unit("P", "player", {4, 0})->_tags = {"Boss"};
    unit("Q", "player", {5, 0});
    unit("R", "player", {6, 0})->_tags = {"Boss"};
    unit("S", "player", {6, 0});
    unit("T", "player", {7, 3});
    auto wall = unit("W", "player", {7, 5});
    wall->_tags = {"Tile"};
  }

  std::shared_ptr<UnitObject> e;
};

TEST_F(AITargetsTest, EachKindGivesItsTiles) {
  const Value boss = Value::list({Value("Tag"), Value("Boss")});
  struct Case {
    const char* name;
    AIBehaviour behaviour;
    bool inverted = false;
    bool fog = false;
    Tiles expected;
  };
  const std::vector<Case> cases = {
      {"enemies in registry order", behaviour("Attack", "Enemy"), false, false,
       {{4, 0}, {5, 0}, {6, 0}, {6, 0}, {7, 3}, {7, 5}}},
      {"tag filter", behaviour("Attack", "Enemy", -4, boss), false, false, {{4, 0}, {6, 0}, {6, 0}}},
      {"inverted: a mixed tile passes both ways", behaviour("Attack", "Enemy", -4, boss), true, false,
       {{5, 0}, {6, 0}, {6, 0}, {7, 3}, {7, 5}}},
      {"allies hold the own tile", behaviour("Support", "Ally"), false, false, {{0, 0}, {1, 0}}},
      {"fog hides the enemy, not the Tile unit", behaviour("Attack", "Enemy"), false, true,
       {{4, 0}, {5, 0}, {6, 0}, {6, 0}, {7, 5}}},
      {"a position is never hidden", behaviour("Move_to", "Position", -4, Value::list({Value(7), Value(3)})), false,
       true, {{7, 3}}},
      {"a position that is no pair", behaviour("Move_to", "Position", -4, Value("Nowhere")), false, false, {}},
      {"overlapping regions list each tile once, a false or broken condition none", behaviour("Interact", "Event", -4,
       Value("Visit")), false, false, {{2, 3}, {2, 4}, {3, 3}, {3, 4}, {4, 3}}},
      {"terrain", behaviour("Move_to", "Terrain", -4, Value("Forest")), false, false, {{3, 5}}},
      {"none", behaviour("Move_to", "None"), false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AIBehaviour b = c.behaviour;
    b.invert_targeting = c.inverted;
    db().constants.get("ai_fog_of_war")->set_value(c.fog);
    EXPECT_EQ(get_targets(g, *e, b), c.expected);
  }
}

TEST_F(AITargetsTest, StartingPositionAndBrokenRegionConditions) {
  LogCapture log;
  EXPECT_EQ(get_targets(g, *e, behaviour("Move_to", "Position", -4, Value("Starting"))), Tiles{})
      << "no starting tile, no target";
  e->starting_position = Point{2, 2};
  EXPECT_EQ(get_targets(g, *e, behaviour("Move_to", "Position", -4, Value("Starting"))), (Tiles{{2, 2}}));
  get_targets(g, *e, behaviour("Interact", "Event", -4, Value("Visit")));
  EXPECT_TRUE(log.contains("Region Condition: Could not parse broken"));
}

TEST_F(AITargetsTest, ATileWithoutUnitsNeverPasses) {
  AIBehaviour b = behaviour("Attack", "Unit", -4, Value::list({Value("Team"), Value("player")}));
  for (const bool inverted : {false, true}) {
    b.invert_targeting = inverted;
    const Tiles expected = inverted ? Tiles{} : Tiles{{5, 0}};
    EXPECT_EQ(handle_unit_spec(g, Tiles{{3, 3}, {5, 0}}, b), expected);
  }
  b.target_spec = Value();
  EXPECT_EQ(handle_unit_spec(g, {{3, 3}}, b), (Tiles{{3, 3}})) << "no filter, no narrowing";
}

}  // namespace
}  // namespace qv::test
