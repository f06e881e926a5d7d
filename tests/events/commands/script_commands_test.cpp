// Events started from events on the game's stack: by nid or name with
// units, with an argument list, and once per unit of a list, each run
// ending before the next begins.

#include <gtest/gtest.h>

#include "data/database/database.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "events/event_fixture.h"
#include "events/event_state.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using Names = std::vector<std::string>;

// A test stores events with add_stored(), starts a caller script with start() and lets frames()
// run the game. A stored event reports through game_var, replaced here by a recorder, while
// level_var names land in the inherited ran, so the tests can compare both what was passed and in
// which order.
class ScriptCommandsTest : public test::EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    start_prologue_with_events();
    // The fired event tells what it was given.
    get_catalog().add("game_var", [this](Event& event, const CommandArguments&, const FlagSet&) {
      // The two lists grow together, so seen[i] and seen_units[i] describe the same run. An event
      // without a unit is noted as "-", which keeps the indices aligned.
      seen.push_back(event.local_args());
      seen_units.push_back(event.unit ? event.unit->nid : "-");
    });
  }
  void add_stored(const std::string& name, const std::string& script) {
    EventPrefab prefab(name);
    prefab.level_nid = "0";
    prefab.trigger = "none";
    prefab.set_source(script);
    db().events.append(std::move(prefab));
  }
  // Uses the manager the fixture's factory made, so SetUp() must have started the Prologue before
  // this is called.
  void start(const std::string& script, EventTrigger trigger = generic_trigger()) {
    factory->made->_add_event_from_script("Caller", script, trigger);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      EventFixture::frame(16);
      StateMachine::UpdateResult result = g.state().update({}, surface);
      // A state that asks for a repeat is updated again within the same frame. The cap of 50 makes
      // a state that repeats forever fail the test instead of hanging it.
      for (int j = 0; result.repeat && j < 50; ++j) result = g.state().update({}, surface);
    }
  }
  Names stack() const { return g.state().state_names(); }

  Surface surface = engine::create_surface({240, 160});
  std::vector<Value> seen;
  Names seen_units;
};

TEST_F(ScriptCommandsTest, AFiredEventTakesItsUnitsFromTheCallOrTheCaller) {
  add_stored("Told", "game_var;x;1");
  // The first call names no unit and takes the caller's Alden, the second names an unknown one and
  // gets none, the third gets Brisa.
  start("trigger_script;Told\ntrigger_script;Told;Nobody\ntrigger_script;Told;Brisa\nlevel_var;after;1",
        generic_trigger(Value::dict({{"mode", Value("calm")}}), g.get_unit("Alden")));
  frames(10);
  EXPECT_EQ(seen_units, (Names{"Alden", "-", "Brisa"}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].get("mode"), Value("calm")) << "the caller's local arguments";
  EXPECT_TRUE(seen[1].get("unit").is_none()) << "not the caller's unit";
  EXPECT_EQ(ran, Names{"after"});
  EXPECT_EQ(stack(), Names{"free"});
}

TEST_F(ScriptCommandsTest, AnArgumentListBecomesTheLocalArgumentsButNotTheUnits) {
  add_stored("Told", "game_var;x;1");
  // The list is read in pairs, unit1 to X and mode to the text "2". Alden is the caller's unit and
  // is not handed on.
  start("trigger_script_with_args;Told;unit1,X,mode,2", generic_trigger({}, g.get_unit("Alden")));
  frames(6);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].get("mode"), Value("2"));
  EXPECT_TRUE(seen[0].get("unit1").is_none());
  EXPECT_EQ(seen_units, Names{"-"});
}

TEST_F(ScriptCommandsTest, LoopUnitsRunsTheEventOncePerUnitInListOrderEachAfterThePrevious) {
  // A wait of 100 ms spans about seven frames of 16 ms, so runs that overlapped would mix their
  // names in ran.
  add_stored("Each", "level_var;{unit};1\nwait;100\nlevel_var;{unit} done;1");
  // A list may hold nids and unit objects side by side; the object for Alden comes out as his nid.
  conditions_table->values["squad"] =
      Value::list({Value("Brisa"), Value::make_object("UnitObject", Value("Alden")), Value("101")});
  start("loop_units;squad;Each\nlevel_var;all done;1");
  frames(60);
  EXPECT_EQ(ran, (Names{"Brisa", "Brisa done", "Alden", "Alden done", "101", "101 done", "all done"}));
}

TEST_F(ScriptCommandsTest, ABadListFiresNothingAndUnknownEventsAreNamed) {
  add_stored("Each", "level_var;{unit};1");
  // The number spoils the whole list: Brisa is valid, yet the event is not run for her either.
  conditions_table->values["mixed"] = Value::list({Value("Brisa"), Value(3)});
  conditions_table->values["nobody"] = Value::list();
  struct Case {
    const char* line;
    std::string expected;
  };
  const Case cases[] = {
      {"loop_units;mixed;Each", "loop_units: loop_units: could not evaluate to NID list {mixed}"},
      {"loop_units;nobody;Each", "loop_units: No units returned for list: nobody"},
      {"loop_units;Undefined;Each", "loop_units: NameError: name 'Undefined' is not defined: Could not evalute {Undefined}"},
      {"trigger_script;Nothing", "trigger_script: Couldn't find any valid events matching name Nothing"},
      {"trigger_script_with_args;Nothing", "trigger_script_with_args: Couldn't find any valid events matching name Nothing"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each line keeps an earlier case's message from satisfying a later one.
    test::LogCapture log;
    start(c.line);
    frames(4);
    EXPECT_TRUE(log.contains(c.expected)) << c.line;
  }
  EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace qv
