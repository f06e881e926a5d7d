// Turn, variable and unit-state actions: what each changes and that
// reverse puts back exactly what it changed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_codec.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/board/game_board.h"
#include "engine/objects/level_object.h"
#include "engine/rules/unit_funcs.h"
#include "engine/movement/movement_fixture.h"

namespace qv::test {
namespace {

// Fixture with an open map of seven by four tiles, wide enough for units whose sight, at radius 2,
// doesn't reach each other's tile.
class TurnActionsTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    make_level({".......", ".......", ".......", "......."});
  }
  // Whether the unit's team sees `tile` by the unit's sight.
  bool sees(const UnitObject& unit, Point tile) { return board().sight_at(unit.team, tile).contains(unit.nid); }
};

// (key present before, value held) -> what reverse leaves.
TEST_F(TurnActionsTest, SetGameVarReverseRestoresOldValueOrRemovesKey) {
  // An empty `before` means that the key was absent, which is not the same as a key holding an
  // empty or zero value.
  struct Case {
    const char* name;
    std::optional<Value> before;
  };
  // Zero, empty text and false are the values an undo would lose if it tested the old value for
  // truth instead of asking whether the key existed.
  const std::vector<Case> cases = {{"new key", std::nullopt}, {"zero", Value(0)}, {"empty text", Value("")},
                                   {"flag", Value(false)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.game_vars.clear();
    if (c.before) g.game_vars.set("key", *c.before);
    // Built after the old value is in place, so that the action can record what it replaces.
    auto action = std::make_shared<SetGameVar>(game(), "key", Value(7));
    action::apply(action);
    EXPECT_EQ(g.game_vars.get("key"), Value(7));
    action::reverse(action);
    ASSERT_EQ(g.game_vars.contains("key"), c.before.has_value());
    if (c.before) {
      EXPECT_EQ(g.game_vars.get("key"), *c.before);
      // Checks the kind as well as the value, so that a 0 coming back as false, or the reverse,
      // would not slip through.
      EXPECT_EQ(g.game_vars.get("key").is_int(), c.before->is_int());
    }
  }
}

TEST_F(TurnActionsTest, SetLevelVarOfFogRadiusRecordsEverySightAgainBothWays) {
  auto alden = add_unit("Alden", "player", Point{1, 1});
  auto bren = add_unit("Bren", "player", Point{5, 2});
  // A unit without a tile: changing the radius must skip it, not give it a vantage point.
  auto drifter = add_unit("Drifter", "player", std::nullopt);

  // Another key touches no fog.
  action::apply(std::make_shared<SetLevelVar>(game(), "_other", Value(3)));
  EXPECT_TRUE(board().fow_vantage_point().empty());

  auto radius = std::make_shared<SetLevelVar>(game(), "_fog_of_war_radius", Value(2));
  action::apply(radius);
  EXPECT_EQ(board().fow_vantage_point().size(), 2u);
  // Both tiles lie exactly two steps away, (1, 1) to (3, 1) and (5, 2) to (5, 0), the furthest
  // that a radius of 2 reaches.
  EXPECT_TRUE(sees(*alden, {3, 1}));
  EXPECT_TRUE(sees(*bren, {5, 0}));
  EXPECT_FALSE(board().fow_vantage_point().contains(drifter->nid));

  // Removing the key is only half of the undo. Sight has to be recorded again without the radius,
  // which leaves Alden seeing its own tile but no longer (3, 1).
  action::reverse(radius);
  EXPECT_FALSE(g.level_vars.contains("_fog_of_war_radius"));
  EXPECT_TRUE(sees(*alden, {1, 1}));
  EXPECT_FALSE(sees(*alden, {3, 1}));
  EXPECT_FALSE(sees(*bren, {5, 0}));
}

TEST_F(TurnActionsTest, ChangePhaseMusicReverseKeepsTheKeyHoldingNothing) {
  g.level()->music = LevelMusic();
  auto action = std::make_shared<ChangePhaseMusic>(game(), "player_phase", "Theme");
  action::apply(action);
  EXPECT_EQ(g.level()->music.get("player_phase"), "Theme");
  action::reverse(action);
  // Unlike SetGameVar, undoing a new key here leaves the key behind with no music in it. The size
  // is asserted first because the lines below index the first entry.
  ASSERT_EQ(g.level()->music.entries.size(), 1u);
  EXPECT_EQ(g.level()->music.entries[0].first, "player_phase");
  EXPECT_EQ(g.level()->music.entries[0].second, std::nullopt);
}

TEST_F(TurnActionsTest, IncrementTurnCountsAndUncounts) {
  g.turncount = 3;
  auto action = std::make_shared<IncrementTurn>();
  action::apply(action);
  EXPECT_EQ(g.turncount, 4);
  action::reverse(action);
  EXPECT_EQ(g.turncount, 3);
}

// Each flag action reverses to the eight flags and movement left it saw,
// not only its own flag; Reset refills movement.
TEST_F(TurnActionsTest, FlagActionsAndResetReverseToTheWholeState) {
  auto unit = add_unit("Alden", "player", Point{1, 1}, 6);
  // Index 1 is the attacked flag and index 2 the traded flag. They start false and true, so
  // HasAttacked has something to set and HasNotTraded something to clear.
  const ActionState mixed = {false, false, true, true, true, false, true, false};
  // The actions are made through functions so that each is built after the loop has put the unit
  // in the mixed state; one built while the table is filled would see the unit before that.
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Reset>()> make;
    std::function<void()> check_applied;
  };
  const std::vector<Case> cases = {
      {"HasAttacked", [&] { return std::make_shared<HasAttacked>(unit); },
       [&] { EXPECT_TRUE(unit->has_attacked()); }},
      {"HasTraded", [&] { return std::make_shared<HasTraded>(unit); }, [&] { EXPECT_TRUE(unit->has_traded()); }},
      {"HasNotTraded", [&] { return std::make_shared<HasNotTraded>(unit); },
       [&] { EXPECT_EQ(unit->get_action_state()[2], false); }},
      {"Reset",
       [&] { return std::make_shared<Reset>(unit); },
       [&] {
         EXPECT_EQ(unit->get_action_state(), ActionState{});
         EXPECT_EQ(unit->movement_left(), 6);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unit->set_action_state(mixed);
    unit->set_movement_left(2);
    auto action = c.make();
    action::apply(action);
    c.check_applied();
    action::reverse(action);
    EXPECT_EQ(unit->get_action_state(), mixed);
    EXPECT_EQ(unit->movement_left(), 2);
  }
  // HasNotAttacked clears only its flag.
  unit->set_action_state({false, true, true, false, false, false, false, false});
  // Attacked and traded both start set. Only index 1 may go out, so index 2 must still be true.
  action::apply(std::make_shared<HasNotAttacked>(unit));
  EXPECT_EQ(unit->get_action_state(), (ActionState{false, false, true, false, false, false, false, false}));
}

TEST_F(TurnActionsTest, ResetAllResetsEachUnitAndReversesEach) {
  auto a = add_unit("A", "player", Point{0, 0}, 5);
  auto b = add_unit("B", "player", Point{1, 0}, 4);
  a->set_has_attacked(true);
  b->set_finished(true);
  // One of four points is left, a value that neither a refill to 4 nor a zero could be mistaken
  // for when the reverse is checked.
  b->set_movement_left(1);
  auto action = std::make_shared<ResetAll>(std::vector{a, b});
  action::apply(action);
  EXPECT_FALSE(a->has_moved());
  EXPECT_FALSE(b->finished());
  action::reverse(action);
  EXPECT_TRUE(a->has_attacked());
  EXPECT_TRUE(b->finished());
  EXPECT_EQ(b->movement_left(), 1);
}

TEST_F(TurnActionsTest, SetPositionChangesOnlyTheCoordinates) {
  auto unit = add_unit("Alden", "player", Point{1, 1});
  // This writes the unit's field and leaves the board alone. Until the reverse, the unit says (4,
  // 2) while the board still finds it on (1, 1), so it is no substitute for a move.
  auto action = std::make_shared<SetPosition>(unit, Point{4, 2});
  action::apply(action);
  EXPECT_EQ(unit->position, (Point{4, 2}));
  EXPECT_EQ(board().get_unit(Point{1, 1}), unit.get());
  EXPECT_EQ(board().get_unit(Point{4, 2}), nullptr);
  action::reverse(action);
  EXPECT_EQ(unit->position, (Point{1, 1}));
}

TEST_F(TurnActionsTest, PositionAndPersistenceSettersReverse) {
  auto unit = add_unit("Alden", "player", Point{2, 3});
  unit->previous_position = Point{0, 0};
  unit->persistent = false;
  // Takes no position argument: it copies the tile the unit stands on, (2, 3), over the old (0,
  // 0).
  auto previous = std::make_shared<SetPreviousPosition>(unit);
  auto persistent = std::make_shared<SetPersistent>(unit);
  auto movement = std::make_shared<SetMovementLeft>(unit, 1);
  for (const auto& action : {std::shared_ptr<Action>(previous), std::shared_ptr<Action>(persistent),
                             std::shared_ptr<Action>(movement)})
    action::apply(action);
  EXPECT_EQ(unit->previous_position, (Point{2, 3}));
  EXPECT_TRUE(unit->persistent);
  // An unmoved unit reports its full movement, so the flag is needed to see the stored 1, and
  // after the reverse the stored 5.
  unit->set_has_moved(true);
  EXPECT_EQ(unit->movement_left(), 1);
  // Undone newest first, the order in which a history is unwound.
  action::reverse(movement);
  action::reverse(persistent);
  action::reverse(previous);
  EXPECT_EQ(unit->previous_position, (Point{0, 0}));
  EXPECT_FALSE(unit->persistent);
  EXPECT_EQ(unit->movement_left(), 5);
}

TEST_F(TurnActionsTest, TwoFogUpdatesReversedNewestFirstRestoreTheFirstVantagePoint) {
  auto unit = add_unit("Alden", "player", Point{1, 1});
  action::apply(std::make_shared<UpdateFogOfWar>(unit));  // vantage (1, 1)
  // Leaving and arriving move the unit without a fog action, so the vantage point stays at (1, 1)
  // until the next UpdateFogOfWar.
  g.leave(*unit);
  g.arrive(*unit, Point{3, 1});
  auto first = std::make_shared<UpdateFogOfWar>(unit);
  action::apply(first);
  g.leave(*unit);
  g.arrive(*unit, Point{5, 3});
  auto second = std::make_shared<UpdateFogOfWar>(unit);
  action::apply(second);
  EXPECT_EQ(board().fow_vantage_point().at("Alden"), (Point{5, 3}));
  // Each action remembers the vantage point it replaced: the second returns to (3, 1) and the
  // first to (1, 1). Sight has to follow, so the tile seen from (3, 1) is dropped.
  action::reverse(second);
  EXPECT_EQ(board().fow_vantage_point().at("Alden"), (Point{3, 1}));
  action::reverse(first);
  EXPECT_EQ(board().fow_vantage_point().at("Alden"), (Point{1, 1}));
  EXPECT_TRUE(sees(*unit, {1, 1}));
  EXPECT_FALSE(sees(*unit, {3, 1}));
}

TEST_F(TurnActionsTest, FogUpdateReversedToNoVantagePointLeavesTheUnitSeeingNothing) {
  auto unit = add_unit("Alden", "player", Point{1, 1});
  auto action = std::make_shared<UpdateFogOfWar>(unit);
  action::apply(action);
  action::reverse(action);
  // There was no vantage point before, so the reverse must erase the entry and not store an empty
  // one; the unit then doesn't see even its own tile.
  EXPECT_FALSE(board().fow_vantage_point().contains("Alden"));
  EXPECT_FALSE(sees(*unit, {1, 1}));
}

// Fixture for Wait on a tile with an interrupting region. The test events record what fired and
// answer each trigger as the test sets it, so a test can choose whether a region's event ran.
class WaitTest : public MovementTest {
 protected:
  // A 1x1 interrupting region of that kind under (2, 1).
  void make_level_with(RegionType type, bool only_once, const std::string& sub_nid = "Visit") {
    Region r = region("spot", type, {2, 1}, {1, 1}, sub_nid);
    r.only_once = only_once;
    r.interrupt_move = true;
    make_level({".....", ".....", "....."}, {r});
  }
  // Asks both the game's lookup and the level's list, which must agree. A size of exactly one also
  // catches a region that a reverse put back twice.
  bool region_present() { return g.get_region("spot") != nullptr && g.level()->regions.size() == 1; }
};

TEST_F(WaitTest, OnlyOnceRegionsGoWhenTheirEventRanOrAlwaysForOtherKinds) {
  struct Case {
    const char* name;
    RegionType type;
    bool only_once;
    bool event_runs;
    bool removed;
    std::vector<std::string> fired;
  };
  // An event region fires its own nid first and falls back to on_region_interact when nothing ran.
  // It goes only if its event ran and it is marked only-once, while an only-once region of another
  // kind goes without firing anything.
  const std::vector<Case> cases = {
      {"event ran", RegionType::EVENT, true, true, true, {"Visit"}},
      {"event did not run", RegionType::EVENT, true, false, false, {"Visit", "on_region_interact"}},
      {"not only once", RegionType::EVENT, false, true, false, {"Visit"}},
      {"other kind", RegionType::NORMAL, true, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_level_with(c.type, c.only_once);
    events->fired.clear();
    // The answers must be in place before the Wait is built, because the constructor fires the
    // triggers; the fired list is checked before apply.
    events->answers = {{"Visit", c.event_runs}};
    auto unit = add_unit("Alden", "player", Point{2, 1});
    auto wait = std::make_shared<Wait>(game(), unit);
    EXPECT_EQ(events->fired, c.fired);
    action::apply(wait);
    EXPECT_TRUE(unit->finished());
    EXPECT_EQ(region_present(), !c.removed);
    action::reverse(wait);
    EXPECT_FALSE(unit->finished());
    EXPECT_TRUE(region_present());
    // The next case makes a unit "Alden" and a region "spot" again, so the old registrations are
    // emptied first.
    g.registries() = GameRegistries();
  }
}

TEST_F(WaitTest, WaitEndsTheTurnAndReverseKeepsTheLeadFlags) {
  make_level({".....", "....."});
  auto carrier = add_unit("Carrier", "player", Point{1, 1});
  auto carried = add_unit("Carried", "player", std::nullopt);
  carrier->traveler = carried->nid;
  // Put on the wrong unit on purpose, so that Wait has a lead flag to move from the carried unit
  // to the carrier.
  carried->lead_unit = true;
  carrier->set_has_moved(true);
  // current_move doesn't own its action. This local keeps the action alive, so the expired check
  // below shows that Wait cleared the link, not that the action was destroyed. Any action would
  // do.
  const auto move = std::make_shared<IncrementTurn>();
  carrier->current_move = move;
  auto wait = std::make_shared<Wait>(game(), carrier);
  action::apply(wait);
  EXPECT_EQ(carrier->get_action_state(), (ActionState{true, true, true, true, false, false, false, false}));
  EXPECT_TRUE(carrier->current_move.expired());
  EXPECT_TRUE(carrier->lead_unit);
  EXPECT_FALSE(carried->lead_unit);
  EXPECT_EQ(board().fow_vantage_point().at("Carrier"), (Point{1, 1}));
  action::reverse(wait);
  // Only the moved flag was set before the wait, and only it remains. The vantage point goes too,
  // but the corrected lead flags stay: the reverse doesn't put them back.
  EXPECT_EQ(carrier->get_action_state(), (ActionState{false, false, false, true, false, false, false, false}));
  EXPECT_FALSE(board().fow_vantage_point().contains("Carrier"));
  EXPECT_TRUE(carrier->lead_unit);
  EXPECT_FALSE(carried->lead_unit);
}

TEST_F(WaitTest, WaitRuleFiresUnitWaitFirstAndSkipsAFinishedUnit) {
  make_level_with(RegionType::EVENT, true);
  events->answers = {{"Visit", true}};
  auto unit = add_unit("Alden", "player", Point{2, 1});
  // The rule fires unit_wait and only then builds the Wait, whose constructor fires the region's
  // trigger, hence the order in the list.
  unit_funcs::wait(unit, true);
  EXPECT_EQ(events->fired, (std::vector<std::string>{"unit_wait", "Visit"}));
  EXPECT_EQ(logged(), std::vector<std::string>{"Wait"});
  EXPECT_TRUE(unit->finished());
  // The unit is finished by now, so the second call must add nothing to the log.
  unit_funcs::wait(unit, true);
  EXPECT_EQ(logged().size(), 1u);
}

// A restored Wait holds its fog update and region removals and replays
// without firing anything.
TEST_F(WaitTest, SavedWaitRestoresAndReplaysWithoutTriggers) {
  const action_codec::LookupScope scope(game());
  make_level_with(RegionType::NORMAL, true);
  auto unit = add_unit("Alden", "player", Point{2, 1});
  auto wait = std::make_shared<Wait>(game(), unit);
  action::apply(wait);
  // Undone before saving, so the unit is unfinished and the region is back when the restored
  // action replays.
  action::reverse(wait);
  const Value saved = wait->save();
  events->fired.clear();
  auto restored = g.action_registry().make("Wait");
  // The saved form carries its fields in the second item; the action itself is made here by its
  // registered name.
  restored->restore_fields(saved.items()[1]);
  EXPECT_TRUE(restored->same_as(*wait));
  restored->execute(game());
  // The list was cleared after the original was built, so an empty one shows that neither
  // restoring nor replaying fires a trigger.
  EXPECT_TRUE(events->fired.empty());
  EXPECT_TRUE(unit->finished());
  EXPECT_EQ(g.level()->get_region("spot"), nullptr);
  EXPECT_TRUE(g.level()->regions.empty());
}

}  // namespace
}  // namespace qv::test
