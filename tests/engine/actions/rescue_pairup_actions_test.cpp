// Carrying, pairing and guarding: who carries whom, the "Rescue" penalty
// and its replay, drops and their slide, the shared guard gauge and the
// pair-up info lines, each reversed exactly.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_codec.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/component_system/native_component.h"
#include "engine/movement/movement_fixture.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/phase_controller.h"
#include "harness/log_capture.h"

namespace qv::test {

// A skill component that waives the carrying penalty.
struct WaivesRescuePenalty : SkillComponent {
  // The nid "waives_rescue_penalty" is what ties a skill record to this class once waive_penalty
  // has registered it.
  static ComponentSpec spec() { return {"WaivesRescuePenalty", "waives_rescue_penalty", {}, {}, {}, ""}; }
  // The answer is the same for every unit, so a carrier holding the skill gets no "Rescue" skill,
  // and a Rescue built for it has no sub-actions.
  bool ignore_rescue_penalty(UnitObject&) const { return true; }
};

// Fixture for the carrying and pairing tests: an open map in the player phase, plus helpers that
// count penalty skills and registered skill objects. The two counts answer different questions:
// rescue_skills shows what a unit holds now, registered_skills shows whether a replay made another
// object.
class RescuePairUpTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    // Ten rows of six tiles leave room for the table-driven tests, which give each case fresh rows
    // (starting as far down as row 6) instead of clearing the board.
    make_level(std::vector<std::string>(10, "......"));
    set_phase("player");
  }

  // Makes the named team current by its index in the team table. A name that isn't there leaves
  // the phase as it was, and the assertion then reports it. The assertion ends this helper only,
  // so the calling test still runs on.
  void set_phase(const std::string& team) {
    const auto& teams = db().teams;
    for (std::size_t i = 0; i < teams.size(); ++i)
      if (teams[i].nid == team) g.phase->current = static_cast<int>(i);
    ASSERT_EQ(g.phase->get_current(), team);
  }

  // Counts only "Rescue" entries that came from a traveler, so the same skill from another source
  // would not be mistaken for the penalty. A count, unlike a yes or no, also exposes a penalty
  // given twice.
  static int rescue_skills(const UnitObject& unit) {
    int n = 0;
    for (const auto& entry : unit.skill_entries())
      n += entry.skill_obj->nid == "Rescue" && entry.source_type == SourceType::TRAVELER;
    return n;
  }

  // Compared before and after a replay: an unchanged size means that no further skill object was
  // registered.
  std::size_t registered_skills() const { return g.registries().skill_registry.size(); }

  // Gives the unit a skill that waives the penalty.
  void waive_penalty(const std::shared_ptr<UnitObject>& unit) {
    // Skills made from records find their component classes by nid.
    register_native<WaivesRescuePenalty>(get_skill_components());
    // The component class is made once and shared by later calls, while make gives each record its
    // own component.
    static const auto waiver = std::make_shared<NativeComponentClass<WaivesRescuePenalty>>();
    auto prefab = std::make_shared<SkillPrefab>("Steady", "Steady", "");
    prefab->add_component(std::static_pointer_cast<SkillComponent>(waiver->make(Value())));
    db().skills.append(prefab, true);
    // AddSkill makes its skill from the record while it is being built, so "Steady" has to be in
    // the database before this line.
    action::apply(std::make_shared<AddSkill>(game(), unit, NID("Steady")));
  }
};

// Each case checks the unit field, the board and the carrier's skills, since a rescue must change
// all of them together and its reverse must put all of them back.
TEST_F(RescuePairUpTest, RescueCarriesWithThePenaltyOnlyWhenItApplies) {
  struct Case {
    const char* what;
    bool skill_in_database;
    bool carrier_waives;
    // Serves twice: as the number of sub-actions the Rescue holds and as the number of penalty
    // skills on the carrier, because the penalty is the one thing added through a sub-action.
    std::size_t subactions;
  };
  // The database loses its "Rescue" skill in the last case.
  const std::vector<Case> cases = {
      {"penalty", true, false, 1}, {"carrier waives", true, true, 0}, {"no Rescue skill", false, false, 0}};
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record is not put back, so a case added after this one would run without the skill too;
    // cases that need it must come earlier in the table.
    if (!c.skill_in_database) db().skills.remove_key("Rescue");
    const std::string tag = std::to_string(row);
    auto carrier = add_unit("Carrier" + tag, "player", Point{1, row});
    auto rescuee = add_unit("Rescuee" + tag, "player", Point{2, row});
    if (c.carrier_waives) waive_penalty(carrier);
    auto rescue = std::make_shared<Rescue>(carrier, rescuee);
    action::apply(rescue);
    EXPECT_EQ(carrier->traveler, rescuee->nid);
    EXPECT_TRUE(carrier->has_rescued);
    EXPECT_EQ(rescuee->position, std::nullopt);
    // A cleared position alone is not enough: the board keeps its own record of who stands where,
    // and that tile must be free as well.
    EXPECT_EQ(board().get_unit(Point{2, row}), nullptr);
    EXPECT_EQ(rescue->subactions.size(), c.subactions);
    EXPECT_EQ(rescue_skills(*carrier), static_cast<int>(c.subactions));

    action::reverse(rescue);
    EXPECT_EQ(rescuee->position, (Point{2, row}));
    EXPECT_EQ(board().get_unit(Point{2, row}), rescuee.get());
    EXPECT_EQ(carrier->traveler, std::nullopt);
    EXPECT_FALSE(carrier->has_rescued);
    EXPECT_EQ(rescue_skills(*carrier), 0);
    // After the reverse both units stand on their tiles again, so the next case moves on: rows 0,
    // 2 and 4.
    row += 2;
  }
}

// Two independent choices are tested: whether the droppee's turn ends, which depends on the
// current phase, and whether its sprite slides in, which depends on the distance from the carrier.
TEST_F(RescuePairUpTest, DropWaitsOnlyInTheDroppeesPhaseAndSlidesOnlyFromTheNextTile) {
  struct Case {
    const char* what;
    const char* phase;
    Point tile;  // the carrier stands on (1, row)
    bool waits;
    Point offset;
    const char* transition;
  };
  // The offset starts the sprite on the carrier's tile, at 16 per tile. With the carrier on (1, 0)
  // and the drop on (2, 0) it is (1 - 2) * 16 = -16 across. One tile below gives -16 down, and two
  // tiles away gives no slide at all.
  const std::vector<Case> cases = {
      {"adjacent, own phase", "player", {2, 0}, true, {-16, 0}, "fake_in"},
      {"adjacent below, enemy phase", "enemy", {1, 1}, false, {0, -16}, "fake_in"},
      {"two tiles away", "player", {3, 0}, true, {0, 0}, "normal"},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The phase must be set before the Drop is built, because the constructor already decides
    // whether there is a wait action, as the check before apply shows.
    set_phase(c.phase);
    const std::string tag = std::to_string(row);
    // The table's tiles are relative to row 0. The second case runs with row 3, so {1, 1} becomes
    // (1, 4), just below the carrier on (1, 3).
    const Point tile{c.tile.x, c.tile.y + row};
    auto carrier = add_unit("Carrier" + tag, "player", Point{1, row});
    auto ally = add_unit("Ally" + tag, "player", Point{4, row});
    action::apply(std::make_shared<Rescue>(carrier, ally));
    // Without a penalty to begin with, the later check that the drop sheds it would pass without
    // proving anything.
    ASSERT_EQ(rescue_skills(*carrier), 1);

    auto drop = std::make_shared<Drop>(game(), carrier, ally, tile);
    EXPECT_EQ(drop->droppee_wait_action != nullptr, c.waits);
    action::apply(drop);
    EXPECT_EQ(ally->position, tile);
    EXPECT_EQ(carrier->traveler, std::nullopt);
    EXPECT_TRUE(carrier->has_dropped);
    EXPECT_EQ(rescue_skills(*carrier), 0);
    EXPECT_EQ(ally->finished(), c.waits);
    EXPECT_EQ(sprite_of(*ally).offset(), c.offset);
    EXPECT_EQ(sprite_of(*ally).transition_state(), c.transition);

    // The ally returns to being carried, not to a tile, and the wait that ended its turn is undone
    // along with the drop.
    action::reverse(drop);
    EXPECT_EQ(carrier->traveler, ally->nid);
    EXPECT_EQ(ally->position, std::nullopt);
    EXPECT_EQ(board().get_unit(tile), nullptr);
    EXPECT_FALSE(carrier->has_dropped);
    EXPECT_FALSE(ally->finished());
    EXPECT_EQ(rescue_skills(*carrier), 1);
    // Three rows per case, because the second case also uses the row below its carrier.
    row += 3;
  }
}

// A replay must reuse the penalty skill the first application made: each
// AddSkill built makes and registers a new skill object.
TEST_F(RescuePairUpTest, GiveAndTakeReplayTheirOwnSubActionsAlsoAfterARestore) {
  // Kept open for the whole test, since the action restored further down must resolve its saved
  // units and skill within this game.
  const action_codec::LookupScope scope(game());
  for (const bool take : {false, true}) {
    SCOPED_TRACE(take ? "Take" : "Give");
    // Give uses rows 0 and 1 and Take uses rows 3 and 4, so the units left over from the first
    // pass are not in the way.
    const int row = take ? 3 : 0;
    const std::string tag = std::to_string(row);
    auto giver = add_unit("Giver" + tag, "player", Point{1, row});
    auto receiver = add_unit("Receiver" + tag, "player", Point{2, row});
    auto carried = add_unit("Carried" + tag, "player", Point{1, row + 1});
    action::apply(std::make_shared<Rescue>(giver, carried));
    std::shared_ptr<Action> hand_over;
    // Both actions move the passenger from giver to receiver. Take names the receiver first and
    // Give the giver first, and each sets its flag on the unit that acts.
    if (take) hand_over = std::make_shared<Take>(receiver, giver);
    else hand_over = std::make_shared<Give>(giver, receiver);
    action::apply(hand_over);
    EXPECT_EQ(receiver->traveler, carried->nid);
    EXPECT_EQ(giver->traveler, std::nullopt);
    EXPECT_EQ(rescue_skills(*receiver), 1);
    EXPECT_EQ(rescue_skills(*giver), 0);
    EXPECT_TRUE(take ? receiver->has_taken : giver->has_given);
    // The baseline is read after the first application, which has already made the receiver's
    // penalty skill; from here on the registry must not grow.
    const auto skills_after_first = registered_skills();
    const auto held = receiver->get_skill("Rescue");

    action::reverse(hand_over);
    EXPECT_EQ(giver->traveler, carried->nid);
    EXPECT_EQ(receiver->traveler, std::nullopt);
    EXPECT_EQ(rescue_skills(*giver), 1);
    EXPECT_EQ(rescue_skills(*receiver), 0);
    EXPECT_FALSE(take ? receiver->has_taken : giver->has_given);

    auto restored = action_codec::restore_action(hand_over->save());
    // The original and the copy read back from its saved form go through the same checks. Each
    // pass ends with a reverse, so the second one also starts with the giver carrying.
    for (const auto& replay : {hand_over, restored}) {
      // This is execute, not apply: apply is the first run, which may build sub-actions, while
      // execute repeats what was recorded.
      action::execute(replay);
      EXPECT_EQ(receiver->traveler, carried->nid);
      EXPECT_EQ(giver->traveler, std::nullopt);
      EXPECT_EQ(rescue_skills(*receiver), 1);
      EXPECT_EQ(rescue_skills(*giver), 0);
      EXPECT_EQ(receiver->get_skill("Rescue"), held) << "the same penalty skill object";
      EXPECT_EQ(registered_skills(), skills_after_first);
      action::reverse(replay);
    }
  }
}

TEST_F(RescuePairUpTest, SeparateHalvesTheGaugeAndRejoinsWithoutLiftingAnUnplacedDroppee) {
  auto leader = add_unit("Leader", "player", Point{1, 1});
  auto partner = add_unit("Partner", "player", Point{2, 1});
  // PairUp takes the joiner first and the leader second, the other way round from Separate below.
  action::apply(std::make_shared<PairUp>(partner, leader));
  // The gauge is set after pairing, so that the separation starts from exactly 7.
  leader->set_guard_gauge(7);

  auto separate = std::make_shared<Separate>(game(), leader, partner, Point{1, 2});
  action::apply(separate);
  // Halving rounds down: 7 / 2 gives 3 to each and one point is lost. The reverse therefore can't
  // add the halves, which would give 6, but has to write back the recorded 7 and 0.
  EXPECT_EQ(leader->get_guard_gauge(), 3);
  EXPECT_EQ(partner->get_guard_gauge(), 3);
  EXPECT_EQ(partner->position, (Point{1, 2}));
  EXPECT_EQ(sprite_of(*partner).offset(), (Point{0, -16}));
  EXPECT_EQ(leader->traveler, std::nullopt);
  EXPECT_TRUE(partner->finished());
  action::reverse(separate);
  EXPECT_EQ(leader->get_guard_gauge(), 7);
  EXPECT_EQ(partner->get_guard_gauge(), 0);
  EXPECT_EQ(partner->position, std::nullopt);
  EXPECT_EQ(leader->traveler, "Partner");
  EXPECT_TRUE(leader->lead_unit);
  EXPECT_FALSE(partner->finished());

  // A dying leader sets its partner down nowhere: the bond breaks only.
  auto nowhere = std::make_shared<Separate>(game(), leader, partner, std::nullopt);
  // With no tile to drop on, the partner never reaches the board, so the reverse must restore the
  // bond without trying to lift the partner off a tile.
  action::apply(nowhere);
  EXPECT_EQ(partner->position, std::nullopt);
  EXPECT_EQ(leader->traveler, std::nullopt);
  action::reverse(nowhere);
  EXPECT_EQ(leader->traveler, "Partner");
  EXPECT_EQ(partner->position, std::nullopt);
}

TEST_F(RescuePairUpTest, PairUpKeepsTheJoinersMovementAndWritesItsInfoLines) {
  LogCapture log;
  auto leader = add_unit("Leader", "player", Point{1, 1});
  auto joiner = add_unit("Joiner", "player", Point{2, 1}, 5);
  // The joiner starts with partly used movement, set flags and a gauge of its own, so that both
  // the clearing and the restoring differ from a new unit's defaults.
  joiner->set_movement_left(2);
  joiner->set_has_moved(true);
  joiner->set_has_attacked(true);
  joiner->set_guard_gauge(4);
  leader->set_guard_gauge(3);

  auto pair_up = std::make_shared<PairUp>(joiner, leader);
  action::apply(pair_up);
  EXPECT_TRUE(log.contains("Joiner was at (2, 1) but paired up with Leader at (1, 1)"));
  EXPECT_EQ(leader->traveler, "Joiner");
  EXPECT_EQ(joiner->position, std::nullopt);
  EXPECT_FALSE(joiner->has_moved());
  EXPECT_FALSE(joiner->has_attacked());
  // An unmoved unit reads its full movement; the kept value shows once it moves.
  joiner->set_has_moved(true);
  EXPECT_EQ(joiner->movement_left(), 2);
  // Cleared again so that the reverse starts from the state the pair-up left behind.
  joiner->set_has_moved(false);
  EXPECT_TRUE(leader->lead_unit);
  EXPECT_FALSE(joiner->lead_unit);
  // The gauges are pooled on the leader: 4 + 3 = 7, leaving the joiner 0. The reverse has to split
  // them back into 3 and 4.
  EXPECT_EQ(leader->get_guard_gauge(), 7);
  EXPECT_EQ(joiner->get_guard_gauge(), 0);

  action::reverse(pair_up);
  EXPECT_TRUE(log.contains("The pair up between Joiner and Leader was reversed"));
  EXPECT_EQ(joiner->position, (Point{2, 1}));
  EXPECT_EQ(leader->traveler, std::nullopt);
  EXPECT_EQ(joiner->movement_left(), 2);
  EXPECT_TRUE(joiner->has_moved());
  EXPECT_TRUE(joiner->has_attacked());
  EXPECT_EQ(leader->get_guard_gauge(), 3);
  EXPECT_EQ(joiner->get_guard_gauge(), 4);

  // A joiner with no tile (paired from off the map) is not put on one.
  auto offmap = add_unit("Reserve", "player", std::nullopt);
  auto unplaced = std::make_shared<PairUp>(offmap, leader);
  action::apply(unplaced);
  EXPECT_TRUE(log.contains("Reserve was at None but paired up with Leader at (1, 1)"));
  // The count is taken right before the reverse, so that only an error logged by the reverse
  // itself can change it.
  const auto errors = log.count(LogLevel::Error);
  action::reverse(unplaced);
  EXPECT_EQ(log.count(LogLevel::Error), errors);
  EXPECT_EQ(offmap->position, std::nullopt);
  EXPECT_TRUE(log.contains("The pair up between Reserve and Leader was reversed"));
}

// The pair's tile, bond and gauge all change hands at once. At each stage exactly one of the two
// is on the map, and that one names the other as its traveler.
TEST_F(RescuePairUpTest, SwitchPairedHandsTheTileAndGaugeToTheFollower) {
  auto leader = add_unit("Leader", "player", Point{1, 1});
  auto follower = add_unit("Follower", "player", Point{2, 1});
  action::apply(std::make_shared<PairUp>(follower, leader));
  leader->set_guard_gauge(6);
  auto switched = std::make_shared<SwitchPaired>(leader, follower);
  action::apply(switched);
  EXPECT_EQ(follower->position, (Point{1, 1}));
  EXPECT_EQ(leader->position, std::nullopt);
  EXPECT_EQ(follower->traveler, "Leader");
  EXPECT_EQ(leader->traveler, std::nullopt);
  EXPECT_EQ(follower->get_guard_gauge(), 6);
  EXPECT_EQ(leader->get_guard_gauge(), 0);
  EXPECT_TRUE(follower->has_moved()) << "the follower is not the pair's lead unit";

  action::reverse(switched);
  EXPECT_EQ(leader->position, (Point{1, 1}));
  EXPECT_EQ(follower->position, std::nullopt);
  EXPECT_EQ(leader->traveler, "Follower");
  EXPECT_EQ(leader->get_guard_gauge(), 6);
  EXPECT_EQ(follower->get_guard_gauge(), 0);
}

TEST_F(RescuePairUpTest, GaugeActionsClampAndReverseToTheExactOldValue) {
  auto unit = add_unit("Unit", "player", Point{1, 1});
  const int max = unit->get_max_guard_gauge();
  // SetGauge writes 1 further down. With a maximum of 2 the value before it, max - 1, would also
  // be 1, and neither the change nor its undo would show.
  ASSERT_GT(max, 2);
  unit->set_guard_gauge(max - 1);
  auto inc = std::make_shared<IncGauge>(unit, 5);
  action::apply(inc);
  // Adding 5 to max - 1 stops at max. Undoing this by subtracting 5 would end at max - 5, so the
  // action has to remember the old value.
  EXPECT_EQ(unit->get_guard_gauge(), max);
  action::reverse(inc);
  EXPECT_EQ(unit->get_guard_gauge(), max - 1);

  auto set = std::make_shared<SetGauge>(unit, 1);
  action::apply(set);
  EXPECT_EQ(unit->get_guard_gauge(), 1);
  action::reverse(set);
  EXPECT_EQ(unit->get_guard_gauge(), max - 1);

  // BuiltGuard flips the flag instead of setting it: true becomes false, then true again, and the
  // reverse of the second flips it back to false.
  unit->built_guard = true;
  auto first = std::make_shared<BuiltGuard>(unit);
  auto second = std::make_shared<BuiltGuard>(unit);
  action::apply(first);
  EXPECT_FALSE(unit->built_guard);
  action::apply(second);
  EXPECT_TRUE(unit->built_guard);
  action::reverse(second);
  EXPECT_FALSE(unit->built_guard);
}

TEST_F(RescuePairUpTest, RemovePartnerShedsThePartnersPenaltyAndTakesItBack) {
  auto carrier = add_unit("Carrier", "player", Point{1, 1});
  auto carried = add_unit("Carried", "player", Point{2, 1});
  action::apply(std::make_shared<Rescue>(carrier, carried));
  // Only the carrier is passed in; the partner is the one its traveler field names, and the
  // reverse must bring back that name and the penalty together.
  auto remove = std::make_shared<RemovePartner>(carrier);
  action::apply(remove);
  EXPECT_EQ(carrier->traveler, std::nullopt);
  EXPECT_EQ(rescue_skills(*carrier), 0);
  action::reverse(remove);
  EXPECT_EQ(carrier->traveler, "Carried");
  EXPECT_EQ(rescue_skills(*carrier), 1);
}

}  // namespace qv::test
