// Free roam on the demo's Prologue with a hand-stepped clock: the roaming
// unit's reach for talks, what SELECT and AUX lead to, leaving free roam,
// and the computer units' roam behaviours (waiting, walking up to a
// target, visiting a region, a list that gives nothing to do).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/database/ai_prefab.h"
#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "engine/roam/free_roam_ai_handler.h"
#include "engine/roam/roam_ai.h"
#include "engine/screens/battle/free_roam_state.h"
#include "engine/screens/battle/option_menu_state.h"
#include "harness/log_capture.h"
#include "harness/command_fixture.h"

namespace qv {
namespace {

// The game's events: those named start (and are noted), the rest do not.
class StartingEvents final : public EventQueue {
 public:
  explicit StartingEvents(std::set<std::string> starting) : starting_(std::move(starting)) {}
  Value save() const override { return Value::list(); }
  // Every request is noted, even one that is then refused, so the tests can check both what was
  // asked for and, by the result, what the game does when no event ran.
  bool trigger(const EventTrigger& t) override {
    fired.push_back(t.nid);
    return starting_.count(t.nid) > 0;
  }
  void clear() override {}
  std::vector<std::string> fired;

 private:
  std::set<std::string> starting_;
};

// The defaults suit behaviours that need no target details, such as Attack, and a Move_to that
// must go the whole way to its target.
AIBehaviour behaviour(const std::string& action, const std::string& target, Value spec = {}, double proximity = 0) {
  AIBehaviour b;
  b.action = action;
  b.target = target;
  b.view_range = -4;
  b.target_spec = std::move(spec);
  b.desired_proximity = proximity;
  return b;
}

class FreeRoamTest : public test::CommandTest {
 protected:
  // Alden roams the Prologue; events starting `starting` stand in for the
  // game's.
  FreeRoamState& roam(std::set<std::string> starting = {}, const std::function<void()>& before = {}) {
    // The setup callback looks up units and regions of the loaded level, so it can only run after
    // the Prologue is in place. It also has to come before roaming is switched on, so that the
    // presets it hands out are there when the free roam screen starts.
    prologue({"free"});
    if (before) before();
    auto owned = std::make_unique<StartingEvents>(std::move(starting));
    // The game takes ownership of the queue on the next line. This plain pointer stays valid only
    // until another call of roam() replaces the queue.
    events = owned.get();
    g.events = std::move(owned);
    g.roam_info.roam = true;
    g.roam_info.roam_unit_nid = "Alden";
    // No button is pressed: the free cursor needs a frame to see the roam flag and put free_roam
    // on top of itself.
    press("");
    EXPECT_EQ(g.state().current(), "free_roam");
    return screen();
  }
  // The cast is unchecked, so call this only while free_roam is the top state.
  FreeRoamState& screen() { return static_cast<FreeRoamState&>(*g.state().current_state()); }
  // A roam preset of the behaviours for the unit.
  void roam_preset(const std::string& nid, std::vector<AIBehaviour> behaviours, bool roam_flag = true) {
    // The name is the same in each call, and the unit finds its preset through it, so a test works
    // with one behaviour list at a time.
    AIPrefab prefab("Test Roam", 0);
    prefab.behaviours = std::move(behaviours);
    prefab.roam_ai = roam_flag;
    db().ai.append(std::move(prefab), true);
    unit(nid)->roam_ai = "Test Roam";
  }
  void set_roam_position(const std::string& nid, double x, double y) {
    // This moves the sprite alone. The unit's own tile position stays as it was, which is how a
    // unit can stand between tiles while roaming.
    unit(nid)->sprite().set_roam_position(std::pair{x, y});
  }

  StartingEvents* events = nullptr;
};

TEST_F(FreeRoamTest, TalkRangeIsBelowOnePointTwoFromTheFractionalPosition) {
  struct Case {
    std::string what;
    std::pair<double, double> roamer;
    Point brisa;
    bool in_range;
  };
  // Distance is the sum of the differences along both axes: (2, 12) to (3, 11) gives 1 + 1 = 2,
  // while (2.5, 11.4) to (3, 12) gives 0.5 + 0.6 = 1.1, just below the limit of 1.2.
  const std::vector<Case> cases{
      {"a neighbour at 1.0", {2, 12}, {3, 12}, true},
      {"a diagonal at 2.0", {2, 12}, {3, 11}, false},
      {"0.5 + 0.6 between tiles", {2.5, 11.4}, {3, 12}, true},
  };
  FreeRoamState& free_roam = roam();
  // The talk is listed once for all the cases, so only the positions decide the result.
  g.talk_options.emplace_back("Alden", "Brisa");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place("Brisa", c.brisa);
    set_roam_position("Alden", c.roamer.first, c.roamer.second);
    EXPECT_EQ(free_roam.get_closest_unit(true) == unit("Brisa"), c.in_range);
  }
}

TEST_F(FreeRoamTest, SelectTriesTheTalkThenTheRegionThenTheRoamInteract) {
  // Brisa beside Alden, who stands on a region named "Look".
  FreeRoamState& free_roam = roam({"on_talk", "Look"});
  g.talk_options.emplace_back("Alden", "Brisa");
  Region prefab("Sign");
  // The tile is the one Alden starts on. The event fired is the sub_nid "Look", while the region
  // itself is found by its nid "Sign"; only_once makes it vanish after a visit that ran.
  prefab.region_type = RegionType::EVENT;
  prefab.position = Point{2, 12};
  prefab.sub_nid = "Look";
  prefab.condition = "True";
  prefab.only_once = true;
  g.level()->regions.push_back(RegionObject::from_prefab(prefab));
  // The rationalize state is gone again after some frames, so the test searches the recorded
  // stacks. Emptying them first limits the search to this press.
  stacks.clear();
  press("SELECT");
  EXPECT_EQ(events->fired, (std::vector<std::string>{"on_talk"})) << "only the talk";
  EXPECT_NE(std::find(stacks.begin(), stacks.end(), Stack{"free", "free_roam", "free_roam_rationalize"}),
            stacks.end());
  // The next press must reach free_roam, so the state above it has to finish first.
  run_while_top("free_roam_rationalize");
  ASSERT_EQ(g.state().current(), "free_roam");

  // Without a talk event the region is visited, once.
  g.talk_options.clear();
  // The queue would still start on_talk if asked, so it is the cleared talk option alone that
  // gives the region its turn.
  events->fired.clear();
  sound->played.clear();
  press("SELECT");
  EXPECT_EQ(events->fired, (std::vector<std::string>{"Look"}));
  EXPECT_TRUE(std::none_of(g.level()->regions.begin(), g.level()->regions.end(),
                           [](const auto& r) { return r->nid == "Sign"; }));
  run_while_top("free_roam_rationalize");
  events->fired.clear();
  // Neither a talk nor a region is left, so the last resort is asked for. It is not among the
  // starting events, hence the error sound although the request is noted.
  press("SELECT");
  EXPECT_EQ(events->fired, (std::vector<std::string>{"on_roam_interact"}));
  EXPECT_EQ(sound->played.back(), "Error") << "nothing ran";
  EXPECT_EQ(free_roam.roam_unit(), unit("Alden")) << "still roaming";
}

TEST_F(FreeRoamTest, AuxOpensTheOptionMenuOnceUnitsAreOnTilesAndLosingTheRoamerEndsRoaming) {
  roam();
  // The turnwheel would be offered on the free cursor.
  g.game_vars.set("_turnwheel", Value(true));
  // Between tiles 2 and 3 but nearer to 2, so settling on a tile has to bring Alden back to (2,
  // 12).
  set_roam_position("Alden", 2.4, 12.0);
  press("AUX");
  // The menu already lies beneath the rationalize state, so it shows up by itself once the units
  // have settled.
  EXPECT_EQ(g.state().state_names(), (Stack{"free", "free_roam", "option_menu", "free_roam_rationalize"}));
  run_while_top("free_roam_rationalize");
  ASSERT_EQ(g.state().current(), "option_menu");
  std::vector<std::string> rows;
  for (const auto& option : static_cast<const OptionMenuState&>(*g.state().current_state()).options())
    rows.push_back(option.name);
  EXPECT_EQ(rows, (std::vector<std::string>{"Debug", "Unit", "Objective", "Options", "Save"})) << "no End, no Turnwheel";
  EXPECT_FALSE(unit("Alden")->sprite().get_roam_position()) << "back on a tile";
  EXPECT_EQ(unit("Alden")->position, (Point{2, 12}));
  press("BACK");
  ASSERT_EQ(g.state().current(), "free_roam");

  // The roaming unit leaves the map: roaming ends and the free cursor takes over.
  g.leave(*unit("Alden"));
  g.state().change("option_menu");
  // A frame without a button lets the requested menu open before BACK is sent to it.
  press("");
  press("BACK");
  run_while_top("free_roam_rationalize");
  EXPECT_EQ(g.state().state_names(), (Stack{"free"}));
  EXPECT_FALSE(g.roam_info.roam);
}

TEST_F(FreeRoamTest, AWaitOfTwoSecondsIsWaitedAgainAndAgain) {
  // The list holds this one behaviour, so when the wait is over the search comes round to the same
  // wait.
  roam({}, [&] { roam_preset("101", {behaviour("Wait", "Time", Value(2000))}); });
  RoamAI* ai = screen().ai_handler()->get_roam_ai(*unit("101"));
  ASSERT_TRUE(ai);
  press("");
  ASSERT_EQ(roam::action_type(ai->state()), RoamAIAction::WAIT);
  // The end time is copied out because the state it belongs to is replaced when the next wait
  // begins.
  const std::int64_t first_end = std::get<roam::Wait>(*ai->state()).time;
  while (engine::get_time() <= first_end) frame();
  // One frame more gives the AI time to take up its next behaviour after the old wait has run out.
  frame();
  ASSERT_EQ(roam::action_type(ai->state()), RoamAIAction::WAIT);
  // The second wait cannot begin before the first has ended, so its end lies at least 2000
  // milliseconds after the first end.
  EXPECT_GE(std::get<roam::Wait>(*ai->state()).time, first_end + 2000);
}

TEST_F(FreeRoamTest, MoveToStopsWithinItsProximityAndReaimsAMovingTarget) {
  // 201 walks up to Brisa, to within one tile.
  roam({}, [&] {
    // The long wait behind the move marks the arrival: it begins only when the move is done and is
    // too long to run out during the test.
    roam_preset("201", {behaviour("Move_to", "Unit", Value::list({Value("ID"), Value("Brisa")}), 1),
                        behaviour("Wait", "Time", Value(100000))});
  });
  RoamAI* ai = screen().ai_handler()->get_roam_ai(*unit("201"));
  ASSERT_TRUE(ai);
  press("");
  ASSERT_EQ(roam::action_type(ai->state()), RoamAIAction::MOVE);
  EXPECT_EQ(std::get<roam::MoveTo>(*ai->state()).target, (Point{3, 12}));
  // Brisa steps aside: the aim follows at the next re-aim.
  place("Brisa", Point{4, 12});
  frame();
  // The unit may already have arrived, and reading a move target from a waiting state would throw,
  // so the check applies only while it still walks.
  if (roam::action_type(ai->state()) == RoamAIAction::MOVE)
    EXPECT_EQ(std::get<roam::MoveTo>(*ai->state()).target, (Point{3, 12})) << "not yet";
  // Enough frames to pass the next re-aim, after which the target must be Brisa's new tile.
  for (int i = 0; i < 25; ++i) frame();
  if (roam::action_type(ai->state()) == RoamAIAction::MOVE)
    EXPECT_EQ(std::get<roam::MoveTo>(*ai->state()).target, (Point{4, 12}));
  Point aimed{3, 12};
  for (int i = 0; i < 600 && roam::action_type(ai->state()) == RoamAIAction::MOVE; ++i) {
    // The target is read before each frame, since the frame in which the unit arrives takes the
    // move state away. The cap of 600 frames keeps a unit that never arrives from hanging the
    // test.
    aimed = std::get<roam::MoveTo>(*ai->state()).target;
    frame();
  }
  ASSERT_EQ(roam::action_type(ai->state()), RoamAIAction::WAIT) << "arrived, the next behaviour";
  const auto at = unit("201")->sprite().get_roam_position();
  ASSERT_TRUE(at);
  EXPECT_LE(std::abs(at->first - aimed.x) + std::abs(at->second - aimed.y), 1.0 + 0.5)
      << "within the proximity of the last aim (a frame's step past it at most)";
}

TEST_F(FreeRoamTest, MoveToAPositionWithNoProximityEndsOnTheTargetTile) {
  // The unit slows to a stop short of the tile's middle: it has arrived all
  // the same, and its wait follows.
  roam({}, [&] {
    roam_preset("201", {behaviour("Move_to", "Position", Value::list({Value(5), Value(10)})),
                        behaviour("Wait", "Time", Value(100000))});
  });
  RoamAI* ai = screen().ai_handler()->get_roam_ai(*unit("201"));
  ASSERT_TRUE(ai);
  // The loop waits for WAIT instead of the end of MOVE, because the AI may not have picked any
  // action yet when it begins.
  for (int i = 0; i < 600 && roam::action_type(ai->state()) != RoamAIAction::WAIT; ++i) frame();
  ASSERT_EQ(roam::action_type(ai->state()), RoamAIAction::WAIT);
  EXPECT_EQ(unit("201")->position, (Point{5, 10}));
}

TEST_F(FreeRoamTest, AnInteractFiresOnceAndOnlyAnEventThatRanCountsAsAnAttack) {
  // Both passes fire the same event at the same place; only the queue's answer differs, so
  // has_attacked() must follow that answer.
  for (const bool runs : {false, true}) {
    SCOPED_TRACE(runs);
    roam(runs ? std::set<std::string>{"Visit"} : std::set<std::string>{}, [&] {
      roam_preset("201", {behaviour("Interact", "Event", Value("Visit")), behaviour("Wait", "Time", Value(100000))});
      g.level()->regions.front()->condition = "";  // the Village, open to anyone
    });
    RoamAI* ai = screen().ai_handler()->get_roam_ai(*unit("201"));
    ASSERT_TRUE(ai);
    for (int i = 0; i < 600 && roam::action_type(ai->state()) != RoamAIAction::WAIT; ++i) frame();
    ASSERT_EQ(roam::action_type(ai->state()), RoamAIAction::WAIT);
    EXPECT_EQ(unit("201")->position, (Point{1, 10}));
    // Other events may be noted in the same list, so only the visits are counted. A count of 1
    // also shows that a refused event is not tried again.
    const auto fired = std::count(events->fired.begin(), events->fired.end(), "Visit");
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(unit("201")->has_attacked(), runs);
  }
}

TEST_F(FreeRoamTest, OnlyAttackBehavioursLogTheLoopOnceAndNoRoamFlagMeansNoRoamAI) {
  test::LogCapture log;
  // Neither behaviour gives the unit anything to do, so the search goes round the list without a
  // result. Thirty frames give the message ample chance to repeat.
  roam({}, [&] { roam_preset("101", {behaviour("Attack", "Enemy"), behaviour("Attack", "Enemy")}); });
  for (int i = 0; i < 30; ++i) frame();
  const auto& lines = log.lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const auto& line) { return line.message == "Infinite loop detected in 101's Test Roam AI"; }),
            1);

  // The unit still names the preset, so the missing handler entry comes from the preset's roam
  // flag alone.
  roam({}, [&] { roam_preset("101", {behaviour("Wait", "Time", Value(2000))}, false); });
  EXPECT_FALSE(screen().ai_handler()->get_roam_ai(*unit("101")));
}

}  // namespace
}  // namespace qv
