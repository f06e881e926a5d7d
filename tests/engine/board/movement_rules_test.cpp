// Movement costs, traversal thresholds, stepping onto occupied tiles and
// regions that interrupt a walk.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/board/movement_rules.h"
#include "engine/rules/conditions.h"
#include "harness/log_capture.h"
#include "movement_skills.h"

namespace qv::test {
namespace {

using namespace movement_funcs;

// "True" and "False" evaluate as such; anything else raises.
class TwoWordEvaluator final : public ConditionEvaluator {
 public:
  Value evaluate(std::string_view text, const ConditionArgs& args) override {
    // Raises when no local arguments arrive, so a caller that forgets to pass the region makes
    // even the text "True" fail.
    if (args.local_args.as_dict().entries.empty()) throw ScriptError("no region given", "");
    if (text == "True") return true;
    if (text == "False") return false;
    throw ScriptError("NameError: name 'boom' is not defined", "");
  }
};

// Records each terrain effect as "<unit> at (x, y), final|passing".
struct MireEffect : SkillComponent {
  static ComponentSpec spec() { return {"MireEffect", "mire_effect", {}, {}, {}, ""}; }
  // Shared by all instances, since the test never holds the component that the hook runs on. It
  // lasts as long as the process, so a test clears it before use.
  static inline std::vector<std::string> calls;
  void terrain_move_effect(UnitObject& unit, Point pos, bool is_final_pos) const {
    calls.push_back(unit.nid + " at (" + std::to_string(pos.x) + ", " + std::to_string(pos.y) + "), " +
                    (is_final_pos ? "final" : "passing"));
  }
};
struct IgnoresTerrain : SkillComponent {
  static ComponentSpec spec() { return {"IgnoresTerrain", "ignores_terrain", {}, {}, {}, ""}; }
  // Says yes for any status skill, whichever one the terrain carries.
  bool ignore_terrain_traversal(UnitObject&, const SkillPrefab*) const { return true; }
};

class MovementRulesTest : public BoardTest {
 protected:
  // Columns: Plains, Forest (Infantry 2), Mountain (4), River (5), Wall.
  void SetUp() override {
    // The base set-up comes first because it loads the database and builds the game that
    // make_level needs. The second row is all Plains and gives the units a place to stand beside
    // the costly tiles.
    BoardTest::SetUp();
    make_level({".FMV#", "....."});
  }
};

TEST_F(MovementRulesTest, TraversalComparesCostsWithTheMovementStat) {
  // A movement of 3 splits the row: costs 1 and 2 fit, 4 and 5 are too much for the plain check
  // but pass the weak one, and 99 passes neither.
  auto walker = add_unit("walker", "player", Point{0, 1}, 3);
  struct Case {
    Point pos;
    int cost;
    bool traversable;
    bool weakly;
  };
  for (const Case c : {Case{{0, 0}, 1, true, true}, Case{{1, 0}, 2, true, true}, Case{{2, 0}, 4, false, true},
                       Case{{3, 0}, 5, false, true}, Case{{4, 0}, 99, false, false}}) {
    EXPECT_EQ(get_mcost(walker.get(), c.pos), c.cost) << c.pos.x;
    EXPECT_EQ(check_traversable(*walker, c.pos), c.traversable) << c.pos.x;
    EXPECT_EQ(check_weakly_traversable(*walker, c.pos), c.weakly) << c.pos.x;
    // This check takes no unit, so the movement stat plays no part: it accepts the costs up to 5
    // and refuses the wall.
    EXPECT_EQ(check_simple_traversable(c.pos), c.cost <= 5) << c.pos.x;
  }
  // The bounds now begin at column 1, which shuts out the Plains tile at (0, 0) that all three
  // checks accepted above.
  board().set_bounds(1, 0, 4, 1);
  EXPECT_FALSE(check_traversable(*walker, {0, 0})) << "outside the bounds, whatever the cost";
  EXPECT_FALSE(check_weakly_traversable(*walker, {0, 0}));
  EXPECT_FALSE(check_simple_traversable({0, 0}));
}

TEST_F(MovementRulesTest, TheMovementGroupComesFromTheClassUnlessNoUnitIsGiven) {
  auto knight = add_unit("knight", "player", Point{0, 1}, 4, "Knight");
  EXPECT_EQ(get_movement_group(*knight), "Armored");
  // The same Mountain is a wall for Armored and costs 4 for Infantry, so the group must really
  // come from the knight's class.
  EXPECT_EQ(get_mcost(knight.get(), {2, 0}), 99);
  EXPECT_EQ(get_mcost(nullptr, {2, 0}), 4) << "no unit: the first class's group, the demo's Infantry";
  // The lord has no position: the cost depends on the group and the tile asked about, not on where
  // the unit stands.
  EXPECT_EQ(get_mcost(nullptr, {2, 0}), get_mcost(add_unit("lord", "player", std::nullopt).get(), {2, 0}));
}

TEST_F(MovementRulesTest, StepsOntoAlliesAreAllowedOntoEnemiesOnlyForEvents) {
  auto walker = add_unit("walker", "player", std::nullopt);
  walker->position = Point{0, 1};  // lifted off the board while it walks
  add_unit("friend", "other", Point{1, 1});
  add_unit("foe", "enemy", Point{2, 1});
  EXPECT_TRUE(check_position(*walker, {3, 1}));
  EXPECT_TRUE(check_position(*walker, {1, 1}));
  EXPECT_FALSE(check_position(*walker, {2, 1}));
  // Not ending on the tile is no help by itself; an enemy lets the walker by only with the skill
  // given below or for an event.
  EXPECT_FALSE(check_position(*walker, {2, 1}, {.is_final_pos = false}));
  EXPECT_TRUE(check_position(*walker, {2, 1}, {.event = true}));

  give_skill<PassThroughFlag>(*walker);
  EXPECT_TRUE(check_position(*walker, {2, 1}, {.is_final_pos = false})) << "passing through an enemy";
  EXPECT_FALSE(check_position(*walker, {2, 1})) << "but not ending there";
  // Without the skill the walker was allowed onto this same ally, so having the skill makes a
  // final step onto an occupied tile stricter.
  EXPECT_FALSE(check_position(*walker, {1, 1})) << "nor on an ally";
  EXPECT_TRUE(check_position(*walker, {3, 1}));
}

TEST_F(MovementRulesTest, AnInterruptingRegionStopsAWalkerAloneOnItsTile) {
  // Replaces the evaluator before the first region check, so that the texts below have fixed
  // results and "boom" fails in a known way.
  conditions::install_evaluator(std::make_unique<TwoWordEvaluator>());
  auto make_region = [&](const std::string& nid, const std::string& condition, bool interrupt) {
    auto made = std::make_shared<RegionObject>(nid);
    made->position = Point{0, 1};
    made->condition = condition;
    made->interrupt_move = interrupt;
    g.level()->regions.push_back(made);
  };
  // Each of the first three regions lacks one thing: calm does not interrupt, the condition of
  // broken raises, and that of closed is false. None may hold the walker, and the failure of one
  // must not end the check of the others.
  make_region("calm", "True", false);
  make_region("broken", "boom", true);
  make_region("closed", "False", true);
  auto walker = add_unit("walker", "player", std::nullopt);
  // Sets the position without arriving on the board, so the tile counts as empty of other units
  // until one is added at the end.
  walker->position = Point{0, 1};

  LogCapture log;
  EXPECT_TRUE(check_region_interrupt(*walker).empty());
  EXPECT_TRUE(log.contains("Region broken")) << "a failing condition names its region";
  EXPECT_TRUE(log.contains("boom"));
  EXPECT_TRUE(log.contains("NameError"));
  EXPECT_TRUE(check_position(*walker, {1, 1}));

  // The trap is added after the first checks and takes effect at once, so the level's regions are
  // looked at anew for each check.
  make_region("trap", "True", true);
  ASSERT_EQ(check_region_interrupt(*walker).size(), 1u);
  EXPECT_EQ(check_region_interrupt(*walker).front()->nid, "trap");
  EXPECT_FALSE(check_position(*walker, {1, 1})) << "the trap holds it";
  EXPECT_FALSE(check_position(*walker, {1, 1}, {.event = true})) << "even for an event";
  add_unit("passed", "player", Point{0, 1});
  EXPECT_TRUE(check_position(*walker, {1, 1})) << "an ally stands on the tile: the walker is only passing";
}

TEST_F(MovementRulesTest, EnteringATerrainRunsItsStatusEffectsUnlessIgnored) {
  static const auto effect_class = std::make_shared<NativeComponentClass<MireEffect>>();
  auto mire = std::make_shared<SkillPrefab>("Mire", "Mire", "");
  mire->add_component(std::static_pointer_cast<SkillComponent>(effect_class->make(Value())));
  db().skills.append(mire);
  // A terrain's status is the nid of a skill. The Mountain gets one that no skill has, and
  // entering it must do nothing instead of failing.
  db().terrain.get("Forest")->status = "Mire";
  db().terrain.get("Mountain")->status = "Nothing Such";
  MireEffect::calls.clear();
  auto walker = add_unit("walker", "player", Point{0, 1});

  handle_terrain_traversal(*walker, {1, 0}, false);
  handle_terrain_traversal(*walker, {1, 0}, true);
  handle_terrain_traversal(*walker, {0, 0}, true);  // plains: no status
  handle_terrain_traversal(*walker, {2, 0}, true);  // a status that is no skill
  // Four entries were made but only the two into the Forest leave a record, and the final flag
  // reaches the hook unchanged.
  EXPECT_EQ(MireEffect::calls, (std::vector<std::string>{"walker at (1, 0), passing", "walker at (1, 0), final"}));

  give_skill<IgnoresTerrain>(*walker);
  handle_terrain_traversal(*walker, {1, 0}, true);
  EXPECT_EQ(MireEffect::calls.size(), 2u) << "a unit that ignores the terrain's effect";
}

}  // namespace
}  // namespace qv::test
