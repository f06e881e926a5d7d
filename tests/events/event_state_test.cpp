// The "event" state on the game's stack over the demo's Prologue: the
// turnwheel lock it takes and gives back, unrecorded turnwheel events, the
// dialog log on INFO, and what it does at an event's end: the level end
// after a win, the title after the last level, and an end of turn.

#include "events/event_state.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/markers.h"
#include "engine/core/state_machine.h"
#include "engine/game/controller_factory.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/phase_controller.h"
#include "events/event_fixture.h"
#include "events/event_manager.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using Names = std::vector<std::string>;

class EventStateTest : public test::EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    start_prologue_with_events();
    // Stand-ins of the level commands, as their implementations would set
    // the level's variables and the event's requests.
    get_catalog().add("win_game", [](Event& event, const CommandArguments&, const FlagSet&) {
      // The command only leaves a level variable behind; the way to the next level is the state's
      // work at the event's end.
      event.game_state().level_vars.set("_win_game", Value(true));
    });
    get_catalog().add("end_turn", [](Event& event, const CommandArguments&, const FlagSet&) {
      event.end_turn_flag = true;
      // The request sits on the event itself, so the state has to read it before it lets the
      // finished event go.
      event.end();
    });
    get_catalog().add("music", [](Event& event, const CommandArguments&, const FlagSet&) {
      // A command that opens a screen of its own.
      event.game_state().state().change("dialog_log");
      // Pausing keeps the script from running its next line while the new screen is on top.
      event.state = EventRunState::paused;
    });
    get_catalog().add("sound", [](Event&, const CommandArguments&, const FlagSet&) {
      // Applied as an action, so the message reaches the log only while the log is recording,
      // which the turnwheel test counts on.
      action::apply(std::make_shared<Message>("heard"));
    });
  }

  void add_stored(const std::string& name, const std::string& trigger, const std::string& script) {
    EventPrefab prefab(name);
    // Level "0" is the Prologue, so the stored event belongs to the level being played.
    prefab.level_nid = "0";
    prefab.trigger = trigger;
    prefab.set_source(script);
    db().events.append(std::move(prefab));
  }

  void frame(const std::string& button = {}) {
    EventFixture::frame(16);
    StateMachine::UpdateResult result = g.state().update(button, surface);
    // A state change can ask for another pass in the same frame. Those passes get no button, so
    // one press is not handled twice, and the cap of 50 keeps a stack that repeats forever from
    // hanging the test.
    for (int i = 0; result.repeat && i < 50; ++i) result = g.state().update({}, surface);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  Names stack() const { return g.state().state_names(); }
  // The lock value of the newest lock in the log.
  bool locked() {
    for (auto it = g.action_log().actions.rbegin(); it != g.action_log().actions.rend(); ++it)
      if (const auto* lock = dynamic_cast<const LockTurnwheel*>(it->get())) return lock->lock;
    // A log without any lock action counts as unlocked.
    return false;
  }

  EventManager* events() const { return factory->made; }
  bool unit_finished(const std::string& nid) const { return g.get_unit(nid)->finished(); }
  Surface surface = engine::create_surface({240, 160});
};

// The first pass starts unlocked, so the event must take the lock and release it. The second
// starts locked, so the lock must outlast the event. Both open a screen midway, which must not
// release the lock early.
TEST_F(EventStateTest, TheLockFoundFirstIsGivenBackAcrossTheScreensTheEventOpens) {
  for (const bool locked_before : {false, true}) {
    if (locked_before) {
      action::apply(std::make_shared<LockTurnwheel>(true));
      // With this message on top the lock is no longer the newest entry, and locked() has to
      // search back past it.
      action::apply(std::make_shared<Message>("locked"));
    }
    // Counted after the setup actions, so any growth comes from the event alone.
    const std::size_t logged = g.action_log().actions.size();
    events()->_add_event_from_script("Menu", "music;Theme\nlevel_var;after;1", generic_trigger());
    frames(2);
    ASSERT_EQ(stack(), (Names{"free", "event", "dialog_log"}));
    EXPECT_TRUE(locked());
    // Closes the dialog log, so the event below it resumes with its second line.
    g.state().back();
    frames(2);
    EXPECT_EQ(stack(), Names{"free"});
    EXPECT_EQ(locked(), locked_before) << "locked before: " << locked_before;
    // A lock it found is left alone: nothing is written.
    if (locked_before) {
      EXPECT_EQ(g.action_log().actions.size(), logged);
    }
  }
  // The list is not cleared between passes, hence one entry for each.
  EXPECT_EQ(ran, (Names{"after", "after"}));
}

// Both stored events have the same script and differ only in their trigger, so the trigger alone
// decides whether the message is logged. The count is a running total: 0 after the first event, 1
// after the second.
TEST_F(EventStateTest, TurnwheelEventsRecordNothing) {
  auto messages = [&] {
    return std::ranges::count_if(g.action_log().actions, [](const auto& a) { return a->class_name() == "Message"; });
  };
  add_stored("Rewound", "on_turnwheel", "sound;Hit");
  add_stored("Turned", "turn_change", "sound;Hit");
  events()->trigger(EventTrigger{.nid = "on_turnwheel"});
  frames(2);
  EXPECT_EQ(messages(), 0);
  events()->trigger(EventTrigger{.nid = "turn_change"});
  frames(2);
  EXPECT_EQ(messages(), 1) << "other events record as always";
  EXPECT_EQ(g.action_log().record, 0);
}

TEST_F(EventStateTest, InfoDuringATextBoxOpensTheDialogLog) {
  events()->_add_event_from_script("Talk", "speak;Alden;Hello there", generic_trigger());
  frames(2);
  // The press only means something here if the text box is already open, so this is checked first.
  ASSERT_EQ(events()->all_events().front()->state, EventRunState::dialog);
  frame("INFO");
  // This frame has no button, so the log can only have been opened by the INFO press before it.
  frame();
  EXPECT_EQ(stack().back(), "dialog_log");
}

TEST_F(EventStateTest, AWinRunsTheLevelEndEventsThenSavesForTheNextLevel) {
  add_stored("Ending", "level_end", "level_var;ending;1");
  // The Prologue leads to the overworld while the project has one.
  for (const bool overworld : {true, false}) {
    db().constants.get("overworld")->set_value(Value(overworld));
    // The previous pass left only the save screen on the stack, so each pass starts the level and
    // its states afresh.
    g.start_level("0");
    g.load_states({"free"});
    ran.clear();
    events()->_add_event_from_script("Victory", "win_game", generic_trigger());
    frames(4);
    EXPECT_EQ(ran, Names{"ending"}) << "the level_end event first";
    // Nothing of the level stays on the stack: "free" and the event's own state are gone as well.
    EXPECT_EQ(stack(), Names{"title_save"});
    EXPECT_EQ(g.game_vars.get("_next_level_nid"), Value("1"));
    // The next level is "1" in both passes; the constant only changes this flag and the kind of
    // save.
    EXPECT_EQ(g.game_vars.get("_should_go_to_overworld"), Value(overworld));
    EXPECT_EQ(g.memory().get("save_kind"), Value(overworld ? "overworld" : "start"));
    EXPECT_EQ(g.memory().get("_prev_level_nid"), Value("0"));
  }
}

TEST_F(EventStateTest, PastTheLastLevelOrOnAForcedQuitTheTitleShowsWithoutASave) {
  struct Case {
    const char* name;
    std::string level;
    Value goto_level;
    bool drop_level_from_list;
    bool says_no_more;
  };
  const Case cases[] = {
      {"the last level", "1", Value(), false, true},
      {"a forced quit", "0", Value("_force_quit"), false, false},
      {"a level the list lacks", "0", Value(), true, true},
  };
  // Without "2", level "1" has no successor, which the first case needs.
  db().levels.remove_key("2");  // Market Town: Chapter 1 ends the list
  for (const Case& c : cases) {
    test::LogCapture log;
    g.start_level(c.level);
    g.load_states({"free"});
    if (!c.goto_level.is_none()) g.game_vars.set("_goto_level", c.goto_level);
    // The level has to be in the list to start, so it is removed only afterwards. This case comes
    // last because the removal is not undone and the case before it plays "0" too.
    if (c.drop_level_from_list) db().levels.remove_key(c.level);
    events()->_add_event_from_script("Victory", "win_game", generic_trigger());
    frames(3);
    EXPECT_EQ(stack(), Names{"title_start"}) << c.name;
    EXPECT_EQ(log.contains("No more levels!"), c.says_no_more) << c.name;
    EXPECT_FALSE(log.contains("Creating save...")) << c.name;
    // Cleared so that the forced quit does not carry over into the next case.
    g.game_vars.set("_goto_level", Value());
  }
}

// A loss and the main menu leave the event's state under the transition, while the battle save and
// the turnwheel find it already popped. Each case also checks one value the state left in memory
// for the next screen.
TEST_F(EventStateTest, TheOtherEndsHandOverToTheirScreens) {
  get_catalog().add("lose_game", [](Event& event, const CommandArguments&, const FlagSet&) {
    event.game_state().level_vars.set("_lose_game", Value(true));
  });
  get_catalog().add("main_menu", [](Event& event, const CommandArguments&, const FlagSet&) {
    event.game_state().level_vars.set("_main_menu", Value(true));
  });
  get_catalog().add("battle_save", [](Event& event, const CommandArguments&, const FlagSet&) {
    event.battle_save_flag = true;
  });
  get_catalog().add("activate_turnwheel", [](Event& event, const CommandArguments&, const FlagSet&) {
    event.turnwheel_flag = 2;
  });
  struct Case {
    const char* script;
    Names stack;
    const char* key;
    Value value;
  };
  const Case cases[] = {
      {"lose_game", {"free", "event", "transition_to"}, "next_state", Value("game_over")},
      {"main_menu", {"free", "event", "transition_to"}, "next_state", Value("title_start")},
      {"battle_save", {"free", "transition_to"}, "save_kind", Value("battle")},
      {"activate_turnwheel", {"free", "turnwheel"}, "force_turnwheel", Value(true)},
  };
  for (const Case& c : cases) {
    g.state().clear();
    // One frame lets the clearing take effect before the new stack is loaded.
    frame();
    g.load_states({"free"});
    // Fresh variables, or the "_lose_game" of the first case would still be set for the later
    // ones.
    g.level_vars = PrimitiveCounter();
    events()->_add_event_from_script("End", c.script, generic_trigger());
    frames(3);
    EXPECT_EQ(stack(), c.stack) << c.script;
    EXPECT_EQ(g.memory().get(c.key), c.value) << c.script;
  }
  // Checked after the loop: the battle save overwrote the "title_start" of the case before it, and
  // the turnwheel case left the value alone.
  EXPECT_EQ(g.memory().get("next_state"), Value("in_chapter_save")) << "set by the battle save";
  EXPECT_EQ(g.memory().get("event_turnwheel"), Value(true));
}

TEST_F(EventStateTest, AnEndOfTurnDropsTheWaitingEventsAndStacksTheTurnChange) {
  for (const bool player_next : {false, true}) {
    g.phase->set_player();
    // Steps through the phases until the player's comes next; the limit of 10 ends the search if
    // it never does.
    for (int i = 0; player_next && g.phase->get_next() != "player" && i < 10; ++i) g.phase->next();
    ASSERT_EQ(g.phase->get_next() == "player", player_next);
    // Added first but expected never to run: the event added last runs first, and its end of turn
    // drops this one.
    events()->_add_event_from_script("Never", "level_var;never;1", generic_trigger());
    events()->_add_event_from_script("Stop", "end_turn", generic_trigger());
    frames(3);
    // Below the new screens the dropped event's state waits to pop itself.
    const Names expected = player_next ? Names{"free", "event", "turn_change", "status_endstep"}
                                       : Names{"free", "event", "turn_change", "status_endstep", "ai"};
    EXPECT_EQ(stack(), expected) << "player next: " << player_next;
    EXPECT_TRUE(events()->all_events().empty());
    // Closes the new screens one by one, with a frame after each, until the leftover event state
    // is on top and can pop itself.
    while (stack().back() != "event") {
      g.state().back();
      frame();
    }
    frames(2);
    EXPECT_EQ(stack(), Names{"free"});
  }
  EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// A visit that ends the unit's action clears the whole stack, this state
// with it: what the state took is given back and the event is forgotten.
TEST_F(EventStateTest, AVisitWithoutCantoLeavesFreeWithTheWaitsEventsAboveIt) {
  // The music line holds this event open on the dialog log, so the stack can be checked while it
  // is still running.
  add_stored("Waited", "unit_wait", "level_var;waited;1\nmusic;Theme");
  events()->_add_event_from_script("Visit", "has_visited;Alden\nlevel_var;later;1", generic_trigger());
  frames(2);
  EXPECT_EQ(stack(), (Names{"free", "event", "dialog_log"})) << "the wait's event runs above free";
  EXPECT_TRUE(unit_finished("Alden"));
  g.state().back();
  frames(3);
  EXPECT_EQ(stack(), Names{"free"});
  EXPECT_EQ(ran, Names{"waited"}) << "the visit's later lines never run";
  EXPECT_FALSE(locked()) << "the turnwheel is free again";
  EXPECT_TRUE(events()->all_events().empty()) << "no save resumes the visit";
}

// Unlike Alden, Brisa may still move after the visit: she goes to "move" unfinished, but the visit
// marks her as having traded.
TEST_F(EventStateTest, AVisitWithCantoMovesOn) {
  events()->_add_event_from_script("Visit", "has_visited;Brisa\nlevel_var;later;1", generic_trigger());
  frames(2);
  EXPECT_EQ(stack().back(), "move");
  EXPECT_FALSE(unit_finished("Brisa"));
  EXPECT_TRUE(g.get_unit("Brisa")->has_traded());
}

}  // namespace
}  // namespace qv
