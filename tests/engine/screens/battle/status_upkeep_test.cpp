// The start- and end-of-phase upkeep as start-up wires it on the demo's
// Prologue: the order units are taken in, the phase marker after their
// actions, the timing of a shown unit and a death by upkeep.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_log.h"
#include "engine/actions/markers.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/combat/playback.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/component_system/native_component.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/phase_controller.h"
#include "engine/rules/record_kinds.h"
#include "engine/rules/recordkeeper.h"
#include "harness/battle_scenario.h"

namespace qv {
namespace {

// The units whose upkeep ran, in order.
std::vector<std::string> upkept;

// Changes the unit's HP by the value's "hp" at both ends of a phase; with
// "show", also the damage number and a tint.
struct UpkeepHP : SkillComponent {
  static ComponentSpec spec() { return {"UpkeepHP", "upkeep_hp", {}, {}, {}, ""}; }
  void on_upkeep(ActionList& actions, PlaybackList& playback, UnitObject& unit) const {
    upkeep(actions, playback, unit);
  }
  void on_endstep(ActionList& actions, PlaybackList& playback, UnitObject& unit) const {
    upkeep(actions, playback, unit);
  }
  void upkeep(ActionList& actions, PlaybackList& playback, UnitObject& unit) const {
    // The unit is noted before anything else, so `upkept` gives the order in which the hooks ran,
    // even for a change of 0.
    upkept.push_back(unit.nid);
    const int hp = static_cast<int>(value().get(Value("hp")).as_int());
    auto shared = game().shared_unit(unit);
    // The change is only queued here. The HP moves when the upkeep state runs the action, which
    // for a shown unit comes after a wait.
    actions.push_back(std::make_shared<ChangeHP>(shared, hp));
    // Playback is what makes a unit count as shown. Without it the unit's actions run without
    // spending a frame on it.
    if (value().get(Value("show")).truthy()) {
      playback.append(playback::UnitTintAdd(shared, {0, 160, 0}));
      playback.append(playback::DamageNumbers(shared, hp));
    }
  }
};

void give_upkeep(UnitObject& unit, int hp, bool show) {
  // The component class is built once and shared by all calls; each call makes its own component
  // with its own values.
  static const auto klass = std::make_shared<NativeComponentClass<UpkeepHP>>();
  auto component = std::static_pointer_cast<SkillComponent>(
      klass->make(Value::dict({{Value("hp"), Value(hp)}, {Value("show"), Value(show)}})));
  auto skill = std::make_shared<SkillObject>("upkeep_hp", "upkeep_hp", "", std::nullopt, Point{},
                                             Data<SkillComponent>({component}));
  skill->point_components_at(skill.get());
  unit.add_skill(skill);
  // The skill was added directly and not through an action, so the game is told of the change
  // here.
  game().on_alter_game_state();
}

class StatusUpkeepTest : public test::BattleScenario {
 protected:
  void SetUp() override {
    BattleScenario::SetUp();
    // The list lives outside the fixture and would otherwise carry entries over from the test
    // before.
    upkept.clear();
  }
  std::vector<std::shared_ptr<UnitObject>> player_units_on_map() {
    std::vector<std::shared_ptr<UnitObject>> out;
    // Units without a position are left out, and the rest keep the order of get_all_units(), which
    // the order test then reverses.
    for (const auto& unit : g.get_all_units())
      if (unit->team == "player" && unit->position) out.push_back(unit);
    return out;
  }
  // The index in the log of the first action of class A at or after `from`.
  template <class A>
  std::vector<std::size_t> logged(std::size_t from) {
    // Every match is collected in rising order, so front() is the earliest and back() the latest.
    // An action of a class derived from A counts too.
    std::vector<std::size_t> at;
    for (std::size_t i = from; i < g.action_log().actions.size(); ++i)
      if (dynamic_cast<A*>(g.action_log().actions[i].get())) at.push_back(i);
    return at;
  }
  // Frames of `ms` each until the engine clock reaches `time`.
  void advance_to(std::int64_t time) {
    // A single frame covers the whole gap. If the clock is already at or past `time`, no frame
    // runs.
    if (g.get_time() < time) frame({}, time - g.get_time());
  }
};

TEST_F(StatusUpkeepTest, UnitsWithoutPlaybackGoInOneFrameLastToFirstAndOnlyTheUpkeepMarksThePhase) {
  for (const std::string name : {"status_upkeep", "status_endstep"}) {
    SCOPED_TRACE(name);
    prologue({"free", name});
    upkept.clear();
    const auto units = player_units_on_map();
    ASSERT_GE(units.size(), 2U);
    std::vector<std::string> expected;
    for (const auto& unit : units) give_upkeep(*unit, 1, false);
    // The expected order is the map order read backwards: units A, B, C should be upkept as C, B,
    // A.
    for (auto it = units.rbegin(); it != units.rend(); ++it) expected.push_back((*it)->nid);
    // Taking the log's size first keeps actions logged during the set-up out of the counts below.
    const std::size_t before = g.action_log().actions.size();
    frame();
    EXPECT_EQ(g.state().state_names(), (Stack{"free"})) << "no frame is spent on units without playback";
    EXPECT_EQ(upkept, expected);
    const std::vector<std::size_t> changes = logged<ChangeHP>(before);
    const std::vector<std::size_t> markers = logged<MarkPhase>(before);
    EXPECT_EQ(changes.size(), units.size());
    if (name == "status_upkeep") {
      ASSERT_EQ(markers.size(), 1U);
      // Comparing the marker with the last change is enough, as the indices rise.
      EXPECT_GT(markers.front(), changes.back()) << "the marker follows every upkeep action";
    } else {
      EXPECT_TRUE(markers.empty());
    }
  }
}

TEST_F(StatusUpkeepTest, AShownUnitWaitsForTheCameraThenMoreThan400MsThenTheBarAndAnother800Ms) {
  prologue({"free", "status_upkeep"});
  auto alden = g.get_unit("Alden");
  give_upkeep(*alden, -3, true);
  const int hp = alden->get_hp();
  frame();
  // The wait is measured from the frame that first shows the unit, so time spent moving the camera
  // counts towards it.
  const std::int64_t shown_at = g.get_time();
  EXPECT_EQ(g.state().state_names(), (Stack{"free", "status_upkeep", "move_camera"}));
  run_while_top("move_camera");
  ASSERT_EQ(g.state().current(), "status_upkeep");
  advance_to(shown_at + 400);
  EXPECT_EQ(alden->get_hp(), hp) << "400 ms is not yet more than 400 ms";
  // One more millisecond makes 401, the first moment past the limit, and the HP changes in this
  // very frame.
  frame({}, 1);
  EXPECT_EQ(alden->get_hp(), hp - 3);
  const std::int64_t applied_at = g.get_time();
  // The bar of a 3-point change takes the shortest time, 200 ms; then 800.
  advance_to(applied_at + 1000);
  // A frame of no length looks at the state at exactly 200 + 800 = 1000 ms, which is reached but
  // not yet passed.
  frame({}, 0);
  EXPECT_EQ(g.state().current(), "status_upkeep") << "the unit is still shown";
  // At 1001 ms the unit is done with, and the frame after this one finds the upkeep state gone.
  frame({}, 1);
  frame();
  EXPECT_EQ(g.state().state_names(), (Stack{"free"}));
}

TEST_F(StatusUpkeepTest, AnUpkeepDeathDiesThroughDyingWithARecordThatARewindTakesBack) {
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "not shown");
    test::RecordingEvents& recording = prologue({"free", "status_upkeep"});
    auto alden = g.get_unit("Alden");
    // With 2 HP a change of -3 would reach -1; the check below shows that the HP stops at 0.
    alden->set_hp(2);
    give_upkeep(*alden, -3, shown);
    const std::size_t before = g.action_log().actions.size();
    // The limit of 400 frames turns a death that never comes into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 400 && g.state().current() != "dying"; ++i) frame();
    ASSERT_EQ(g.state().current(), "dying");
    EXPECT_EQ(alden->get_hp(), 0);
    const auto& deaths = g.records->list(Recordkeeper::death);
    ASSERT_EQ(deaths.size(), 1U);
    const auto* kill = std::get_if<chronicle::KillRecord>(&deaths.front());
    ASSERT_NE(kill, nullptr);
    // The upkeep has no attacker, so the record names only the one who died.
    EXPECT_FALSE(kill->killer.has_value());
    EXPECT_EQ(kill->killee, std::optional<NID>("Alden"));
    const auto death = std::find(recording.fired.begin(), recording.fired.end(), "unit_death");
    ASSERT_NE(death, recording.fired.end());
    // `fired` and `records` run in parallel, so the position of the name in one finds its trigger
    // in the other.
    const EventTrigger& record = recording.records[std::size_t(death - recording.fired.begin())];
    EXPECT_EQ(record.unit1, alden);
    EXPECT_EQ(record.unit2, nullptr);
    // The record was logged, so the turnwheel's rewind takes it back.
    const std::vector<std::size_t> records = logged<UpdateRecords>(before);
    ASSERT_EQ(records.size(), 1U);
    // Removing just this one action must undo the death record by itself, without rewinding the
    // rest of the log.
    g.action_log().hard_remove(*g.action_log().actions[records.front()]);
    EXPECT_TRUE(g.records->list(Recordkeeper::death).empty());
  }
}

TEST_F(StatusUpkeepTest, WithPairUpTheCarriedPartnersGoFirst) {
  db().constants.get("pairup")->set_value(true);
  prologue({"free", "status_upkeep"});
  auto alden = g.get_unit("Alden");
  auto brisa = g.get_unit("Brisa");
  // Brisa leaves the map before Alden carries her, so the upkeep can reach her only as his
  // traveller and not by a position of her own.
  g.leave(*brisa);
  alden->traveler = brisa->nid;
  give_upkeep(*alden, 1, false);
  give_upkeep(*brisa, 1, false);
  // Cleared once both skills are given, so that only the frame below is recorded.
  upkept.clear();
  frame();
  EXPECT_EQ(upkept, (std::vector<std::string>{"Brisa", "Alden"}));
}

TEST_F(StatusUpkeepTest, AShownChangeOfNothingShowsNoNumber) {
  for (const int hp : {0, -3}) {
    SCOPED_TRACE(hp);
    prologue({"free", "status_upkeep"});
    auto alden = g.get_unit("Alden");
    auto* sprite = dynamic_cast<MapUnitSprite*>(&alden->sprite());
    ASSERT_NE(sprite, nullptr);
    give_upkeep(*alden, hp, true);
    frame();
    run_while_top("move_camera");
    // 401 ms is just past the wait of 400, so the change has been applied and its number, if there
    // is one, is still on the sprite.
    frame({}, 401);
    ASSERT_EQ(g.state().current(), "status_upkeep");
    // Both rounds queue a DamageNumbers playback; the one for 0 must leave the sprite without a
    // number, the one for -3 must not.
    EXPECT_EQ(sprite->damage_numbers.empty(), hp == 0);
  }
}

}  // namespace
}  // namespace qv
