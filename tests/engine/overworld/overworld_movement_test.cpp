// Timed travel on the overworld: the paths of move orders, the walk's
// pauses and speeds, footsteps and facing, stop requests, finishing every
// move at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/game/game_state.h"
#include "engine/overworld/drawing/overworld_road_sprite_wrapper.h"
#include "engine/overworld/overworld_fixture.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_move.h"
#include "engine/overworld/overworld_movement_manager.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

// a (0, 0) -> b (3, 2) by a bend at (3, 0); b -> c (3, 6); c -> d (7, 6).
// "off" lies on no road.
constexpr const char* kRoadWorld = R"json({"nid": "roads", "name": "Roads", "overworld_nodes": [
    {"nid": "a", "name": "A", "pos": [0, 0]},
    {"nid": "b", "name": "B", "pos": [3, 2]},
    {"nid": "c", "name": "C", "pos": [3, 6]},
    {"nid": "d", "name": "D", "pos": [7, 6]},
    {"nid": "off", "name": "Off", "pos": [9, 9]}],
  "map_paths": {"(0, 0)-(3, 2)": [[0, 0], [3, 0], [3, 2]],
                "(3, 2)-(3, 6)": [[3, 2], [3, 6]],
                "(3, 6)-(7, 6)": [[7, 6], [3, 6]]}})json";

// Drives one party along small road maps with a hand-stepped clock and checks where it is shown,
// which way it faces and which node it ends on. SetUp reveals the whole map and puts the guard on
// node a; a test then queues an order with go, spends the start points with pass_start_points, and
// moves time with update_at. The manager holds nodes and positions, the movement manager walks the
// queued moves, and the recording avatar keeps what the token was told. Times given to update_at
// count from start_, so pass_start_points has to run first.
class OverworldMovementTest : public test::OverworldFixture {
 protected:
  void SetUp() override {
    OverworldFixture::SetUp();
    add_overworld(kRoadWorld);
    world = fresh("roads");
    manager = std::make_unique<OverworldManager>(game().services(), world);
    // Routes follow revealed roads alone, so with every node and road revealed a refused move can
    // only mean that no road leads there.
    for (const char* node : {"a", "b", "c", "d", "off"}) manager->enable_node(node);
    for (const auto& [key, points] : world->prefab().map_paths) manager->enable_road(key);
    movement = std::make_unique<OverworldMovementManager>(game().services(), *manager);
    guard = world->overworld_entities.find("Eastern Guard")->get();
    avatar = &record(*guard);
    manager->move_party_to_node("Eastern Guard", "a");
  }

  // Builds the move from the guard's present node and shown position, so the guard has to stand
  // where the trip begins before this is called. The order is taken by value, which lets a test
  // change its own copy and send it again.
  void go(const NID& target, OverworldMoveOrder order = {}) {
    OverworldMove(guard->nid, target, *manager, std::move(order)).queue(*movement);
  }

  // Steps the clock to `at` ms after the start and updates.
  void update_at(std::int64_t at) {
    // Turns an absolute time into the step still missing: with the clock at start_ + 249, asking
    // for 610 steps 361 ms. Times must therefore not go backwards within a test.
    next_frame(start_ + at - engine::get_time());
    movement->update();
  }

  // One update at the start time for each point at the start (the start
  // itself and its doubling), as two frames in one millisecond would.
  void pass_start_points(int count = 2) {
    // The start time is taken before the updates, and no time passes between them, so the first
    // pause is still whole when update_at begins counting.
    start_ = engine::get_time();
    for (int i = 0; i < count; ++i) movement->update();
  }

  std::shared_ptr<OverworldObject> world;
  std::unique_ptr<OverworldManager> manager;
  // Built on *manager and declared after it, so it is destroyed first and never outlives the
  // manager it was given.
  std::unique_ptr<OverworldMovementManager> movement;
  // Borrowed from the world's entities; it owns nothing and must not be read once the entity is
  // deleted.
  OverworldEntityObject* guard = nullptr;
  test::RecordingAvatar* avatar = nullptr;
  std::int64_t start_ = 0;
};

TEST_F(OverworldMovementTest, OrdersBecomePointPathsWithTheNodesDoubledAndReversed) {
  // Paths are stored goal first, with the start at the back. The start (0, 0) and the node passed
  // on the way, (3, 2), stand twice, while the bend (3, 0) and the goal stand once.
  EXPECT_EQ(OverworldMove("Eastern Guard", NID("c"), *manager).path(),
            (std::vector<Vec2>{{3, 6}, {3, 2}, {3, 2}, {3, 0}, {0, 0}, {0, 0}}));
  // The road to d is stored from d's end: it is walked reversed.
  manager->move_party_to_node("Eastern Guard", "c");
  EXPECT_EQ(OverworldMove("Eastern Guard", NID("d"), *manager).path(), (std::vector<Vec2>{{7, 6}, {3, 6}, {3, 6}}));
  OverworldMoveOrder short_of;
  short_of.remove_last = true;
  // Dropping the last road of a one-road trip leaves just the point the party stands on.
  EXPECT_EQ(OverworldMove("Eastern Guard", NID("d"), *manager, short_of).path(), (std::vector<Vec2>{{3, 6}}));
  // Off any node: straight to the target from where it is shown.
  guard->on_node.reset();
  guard->set_display_position(Vec2(1.5, 1));
  EXPECT_EQ(OverworldMove("Eastern Guard", NID("b"), *manager).path(), (std::vector<Vec2>{{3, 2}, {1.5, 1}}));
  OverworldMoveOrder points;
  points.path = std::vector<Vec2>{{2, 1}, {2, 4}};
  // Points given in the order come in walking order and are turned round; the shown position (1.5,
  // 1) goes to the back as the start.
  EXPECT_EQ(OverworldMove("Eastern Guard", std::nullopt, *manager, points).path(),
            (std::vector<Vec2>{{2, 4}, {2, 1}, {1.5, 1}}));
  test::LogCapture log;
  EXPECT_TRUE(OverworldMove("nobody", NID("b"), *manager).path().empty());
  EXPECT_TRUE(log.contains("OverworldMove: no entity nobody"));
}

TEST_F(OverworldMovementTest, AOneRoadMoveWaitsWalksWaitsWalksAndEndsOnTheNode) {
  go("b");
  EXPECT_EQ(movement->get_following_unit(), NID("Eastern Guard"));
  pass_start_points();
  // One ms before the 250 ms pause is over: no step and no sound yet.
  update_at(249);
  EXPECT_EQ(guard->display_position(), Vec2(0, 0));
  EXPECT_FALSE(avatar->playing);
  // A tile takes 240 ms, so the 3 tiles to the bend take 720, and 360 ms of walking is 1.5 tiles.
  update_at(250 + 360);  // half of 720
  EXPECT_EQ(guard->display_position(), Vec2(1.5, 0));
  EXPECT_TRUE(avatar->playing);
  // Facing is the whole difference between the leg's two points, (3, 0) - (0, 0), not a unit step.
  EXPECT_EQ(avatar->facing, Vec2(3, 0));
  update_at(250 + 720);  // the bend
  EXPECT_EQ(guard->display_position(), Vec2(3, 0));
  // The bend has a pause of its own, and the footsteps stop for it. At 1220 ms it has just run out
  // and the token has not moved on.
  update_at(250 + 720 + 250);
  EXPECT_EQ(guard->display_position(), Vec2(3, 0));
  EXPECT_FALSE(avatar->playing);
  // The second leg is 2 tiles, 480 ms, so 240 ms in the token is one tile down.
  update_at(250 + 720 + 250 + 240);
  EXPECT_EQ(guard->display_position(), Vec2(3, 1));
  EXPECT_EQ(avatar->facing, Vec2(0, 2));
  EXPECT_TRUE(movement->is_moving("Eastern Guard"));
  // 1700 ms in all. The node is set only now, on arrival, and the same update stops the avatar and
  // lets go of the followed unit.
  update_at(250 + 720 + 250 + 480);
  EXPECT_FALSE(movement->is_moving("Eastern Guard"));
  EXPECT_EQ(guard->on_node, NID("b"));
  EXPECT_EQ(guard->display_position(), Vec2(3, 2));
  EXPECT_FALSE(avatar->moving);
  EXPECT_FALSE(avatar->playing);
  EXPECT_EQ(movement->get_following_unit(), std::nullopt);
}

TEST_F(OverworldMovementTest, AWalkAlongARoadAtAnyAngleKeepsToItsDrawnTiles) {
  add_overworld(test::kAngledWorld);
  auto angled = fresh("angled");
  OverworldManager roads(game().services(), angled);
  for (const char* node : {"west", "mid", "south"}) roads.enable_node(node);
  for (const RoadObject& road : roads.roads()) roads.enable_road(road.nid);
  OverworldMovementManager walker(game().services(), roads);
  OverworldEntityObject& party = **angled->overworld_entities.find("Eastern Guard");
  test::RecordingAvatar& token = record(party);
  roads.move_party_to_node(party.nid, "west");
  OverworldMove(party.nid, NID("south"), roads).queue(walker);
  const std::vector<Point> tiles =
      OverworldRoadSpriteWrapper::road_to_full_points_list(roads.road("(0, 0)-(3, 10)")->prefab);

  const std::int64_t start = engine::get_time();
  std::int64_t elapsed = 0;
  bool faced_the_slant = false;
  // The limit of 10000 ms ends the loop if the move never finishes; the bounds on elapsed then
  // fail instead of the test hanging.
  while (walker.is_moving(party.nid) && elapsed < 10000) {
    next_frame(16);
    walker.update();
    elapsed = engine::get_time() - start;
    const Vec2 at = *party.display_position();
    // The token always overlaps a tile of the road as drawn.
    const bool on_road = std::any_of(tiles.begin(), tiles.end(), [&](Point tile) {
      // Token and tile are both one tile wide, so they overlap when they are less than one apart
      // on both axes.
      return std::abs(at.x - tile.x) < 1 && std::abs(at.y - tile.y) < 1;
    });
    ASSERT_TRUE(on_road) << "(" << at.x << ", " << at.y << ") after " << elapsed << " ms";
    // Along the slanted segment it stays on the line from (0, 0) to (3, 4).
    if (at.y < 4) {
      // On the line from (0, 0) to (3, 4), x / 3 equals y / 4. Multiplying out avoids a division,
      // and the tolerance only allows for rounding.
      EXPECT_NEAR(at.x * 4, at.y * 3, 1e-9);
      if (at.y > 0) faced_the_slant = faced_the_slant || token.facing == Vec2(3, 4);
    }
  }
  EXPECT_TRUE(faced_the_slant);
  // A pause, 5 tiles at 240 ms, a pause at the bend, 6 tiles: 3140 ms, and
  // a frame for each doubled point.
  EXPECT_GE(elapsed, 3140);
  // Frames are 16 ms long, so 3140 ms is first passed at frame 197, at 3152 ms; the limit of 3188
  // leaves room for two frames more.
  EXPECT_LE(elapsed, 3140 + 3 * 16);
  EXPECT_EQ(party.on_node, NID("south"));
  EXPECT_EQ(party.display_position(), Vec2(3, 10));
}

TEST_F(OverworldMovementTest, AMoveToANodeItCannotReachSaysWhyAndStays) {
  manager->move_party_to_node(guard->nid, "a");
  test::LogCapture log;
  go("off");
  go("nowhere");
  EXPECT_TRUE(log.contains("entity Eastern Guard stays on node a: no revealed roads lead from it to node off"));
  EXPECT_TRUE(log.contains("overworld roads has no node nowhere; entity Eastern Guard stays on node a"));
  // A single update is given, so a refused order may not keep the guard marked as moving beyond
  // it.
  pass_start_points(1);
  EXPECT_FALSE(movement->is_moving(guard->nid));
  EXPECT_EQ(guard->on_node, NID("a"));
}

TEST_F(OverworldMovementTest, TheEasternGuardWalksTheDemoRoadToHillPass) {
  auto brisen = fresh("brisen");
  OverworldManager demo(game().services(), brisen);
  for (const char* node : {"eastmarch", "hillpass"}) demo.enable_node(node);
  // Only this road of the demo map is revealed, which leaves one route to walk.
  demo.enable_road("(4, 14)-(12, 6)");
  demo.move_party_to_node("Eastern Guard", "eastmarch");
  OverworldEntityObject& party = **brisen->overworld_entities.find("Eastern Guard");
  record(party);
  OverworldMovementManager walk(game().services(), demo);
  OverworldMove("Eastern Guard", NID("hillpass"), demo).queue(walk);
  start_ = engine::get_time();
  walk.update();
  walk.update();
  // Each leg: its pause, then its walk; a leg ends one ms before its time
  // short of its point.
  const std::int64_t legs[] = {960, 1357, 960};
  const Vec2 points[] = {{4, 10}, {8, 6}, {12, 6}};
  std::int64_t at = 0;
  for (int i = 0; i < 3; ++i) {
    at += 250 + legs[i];
    // update_at would update the fixture's own movement manager, so this local one is stepped by
    // hand, first to one ms before the leg's end. The ends fall at 1210, 2817 and 4027 ms.
    next_frame(start_ + at - 1 - engine::get_time());
    walk.update();
    EXPECT_NE(party.display_position(), points[i]) << i;
    next_frame(1);
    walk.update();
    EXPECT_EQ(party.display_position(), points[i]) << i;
  }
  EXPECT_EQ(walk.size(), 0u);
  EXPECT_EQ(party.on_node, NID("hillpass"));
}

TEST_F(OverworldMovementTest, AMoveToItsOwnNodeOrOneRoadShortEndsAtOnceWithItsCallback) {
  int calls = 0;
  OverworldMoveOrder order;
  order.options.after_move_callback = [&] { ++calls; };
  go("a", order);
  movement->update();
  // The callback runs inside the first update, with no pause waited out, as there is nowhere to
  // walk.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(movement->size(), 0u);
  EXPECT_EQ(guard->on_node, NID("a"));

  // The road from a to b is the whole trip, so leaving off the last road leaves the guard on a,
  // and the callback still counts.
  order.remove_last = true;
  go("b", order);
  movement->update();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(guard->on_node, NID("a"));
}

TEST_F(OverworldMovementTest, AStopRequestEndsTheMoveAtTheNextRevealedNodeAndDiesWithIt) {
  go("d");
  pass_start_points();
  update_at(500);
  // At 500 ms the guard is on the first leg, between nodes. It may not halt there or at the bend,
  // so it walks on until b.
  movement->interrupt_movement("Eastern Guard");
  // The whole trip to d would take 4120 ms, so a move that ignored the request would have time to
  // reach d and fail the node check below.
  for (std::int64_t t = 500; t < 5000 && movement->is_moving("Eastern Guard"); t += 16) update_at(t);
  EXPECT_FALSE(movement->is_moving("Eastern Guard"));
  EXPECT_EQ(guard->on_node, NID("b"));
  EXPECT_EQ(guard->display_position(), Vec2(3, 2));
  EXPECT_FALSE(movement->stop_requested("Eastern Guard"));

  // A request made while it stands still does not end its next trip.
  movement->interrupt_movement("Eastern Guard");
  go("c");
  EXPECT_FALSE(movement->stop_requested("Eastern Guard"));
  // Finishing at once shows that the earlier request did not cut this trip short at b.
  movement->finish_all_movement();
  EXPECT_EQ(guard->on_node, NID("c"));
}

TEST_F(OverworldMovementTest, LingerZeroWalksWithoutPausesAndSpeedAdjSlowsTheWalk) {
  OverworldMoveOrder order;
  order.path = std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}};
  order.options.linger = 0;
  go(std::string(), order);
  pass_start_points(1);
  // With no pause the first tile is done after 240 ms, and the turn at (1, 0) costs no time
  // either: 120 ms later the token is half a tile on.
  update_at(240);
  EXPECT_EQ(guard->display_position(), Vec2(1, 0));
  update_at(360);
  EXPECT_EQ(guard->display_position(), Vec2(1, 0.5));
  update_at(480);
  EXPECT_EQ(movement->size(), 0u);

  order.path = std::vector<Vec2>{{1, 1}, {2, 1}};
  order.options.speed_adj = 5;
  go(std::string(), order);
  // The multiplier is the unit speed times speed_adj, here 120 * 5.
  EXPECT_EQ(movement->get_movement_speed_multiplier("Eastern Guard"), 600);
  pass_start_points(1);
  // A tile takes twice the multiplier, 1200 ms here, so 600 ms covers half of it.
  update_at(600);
  EXPECT_EQ(guard->display_position(), Vec2(1.5, 1));

  qv::settings().set(setting::unit_speed, 60);
  order.options.speed_adj = 1;
  // The last move is only half done; the new order takes its place and uses the changed setting,
  // 60 * 1.
  go(std::string(), order);
  EXPECT_EQ(movement->get_movement_speed_multiplier("Eastern Guard"), 60);
}

TEST_F(OverworldMovementTest, AMutedMovePlaysNoFootsteps) {
  OverworldMoveOrder order;
  order.options.mute = true;
  go("b", order);
  pass_start_points();
  for (std::int64_t t = 0; movement->is_moving("Eastern Guard"); t += 16) update_at(t);
  // Counts every start of the sound, so footsteps begun and stopped again during the walk would
  // show as well.
  EXPECT_EQ(avatar->plays, 0);
  EXPECT_EQ(guard->on_node, NID("b"));
}

TEST_F(OverworldMovementTest, FinishingAllMovementPutsEveryEntityAtItsDestination) {
  auto scout = OverworldEntityObject::from_unit_prefab("scout", Vec2(9, 7), "Alden", "player");
  // The manager must know the scout before its orders are made, since a move looks its entity up
  // by nid.
  manager->add_entity(scout);
  record(*scout);
  int calls = 0;
  OverworldMoveOrder order;
  order.options.after_move_callback = [&] { ++calls; };
  go("d", order);
  OverworldMove("scout", NID("off"), *manager, order).queue(*movement);
  OverworldMove("scout", NID("off"), *manager, order).queue(*movement);  // replaces its first move
  // An entity has one move at a time: three orders for two entities leave two moves.
  EXPECT_EQ(movement->size(), 2u);
  pass_start_points();
  // At 100 ms both are still in their first pause, so the positions below come from the jump to
  // the destination and not from walking.
  update_at(100);
  movement->finish_all_movement();
  EXPECT_EQ(movement->size(), 0u);
  EXPECT_EQ(guard->display_position(), Vec2(7, 6));
  EXPECT_EQ(guard->on_node, NID("d"));
  EXPECT_EQ(scout->display_position(), Vec2(9, 9));
  EXPECT_EQ(scout->on_node, NID("off"));
  EXPECT_FALSE(avatar->moving);
  // Moves finished this way do not run their after-move callbacks, unlike moves that end in an
  // update.
  EXPECT_EQ(calls, 0);
}

TEST_F(OverworldMovementTest, AMoveOfAnEntityNoLongerThereIsDropped) {
  go("b");
  // Deleted after queueing, so it is the update that finds the entity gone. The log capture starts
  // later still, and catches only what the update says.
  manager->delete_entity("Eastern Guard");
  test::LogCapture log;
  movement->update();
  EXPECT_TRUE(log.contains("Could not find entity with nid Eastern Guard"));
  EXPECT_EQ(movement->size(), 0u);
}

}  // namespace
}  // namespace qv
