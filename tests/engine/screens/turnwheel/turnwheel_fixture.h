/*
 * Drives the turnwheel screen as a player would and gathers what it did for a test to check. A
 * test usually fills the action log with write_one_turn, calls open to put the screen on top of
 * the state stack, then steps it with frame or frames. Results are read from the live state
 * through wheel and lines, from the mixer through take_sounds, and from the recording doubles that
 * SetUp installs in the game. The game and sound rig come from the movement fixture, so its SetUp
 * has to run first.
 */
#pragma once
// A level on the demo database with the turnwheel registered on the game's
// state stack: logical buttons pressed through the input manager frame by
// frame, the sound rig's mixer listing the effects played, events and
// threat grids that record what the screen asked of them, and the `debug`
// setting off.

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_doubles.h"
#include "engine/actions/action_log.h"
#include "engine/core/input_manager.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/movement/movement_fixture.h"
#include "engine/platform/events.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/scripted_event_source.h"
#include "engine/screens/turnwheel/turnwheel_state.h"
#include "engine/sound/sound_thread.h"
#include "harness/recording_events.h"

namespace qv::test {

// Stands in for the threat grids: unit arrivals, departures and auras are ignored, and only resets
// are counted, from the moment SetUp installs it in the game.
class CountingBoundary final : public ThreatBoundary {
 public:
  void arrive(const UnitObject&) override {}
  void leave(const UnitObject&) override {}
  void register_unit_auras(const UnitObject&) override {}
  void unregister_unit_auras(const UnitObject&) override {}
  void reset() override { ++resets; }
  int resets = 0;
};

class TurnwheelTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    events_source = std::make_shared<engine::ScriptedEventSource>();
    events_source->set_mouse_focus(false);
    platform = std::make_shared<engine::FixedPlatformSettings>();
    engine::set_event_source(events_source);
    engine::set_platform_settings(platform);
    settings().set(setting::debug, 0);
    for (const char* sfx : {"TurnwheelIn2", "TurnwheelOut", "Select 1", "Select 2", "Error"})
      rig.resources->add_sfx(sfx);
    // Input is brought up to date and its pressed keys cleared before the first frame, so that a
    // test starts with no button press pending.
    get_input_manager().update();
    get_input_manager().reset_keys_pressed();
    get_input_manager().process_input({});

    // The states have to be registered before open, which loads them by name.
    register_turnwheel_states(g.state_registry(), g);
    g.clear();
    g.build_new();
    ActionRegistry& registry = g.action_registry();
    registry.add<SetVar>();
    test_vars() = Value::dict();
    // Six rows of six plain tiles, enough for the move from (1, 1) to (3, 1) in write_one_turn.
    make_level(std::vector<std::string>(6, "......"));
    auto owned_events = std::make_unique<RecordingEvents>();
    // The raw pointer is taken before the move, which leaves owned_events empty; the game owns the
    // object from then on, so recorded is valid only while the game keeps it. The boundary below
    // is handled the same way, with keep as the owner.
    recorded = owned_events.get();
    g.events = std::move(owned_events);
    auto owned_boundary = std::make_unique<CountingBoundary>();
    boundary = owned_boundary.get();
    g.boundary = keep(std::move(owned_boundary));
  }

  // [MarkPhase("player"), MarkActionGroupStart(U, "free"), move (1, 1) -> (3, 1),
  //  Message("U attacked V"), MarkActionGroupEnd("free"), set "x" = 1]
  void write_one_turn() {
    unit = add_unit("U", "player", Point{1, 1});
    // The log must still be empty after the unit is added, so that the six actions below take
    // indices 0 to 5. A failure here returns from this helper only, not from the calling test.
    ASSERT_TRUE(log().actions.empty());
    apply<MarkPhase>("player");
    apply<MarkActionGroupStart>(unit, "free");
    apply<TestMove>(unit, Point{3, 1});
    apply<Message>("U attacked V");
    apply<MarkActionGroupEnd>("free");
    apply<SetVar>("x", Value(1));
  }

  template <typename A, typename... Args>
  static std::shared_ptr<A> apply(Args&&... args) {
    // The action is handed back with its own type, so a test can keep it and look at it after it
    // has been applied.
    auto made = std::make_shared<A>(std::forward<Args>(args)...);
    action::apply(made);
    return made;
  }

  // The screen opened from the option menu, or by an event (forced or not).
  void open(bool by_event = false, bool forced = false) {
    if (by_event) {
      // Both flags go into the game's memory before the states are loaded, so they are in place
      // when the screen starts during the frame below.
      g.memory().set_item(Value("event_turnwheel"), Value(true));
      g.memory().set_item(Value("force_turnwheel"), Value(forced));
      g.load_states({"free", "turnwheel"});
    } else {
      g.load_states({"free", "option_menu", "turnwheel"});
    }
    frame();
  }

  TurnwheelState& wheel() {
    // Throws once the screen has closed or another state covers it, so a test fails with a message
    // instead of using a null pointer.
    auto* state = dynamic_cast<TurnwheelState*>(g.state().current_state());
    if (!state) throw std::runtime_error("the turnwheel is not the top state");
    return *state;
  }

  // One frame of 16 ms with the button (empty: none) pressed and released.
  void frame(const std::string& button = {}) {
    // A name outside this table makes keys.at throw std::out_of_range.
    static const std::map<std::string, std::int32_t> keys = {
        {"UP", SDLK_UP}, {"DOWN", SDLK_DOWN}, {"LEFT", SDLK_LEFT}, {"RIGHT", SDLK_RIGHT},
        {"SELECT", SDLK_x}, {"BACK", SDLK_z}};
    step_clock(16);
    std::vector<engine::RawEvent> down;
    if (!button.empty()) down.push_back(engine::RawEvent::key_down(keys.at(button)));
    const std::string event = get_input_manager().process_input(down).value_or("");
    // The event goes to the first update only; repeats within the same frame get an empty one, so
    // a single press is not handled twice when the state stack asks for another pass.
    StateMachine::UpdateResult result = g.state().update(event, surface);
    while (result.repeat) result = g.state().update({}, surface);
    // The key goes up only after the updates, so it counts as held during them, and the same
    // button in the next frame is a new press.
    if (!button.empty()) get_input_manager().process_input({engine::RawEvent::key_up(keys.at(button))});
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }

  // Needs the turnwheel on top with its display already made; the lines are a copy, so they stay
  // unchanged as later frames run.
  std::vector<std::string> lines() { return wheel().display->desc; }
  // The effects played since the last call.
  std::vector<std::string> take_sounds() {
    std::vector<std::string> names;
    // With 2 effects seen and 5 played, this returns the samples at 2, 3 and 4 and moves the mark
    // to 5; a second call straight after returns an empty list.
    for (std::size_t i = sounds_seen; i < rig.mixer->plays.size(); ++i) names.push_back(rig.mixer->plays[i].sample);
    sounds_seen = rig.mixer->plays.size();
    return names;
  }

  static ActionLog& log() { return game().action_log(); }

  std::shared_ptr<engine::ScriptedEventSource> events_source;
  std::shared_ptr<engine::FixedPlatformSettings> platform;
  RecordingEvents* recorded = nullptr;
  CountingBoundary* boundary = nullptr;
  std::shared_ptr<UnitObject> unit;
  // The same surface is passed to each update, and the fixture does not clear it between frames.
  Surface surface{240, 160, false};
  std::size_t sounds_seen = 0;
};

}  // namespace qv::test
