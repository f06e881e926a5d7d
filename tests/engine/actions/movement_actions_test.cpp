// Movement and presence actions: walking moves and their replay, instant
// moves, border slides, swaps, departures mid-walk and run-time
// registration, each reversed exactly.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_codec.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/board/game_board.h"
#include "engine/movement/movement_system.h"
#include "harness/log_capture.h"
#include "engine/movement/movement_fixture.h"

namespace qv::test {
namespace {

// A 6x4 plain map.
class MovementActionsTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    // Six columns and four rows, so x runs from 0 to 5 and y from 0 to 3. The fade tests rely on
    // these edges.
    make_level({"......", "......", "......", "......"});
  }
  // Drives the clock until no walk is left. The limit of 20 steps keeps a walk that never ends
  // from hanging the test, so callers check the final position themselves.
  void finish_walks() {
    for (int i = 0; i < 20 && !g.movement->empty(); ++i) {
      step_clock(120);
      g.movement->update();
    }
  }
};

TEST_F(MovementActionsTest, AReplayedMoveLandsAtOnceWithTheMovementLeftAfterItsWalk) {
  auto unit = add_unit("Alden", "player", Point{1, 1}, 5);
  // The path runs backwards, from the destination to the starting tile. Two tiles are walked, so 5
  // movement becomes 3.
  auto move = std::make_shared<Move>(unit, Point{3, 1}, std::vector<Point>{{3, 1}, {2, 1}, {1, 1}});
  action::apply(move);
  // The walk must end before the undo, because the movement left over is only known then and the
  // replay has to reproduce it.
  finish_walks();
  ASSERT_EQ(unit->position, (Point{3, 1}));
  ASSERT_EQ(unit->movement_left(), 3);

  action::reverse(move);
  EXPECT_EQ(unit->position, (Point{1, 1}));
  EXPECT_EQ(board().get_unit(Point{1, 1}), unit.get());
  EXPECT_FALSE(unit->has_moved());
  EXPECT_EQ(unit->movement_left(), 5);

  action::execute(move);
  // No walk is started on replay: the unit is on its tile at once, and the 3 movement left comes
  // from the first run.
  EXPECT_TRUE(g.movement->empty());
  EXPECT_EQ(unit->position, (Point{3, 1}));
  EXPECT_EQ(board().get_unit(Point{3, 1}), unit.get());
  EXPECT_EQ(board().get_unit(Point{1, 1}), nullptr);
  EXPECT_TRUE(unit->has_moved());
  EXPECT_EQ(unit->movement_left(), 3);
}

TEST_F(MovementActionsTest, AUnitPointsAtItsMoveInProgressWithoutKeepingEitherAlive) {
  std::weak_ptr<UnitObject> released;
  std::weak_ptr<Action> move_released;
  {
    // Made directly and not through add_unit, so that neither the game nor the board holds a
    // reference that would hide a cycle.
    auto unit = std::make_shared<UnitObject>("Walker");
    unit->position = Point{1, 1};
    auto move = std::make_shared<Move>(unit, Point{2, 1}, std::vector<Point>{{2, 1}, {1, 1}});
    // The move holds the unit, so this link back has to be weak. With a shared pointer here, both
    // would outlive the block.
    unit->current_move = move;
    EXPECT_EQ(unit->current_move.lock(), move);
    released = unit;
    move_released = move;
  }
  EXPECT_TRUE(released.expired()) << "the unit and its move keep each other alive";
  EXPECT_TRUE(move_released.expired());
}

TEST_F(MovementActionsTest, AMoveToTheOwnTileExecutedOnlyMarksTheUnitMoved) {
  auto unit = add_unit("Alden", "player", Point{2, 2}, 5);
  unit->set_movement_left(4);
  auto move = std::make_shared<Move>(unit, Point{2, 2}, std::vector<Point>{{2, 2}});
  // Taken after the setter, so it is 4 and not the 5 the unit was made with; a move that restored
  // full movement would be noticed.
  const int before = unit->movement_left();
  action::execute(move);
  EXPECT_EQ(unit->position, (Point{2, 2}));
  EXPECT_TRUE(unit->has_moved());
  EXPECT_EQ(unit->movement_left(), before);
  EXPECT_TRUE(g.movement->empty());
}

TEST_F(MovementActionsTest, AMoveBuiltWithoutAPathWalksNothing) {
  LogCapture log;
  auto unit = add_unit("Alden", "player", Point{2, 2}, 5);
  // An empty path is logged and starts no walk. The unit stays on its tile and on the board, yet
  // still counts as having moved.
  action::apply(std::make_shared<Move>(unit, Point{4, 2}, std::nullopt));
  finish_walks();
  EXPECT_TRUE(log.contains("Move of unit Alden has no path"));
  EXPECT_EQ(unit->position, (Point{2, 2}));
  EXPECT_EQ(board().get_unit(Point{2, 2}), unit.get());
  EXPECT_TRUE(unit->has_moved());
}

TEST_F(MovementActionsTest, XcomMoveAlsoEndsAttacksAndReversesBoth) {
  auto unit = add_unit("Alden", "player", Point{0, 0}, 5);
  auto move = std::make_shared<XCOMMove>(unit, Point{1, 0}, std::vector<Point>{{1, 0}, {0, 0}});
  action::apply(move);
  // Set as soon as the move is applied, before the walk has finished.
  EXPECT_TRUE(unit->has_attacked());
  finish_walks();
  action::reverse(move);
  EXPECT_FALSE(unit->has_moved());
  EXPECT_EQ(unit->position, (Point{0, 0}));
  // The registry must also see it as a Move, for code that asks by class name.
  EXPECT_TRUE(action_is_a(game().action_registry(), *move, "Move"));
}

// (class, first-time transition, replay transition)
TEST_F(MovementActionsTest, InstantMovesShowTheirTransitionOnlyTheFirstTime) {
  auto unit = add_unit("Alden", "player", Point{1, 1});
  struct Case {
    const char* name;
    // Builds a new action per case, all from (1, 1) to (4, 2), so that only the transition
    // differs.
    std::function<std::shared_ptr<SimpleMove>()> make;
    std::string transition;
  };
  const std::vector<Case> cases = {
      {"Teleport", [&] { return std::make_shared<Teleport>(unit, Point{4, 2}); }, "normal"},
      {"Warp", [&] { return std::make_shared<Warp>(unit, Point{4, 2}); }, "warp_move"},
      {"Swoosh", [&] { return std::make_shared<Swoosh>(unit, Point{4, 2}); }, "swoosh_move"},
      {"FadeMove", [&] { return std::make_shared<FadeMove>(unit, Point{4, 2}); }, "fade_move"},
      {"ForcedMovement", [&] { return std::make_shared<ForcedMovement>(unit, Point{4, 2}); }, "fake_in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto move = c.make();
    // Clears whatever the previous case left on the sprite; an old transition could otherwise pass
    // for the expected one.
    sprite_of(*unit).set_transition("normal");
    action::apply(move);
    EXPECT_EQ(sprite_of(*unit).transition_state(), c.transition);
    EXPECT_EQ(board().get_unit(Point{4, 2}), unit.get());
    EXPECT_EQ(board().fow_vantage_point().at("Alden"), (Point{4, 2}));
    EXPECT_TRUE(action_is_a(game().action_registry(), *move, "Move"));
    action::reverse(move);
    EXPECT_EQ(unit->position, (Point{1, 1}));
    EXPECT_EQ(board().get_unit(Point{4, 2}), nullptr);
    // The unit had no fog vantage point before the move, so the undo must remove the entry and not
    // just set it to the old tile.
    EXPECT_FALSE(board().fow_vantage_point().contains("Alden"));
    // Reset again, so that a transition started by the replay would show up below.
    sprite_of(*unit).set_transition("normal");
    action::execute(move);
    EXPECT_EQ(sprite_of(*unit).transition_state(), "normal");
    EXPECT_EQ(unit->position, (Point{4, 2}));
    // Back to (1, 1), where the next case and the forced move after the loop begin.
    action::reverse(move);
  }
  auto forced = std::make_shared<ForcedMovement>(unit, Point{3, 2});
  action::apply(forced);
  // The sprite starts drawn at the old tile: from (1, 1) to (3, 2) is two columns and one row, at
  // 16 per tile, hence (-32, -16).
  EXPECT_EQ(sprite_of(*unit).offset(), (Point{-32, -16}));
}

// (tile, direction) -> (offset, transition), on the 6x4 map.
TEST_F(MovementActionsTest, FadeInSlidesInAcrossTheBorderOrFromTheGivenDirection) {
  struct Case {
    Point tile;
    std::optional<std::string> direction;
    Point offset;
    std::string transition;
  };
  // A tile on the border decides the side by itself: (0, 3) slides in from the left although east
  // is given. The left column also wins over the bottom row there. Inside the map the direction
  // counts, and an unknown one such as sideways falls back to a plain fade.
  const std::vector<Case> cases = {
      {{2, 1}, std::nullopt, {0, 0}, "fade_in"},   {{0, 2}, std::nullopt, {-16, 0}, "fake_in"},
      {{2, 1}, "west", {-16, 0}, "fake_in"},       {{5, 1}, std::nullopt, {16, 0}, "fake_in"},
      {{2, 0}, std::nullopt, {0, -16}, "fake_in"}, {{2, 3}, std::nullopt, {0, 16}, "fake_in"},
      {{2, 1}, "south", {0, 16}, "fake_in"},       {{2, 1}, "sideways", {0, 0}, "fade_in"},
      {{0, 3}, "east", {-16, 0}, "fake_in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tile.x << "," << c.tile.y << " " << c.direction.value_or("-"));
    // Starts off the map, so the undo has to clear both the position and the previous position.
    auto unit = add_unit("Newcomer", "player", std::nullopt);
    auto fade = std::make_shared<FadeIn>(unit, c.tile, c.direction);
    action::apply(fade);
    EXPECT_EQ(sprite_of(*unit).offset(), c.offset);
    EXPECT_EQ(sprite_of(*unit).transition_state(), c.transition);
    EXPECT_EQ(unit->previous_position, c.tile);
    EXPECT_EQ(board().get_unit(c.tile), unit.get());
    action::reverse(fade);
    EXPECT_EQ(unit->position, std::nullopt);
    EXPECT_EQ(unit->previous_position, std::nullopt);
    EXPECT_EQ(board().get_unit(c.tile), nullptr);
    // The next case reuses the nid, so this unit has to leave the registry first.
    g.unregister_unit(*unit);
  }
}

TEST_F(MovementActionsTest, FadeOutTestsTheBorderBeforeTheDirection) {
  struct Case {
    Point tile;
    std::optional<std::string> direction;
    Point offset;
    std::string transition;
  };
  // The first case settles the priority: tile (0, 2) is on the left edge, so the unit slides left
  // although south is given. The offset is 2 at the start of a slide out, not the full 16 of a
  // slide in.
  const std::vector<Case> cases = {
      {{0, 2}, "south", {-2, 0}, "fake_out"},
      {{2, 1}, "north", {0, -2}, "fake_out"},
      {{2, 1}, std::nullopt, {0, 0}, "fade_out"},
  };
  for (const Case& c : cases) {
    auto unit = add_unit("Leaver", "player", c.tile);
    auto fade = std::make_shared<FadeOut>(unit, c.direction);
    action::apply(fade);
    EXPECT_EQ(sprite_of(*unit).offset(), c.offset);
    EXPECT_EQ(sprite_of(*unit).transition_state(), c.transition);
    EXPECT_EQ(unit->position, std::nullopt);
    action::reverse(fade);
    EXPECT_EQ(board().get_unit(c.tile), unit.get());
    // The undo has put the unit back on the board, so it must leave the map before it is
    // unregistered, or the tile would stay taken for the next case.
    g.leave(*unit);
    g.unregister_unit(*unit);
  }
}

TEST_F(MovementActionsTest, ArrivalAndDepartureTransitionsPlayOnReplayToo) {
  auto unit = add_unit("Alden", "player", std::nullopt);
  auto warp_in = std::make_shared<WarpIn>(unit, Point{2, 2});
  action::apply(warp_in);
  EXPECT_EQ(sprite_of(*unit).transition_state(), "warp_in");
  action::reverse(warp_in);
  // Without this reset the state from the first application could pass for that of the replay.
  // Unlike the instant moves, an arrival shows its transition both times.
  sprite_of(*unit).set_transition("normal");
  action::execute(warp_in);
  EXPECT_EQ(sprite_of(*unit).transition_state(), "warp_in");
  auto swoosh_out = std::make_shared<SwooshOut>(unit);
  action::apply(swoosh_out);
  EXPECT_EQ(sprite_of(*unit).transition_state(), "swoosh_out");
  EXPECT_EQ(unit->position, std::nullopt);
  action::reverse(swoosh_out);
  EXPECT_EQ(unit->position, (Point{2, 2}));
  // The undo also sets the previous position to the tile the unit returned to.
  EXPECT_EQ(unit->previous_position, (Point{2, 2}));
}

TEST_F(MovementActionsTest, LeaveMapMidWalkEndsTheWalkFirstAndReverseShowsTheUnitNormal) {
  auto unit = add_unit("Alden", "player", Point{0, 1}, 5);
  action::apply(std::make_shared<Move>(unit, Point{4, 1}, std::vector<Point>{{4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1}}));
  // Two steps take the unit from (0, 1) to (2, 1), halfway along a path of four tiles, so the
  // departure meets a walk in progress.
  for (int i = 0; i < 2; ++i) {
    step_clock(120);
    g.movement->update();
  }
  ASSERT_EQ(unit->position, (Point{2, 1}));
  auto leave = std::make_shared<LeaveMap>(unit);
  action::apply(leave);
  EXPECT_EQ(unit->position, std::nullopt);
  EXPECT_EQ(board().get_unit(Point{2, 1}), nullptr);
  // One more tick, which would have carried the walk on. The unit must not reappear on the map.
  step_clock(120);
  g.movement->update();
  EXPECT_TRUE(g.movement->empty());
  EXPECT_EQ(unit->position, std::nullopt);
  // Ending the walk this way must not play the sound Surprise.
  EXPECT_EQ(plays_of("Surprise"), 0);

  action::reverse(leave);
  // Returns to the tile reached when it left, neither the start nor the end of the path.
  EXPECT_EQ(unit->position, (Point{2, 1}));
  EXPECT_EQ(board().get_unit(Point{2, 1}), unit.get());
  EXPECT_EQ(unit->previous_position, (Point{2, 1}));
  EXPECT_EQ(sprite_of(*unit).state(), "normal");
}

TEST_F(MovementActionsTest, SwapTradesTilesAndReverseRestoresBothFogFirst) {
  auto a = add_unit("A", "player", Point{0, 0});
  auto b = add_unit("B", "player", Point{5, 3});
  // Gives both units a fog vantage point before the swap, so that the undo has old entries to
  // restore and not just new ones to remove.
  action::apply(std::make_shared<UpdateFogOfWar>(a));
  action::apply(std::make_shared<UpdateFogOfWar>(b));
  auto swap = std::make_shared<Swap>(a, b);
  action::apply(swap);
  EXPECT_EQ(a->position, (Point{5, 3}));
  EXPECT_EQ(b->position, (Point{0, 0}));
  EXPECT_EQ(board().get_unit(Point{0, 0}), b.get());
  EXPECT_EQ(board().fow_vantage_point().at("A"), (Point{5, 3}));
  action::reverse(swap);
  EXPECT_EQ(a->position, (Point{0, 0}));
  EXPECT_EQ(b->position, (Point{5, 3}));
  EXPECT_EQ(board().get_unit(Point{5, 3}), b.get());
  // Vantage points must follow the units back, each to its own tile; mixing the two up would leave
  // A looking out from (5, 3).
  EXPECT_EQ(board().fow_vantage_point().at("A"), (Point{0, 0}));
  EXPECT_EQ(board().fow_vantage_point().at("B"), (Point{5, 3}));
}

TEST_F(MovementActionsTest, QuickLeaveKeepingThePositionLiftsTheUnitOffTheBoardOnly) {
  auto unit = add_unit("Alden", "player", Point{3, 2});
  // With these flags the unit keeps its position while its tile on the board is freed, so position
  // alone does not show whether a unit is on the board.
  auto leave = std::make_shared<QuickLeave>(unit, false, true);
  action::apply(leave);
  EXPECT_EQ(unit->position, (Point{3, 2}));
  EXPECT_EQ(board().get_unit(Point{3, 2}), nullptr);
  action::reverse(leave);
  EXPECT_EQ(board().get_unit(Point{3, 2}), unit.get());
  auto arrive = std::make_shared<QuickArrive>(unit, Point{1, 1});
  // Takes the unit off the map again, so that the arrival starts without a position and its undo
  // has to return to none.
  g.leave(*unit);
  action::apply(arrive);
  EXPECT_EQ(board().get_unit(Point{1, 1}), unit.get());
  action::reverse(arrive);
  EXPECT_EQ(unit->position, std::nullopt);
}

TEST_F(MovementActionsTest, ReversingRegisterUnitUnregistersItsSkillsItemsAndItself) {
  LogCapture log;
  auto unit = std::make_shared<UnitObject>("Recruit");
  for (const char* nid : {"Sword", "Lance"}) unit->items.push_back(std::make_shared<ItemObject>(nid, nid, ""));
  for (const char* nid : {"Alpha", "Beta", "Gamma"}) unit->add_skill(std::make_shared<SkillObject>(nid, nid, ""));
  auto reg = std::make_shared<RegisterUnit>(unit);
  action::apply(reg);
  ASSERT_EQ(g.get_unit("Recruit"), unit);
  // Items and skills were never registered by hand, so finding them here shows that registering
  // the unit covers what it carries. The uids used after the undo come from the same objects.
  for (const auto& item : unit->items) ASSERT_NE(g.get_item(item->uid), nullptr);
  for (const auto& skill : unit->all_skills()) ASSERT_NE(g.get_skill(skill->uid), nullptr);
  action::reverse(reg);
  EXPECT_TRUE(log.contains("Unregistering unit Recruit and it's items and skills"));
  EXPECT_EQ(g.get_unit("Recruit"), nullptr);
  for (const auto& item : unit->items) EXPECT_EQ(g.get_item(item->uid), nullptr);
  for (const auto& skill : unit->all_skills()) EXPECT_EQ(g.get_skill(skill->uid), nullptr);
}

// Saved moves restore field for field, paths and nested fog updates included.
TEST_F(MovementActionsTest, SavedMovementActionsRestoreAsTheyWere) {
  // Has to stay open while the fields are restored, as they refer to this unit.
  const action_codec::LookupScope scope(game());
  auto unit = add_unit("Alden", "player", Point{1, 1});
  // Chosen for their different fields: a full path, no path, a direction, an instant move, and a
  // pair of flags.
  const std::vector<std::shared_ptr<Action>> actions = {
      std::make_shared<Move>(unit, Point{3, 1}, std::vector<Point>{{3, 1}, {2, 1}, {1, 1}}),
      std::make_shared<CantoMove>(unit, Point{2, 1}, std::nullopt),
      std::make_shared<FadeIn>(unit, Point{0, 0}, "west"),
      std::make_shared<Warp>(unit, Point{4, 3}),
      std::make_shared<QuickLeave>(unit, false, true),
  };
  for (const auto& action : actions) {
    SCOPED_TRACE(action->class_name());
    const Value saved = action->save();
    // Restores by hand in two steps: the first part of a saved action is its class name, from
    // which the registry makes an empty action, and the second is the dictionary of fields to fill
    // in.
    auto restored = g.action_registry().make(saved.items()[0].as_string());
    ASSERT_NE(restored, nullptr);
    restored->restore_fields(saved.items()[1]);
    EXPECT_TRUE(restored->same_as(*action));
  }
}

// The instant moves are moves to C++ and to the registry alike, yet save
// under their own names with only their own fields, as saves always had.
TEST_F(MovementActionsTest, ASimpleMoveIsAMoveThatSavesUnderItsOwnNameAndFields) {
  const action_codec::LookupScope scope(g);
  auto unit = add_unit("Alden", "player", Point{1, 1});
  const Value saved = Teleport(unit, Point{4, 2}).save();
  EXPECT_EQ(saved.items()[0].as_string(), "Teleport");
  std::vector<std::string> fields;
  for (const auto& [key, _] : saved.items()[1].as_dict().entries) fields.emplace_back(key.as_string());
  // Compares names and order. Anything the base Move may save, such as a path, must not slip into
  // the form of a simple move.
  EXPECT_EQ(fields, (std::vector<std::string>{"unit", "old_pos", "new_pos", "update_fow_action"}));
  for (const char* name : {"SimpleMove", "Teleport", "Warp"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(g.action_registry().is_a(name, "Move"));
    const std::unique_ptr<Action> made = g.action_registry().make(name);
    ASSERT_NE(made, nullptr);
    // Checks the C++ inheritance, which the registry's own record of base classes does not prove;
    // the two are declared apart and must agree.
    EXPECT_NE(dynamic_cast<const Move*>(made.get()), nullptr);
    EXPECT_EQ(made->class_name(), name);
  }
}

}  // namespace
}  // namespace qv::test
