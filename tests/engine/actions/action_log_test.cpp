/*
 * Drives an ActionLog through small hand-built action lists and checks how it groups them, steps
 * through them, cuts them and restores them. The fixtures build on one another: the base one swaps
 * in a cursor that records calls, and its descendants apply a fixed sequence to the log. Positions
 * in the expectations are zero-based indexes into log().actions, and action_index is the pointer
 * to the last action in effect, so -1 goes with an empty log. Order matters within a test, since
 * each step starts from the pointer the previous one left.
 */
#include "engine/actions/action_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/action_doubles.h"
#include "engine/game/controllers/map_cursor.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

using Lines = std::vector<std::string>;

// Remembers what the turnwheel did with the cursor.
class RecordingCursor final : public MapCursor {
 public:
  // The coordinates go into the text, so one comparison of strings checks both the order of calls
  // and the tile.
  void set_pos(Point pos) override { calls.push_back(fmt::format("set_pos ({}, {})", pos.x, pos.y)); }
  void autocursor() override { calls.push_back("autocursor"); }
  void hide() override { calls.push_back("hide"); }
  void set_turnwheel_sprite() override { calls.push_back("turnwheel"); }
  std::vector<std::string> calls;
};

class ActionLogTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    auto recording = std::make_unique<RecordingCursor>();
    // The raw pointer has to be taken before the move below, which leaves recording empty.
    cursor = recording.get();
    game().cursor = keep(std::move(recording));
  }
  // Not an owner: ownership went to keep() in SetUp.
  RecordingCursor* cursor = nullptr;
};

// [MarkPhase("player"), MarkActionGroupStart(U, "free"), move (1, 1) -> (3, 1),
//  Message("U attacked V"), MarkActionGroupEnd("free"), set "x" = 1]
class OneTurnLogTest : public ActionLogTest {
 protected:
  void SetUp() override {
    ActionLogTest::SetUp();
    // The unit must exist before the actions that refer to it. The six actions then take indexes 0
    // to 5, the numbers the tests below rely on.
    unit = add_unit("U", Point{1, 1});
    apply<MarkPhase>("player");
    apply<MarkActionGroupStart>(unit, "free");
    apply<TestMove>(unit, Point{3, 1});
    apply<Message>("U attacked V");
    apply<MarkActionGroupEnd>("free");
    apply<SetVar>("x", Value(1));
  }
  std::shared_ptr<UnitObject> unit;
};

TEST_F(OneTurnLogTest, GroupsAreAPhaseATurnAndTheTrailingActions) {
  const auto groups = ActionLog::get_action_groups(log().actions, log().first_free_action);
  Lines texts;
  for (const auto& group : groups) texts.push_back(ActionLog::group_text(group));
  // The numbers are the first and last index of each group: the turn runs from its start marker at
  // 1 to its end marker at 4, and the variable at 5 belongs to no turn.
  EXPECT_EQ(texts, (Lines{"Phase: player (0)", "Move: U (1 4)", "Extra: 5 (5)"}));

  // Above a floor past every marker there is no group at all.
  EXPECT_TRUE(ActionLog::get_action_groups(log().actions, 5).empty());
  // An unclosed turn ends at its own start; the move after it trails.
  const auto open = ActionLog::get_action_groups(
      std::vector<std::shared_ptr<Action>>(log().actions.begin(), log().actions.begin() + 3), -1);
  texts.clear();
  for (const auto& group : open) texts.push_back(ActionLog::group_text(group));
  EXPECT_EQ(texts, (Lines{"Phase: player (0)", "Move: U (1 1)", "Extra: 2 (2)"}));
}

TEST_F(OneTurnLogTest, StepsBackAndForthByTurnsAndPhases) {
  EXPECT_EQ(log().set_up(), Lines{"U attacked V"});

  // This step undoes only the trailing variable, so the text is still that of the turn now on top
  // and the unit stays at (3, 1).
  EXPECT_EQ(log().backward(), Lines{"U attacked V"});
  EXPECT_FALSE(test_vars().contains("x"));
  EXPECT_EQ(log().hovered_unit, unit);
  EXPECT_EQ(unit->position, (Point{3, 1}));

  // An empty list means a step was taken that has no text, while nullopt further down means there
  // was no step left to take.
  EXPECT_EQ(log().backward(), Lines{});
  EXPECT_EQ(unit->position, (Point{1, 1}));
  EXPECT_EQ(log().action_index, 0);

  // The pointer stays at 0 here: the phase marker is shown but not undone, so the log is never
  // rewound past it.
  EXPECT_EQ(log().backward(), Lines{"Start of Player phase"});
  EXPECT_EQ(log().backward(), std::nullopt);
  EXPECT_EQ(log().action_index, 0);

  EXPECT_EQ(log().forward(), Lines{"Start of Player phase"});
  EXPECT_EQ(log().forward(), Lines{});
  EXPECT_EQ(log().hovered_unit, unit);
  EXPECT_EQ(unit->position, (Point{1, 1}));
  EXPECT_EQ(log().forward(), Lines{"U attacked V"});
  EXPECT_EQ(test_vars().get("x"), Value(1));
  EXPECT_EQ(unit->position, (Point{3, 1}));
  EXPECT_EQ(log().forward(), std::nullopt);
  EXPECT_EQ(log().action_index, 5);

  // Calls pile up over the whole test, so this list covers both directions in order, and an extra
  // cursor call from a refused step would show up too.
  EXPECT_EQ(cursor->calls, (Lines{"set_pos (3, 1)", "turnwheel", "set_pos (1, 1)", "hide", "autocursor", "autocursor",
                                 "set_pos (1, 1)", "turnwheel", "set_pos (3, 1)"}));
}

TEST_F(OneTurnLogTest, FinalizeKeepsTheRewoundStateAndResetReplaysEverything) {
  log().set_up();
  // Three steps back reach the phase marker at index 0. From there reset() returns to index 5,
  // while finalize() below drops the five actions after the pointer.
  for (int i = 0; i < 3; ++i) log().backward();
  log().reset();
  EXPECT_EQ(log().actions.size(), 6u);
  EXPECT_EQ(log().action_index, 5);
  EXPECT_EQ(test_vars().get("x"), Value(1));

  log().set_up();
  for (int i = 0; i < 3; ++i) log().backward();
  log().finalize();
  EXPECT_EQ(entries(), Lines{"MarkPhase"});
  EXPECT_EQ(log().hovered_unit, nullptr);
}

TEST_F(ActionLogTest, PhaseLinesCapitaliseThePhaseName) {
  apply<MarkPhase>("enemy2");
  apply<SetVar>("x", Value(1));
  EXPECT_EQ(log().set_up(), Lines{"Start of Enemy2 phase"});
  EXPECT_EQ(log().backward(), Lines{"Start of Enemy2 phase"});
  EXPECT_FALSE(test_vars().contains("x"));
  EXPECT_TRUE(cursor->calls.empty());  // only the player phase looks for its default tile
}

// [start marker, move, persistent action, attack flag]
class CancelMoveTest : public ActionLogTest {
 protected:
  void build(bool status_on_reverse) {
    unit = add_unit("U", Point{1, 1});
    apply<MarkActionGroupStart>(unit, "free");
    // The applied move is kept because the reversal takes that very action as its argument.
    move = apply<TestMove>(unit, Point{3, 1}, status_on_reverse);
    apply<KeepThrough>("equipped");
    apply<SetVar>("attacked", Value(true));
  }
  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<TestMove> move;
};

TEST_F(CancelMoveTest, BackingOutRemovesTheMoveAndItsStartMarker) {
  for (const bool status_on_reverse : {false, true}) {
    // Each pass needs a fresh unit and log, so the fixture is set up and torn down by hand inside
    // the loop, in addition to the framework's own calls.
    SetUp();
    build(status_on_reverse);
    LogCapture capture;
    log().reverse_move_to_action_group_start(*move);
    EXPECT_EQ(entries(), Lines{"KeepThrough"}) << status_on_reverse;
    // The pointer starts at 3. Removing the flag and the move brings it to 1, and removing the
    // start marker brings it to 0, where the persistent action now sits.
    EXPECT_EQ(log().action_index, 0);
    EXPECT_EQ(unit->position, (Point{1, 1}));
    EXPECT_EQ(test_vars().contains("status"), status_on_reverse);  // applied, never logged
    EXPECT_TRUE(capture.contains("Not going to reverse or remove the KeepThrough action"));
    EXPECT_TRUE(capture.contains("New Action Index: 1"));
    EXPECT_TRUE(capture.contains("New Action Index: 0 after removing the action group start marker"));
    TearDown();
  }
}

TEST_F(CancelMoveTest, AnotherKindOfActionOnTopKeepsTheStartMarker) {
  build(false);
  auto other = add_unit("W", Point{5, 5});
  auto second = std::make_shared<TestMove>(other, Point{6, 5});
  // An action of another kind between the marker and the persistent one.
  log().actions.insert(log().actions.begin() + 1, second);
  // The insertion bypasses the log, so the pointer must be moved from 3 to 4 by hand to stay on
  // the last action.
  ++log().action_index;
  log().reverse_move_to_action_group_start(*move);
  EXPECT_EQ(entries(), (Lines{"MarkActionGroupStart", "Move", "KeepThrough"}));
}

TEST_F(ActionLogTest, LocksAndTurnTextsLookBelowThePointer) {
  auto unit = add_unit("U", Point{0, 0});
  apply<LockTurnwheel>(true);    // 0
  apply<LockTurnwheel>(false);   // 1
  apply<Message>("before");      // 2
  apply<TestMove>(unit, Point{1, 0});  // 3
  apply<Message>("one");         // 4
  apply<Message>("two");         // 5
  apply<LockTurnwheel>(true);    // 6

  struct LockCase {
    int pointer;
    bool lock;
  };
  // The lock at the pointer itself is never looked at.
  for (const LockCase c : {LockCase{6, false}, LockCase{2, false}, LockCase{1, true}, LockCase{0, false}}) {
    // With the pointer at 1, the lock at 0 is the nearest below and gives true; at 2 or 6 it is
    // the unlock at 1. At 0 nothing lies below, which counts as unlocked.
    log().action_index = c.pointer;
    EXPECT_EQ(log().get_last_lock(), c.lock) << c.pointer;
  }
  // The loop left the pointer at 0, so it goes back to the last action.
  log().action_index = 6;

  struct TurnCase {
    int floor;
    int index;
    Lines lines;
  };
  // The search covers indexes from the floor, inclusive, up to the given index, exclusive, and
  // ends at the unit's own move. From 6 it collects 5 and 4, stops at the move at 3 and returns
  // the texts in the order they were applied; with floor 5 only "two" remains.
  for (const TurnCase& c : {TurnCase{-1, 6, {"one", "two"}}, TurnCase{-1, 3, {"before"}},
                            TurnCase{5, 6, {"two"}}, TurnCase{-1, 0, {}}, TurnCase{2, 3, {"before"}},
                            TurnCase{3, 3, {}}}) {
    log().first_free_action = c.floor;
    EXPECT_EQ(log().get_unit_turn(*unit, c.index), c.lines) << c.floor << " " << c.index;
  }

  EXPECT_EQ(log().get_previous_position(*unit), (Point{0, 0}));
  // No phase was ever marked in this log, so "player" is the fallback.
  EXPECT_EQ(log().get_current_phase(), "player");
}

TEST_F(ActionLogTest, EachLevelStartsANewLog) {
  apply<MarkPhase>("player");
  // Recording is switched off first so that the last check proves the new log starts with it on.
  log().stop_recording();
  game().sweep();
  EXPECT_TRUE(log().actions.empty());
  EXPECT_EQ(log().action_index, -1);
  EXPECT_TRUE(log().is_recording());
}

TEST_F(ActionLogTest, RestoredLogsKeepTheirRecordingCounter) {
  apply<MarkPhase>("player");
  const Value saved = log().save();
  // The first saved element is the action list, reused below to build tuples of different lengths.
  const Value actions = saved.items()[0];

  // A tuple of two has no counter: it restores as 0, which still counts as recording. A third
  // element is taken over as the counter.
  const auto two = ActionLog::restore(Value::tuple({actions, 0}), game());
  EXPECT_EQ(two->record, 0);
  EXPECT_TRUE(two->is_recording());
  EXPECT_EQ(two->action_index, 0);
  const auto three = ActionLog::restore(Value::tuple({actions, -1, 2}), game());
  EXPECT_EQ(three->record, 2);
  EXPECT_EQ(three->first_free_action, -1);

  // Both a tuple without the floor and an action name that cannot be resolved are refused with the
  // same exception.
  EXPECT_THROW(ActionLog::restore(Value::tuple({actions}), game()), ActionRestoreError);
  EXPECT_THROW(ActionLog::restore(Value::tuple({Value::list({Value::tuple({"Gone", Value::dict()})}), 0}), game()),
               ActionRestoreError);
}

}  // namespace
}  // namespace qv::test
