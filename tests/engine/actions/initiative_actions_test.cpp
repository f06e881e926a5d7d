// The initiative actions apply and undo exactly, and travel in the log.

#include <gtest/gtest.h>

#include <memory>

#include "engine/actions/action_codec.h"
#include "engine/actions/action_registry.h"
#include "engine/actions/engine_actions.h"
#include "engine/actions/initiative_actions.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/turn_order_fixture.h"

namespace qv::test {
namespace {

// Runs each initiative action against a tracker holding four units and checks that undoing it
// restores the whole turn order. SetUp adds the units, creates the tracker and then starts it,
// giving the line a, b, c, d with values 9, 7, 7, 3. Tests set current_idx, take a snapshot of
// units, values and index, and compare it with the state after reverse.
class InitiativeActionsTest : public TurnOrderTest {
 protected:
  void SetUp() override {
    TurnOrderTest::SetUp();
    for (auto [nid, value] : {std::pair{"a", 9}, {"b", 7}, {"c", 7}, {"d", 3}}) add_unit(nid, "player", Point{0, 0}, value);
    game().initiative = std::make_unique<InitiativeTracker>();
    order().start(game().get_all_units());
  }
  static InitiativeTracker& order() { return *game().initiative; }
  struct Snapshot {
    std::vector<NID> units;
    std::vector<Value> values;
    int current;
    bool operator==(const Snapshot&) const = default;
  };
  static Snapshot snapshot() { return {order().unit_line, order().initiative_line, order().current_idx}; }
};

TEST_F(InitiativeActionsTest, RemovingALaterUnitAdvancesTheTurnAndUndoingPutsEverythingBack) {
  order().current_idx = 0;
  const Snapshot before = snapshot();
  // c stands at index 2, behind the current unit a at 0, yet the turn moves on to 1. The later
  // execute starts from the restored 0 and so ends at 1 again.
  RemoveInitiative remove(game(), game().get_unit("c"));
  remove.apply(game());
  EXPECT_EQ(order().unit_line, (std::vector<NID>{"a", "b", "d"}));
  EXPECT_EQ(order().current_idx, 1);
  remove.reverse(game());
  EXPECT_EQ(snapshot(), before);
  remove.execute(game());
  EXPECT_EQ(order().current_idx, 1);
}

TEST_F(InitiativeActionsTest, RemovingTheCurrentUnitPassesTheTurnToItsFollower) {
  order().current_idx = 1;
  const Snapshot before = snapshot();
  RemoveInitiative remove(game(), game().get_unit("b"));
  remove.apply(game());
  // With b gone, c slides into index 1, so the turn passes on without the index moving.
  EXPECT_EQ(order().get_current_unit()->nid, "c");
  remove.reverse(game());
  EXPECT_EQ(snapshot(), before);
}

TEST_F(InitiativeActionsTest, MovingAUnitKeepsItsOwnValueBothWays) {
  order().current_idx = 0;
  const Snapshot before = snapshot();
  // d goes from index 3 to 3 - 2 = 1. It keeps its value 3 between 9 and 7, so the line need not
  // stay sorted by value.
  MoveInInitiative move(game(), game().get_unit("d"), -2);
  move.apply(game());
  EXPECT_EQ(order().unit_line, (std::vector<NID>{"a", "d", "b", "c"}));
  EXPECT_EQ(order().get_initiative(*game().get_unit("d")), Value(3));
  move.reverse(game());
  EXPECT_EQ(snapshot(), before);
  // Past the end the place used is the one before the last unit.
  MoveInInitiative far(game(), game().get_unit("a"), 10);
  far.apply(game());
  EXPECT_EQ(far.new_idx, 2);
  EXPECT_EQ(order().get_initiative(*game().get_unit("a")), Value(9));
  far.reverse(game());
  EXPECT_EQ(snapshot(), before);
}

TEST_F(InitiativeActionsTest, TurnAndInsertionUndoAndTheActionsReadBackFromTheirSavedForm) {
  const action_codec::LookupScope scope(game());
  // Index 3 is the last of four, so the next turn wraps round to 0.
  order().current_idx = 3;
  const Snapshot before = snapshot();
  IncInitiativeTurn turn(game());
  turn.apply(game());
  EXPECT_EQ(order().current_idx, 0);
  turn.reverse(game());
  EXPECT_EQ(snapshot(), before);

  // Added after the tracker started, so the unit joins the line only through the insertion. Its
  // value 8 falls between 9 and 7, which is index 1.
  const auto late = add_unit("late", "enemy", Point{3, 3}, 8);
  InsertInitiative insert(late);
  insert.apply(game());
  EXPECT_EQ(order().get_index(*late), 1);
  insert.reverse(game());
  EXPECT_EQ(snapshot(), before);

  // Registration has to come before restore_action, which rebuilds the action from its saved form.
  register_engine_actions(game().action_registry());
  RemoveInitiative remove(game(), game().get_unit("b"));
  const auto restored = action_codec::restore_action(remove.save());
  ASSERT_TRUE(restored);
  EXPECT_TRUE(restored->same_as(remove));
}

TEST_F(InitiativeActionsTest, WithoutATrackerTheActionsChangeNothing) {
  // The tracker is dropped before the actions are built, so their constructors must cope with its
  // absence too. order() would dereference null here and is not used.
  game().initiative.reset();
  IncInitiativeTurn turn(game());
  RemoveInitiative remove(game(), game().get_unit("a"));
  turn.apply(game());
  remove.apply(game());
  remove.reverse(game());
  EXPECT_EQ(game().initiative, nullptr);
}

}  // namespace
}  // namespace qv::test
