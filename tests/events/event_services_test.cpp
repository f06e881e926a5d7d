// The running event's services on the demo's Prologue: positions read from
// texts, units and regions; the placement rules; copies of level units;
// speak styles; table rows; expressions that fail.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/database/unit_group.h"
#include "engine/actions/action.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/board/game_board.h"
#include "engine/game/controllers/speak_style_table.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/region_object.h"
#include "events/commands/item_lookup.h"
#include "events/commands/unit_command_fixture.h"
#include "events/dialog/speak_style_library.h"
#include "events/event_error.h"
#include "events/event_services.h"
#include "harness/log_capture.h"
#include "utilities/static_random.h"

namespace qv {
namespace {

using Names = std::vector<std::string>;

// The event is made from an empty script, so the tests call the services directly and no script
// command changes the state in between.
class EventServicesTest : public test::UnitCommandTest {
 protected:
  void SetUp() override {
    UnitCommandTest::SetUp();
    event = make("");
  }
  void put(const std::string& nid, Point tile) { action::apply(std::make_shared<Teleport>(unit(nid), tile)); }
  // Reads the newest entry of the log, so an action must have been logged before this is called.
  std::string last_action() const { return std::string(g.action_log().actions.back()->class_name()); }
  // Gives a reference into the level's own list, good only while that level stays loaded. A wrong
  // name throws, so the test stops there with the name in the message.
  const UnitGroup& group(const std::string& nid) {
    for (const UnitGroup& found : g.level()->unit_groups)
      if (found.nid == nid) return found;
    throw std::runtime_error("no group " + nid);
  }
  std::shared_ptr<Event> event;
};

TEST_F(EventServicesTest, PositionsReadFromPairsTextsUnitsAndRegions) {
  struct Case {
    Value position;
    std::optional<Point> expected;
  };
  // "Village" and "Visit" lead to the same tile, but by different rules. The first gives its tile
  // even when a unit stands there, the second only while the tile is free.
  const Case cases[] = {
      {Value("(3, 4)"), Point{3, 4}},       {Value::tuple({Value(5), Value(6)}), Point{5, 6}},
      {Value("Alden"), Point{2, 12}},       {Value("Village"), Point{1, 10}},
      {Value("Visit"), Point{1, 10}},       {Value("Nowhere"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(_parse_pos(*event, c.position), c.expected) << c.position.repr();
  EXPECT_EQ(_parse_float_pos(*event, Value("[1.5,2]")), (FloatPosition{1.5, 2.0}));

  test::LogCapture log;
  // A text that looks like a pair but has a part that is no number gives nothing and a warning. It
  // does not throw.
  EXPECT_EQ(_parse_pos(*event, Value("3,x")), std::nullopt);
  EXPECT_TRUE(log.contains("Could not read the position 3,x"));

  // A visit region whose tile is taken offers nothing.
  put("Alden", {1, 10});
  // The same two names as in the table, now with Alden on the tile: the visit is gone and the
  // region's own name still works.
  EXPECT_EQ(_parse_pos(*event, Value("Visit")), std::nullopt);
  EXPECT_EQ(_parse_pos(*event, Value("Village")), (Point{1, 10}));
}

TEST_F(EventServicesTest, WithoutALevelARegionNameGivesNothingWithAWarning) {
  // Clearing the game takes the level away, which leaves region names with nowhere to be looked
  // up. Plain coordinates need no level and are still read below.
  g.clear();
  ASSERT_EQ(g.level(), nullptr);
  test::LogCapture log;
  EXPECT_EQ(_parse_pos(*event, Value("Village")), std::nullopt);
  EXPECT_TRUE(log.contains("No level is loaded to find the region Village"));
  EXPECT_EQ(_parse_pos(*event, Value("(3, 4)")), (Point{3, 4}));
}

TEST_F(EventServicesTest, ACarriedUnitIsWhereItsCarrierStands) {
  auto brisa = unit("Brisa");
  // Brisa has to be off the map first. With no position and no carrier the lookup gives nothing,
  // and only the traveler entry then leads to Alden's tile.
  action::apply(std::make_shared<LeaveMap>(brisa));
  EXPECT_EQ(_parse_pos(*event, Value("Brisa")), std::nullopt);
  unit("Alden")->traveler = "Brisa";
  EXPECT_EQ(_parse_pos(*event, Value("Brisa")), (Point{2, 12}));
}

TEST_F(EventServicesTest, ASharedSubNidGivesAFreeRegionDrawnFromTheCombatStream) {
  const Point tiles[] = {{5, 5}, {6, 5}, {2, 12}};  // the last under Alden
  for (int i = 0; i < 3; ++i) {
    auto region = std::make_shared<RegionObject>("Drop" + std::to_string(i));
    region->position = tiles[i];
    region->sub_nid = "Drop";
    // The region is both registered with the game and put in the level's list, as a region of a
    // loaded level would be.
    g.register_region(region);
    g.level()->regions.push_back(region);
  }
  // The pick is random, so one lookup would show little. Eight rounds give the tile under Alden
  // several chances to turn up by mistake.
  for (int round = 0; round < 8; ++round) {
    const std::int64_t before = static_random::get_combat_random_state();
    const std::optional<Point> picked = _parse_pos(*event, Value("Drop"));
    ASSERT_TRUE(picked);
    EXPECT_TRUE(*picked == tiles[0] || *picked == tiles[1]) << picked->x;
    // Each lookup must use up a draw of the combat stream. A pick from another source would leave
    // this state as it was.
    EXPECT_NE(static_random::get_combat_random_state(), before);
  }
}

TEST_F(EventServicesTest, GroupPositionsComeFromTheGroupTheUnitOrAnotherGroup) {
  auto alden = unit("Alden");
  const UnitGroup& reinforcements = group("reinforcements");
  // The unit is neither registered nor on the map. Its nid, 104, is enough to find its place in
  // the group.
  auto spare = std::make_shared<UnitObject>("104");
  EXPECT_EQ(_get_position(*event, Value(), *spare, reinforcements), (Point{19, 6}));
  // STARTING ignores the group and gives the unit's own starting place.
  EXPECT_EQ(_get_position(*event, Value("STARTING"), *alden, reinforcements), (Point{2, 12}));
  EXPECT_EQ(_get_position(*event, Value("7,8"), *alden, reinforcements), (Point{7, 8}));
  // The extra nid decides whose place is read from the named group. Alden is passed as the unit,
  // yet the answer is the place of 105.
  EXPECT_EQ(_get_position(*event, Value("reinforcements"), *alden, reinforcements, NID("105")), (Point{19, 7}));
  test::LogCapture log;
  EXPECT_EQ(_get_position(*event, Value("Nobody"), *alden, reinforcements), std::nullopt);
  EXPECT_TRUE(log.contains("No unit group Nobody"));
}

TEST_F(EventServicesTest, EdgeTilesFanOutFromTheTileInLine) {
  // Only the coordinate along the edge is kept: x stays 10 and y becomes 14, the last row of 15.
  // From there the tiles alternate left and right up to 7 away, so there are 1 + 2 * 7 = 15,
  // ending with x 3 and x 17.
  const std::vector<Point> south = edge_tiles({10, 3}, "south", 20, 15);
  ASSERT_EQ(south.size(), 15u);
  EXPECT_EQ(south[0], (Point{10, 14}));
  EXPECT_EQ(south[1], (Point{9, 14}));
  EXPECT_EQ(south[2], (Point{11, 14}));
  EXPECT_EQ(south[13], (Point{3, 14}));
  EXPECT_EQ(south[14], (Point{17, 14}));
  // On the west edge x is 0 and y fans out as 6, 5, 7, so the third tile is (0, 7).
  EXPECT_EQ(edge_tiles({4, 6}, "west", 20, 15)[2], (Point{0, 7}));
  EXPECT_TRUE(edge_tiles({4, 6}, "up", 20, 15).empty());
}

TEST_F(EventServicesTest, PlacementRulesOnAnOccupiedTile) {
  auto vesk = unit("Vesk");
  // Alden stands here, so the placement rule decides each answer for this tile.
  const Point taken{2, 12};
  {
    test::LogCapture log;
    EXPECT_EQ(_check_placement(*event, vesk, taken, "giveup"), std::nullopt);
    EXPECT_TRUE(log.contains("Check placement (giveup): Unit already present on tile (2, 12)"));
  }
  EXPECT_EQ(_check_placement(*event, vesk, taken, "stack"), taken);
  // A rule that is not known gives nothing on a taken tile, where "stack" gives the tile itself.
  EXPECT_EQ(_check_placement(*event, vesk, taken, "other"), std::nullopt);
  // On a free tile even "giveup" gives the tile back, since the rule matters only when somebody is
  // in the way.
  EXPECT_EQ(_check_placement(*event, vesk, {6, 6}, "giveup"), (Point{6, 6}));
  {
    test::LogCapture log;
    // The bounds come before the rule: "stack", which accepts a taken tile, does not accept one
    // off the map.
    EXPECT_EQ(_check_placement(*event, vesk, {-1, 40}, "stack"), std::nullopt);
    EXPECT_TRUE(log.contains("check_placement: position out of bounds (-1, 40)"));
  }
  const std::optional<Point> closest = _check_placement(*event, vesk, taken, "closest");
  ASSERT_TRUE(closest);
  EXPECT_NE(*closest, taken);

  // Kept for last because it moves Alden away, and the cases above need the tile taken.
  EXPECT_EQ(_check_placement(*event, vesk, taken, "push"), taken);
  EXPECT_EQ(last_action(), "ForcedMovement");
  ASSERT_TRUE(unit("Alden")->position);
  EXPECT_NE(*unit("Alden")->position, taken);
  // The check clears the tile but does not put Vesk on it. Placing the unit is left to the caller.
  EXPECT_EQ(g.board->get_unit(taken), nullptr);
}

TEST_F(EventServicesTest, MovesWalkAnEventPathOrTeleportWhenSkipping) {
  auto alden = unit("Alden");
  // The goal is the tile Alden already stands on, so there is nothing to do and no position is
  // given.
  EXPECT_EQ(_move_unit(*event, "normal", "giveup", true, alden, {2, 12}), std::nullopt);

  EXPECT_EQ(_move_unit(*event, "normal", "giveup", false, alden, {4, 12}), (Point{4, 12}));
  // The cast gives null for any other kind of action, so the assertion below also shows that a
  // walk, not a teleport, was logged.
  auto move = std::dynamic_pointer_cast<Move>(g.action_log().actions.back());
  ASSERT_TRUE(move);
  EXPECT_TRUE(move->event);
  EXPECT_FALSE(move->follow);
  ASSERT_TRUE(move->path);
  // The path runs from the goal back to the start, so its front is the destination.
  EXPECT_EQ(move->path->front(), (Point{4, 12}));

  auto brisa = unit("Brisa");
  // While the event is being skipped, a "normal" move becomes a teleport, and the unit is at its
  // goal as soon as the call returns.
  event->do_skip = true;
  EXPECT_EQ(_move_unit(*event, "normal", "giveup", true, brisa, {5, 10}), (Point{5, 10}));
  EXPECT_EQ(last_action(), "Teleport");
  EXPECT_EQ(brisa->position, (Point{5, 10}));
  test::LogCapture log;
  EXPECT_EQ(_move_unit(*event, "immediate", "giveup", true, brisa, {3, 11}), (Point{3, 11}));
  // The same call again: Brisa is already on the tile, so the second one gives nothing and logs
  // the warning checked below.
  EXPECT_EQ(_move_unit(*event, "immediate", "giveup", true, brisa, {3, 11}), std::nullopt);
  EXPECT_TRUE(log.contains("Couldn't determine valid position for Brisa?"));
}

TEST_F(EventServicesTest, UnitsArriveFromAnEdgeOrByTheirEntry) {
  auto spare = _copy_unit(*event, "104");
  ASSERT_TRUE(spare);
  EXPECT_TRUE(_add_unit_from_direction(*event, spare, {10, 3}, "south", "giveup"));
  ASSERT_TRUE(spare->position);
  EXPECT_EQ(spare->position->y, g.tilemap()->height - 1);
  // The unit may land beside the tile in line if that one is no use, but no further than the 7
  // tiles the edge fan reaches.
  EXPECT_LE(std::abs(spare->position->x - 10), 7);
  // An unknown direction has no edge tiles, so the unit cannot be placed and the call gives false.
  EXPECT_FALSE(_add_unit_from_direction(*event, _copy_unit(*event, "105"), {10, 3}, "sideways", "giveup"));

  auto other = _copy_unit(*event, "105");
  _place_unit(*event, other, {6, 6}, "warp");
  EXPECT_EQ(last_action(), "WarpIn");
  EXPECT_EQ(other->position, (Point{6, 6}));
}

TEST_F(EventServicesTest, CopiesOfLevelUnitsTakeTheFirstFreeNumber) {
  auto copy = _copy_unit(*event, "Alden");
  ASSERT_TRUE(copy);
  // The copy does not share the nid of its original, which is still in use. It takes the lowest
  // free number as text, so the next copy, whoever it is of, becomes "2".
  EXPECT_EQ(copy->nid, "1");
  // The original stands on the map, but the copy starts without a position and has to be placed
  // separately.
  EXPECT_EQ(copy->position, std::nullopt);
  EXPECT_EQ(copy->party, g.current_party());
  EXPECT_EQ(g.get_unit("1"), copy);
  // The copied items must be registered too, or a later lookup by uid would not find them.
  for (const auto& item : copy->items) EXPECT_EQ(g.get_item(item->uid), item);
  EXPECT_EQ(_copy_unit(*event, "Brisa")->nid, "2");

  test::LogCapture log;
  EXPECT_EQ(_copy_unit(*event, "Corvin"), nullptr);
  EXPECT_TRUE(log.contains("Could not find level unit prefab for unit with nid: Corvin"));
}

TEST_F(EventServicesTest, ImmediateStatLossStopsAtZeroAndShowsNothing) {
  auto alden = unit("Alden");
  // 3 - 5 would be -2, so the loss is larger than the stat and the result has to be held at 0.
  alden->stats.set("STR", 3);
  NidMap<int> loss;
  loss.set("STR", -5);
  _apply_stat_changes(*event, alden, loss, {"immediate"});
  EXPECT_EQ(alden->stats.get("STR"), 0);
  // With "immediate" no state is pushed and the event stays in processing, so the script does not
  // wait for a display.
  EXPECT_TRUE(pushed().empty());
  EXPECT_EQ(event->state, EventRunState::processing);
}

TEST_F(EventServicesTest, TheSpeakersOwnStyleWinsOverTheCommands) {
  // An empty library replaces the game's own, so the only saved style is the one defined for Alden
  // here.
  g.speak_styles = std::make_unique<SpeakStyleLibrary>();
  SpeakStyle own;
  own.font_color = "red";
  g.speak_styles->define_saved("Alden", own.save());
  SpeakStyle named;
  named.font_color = "blue";
  named.width = 100;
  SpeakStyle keywords;
  keywords.font_color = "green";
  // Styles are laid over each other field by field. In the list the later one wins, and the
  // speaker's own wins over both. Alden's style sets no width, so the 100 of the named style comes
  // through.
  const SpeakStyle alden = _resolve_speak_style(*event, "Alden", {named, keywords});
  EXPECT_EQ(alden.font_color, "red");
  EXPECT_EQ(alden.width, 100);
  const SpeakStyle stranger = _resolve_speak_style(*event, "Stranger", {named, keywords});
  EXPECT_EQ(stranger.speaker, "Stranger");
  EXPECT_EQ(stranger.font_color, "green");
}

TEST_F(EventServicesTest, TableRowsSplitAtCommasAndKeepEscapedOnes) {
  // The escape is turned into a comma only after the split, so "b{comma}c" stays one row. The
  // brackets and the space after the comma are dropped.
  EXPECT_EQ(_get_rows_of_table(*event, Value("[a, b{comma}c]")).rows, (Names{"a", "b,c"}));
  // An empty text gives no rows at all, not a single empty one.
  EXPECT_EQ(_get_rows_of_table(*event, Value("")).rows, Names{});
  // The entries of a list become text one by one: the unit gives its nid and the number 3 gives
  // "3".
  EXPECT_EQ(_get_rows_of_table(*event, Value::list({Value("x"), unit("Alden")->memo_key(), Value(3)})).rows,
            (Names{"x", "Alden", "3"}));

  conditions_table->values["rows"] = Value::list({Value("p"), Value("q")});
  TableRows evaluated = _get_rows_of_table(*event, Value("rows"), true);
  EXPECT_EQ(evaluated.rows, (Names{"p", "q"}));
  // The answer changes after the table was read, and source() evaluates the expression anew. A
  // result that is not a list counts as one row.
  conditions_table->values["rows"] = Value("r");
  EXPECT_EQ(evaluated.source(), Names{"r"});

  test::LogCapture log;
  // When the expression fails, no source is kept that could be called again later, and the text is
  // named in the log.
  EXPECT_FALSE(_get_rows_of_table(*event, Value("len(("), true).source);
  EXPECT_TRUE(log.contains("len(( is not a valid python expression"));
}

TEST_F(EventServicesTest, AFailingExpressionIsLoggedAndRaised) {
  conditions_table->values["ok"] = Value(7);
  EXPECT_EQ(_eval_expr(*event, Value("ok"), false), Value(7));
  // With the last argument true, a text that fails to evaluate is given back as it is. With false
  // the same text is logged and thrown.
  EXPECT_EQ(_eval_expr(*event, Value("missing"), true), Value("missing"));
  test::LogCapture log;
  try {
    _eval_expr(*event, Value("missing"), false);
    FAIL() << "no failure raised";
  } catch (const EvaluateException& failure) {
    EXPECT_EQ(failure.message(), "NameError: name 'missing' is not defined");
    // The frame ties the failure to the event it happened in, so there must be one before its name
    // is read.
    ASSERT_EQ(failure.frames().size(), 1u);
    EXPECT_EQ(failure.frames()[0].event_name, event->nid());
  }
  EXPECT_TRUE(log.contains("'" + event->nid() + "' Line 0: Could not evaluate missing (NameError: name 'missing' is not defined)"));
}

TEST_F(EventServicesTest, ABadQueuedLineIsLoggedAndDropped) {
  test::LogCapture log;
  event->queue_command("no_such_command;x");
  // The bad line leaves the queue untouched, and a good line is still accepted afterwards.
  EXPECT_TRUE(event->command_queue.empty());
  EXPECT_TRUE(log.contains("queue_command: Unable to parse command \"no_such_command;x\"."));
  event->queue_command("level_var;a;1");
  EXPECT_EQ(event->command_queue.size(), 1u);
}

TEST_F(EventServicesTest, SkillsAreFoundByNidOrUid) {
  auto alden = unit("Alden");
  ASSERT_FALSE(alden->all_skills().empty());
  const auto first = alden->all_skills().front();
  // The reference is text in both cases, so a uid has to be written out as digits.
  for (const std::string& reference : {first->nid, std::to_string(first->uid)}) {
    const auto held = _get_skill(*event, Value("Alden"), reference);
    ASSERT_TRUE(held) << reference;
    EXPECT_EQ(held->skills, std::vector{first});
  }
  test::LogCapture log;
  // Both failures give an empty result, so the log is the only way to tell a missing skill from a
  // missing unit.
  EXPECT_FALSE(_get_skill(*event, Value("Alden"), "Nothing"));
  EXPECT_FALSE(_get_skill(*event, Value("Nobody"), first->nid));
  EXPECT_TRUE(log.contains("Couldn't find skill with id Nothing"));
  EXPECT_TRUE(log.contains("Couldn't find unit with nid Nobody"));
}

TEST_F(EventServicesTest, AConvoyHolderInAnyCaseSearchesThePartysConvoy) {
  auto stored = ItemObject::from_prefab(*db().items.get("Vulnerary"));
  // The item is registered before it goes into the party's convoy, so the game knows its uid from
  // the start.
  g.register_item(stored);
  g.get_party().convoy.push_back(stored);
  // No unit has to carry either spelling as its name: the word itself, in any case, sends the
  // search to the convoy.
  for (const char* holder : {"CONVOY", "Convoy"}) {
    const auto held = _get_item_in_inventory(*event, Value(holder), "Vulnerary");
    ASSERT_TRUE(held) << holder;
    EXPECT_TRUE(held->in_convoy());
    EXPECT_EQ(held->item, stored);
  }
}

}  // namespace
}  // namespace qv
