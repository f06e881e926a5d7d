// Free roam, the initiative order and carrying on the demo's Prologue: the
// turnwheel's floor, who is left in the order, where a unit is put in it,
// and who carries whom.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/objects/skill_object.h"
#include "engine/rules/initiative_tracker.h"
#include "events/commands/unit_command_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using Names = std::vector<std::string>;

// Runs roaming, initiative and pairing commands and checks both the units they change and the
// action they log. Tests of optional rules call turn_on first, because it rebuilds the game and
// restarts the level; units have to be looked up after it. The small helpers read the newest
// logged action, a unit's skills and the initiative line, so each check sees the state right after
// the last command.
class RoamingPairingCommandsTest : public test::UnitCommandTest {
 protected:
  // Restarts the Prologue with the constant on.
  void turn_on(const char* constant) {
    // The constant has to be set before the rebuild: the initiative tracker, for one, is missing
    // from a game started without its constant.
    db().constants.get(constant)->set_value(true);
    g.clear();
    g.build_new();
    g.start_level("0");
  }
  // Needs at least one logged action, since back() on an empty list is undefined.
  std::string last_action() const { return std::string(g.action_log().actions.back()->class_name()); }
  bool has_skill(const std::string& nid, const std::string& skill) {
    for (const auto& held : unit(nid)->all_skills())
      if (held->nid == skill) return true;
    return false;
  }
  // Returns a copy, which later commands do not change. It needs the initiative constant on, as
  // g.initiative is null otherwise.
  Names order() const { return g.initiative->unit_line; }
};

TEST_F(RoamingPairingCommandsTest, SwitchingRoamingIsAFloorForTheTurnwheel) {
  action::apply(std::make_shared<HasAttacked>(unit("Alden")));
  action::apply(std::make_shared<HasAttacked>(unit("Brisa")));
  run("change_roaming;true");
  EXPECT_TRUE(g.is_roam());
  EXPECT_EQ(g.action_log().first_free_action, g.action_log().action_index);
  EXPECT_TRUE(g.action_log().at_far_past());
  // Another action is applied between the two switches, so the second one has to set the floor
  // again instead of leaving the first in place.
  action::apply(std::make_shared<HasAttacked>(unit("Vesk")));
  run("change_roaming;false");
  EXPECT_FALSE(g.is_roam());
  EXPECT_EQ(g.action_log().first_free_action, g.action_log().action_index);

  run("change_roaming_unit;Brisa");
  EXPECT_EQ(g.get_roam_unit(), unit("Brisa"));
  test::LogCapture log;
  // An unknown nid is accepted quietly and leaves no roaming unit, which is also how the clean-up
  // test gets rid of Brisa.
  run("change_roaming_unit;Nobody");
  EXPECT_EQ(g.get_roam_unit(), nullptr);
  EXPECT_EQ(log.count(LogLevel::Error) + log.count(LogLevel::Warning), 0u);
}

TEST_F(RoamingPairingCommandsTest, CleaningUpLeavesOnlyTheRoamingUnit) {
  turn_on("initiative");
  run("change_roaming_unit;Brisa");
  run("clean_up_roaming");
  for (const auto& left : g.units())
    EXPECT_EQ(left->position.has_value(), left->nid == "Brisa") << left->nid;
  EXPECT_EQ(last_action(), "FadeOut");
  EXPECT_EQ(order(), Names{"Brisa"});

  run("change_roaming_unit;Nobody");
  // With no roaming unit there is nobody to spare, so Brisa leaves the map and the order ends
  // empty.
  run("clean_up_roaming");
  EXPECT_EQ(unit("Brisa")->position, std::nullopt);
  EXPECT_TRUE(order().empty());
}

TEST_F(RoamingPairingCommandsTest, AddingToTheOrderCountsFromTheCurrentTurn) {
  turn_on("initiative");
  // A copy of the whole tracker, put back before each case so that one insertion does not shift
  // the next.
  const InitiativeTracker start = *g.initiative;
  const int length = static_cast<int>(start.unit_line.size());
  ASSERT_GE(length, 5);
  const std::string last = start.unit_line.back();
  // The unit is taken out first; with the turn at index 1 and the unit
  // after it, the offsets count from 1 in a line one shorter.
  struct Case {
    int offset;
    int index;
  };
  // With a length of 5, four units remain once the last is taken out. Offset 0 gives index 1 and
  // offset 2 gives 3. Offset 3 (length - 2) gives 4, the very end, while 99 is cut to 3, one place
  // before the end.
  for (const Case& c : {Case{0, 1}, Case{2, 3}, Case{99, length - 2}, Case{length - 2, length - 1}}) {
    *g.initiative = start;
    g.initiative->current_idx = 1;
    run("add_to_initiative;" + last + ";" + std::to_string(c.offset));
    EXPECT_EQ(g.initiative->get_index(*unit(last)), c.index) << c.offset;
    EXPECT_EQ(static_cast<int>(order().size()), length) << c.offset;
  }
  // A unit before the turn moves the turn back by one as it leaves.
  *g.initiative = start;
  // The turn drops from 2 to 1 as the first unit leaves, so offset 0 gives index 1; counting from
  // the old turn would give 2.
  g.initiative->current_idx = 2;
  const std::string first = start.unit_line.front();
  run("add_to_initiative;" + first + ";0");
  EXPECT_EQ(g.initiative->get_index(*unit(first)), 1);

  test::LogCapture log;
  run("add_to_initiative;Nobody;0");
  EXPECT_TRUE(log.contains("add_to_initiative: Couldn't find unit with nid Nobody"));
}

TEST_F(RoamingPairingCommandsTest, AddingToTheOrderWithoutInitiativeDoesNothing) {
  test::LogCapture log;
  // The constant is off here, so the command meets a null tracker and has to return before using
  // it.
  run("add_to_initiative;Brisa;0");
  EXPECT_EQ(g.initiative, nullptr);
  EXPECT_EQ(log.count(LogLevel::Error) + log.count(LogLevel::Warning), 0u);
}

TEST_F(RoamingPairingCommandsTest, MovingInTheOrderIsAnActionForUnitsInIt) {
  turn_on("initiative");
  // Dereferencing the result relies on Alden being in the order; get_index gives an empty optional
  // for a unit that is not.
  const int before = *g.initiative->get_index(*unit("Alden"));
  run("move_in_initiative;Alden;1");
  EXPECT_EQ(last_action(), "MoveInInitiative");
  EXPECT_EQ(g.initiative->get_index(*unit("Alden")), before + 1);
  action::reverse(g.action_log().actions.back());
  EXPECT_EQ(g.initiative->get_index(*unit("Alden")), before);

  // Counted after the reversal, so any growth from here on could come just from the two refused
  // moves.
  const std::size_t logged = g.action_log().actions.size();
  test::LogCapture log;
  // 104 is found as a unit but has no place in the order, so it fails at a later check than Nobody
  // and gets its own message.
  run("move_in_initiative;104;1");
  run("move_in_initiative;Nobody;1");
  EXPECT_EQ(g.action_log().actions.size(), logged);
  EXPECT_TRUE(log.contains("move_in_initiative: 104 is not in the initiative order"));
  EXPECT_TRUE(log.contains("move_in_initiative: Couldn't find unit with nid Nobody"));
}

TEST_F(RoamingPairingCommandsTest, WithoutPairUpJoiningIsARescue) {
  // The first unit named is the one carried and the second the carrier: Brisa leaves the map and
  // Alden gets the Rescue skill as his penalty.
  run("pair_up;Brisa;Alden");
  EXPECT_EQ(last_action(), "Rescue");
  EXPECT_EQ(unit("Alden")->traveler, "Brisa");
  EXPECT_EQ(unit("Brisa")->position, std::nullopt);
  EXPECT_TRUE(unit("Alden")->has_rescued);
  EXPECT_TRUE(has_skill("Alden", "Rescue"));

  test::LogCapture log;
  // Alden is refused as rescuee and then as rescuer because he already has a traveler. The third
  // line names Brisa, who is herself being carried, and Vesk still ends up without a traveler.
  run("pair_up;Alden;Vesk");
  run("pair_up;Vesk;Alden");
  run("pair_up;Vesk;Brisa");
  run("pair_up;Nobody;Alden");
  EXPECT_EQ(unit("Vesk")->traveler, std::nullopt);
  for (const char* message :
       {"pair_up: Rescuee is already traveling with somebody else", "pair_up: Rescuer is already traveling with somebody else",
        "pair_up: Couldn't find unit with nid Nobody"})
    EXPECT_TRUE(log.contains(message)) << message;

  // Parting lets go of the partner and the penalty, and places nobody.
  run("separate;Alden");
  EXPECT_EQ(last_action(), "RemovePartner");
  EXPECT_EQ(unit("Alden")->traveler, std::nullopt);
  EXPECT_FALSE(has_skill("Alden", "Rescue"));
  EXPECT_EQ(unit("Brisa")->position, std::nullopt);
  run("separate;Alden");
  EXPECT_TRUE(log.contains("separate: Unit is not traveling with anybody"));
}

TEST_F(RoamingPairingCommandsTest, WithPairUpUnitsPairAndPartOffTheMap) {
  turn_on("pairup");
  unit("Alden")->set_guard_gauge(4);
  run("pair_up;Brisa;Alden");
  EXPECT_EQ(last_action(), "PairUp");
  EXPECT_EQ(unit("Alden")->traveler, "Brisa");
  EXPECT_TRUE(unit("Alden")->lead_unit);
  EXPECT_EQ(unit("Brisa")->position, std::nullopt);
  // Pairing up brings no penalty skill, unlike a rescue.
  EXPECT_FALSE(has_skill("Alden", "Rescue"));

  // Parting a pair logs Separate, where a rescue logs RemovePartner, and it also costs both units
  // something: Alden counts as having dropped and Brisa's turn is finished.
  run("separate;Alden");
  EXPECT_EQ(last_action(), "Separate");
  EXPECT_EQ(unit("Alden")->traveler, std::nullopt);
  EXPECT_EQ(unit("Brisa")->position, std::nullopt);
  EXPECT_TRUE(unit("Alden")->has_dropped);
  EXPECT_TRUE(unit("Brisa")->finished());
}

}  // namespace
}  // namespace qv
