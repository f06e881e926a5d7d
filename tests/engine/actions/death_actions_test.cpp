// Dying on the frame clock, Die and its undo (the partner set down and
// carried again, supports locked only under permanent death, the
// "_resurrect" set), Resurrect, and Transfer's share of the guard gauges.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/death_actions.h"
#include "engine/actions/death_manager.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/movement/movement_fixture.h"
#include "engine/objects/difficulty_mode_object.h"
#include "engine/rules/phase_controller.h"
#include "engine/rules/support_controller.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

// Steps a DeathManager along a clock set by hand, and applies, reverses and replays the death
// actions on a small six by six level. A unit handed to should_die goes through repeated update
// calls until a Die lands in the action log and takes it off the board; other tests build the Die
// themselves and undo it. set_clock and set_phase supply two conditions that the results hang on,
// the time and the team whose phase it is, and SetUp leaves the player's phase in force.
class DeathTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    ActionRegistry& registry = g.action_registry();
    rig.resources->add_sfx("Death");
    make_level(std::vector<std::string>(6, "......"));
    set_phase("player");
  }

  // The phase is stored as an index into the team list, so the name is looked up first. An unknown
  // name leaves the index as it was and fails the assertion, which ends this helper but not the
  // test that called it.
  void set_phase(const std::string& team) {
    const auto& teams = db().teams;
    for (std::size_t i = 0; i < teams.size(); ++i)
      if (teams[i].nid == team) g.phase->current = static_cast<int>(i);
    ASSERT_EQ(g.phase->get_current(), team);
  }

  // The clock is set before update_time runs, so that the engine takes up the new time; the other
  // order would leave it at the former one.
  void set_clock(std::int64_t ms) {
    clock->set(ms);
    engine::update_time();
  }

  Value resurrected() const { return g.level_vars.get("_resurrect"); }
};

TEST_F(DeathTest, AQueuedUnitFlashesThenDiesFourHundredMillisecondsLater) {
  auto unit = add_unit("U", "enemy", Point{2, 2});
  DeathManager death(g);
  // update returns true when no death is left to wait for, and an empty queue counts as that.
  EXPECT_TRUE(death.update()) << "an empty queue";

  set_clock(1000);
  death.should_die(*unit);
  EXPECT_TRUE(unit->is_dying);
  // False means that a death is still running: the sound has played and the sprite is fading, but
  // the unit is not dead yet.
  EXPECT_FALSE(death.update());
  EXPECT_EQ(plays_of("Death"), 1);
  EXPECT_EQ(sprite_of(*unit).transition_state(), "fade_out");
  ASSERT_EQ(sprite_of(*unit).flickers.size(), 1u);
  EXPECT_EQ(sprite_of(*unit).flickers[0].total, 450);
  EXPECT_EQ(sprite_of(*unit).flickers[0].color, (std::array<int, 3>{255, 255, 255}));
  EXPECT_TRUE(death.is_dying(*unit));

  // 1399 - 1000 = 399, one millisecond short of the wait. The sound count stays at 1, so further
  // updates do not start the death again.
  set_clock(1399);
  EXPECT_FALSE(death.update());
  EXPECT_FALSE(unit->dead);
  EXPECT_EQ(plays_of("Death"), 1);

  // 1400 - 1000 = 400, so the wait is over at exactly 400 and not one millisecond later.
  set_clock(1400);
  EXPECT_TRUE(death.update());
  EXPECT_TRUE(unit->dead);
  EXPECT_FALSE(unit->is_dying);
  EXPECT_EQ(unit->position, std::nullopt);
  EXPECT_EQ(board().get_unit(Point{2, 2}), nullptr);
  // The death goes through the action log as a Die, so it can be undone like other logged actions.
  // The log is checked for emptiness first because back() on an empty list is undefined.
  ASSERT_FALSE(g.action_log().actions.empty());
  EXPECT_EQ(g.action_log().actions.back()->class_name(), "Die");
  EXPECT_FALSE(death.is_dying(*unit));
}

TEST_F(DeathTest, AMiracleCancelsTheDeathAndADeathQueuedAtClockZeroStartsOnce) {
  auto saved = add_unit("Saved", "player", Point{1, 1});
  DeathManager death(g);
  set_clock(1000);
  death.should_die(*saved);
  death.update();
  set_clock(1200);
  // This comes 200 ms into the wait. miracle has to take back the flag, the flicker and the fade
  // as well as the pending death itself.
  death.miracle(*saved);
  EXPECT_FALSE(saved->is_dying);
  EXPECT_TRUE(sprite_of(*saved).flickers.empty());
  EXPECT_EQ(sprite_of(*saved).state(), "normal");
  EXPECT_EQ(sprite_of(*saved).transition_state(), "normal");
  // 500 ms after the start, past the 400 at which an entry still in the queue would have killed
  // the unit.
  set_clock(1500);
  EXPECT_TRUE(death.update());
  EXPECT_FALSE(saved->dead);
  EXPECT_EQ(saved->position, (Point{1, 1}));

  // The start time 0 is a start, not "queued".
  auto early = add_unit("Early", "enemy", Point{3, 3});
  set_clock(0);
  death.should_die(*early);
  death.update();
  // If 0 were read as not yet started, this second update would begin the death anew and the sound
  // count would be 3 rather than 2.
  death.update();
  EXPECT_EQ(plays_of("Death"), 2) << "one for Saved, one for Early";
  set_clock(400);
  EXPECT_TRUE(death.update());
  EXPECT_TRUE(early->dead);
}

TEST_F(DeathTest, ForcedDeathOfAnUnqueuedUnitAppliesDieAndTheGameMakesTheManager) {
  ASSERT_NE(dynamic_cast<DeathManager*>(g.death.get()), nullptr);
  auto unit = add_unit("U", "enemy", Point{2, 2});
  // The flag is set by hand, without should_die, so the unit was never queued; force_death must
  // clear it all the same.
  unit->is_dying = true;
  g.death->force_death(*unit);
  EXPECT_TRUE(unit->dead);
  EXPECT_FALSE(unit->is_dying);
  EXPECT_EQ(g.action_log().actions.back()->class_name(), "Die");
}

TEST_F(DeathTest, DieWithoutAPositionOnlyMarksAndUnmarksTheUnit) {
  auto unit = add_unit("Reserve", "player", std::nullopt);
  auto die = std::make_shared<Die>(game(), unit);
  // Whether there is a map departure to carry out is settled when Die is built, and a unit with no
  // position gets none. Code that uses leave_map has to allow for null.
  EXPECT_EQ(die->leave_map, nullptr);
  action::apply(die);
  EXPECT_TRUE(unit->dead);
  action::reverse(die);
  EXPECT_FALSE(unit->dead);
  EXPECT_EQ(unit->position, std::nullopt);
}

TEST_F(DeathTest, ACarrierDyingInTheEnemyPhaseSetsItsPartnerDownAndReplaysThatAsBuilt) {
  set_phase("enemy");
  auto carrier = add_unit("Carrier", "player", Point{2, 2});
  auto partner = add_unit("Partner", "player", Point{2, 3});
  action::apply(std::make_shared<Rescue>(carrier, partner));
  // A spent turn and a movement of 1 give the reset something to change and the undo something to
  // give back.
  partner->set_finished(true);
  partner->set_movement_left(1);
  // Counted after the rescue and compared at the end, once Die has been applied, reversed and
  // replayed: none of that may leave extra skills registered.
  const auto skills_before = g.registries().skill_registry.size();

  auto die = std::make_shared<Die>(game(), carrier);
  action::apply(die);
  ASSERT_NE(die->drop, nullptr);
  EXPECT_EQ(die->drop->class_name(), "Drop");
  ASSERT_NE(die->partner_reset, nullptr);
  // The partner lands on the carrier's tile (2, 2), not on (2, 3) where it stood before the
  // rescue.
  EXPECT_EQ(partner->position, (Point{2, 2}));
  EXPECT_EQ(board().get_unit(Point{2, 2}), partner.get());
  EXPECT_FALSE(partner->finished());
  EXPECT_EQ(partner->movement_left(), 5);
  EXPECT_EQ(carrier->traveler, std::nullopt);
  EXPECT_TRUE(carrier->dead);
  EXPECT_EQ(carrier->position, std::nullopt);

  // The undo returns the tile, the traveler and the partner's spent turn together, so movement is
  // 1 again and not the 5 of the reset.
  action::reverse(die);
  EXPECT_EQ(carrier->position, (Point{2, 2}));
  EXPECT_EQ(board().get_unit(Point{2, 2}), carrier.get());
  EXPECT_EQ(carrier->traveler, "Partner");
  EXPECT_EQ(partner->position, std::nullopt);
  EXPECT_TRUE(partner->finished());
  EXPECT_EQ(partner->movement_left(), 1);
  EXPECT_FALSE(carrier->dead);

  // Replayed in the player's phase: still set down and reset, as first.
  set_phase("player");
  // execute replays the same Die rather than building a new one. The phase now differs from that
  // of the first application, so equal results show that the earlier choice was kept and not made
  // again.
  action::execute(die);
  EXPECT_EQ(partner->position, (Point{2, 2}));
  EXPECT_FALSE(partner->finished());
  EXPECT_EQ(partner->movement_left(), 5);
  EXPECT_TRUE(carrier->dead);
  EXPECT_EQ(g.registries().skill_registry.size(), skills_before);
}

TEST_F(DeathTest, SupportsLockOnDeathOnlyUnderPermanentDeath) {
  // Were this constant off, the empty list below would prove nothing about permadeath.
  ASSERT_TRUE(db().support_constants.value("break_supports_on_death").truthy());
  auto alden = add_unit("Alden", "player", Point{1, 1});
  g.supports->create_pair("Alden | Brisa");
  g.supports->get_pair("Alden | Brisa")->unlocked_ranks = {"C", "B"};

  g.current_mode->permadeath = false;
  // This Die is built but never applied, so the list is already settled at construction. The mode
  // must therefore be set before the action is made.
  EXPECT_TRUE(std::make_shared<Die>(game(), alden)->lock_all_support_ranks.empty());

  g.current_mode->permadeath = true;
  auto die = std::make_shared<Die>(game(), alden);
  // The unit counts on either side of a pair's name, and the test itself creates just one of the
  // two pairs.
  EXPECT_EQ(die->lock_all_support_ranks.size(), 2u) << "Alden | Brisa and Dara | Alden";
  action::apply(die);
  SupportPair* pair = g.supports->get_pair("Alden | Brisa");
  // The ranks move from one list to the other in the same order, C then B, and the undo moves them
  // back.
  EXPECT_TRUE(pair->unlocked_ranks.empty());
  EXPECT_EQ(pair->locked_ranks, (std::vector<std::string>{"C", "B"}));
  action::reverse(die);
  EXPECT_EQ(pair->unlocked_ranks, (std::vector<std::string>{"C", "B"}));
  EXPECT_TRUE(pair->locked_ranks.empty());
}

TEST_F(DeathTest, EachReversedDeathJoinsTheResurrectSet) {
  auto first = add_unit("First", "enemy", Point{1, 1});
  auto second = add_unit("Second", "enemy", Point{2, 1});
  auto die1 = std::make_shared<Die>(game(), first);
  auto die2 = std::make_shared<Die>(game(), second);
  action::apply(die1);
  action::apply(die2);
  // The deaths are undone in the opposite order to their application, as when a log is wound back.
  // The later undo has to add to the set, not replace it.
  action::reverse(die2);
  action::reverse(die1);
  const Value set = resurrected();
  ASSERT_TRUE(set.is_set());
  EXPECT_EQ(set.items().size(), 2u);
  EXPECT_TRUE(set.contains(Value("First")));
  EXPECT_TRUE(set.contains(Value("Second")));
  EXPECT_EQ(first->position, (Point{1, 1}));
  EXPECT_EQ(sprite_of(*first).state(), "normal");
}

TEST_F(DeathTest, ResurrectClearsDeadAndReversesToTheOldFlag) {
  auto unit = add_unit("U", "player", std::nullopt);
  // The dead unit is made by hand, with both flag and faded sprite, so no Die is involved. After
  // the reverse only the flag is checked.
  unit->dead = true;
  sprite_of(*unit).set_transition("fade_out");
  auto resurrect = std::make_shared<Resurrect>(unit);
  action::apply(resurrect);
  EXPECT_FALSE(unit->dead);
  EXPECT_EQ(sprite_of(*unit).transition_state(), "normal");
  action::reverse(resurrect);
  EXPECT_TRUE(unit->dead);
}

TEST_F(DeathTest, TransferSharesTheGaugesByHalvesAndReversesToTheSnapshots) {
  LogCapture log;
  struct Case {
    const char* what;
    bool other_has_partner;
    int unit_after;
    int other_after;
  };
  // The gauges start at 7 and 4. With both paired the sum 11 is halved and rounded down, so each
  // gets 5. With one pair the unit keeps 7 / 2 = 3 and the other gains 3, giving 4 + 3 = 7.
  const std::vector<Case> cases = {{"both paired", true, 5, 5}, {"only the unit paired", false, 3, 7}};
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string tag = std::to_string(row);
    // Each case fills columns 1 and 2 of two rows, hence the step of 2 at the end of the loop. The
    // row number also keeps the unit names distinct.
    auto unit = add_unit("Unit" + tag, "player", Point{1, row});
    auto other = add_unit("Other" + tag, "player", Point{2, row});
    auto partner = add_unit("Partner" + tag, "player", Point{1, row + 1});
    action::apply(std::make_shared<PairUp>(partner, unit));
    std::shared_ptr<UnitObject> other_partner;
    if (c.other_has_partner) {
      other_partner = add_unit("OtherPartner" + tag, "player", Point{2, row + 1});
      action::apply(std::make_shared<PairUp>(other_partner, other));
    }
    // The gauges are set after the pair-ups, so nothing a pair-up does can alter the starting
    // values.
    unit->set_guard_gauge(7);
    other->set_guard_gauge(4);

    auto transfer = std::make_shared<Transfer>(unit, other);
    action::apply(transfer);
    EXPECT_EQ(unit->get_guard_gauge(), c.unit_after);
    EXPECT_EQ(other->get_guard_gauge(), c.other_after);
    EXPECT_EQ(other->traveler, partner->nid);
    EXPECT_EQ(unit->traveler, other_partner ? std::optional<NID>(other_partner->nid) : std::nullopt);
    EXPECT_TRUE(unit->has_given);
    EXPECT_TRUE(log.contains(partner->nid + " was paired with " + unit->nid + " but transfered to " + other->nid));

    // The halving drops a remainder, 7 + 4 = 11 becoming 5 + 5 = 10, so the old values cannot be
    // worked out backwards and have to come from stored copies.
    action::reverse(transfer);
    EXPECT_EQ(unit->get_guard_gauge(), 7);
    EXPECT_EQ(other->get_guard_gauge(), 4);
    EXPECT_EQ(unit->traveler, partner->nid);
    EXPECT_FALSE(unit->has_given);
    row += 2;
  }
}

}  // namespace
}  // namespace qv::test
