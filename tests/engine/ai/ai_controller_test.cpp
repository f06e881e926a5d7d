// The controller: behaviours tried in order, the three steps of a turn,
// warps, guards, groups, fast-forward, retreats and the time slice.

#include <gtest/gtest.h>

#include <string>

#include "engine/actions/action_log.h"
#include "engine/actions/movement_actions.h"
#include "engine/core/state_machine.h"
#include "engine/objects/ai_group_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/conditions.h"
#include "../board/movement_skills.h"
#include "engine/pathfinding/path_system.h"
#include "engine/board/target_system.h"
#include "engine/combat/combat_controller.h"
#include "engine/rules/item_funcs.h"
#include "ai_fixture.h"

namespace qv::test {
namespace {

// Eight columns by six rows, so x runs from 0 to 7, y from 0 to 5, and (7, 5) is the last corner.
const std::vector<std::string> kPlains = {"........", "........", "........", "........", "........", "........"};

class AIControllerTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    make_level(kPlains);
  }
  // The names queued for the stack, in order.
  std::vector<std::string> queued_states() {
    // Pending cues are run before the state is read, so the states they queue are included. The
    // call therefore changes the game and is best made after the act under test.
    g.play_cues();
    std::vector<std::string> names;
    // The names are taken from the saved form of the state machine, whose second entry is the list
    // of queued names.
    const Value saved = g.state().save();
    for (const Value& name : saved.items()[1].items()) names.push_back(name.as_string());
    return names;
  }
  // The class names of the actions logged since `from`.
  std::vector<std::string> logged_since(std::size_t from) {
    // A test notes the size of the log before it acts and passes it as `from`, which leaves out
    // the actions logged during setup.
    std::vector<std::string> names;
    for (std::size_t i = from; i < g.action_log().actions.size(); ++i)
      names.emplace_back(g.action_log().actions[i]->class_name());
    return names;
  }
  static bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  // Uses the fixture's defaults of 20 HP and 5 tiles of movement; the distances in the tests below
  // count on those 5 tiles.
  std::shared_ptr<UnitObject> enemy(const std::string& nid, Point pos, const std::string& ai) {
    auto u = unit(nid, "enemy", pos);
    u->ai = ai;
    return u;
  }
};

TEST_F(AIControllerTest, NothingToDoEndsTheTurnWithoutAMoveOrAWait) {
  // All three behaviours are "None", so the controller has to run through the list and finish
  // without a choice.
  preset("Idle", {behaviour("None", "None"), behaviour("None", "None"), behaviour("None", "None")});
  auto idle = enemy("E", {3, 3}, "Idle");
  unit("P", "player", {0, 0});
  const std::size_t logged = g.action_log().actions.size();
  play(idle);
  EXPECT_TRUE(controller().is_done());
  EXPECT_FALSE(controller().did_something) << "the phase makes no wait of it";
  EXPECT_EQ(idle->position, (Point{3, 3}));
  EXPECT_TRUE(logged_since(logged).empty());

  preset("Home", {behaviour("Move_to", "Position", -4, Value::list({Value(3), Value(3)}))});
  idle->ai = "Home";
  // Only decides, so that the goal can be read before act() is called separately.
  decide(idle);
  EXPECT_EQ(controller().goal_position, (Point{3, 3}));
  EXPECT_FALSE(controller().did_something) << "a goal on its own tile is no move and no wait";
  EXPECT_FALSE(controller().act().change);
}

TEST_F(AIControllerTest, ARetreatWithNothingInViewFallsThroughInTheSameSlice) {
  // P stands 3 + 3 = 6 tiles away, outside the retreat's view of 3, so the first behaviour finds
  // nothing and the second one supplies the goal.
  preset("Shy", {behaviour("Move_away_from", "Enemy", 3),
                 behaviour("Move_to", "Position", -4, Value::list({Value(7), Value(3)}))});
  auto shy = enemy("E", {3, 3}, "Shy");
  unit("P", "player", {0, 0});
  controller().load_unit(shy);
  ASSERT_TRUE(controller().think()) << "no limit: one call decides";
  EXPECT_EQ(controller().get_behaviour()->action, "Move_to");
  EXPECT_EQ(controller().goal_position, (Point{7, 3}));

  unit("Q", "player", {3, 1});  // two tiles above, within 3: the retreat runs
  // Loading the same unit again starts the decision afresh, so the retreat is tried first once
  // more.
  controller().load_unit(shy);
  ASSERT_TRUE(controller().think());
  EXPECT_EQ(controller().get_behaviour()->action, "Move_away_from");
  ASSERT_TRUE(controller().goal_position);
  EXPECT_GT(controller().goal_position->y, 3) << "away from the unit above";
}

TEST_F(AIControllerTest, AWarpOnlyGoalWarpsWithoutAMovementScreenOrGroupStart) {
  // One tile of movement; only the warp reaches the tile beside P.
  auto jumper = unit("E", "enemy", {0, 0}, 20, 1);
  // Built with unit() instead of enemy(), because only unit() takes the movement, here 1.
  jumper->ai = "Pursue";
  weapon(*jumper, "Iron Axe");
  // The warp leads to (7, 5), next to P at (7, 4) and twelve tiles from the start, so with one
  // tile of movement no walk could explain the arrival.
  give_skill<WarpTiles>(*jumper, Value::list({Value::list({Value(7), Value(5)})}));
  unit("P", "player", {7, 4}, 8);
  strikes("E", 8);
  const std::size_t logged = g.action_log().actions.size();
  controller().load_unit(jumper);
  // One call is enough to decide and to carry out the first step, as the clock stands still and
  // the time slice does not run out.
  const AIDriver::ActResult result = controller().act();
  EXPECT_TRUE(result.change);
  EXPECT_EQ(jumper->position, (Point{7, 5}));
  const std::vector<std::string> names = logged_since(logged);
  EXPECT_TRUE(has(names, "Warp"));
  // The group start mark belongs to a walk: the next test expects both it and the movement screen.
  EXPECT_FALSE(has(names, "MarkActionGroupStart"));
  EXPECT_FALSE(has(queued_states(), "movement"));
}

TEST_F(AIControllerTest, AWalkPushesTheMovementScreenAndFastForwardSpeedsIt) {
  preset("Home", {behaviour("Move_to", "Position", -4, Value::list({Value(5), Value(3)}))});
  auto walker = enemy("E", {3, 3}, "Home");
  const std::size_t logged = g.action_log().actions.size();
  // Skipping is switched on before the unit is loaded, to show that load_unit does not clear the
  // flag.
  controller().skip();
  controller().load_unit(walker);
  EXPECT_TRUE(controller().do_skip) << "loading a unit keeps fast-forward";
  EXPECT_TRUE(controller().act().change);
  EXPECT_TRUE(has(queued_states(), "movement"));
  const std::vector<std::string> names = logged_since(logged);
  ASSERT_TRUE(has(names, "MarkActionGroupStart"));
  // This check stops the test if the last action is not a Move, which the unchecked cast on the
  // next line depends on.
  ASSERT_EQ(g.action_log().actions.back()->class_name(), "Move");
  const auto move = std::static_pointer_cast<Move>(g.action_log().actions.back());
  EXPECT_EQ(move->speed, 10);
  controller().end_skip();
  EXPECT_FALSE(controller().do_skip);
}

TEST_F(AIControllerTest, AFastForwardedStrikeIsHandedOverWithTheSkipFlag) {
  // The two units are already adjacent, so the strike needs no walk first.
  auto striker = enemy("E", {3, 3}, "Pursue");
  weapon(*striker, "Iron Axe");
  unit("P", "player", {3, 4}, 8);
  strikes("E", 8);
  controller().skip();
  play(striker);
  // Stops the test when no combat was recorded, since the next lines index the list.
  ASSERT_EQ(combats.size(), 1u);
  EXPECT_TRUE(combats[0].skip);
  EXPECT_EQ(combats[0].target, (Point{3, 4}));
}

TEST_F(AIControllerTest, AGuardWeighsOnlyItsTileUntilItsGroupIsActive) {
  auto group = std::make_shared<AIGroupObject>();
  group->nid = "g1";
  // The level holds the group and the unit refers to it by nid. A threshold of 1 does not wake it
  // here: the guard finds no target from its own tile.
  group->trigger_threshold = 1;
  g.level()->ai_groups.push_back(group);
  auto guard = enemy("G", {3, 3}, "Guard");
  guard->ai_group = "g1";
  weapon(*guard, "Iron Axe");
  unit("P", "player", {3, 5}, 8);
  strikes("G", 8);
  decide(guard);
  EXPECT_FALSE(controller().goal_target) << "two tiles away, and a guard does not step";
  EXPECT_EQ(guard->position, (Point{3, 3}));

  // Activated by hand, without a ping. The guard may now weigh other tiles and picks (3, 4), one
  // tile from P and so within its range of 1.
  group->active = true;
  decide(guard);
  EXPECT_EQ(controller().goal_target, (Point{3, 5}));
  EXPECT_EQ(controller().goal_position, (Point{3, 4}));
}

TEST_F(AIControllerTest, AGroupWaitsForItsThresholdThenWakesItsMembers) {
  auto group = std::make_shared<AIGroupObject>();
  group->nid = "g1";
  // Two members must be ready. R1 and R2 are 3 and 4 tiles from P, within five tiles of movement
  // plus a range of 1; R3 is 9 tiles away and is not played here.
  group->trigger_threshold = 2;
  g.level()->ai_groups.push_back(group);
  std::vector<std::shared_ptr<UnitObject>> raiders;
  for (const auto& [nid, pos] : std::vector<std::pair<std::string, Point>>{{"R1", {2, 2}}, {"R2", {5, 2}}, {"R3", {7, 5}}}) {
    auto raider = enemy(nid, pos, "Pursue");
    raider->ai_group = "g1";
    weapon(*raider, "Iron Axe");
    strikes(nid, 8);
    raiders.push_back(raider);
  }
  unit("P", "player", {3, 0}, 8);

  LogCapture log;
  // R1 is the first of the two needed, so the group holds back and its turn ends without a move.
  play(raiders[0]);
  EXPECT_TRUE(log.contains("AI group g1 is not ready to trigger"));
  EXPECT_FALSE(controller().did_something);
  EXPECT_EQ(raiders[0]->position, (Point{2, 2})) << "it stays";
  // Set by hand, so that the reset by R2's decision can be seen below.
  raiders[0]->has_run_ai = true;

  const std::size_t logged = g.action_log().actions.size();
  // Deciding alone wakes the group: R2 makes the second ready member, and the ping is logged
  // before R2 has acted.
  decide(raiders[1]);
  EXPECT_TRUE(log.contains("AI group g1 activate!"));
  EXPECT_TRUE(controller().did_something);
  EXPECT_TRUE(group->active);
  EXPECT_TRUE(has(logged_since(logged), "AIGroupPing"));
  EXPECT_FALSE(raiders[0]->has_run_ai) << "the member that stayed runs again";

  // With the group active, the same unit on the same board now leaves its tile.
  play(raiders[0]);
  EXPECT_TRUE(controller().did_something);
  EXPECT_NE(raiders[0]->position, (Point{2, 2}));
}

TEST_F(AIControllerTest, ASliceBegunLateRunsOneStepWithTheUnitOnItsTile) {
  auto striker = enemy("E", {3, 3}, "Pursue");
  weapon(*striker, "Iron Axe");
  unit("P", "player", {0, 0}, 8);
  strikes("E", 8);
  LogCapture log;
  controller().load_unit(striker);
  // The clock moves but update_time is not called, so the frame still counts from its old start
  // and the slice is used up before it begins. Each think() then takes a single step, which keeps
  // a slow frame from stalling the decision.
  clock->advance(8);  // the frame began 8 ms ago
  EXPECT_FALSE(controller().think());
  EXPECT_EQ(controller().state(), AIController::ThinkState::Primary) << "one step: the behaviour was chosen";
  EXPECT_FALSE(controller().think());
  EXPECT_EQ(choices(log).size(), 1u) << "one step: the first candidate weighed";
  // A candidate is weighed with the unit set on its tile, so a slice that stops midway must put
  // the unit back before returning.
  EXPECT_EQ(striker->position, (Point{3, 3})) << "back on its tile after the slice";
  // The frame now starts at the present time, so the next call has a full slice and finishes. P is
  // 6 tiles away: five of movement and one of range.
  engine::update_time();  // a new frame with time to spare
  EXPECT_TRUE(controller().think());
  EXPECT_EQ(controller().goal_target, (Point{0, 0}));
}

// A weapon that takes an item of the defender's, any but one named
// "Bound".
struct Snatch : ItemComponent {
  static ComponentSpec spec() { return {"Snatch", "snatch", {}, {}, {}, ""}; }
  bool targets_items(UnitObject*, ItemObject*) const { return true; }
  // Only the defender's item counts. It is read without a null check, so a caller has to pass one.
  bool item_restrict(UnitObject*, ItemObject*, UnitObject*, ItemObject* def_item) const {
    return def_item->name != "Bound";
  }
};

TEST_F(AIControllerTest, AStrikeThatTakesItemsMarksTheDearestLegalOne) {
  struct Case {
    std::vector<std::pair<std::string, int>> held;  // name, price
    std::optional<std::string> marked;
  };
  const std::vector<Case> cases{
      {{{"Cheap", 100}, {"Bound", 900}, {"Dear", 500}, {"Mid", 300}}, "Dear"},
      {{{"Bound", 900}}, std::nullopt},  // no legal item: none marked
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(k);
    // A new board for each case, with nids numbered by case: E0 and P0, then E1 and P1.
    make_level(kPlains);
    const std::string e = "E" + std::to_string(k);
    auto striker = enemy(e, {3, 3}, "Pursue");
    auto hook = weapon(*striker, "Hook");
    hook->components.append(make_component<Snatch>());
    // The component was appended after the weapon was built, so the weapon's components have to be
    // pointed at it again.
    hook->point_components_at(hook.get());
    auto holder = unit("P" + std::to_string(k), "player", {3, 4}, 8);
    for (const auto& [name, price] : c.held) carry(*holder, {{"value", Value(price)}}, name, name);
    strikes(e, 8);
    play(striker);
    ASSERT_EQ(combats.size(), 1u);
    // The mark is stored in the weapon's data under "target_item" and holds the uid of the chosen
    // item, not its name. A null result means that no mark was made.
    const Value* mark = hook->data.find(Value("target_item"));
    if (!c.marked) {
      EXPECT_EQ(mark, nullptr);
    } else {
      ASSERT_NE(mark, nullptr);
      const auto held = std::find_if(holder->items.begin(), holder->items.end(),
                                     [&](const auto& item) { return item->name == *c.marked; });
      ASSERT_NE(held, holder->items.end());
      EXPECT_EQ(mark->as_int(), static_cast<std::int64_t>((*held)->uid));
    }
    // The record of combats lasts through the whole test; without this the next case would count
    // two.
    combats.clear();
  }
}

// Every text is false but "True"; "broken" raises.
class TextConditions final : public ConditionEvaluator {
 public:
  Value evaluate(std::string_view text, const ConditionArgs&) override {
    // Raised before the comparison, so "broken" yields no value at all, unlike a text that is
    // merely false.
    if (text == "broken") throw ScriptError("broken", "SyntaxError");
    return Value(text == "True");
  }
};

TEST_F(AIControllerTest, ABrokenConditionCountsAsFalseAndIsReportedOnce) {
  conditions::install_evaluator(std::make_unique<TextConditions>());
  // The broken and the closed behaviour both aim at (0, 3). If either were wrongly taken, the goal
  // would differ from the (5, 3) of the open one.
  AIBehaviour broken = behaviour("Move_to", "Position", -4, Value::list({Value(0), Value(3)}));
  broken.condition = "broken";
  AIBehaviour closed = broken;
  closed.condition = "False";
  AIBehaviour open = behaviour("Move_to", "Position", -4, Value::list({Value(5), Value(3)}));
  open.condition = "True";
  preset("Picky", {broken, closed, open});
  auto picky = enemy("E", {3, 3}, "Picky");
  LogCapture log;
  decide(picky);
  // The second decision meets the same broken text again and raises again, but the warning count
  // must stay at 1.
  decide(picky);
  EXPECT_EQ(controller().goal_position, (Point{5, 3})) << "the first behaviour whose condition holds";
  EXPECT_EQ(log.count(LogLevel::Warning), 1u) << "one warning for the text, however often it fails";
}

}  // namespace
}  // namespace qv::test
