// Whom a unit serves: AI, free-roam AI, AI group, party, faction and team
// changed and undone, ChangeTeam lifting the unit across the change.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/actions/action_codec.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/ai_allegiance_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/core/state.h"
#include "engine/movement/movement_fixture.h"
#include "engine/objects/ai_group_object.h"
#include "engine/roam/roam_unit_driver.h"

namespace qv::test {
namespace {

// A free-roam screen that drives the units it was given.
class DrivingRoamState final : public State, public RoamUnitDriver {
 public:
  using State::State;
  // Units are matched by nid and not by address. Being both a State and a RoamUnitDriver, the
  // screen can sit on the state stack and still be asked which units it drives.
  bool drives(const UnitObject& unit) const override { return driven.contains(unit.nid); }
  void add_unit(const std::shared_ptr<UnitObject>& unit) override { driven.insert(unit->nid); }
  void remove_unit(const UnitObject& unit) override { driven.erase(unit.nid); }
  std::set<NID> driven;
};

class AIAllegianceTest : public MovementTest {
 protected:
  // The parentheses build six copies of the row, which makes a level of six by six tiles. The base
  // SetUp has to run before the level is made.
  void SetUp() override {
    MovementTest::SetUp();
    make_level(std::vector<std::string>(6, "......"));
  }

  // Pushes a free-roam screen that drives the given units.
  DrivingRoamState& push_free_roam(const std::set<NID>& driven) {
    // The class is registered before the registry is assigned to the state machine, so that the
    // change to "free_roam" can find it. The new screen is read as the current state after
    // process_temp_state has run.
    g.state_registry().register_class<DrivingRoamState>("FreeRoamState");
    g.state().all_states() = g.state_registry();
    g.state().change("free_roam");
    g.state().process_temp_state();
    auto* roam = dynamic_cast<DrivingRoamState*>(g.state().current_state());
    // A fatal assertion cannot be used here, as it returns without a value and this function
    // returns a reference.
    EXPECT_NE(roam, nullptr);
    roam->driven = driven;
    return *roam;
  }
};

// Each case builds its action when its turn comes and ends by reversing it, so the next case finds
// the original values again. Both ChangeAI cases rely on this, as each expects "Pursue" before the
// change. The second round calls the action directly and so covers the replay without the runner.
TEST_F(AIAllegianceTest, EachSetterChangesItsFieldAndReverseRestoresIt) {
  auto unit = add_unit("Bandit", "enemy", Point{1, 1});
  unit->ai = "Pursue";
  unit->ai_group = "Ambush";
  unit->party = "Eirika";
  using Field = std::function<std::optional<NID>()>;
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Action>()> make;
    Field field;
    std::optional<NID> before, after;
  };
  const std::vector<Case> cases = {
      {"ChangeAI", [&] { return std::make_shared<ChangeAI>(unit, NID("Guard")); }, [&] { return unit->ai; },
       "Pursue", "Guard"},
      {"ChangeAI to nothing", [&] { return std::make_shared<ChangeAI>(unit, std::nullopt); },
       [&] { return unit->ai; }, "Pursue", std::nullopt},
      {"ChangeAIGroup", [&] { return std::make_shared<ChangeAIGroup>(unit, NID("Reserve")); },
       [&] { return unit->ai_group; }, "Ambush", "Reserve"},
      {"ChangeParty", [&] { return std::make_shared<ChangeParty>(unit, NID("Ephraim")); },
       [&] { return unit->party; }, "Eirika", "Ephraim"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto action = c.make();
    action::apply(action);
    EXPECT_EQ(c.field(), c.after);
    action::reverse(action);
    EXPECT_EQ(c.field(), c.before);
    action->execute(game());
    EXPECT_EQ(c.field(), c.after);
    action->reverse(game());
  }
}

// Follows one unit through the change, its reverse and its replay. Movement goes from 1 to the
// full 5 and back to 1, and the attacked flag is cleared and set again, so the action must
// remember the turn state as well as the team.
TEST_F(AIAllegianceTest, EnemyJoiningPlayerLosesItsAIAndReverseRestoresTurnStateAndMovement) {
  auto unit = add_unit("Bandit", "enemy", Point{2, 2}, 5);
  unit->ai = "Pursue";
  unit->set_has_attacked(true);
  unit->set_movement_left(1);
  g.level_vars.set("_fog_of_war", true);
  // The unit's sight has to be on the board under "enemy" first, or its later move to the player's
  // side would prove nothing.
  action::apply(std::make_shared<UpdateFogOfWar>(unit));
  ASSERT_TRUE(board().sight_at("enemy", {2, 2}).contains("Bandit"));

  auto change = std::make_shared<ChangeTeam>(unit, "player");
  action::apply(change);
  EXPECT_EQ(unit->team, "player");
  // Losing the AI means holding the nid "None", which is a value and not an empty optional.
  EXPECT_EQ(unit->ai, NID("None"));
  EXPECT_FALSE(unit->has_attacked());
  EXPECT_EQ(unit->movement_left(), 5);
  EXPECT_EQ(unit->position, (Point{2, 2}));
  // The unit is lifted off the board during the change, so finding it on its tile again shows that
  // it was also put back.
  EXPECT_EQ(board().get_unit(Point{2, 2}), unit.get());
  EXPECT_TRUE(board().sight_at("player", {2, 2}).contains("Bandit"));
  EXPECT_FALSE(board().sight_at("enemy", {2, 2}).contains("Bandit"));
  // The sprite is loaded once for each change of team, so the reverse brings the count to 2.
  EXPECT_EQ(sprite_of(*unit).loads, 1);

  change->reverse(game());
  EXPECT_EQ(unit->team, "enemy");
  EXPECT_EQ(unit->ai, NID("Pursue"));
  EXPECT_TRUE(unit->has_attacked());
  EXPECT_EQ(unit->movement_left(), 1);
  EXPECT_EQ(board().get_unit(Point{2, 2}), unit.get());
  EXPECT_TRUE(board().sight_at("enemy", {2, 2}).contains("Bandit"));
  EXPECT_FALSE(board().sight_at("player", {2, 2}).contains("Bandit"));
  EXPECT_EQ(sprite_of(*unit).loads, 2);

  change->execute(game());
  EXPECT_EQ(unit->team, "player");
  EXPECT_EQ(unit->ai, NID("None"));
  EXPECT_TRUE(board().sight_at("player", {2, 2}).contains("Bandit"));
}

// Contrasts with joining the player: between other teams the AI is left alone, and the reverse has
// to leave it alone too.
TEST_F(AIAllegianceTest, JoiningAnotherTeamKeepsTheAI) {
  for (const char* team : {"enemy2", "other"}) {
    SCOPED_TRACE(team);
    auto unit = add_unit(std::string("U_") + team, "enemy", Point{3, 3});
    unit->ai = "Pursue";
    auto change = std::make_shared<ChangeTeam>(unit, team);
    action::apply(change);
    EXPECT_EQ(unit->team, team);
    EXPECT_EQ(unit->ai, NID("Pursue"));
    change->reverse(game());
    EXPECT_EQ(unit->team, "enemy");
    EXPECT_EQ(unit->ai, NID("Pursue"));
    // Takes the unit off the map, since the next round places another one on the same tile.
    g.leave(*unit);
  }
}

// With no position there is nothing to lift or put back, and the action must not give the unit
// one. The sprite is still loaded once each way, and the fog gains no vantage point for a unit
// that stands nowhere.
TEST_F(AIAllegianceTest, UnitWithoutPositionChangesTeamOffTheMapWithSpriteAndFogUpdated) {
  auto unit = add_unit("Reserve", "other", std::nullopt);
  g.level_vars.set("_fog_of_war", true);
  auto change = std::make_shared<ChangeTeam>(unit, "player");
  action::apply(change);
  EXPECT_EQ(unit->team, "player");
  EXPECT_FALSE(unit->position.has_value());
  EXPECT_EQ(sprite_of(*unit).loads, 1);
  EXPECT_FALSE(board().fow_vantage_point().contains("Reserve"));
  change->reverse(game());
  EXPECT_EQ(unit->team, "other");
  EXPECT_FALSE(unit->position.has_value());
  EXPECT_EQ(sprite_of(*unit).loads, 2);
}

// Saved after it was applied, so that the sub-actions it ran are part of the saved form. The
// restored copy does the reversing, and it must act on the registered unit and not on a copy of
// it.
TEST_F(AIAllegianceTest, ChangeTeamSavedAndRestoredReversesThroughItsSubActions) {
  const action_codec::LookupScope scope(game());
  auto unit = add_unit("Bandit", "enemy", Point{2, 2});
  unit->ai = "Pursue";
  auto change = std::make_shared<ChangeTeam>(unit, "player");
  action::apply(change);
  const Value saved = change->save();
  auto restored = action_codec::restore_action(saved);
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->same_as(*change));
  restored->reverse(game());
  EXPECT_EQ(unit->team, "enemy");
  EXPECT_EQ(unit->ai, NID("Pursue"));
  EXPECT_EQ(board().get_unit(Point{2, 2}), unit.get());
}

// The faction changes for both kinds of unit, but name and description follow it only when the
// unit is generic. The description starts empty so that its mere presence afterwards shows whether
// it was written.
TEST_F(AIAllegianceTest, ChangeFactionRenamesOnlyAGenericUnit) {
  for (const bool generic : {true, false}) {
    SCOPED_TRACE(generic ? "generic" : "unique");
    auto unit = add_unit(generic ? "G" : "U", "enemy", std::nullopt);
    unit->generic = generic;
    unit->name = "Own Name";
    unit->desc = std::nullopt;
    unit->faction = "Kingdom";
    auto change = std::make_shared<ChangeFaction>(unit, NID("Bandits"));
    action::apply(change);
    EXPECT_EQ(unit->faction, NID("Bandits"));
    EXPECT_EQ(unit->name, generic ? std::optional<std::string>("Bandit") : "Own Name");
    EXPECT_EQ(unit->desc.has_value(), generic);
    change->reverse(game());
    EXPECT_EQ(unit->faction, NID("Kingdom"));
    EXPECT_EQ(unit->name, "Own Name");
    EXPECT_FALSE(unit->desc.has_value());
  }
}

// The ping wakes the group whatever its state was, so the old state must be kept for the reverse.
// A sleeping group goes from false to true to false, and an active one stays true throughout.
TEST_F(AIAllegianceTest, AIGroupPingReversesToTheActivityItFound) {
  for (const bool was_active : {true, false}) {
    SCOPED_TRACE(was_active ? "active" : "asleep");
    auto group = std::make_shared<AIGroupObject>();
    group->nid = "Ambush";
    group->active = was_active;
    // Replaces the whole list of groups, so each round finds the new group and not the one from
    // the round before.
    g.level()->ai_groups = {group};
    auto ping = std::make_shared<AIGroupPing>(game(), "Ambush");
    action::apply(ping);
    EXPECT_TRUE(group->active);
    ping->reverse(game());
    EXPECT_EQ(group->active, was_active);
  }
  // A group the level lacks changes nothing either way.
  auto ping = std::make_shared<AIGroupPing>(game(), "Nobody");
  action::apply(ping);
  ping->reverse(game());
  EXPECT_FALSE(g.ai_group_active("Nobody"));
}

// The flag on the action records whether the apply itself made the screen drive the unit. The
// reverse stops the driving only in that case and then clears the flag, so a unit that was already
// driven is not dropped.
TEST_F(AIAllegianceTest, ChangeRoamAIStartsAndStopsOnlyWhatItStarted) {
  auto unit = add_unit("Wanderer", "other", Point{1, 1});
  unit->roam_ai = "Idle";

  // No free-roam screen: only the nid changes.
  auto alone = std::make_shared<ChangeRoamAI>(unit, NID("Patrol"));
  action::apply(alone);
  EXPECT_EQ(unit->roam_ai, NID("Patrol"));
  EXPECT_FALSE(alone->_added_to_roam_ai);
  alone->reverse(game());
  EXPECT_EQ(unit->roam_ai, NID("Idle"));

  // The screen starts out driving nobody, so the unit can only be in its set because the action
  // added it.
  DrivingRoamState& roam = push_free_roam({});
  auto added = std::make_shared<ChangeRoamAI>(unit, NID("Patrol"));
  action::apply(added);
  EXPECT_TRUE(roam.drives(*unit));
  EXPECT_TRUE(added->_added_to_roam_ai);
  added->reverse(game());
  EXPECT_FALSE(roam.drives(*unit));
  EXPECT_FALSE(added->_added_to_roam_ai);

  // Already driven: the reverse keeps it driving.
  roam.driven = {"Wanderer"};
  auto kept = std::make_shared<ChangeRoamAI>(unit, NID("Patrol"));
  action::apply(kept);
  EXPECT_FALSE(kept->_added_to_roam_ai);
  kept->reverse(game());
  EXPECT_TRUE(roam.drives(*unit));
}

}  // namespace
}  // namespace qv::test
