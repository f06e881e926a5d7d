#pragma once
// The growth screens over the demo's database and art, run frame by frame
// through the game's own stack on a 16 ms fake clock. Triggers are kept;
// the screens the growth screens open are the engine's stand-ins.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_log.h"
#include "engine/actions/record_actions.h"
#include "engine/core/input_manager.h"
#include "engine/core/state_machine.h"
#include "engine/game/exp_grants.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/platform/frame_time.h"
#include "engine/screens/growth/exp_state.h"
#include "engine/screens/growth/growth_registration.h"
#include "engine/screens/screen_fixture.h"
#include "harness/recording_events.h"

#include <SDL_keycode.h>

namespace qv::test {

// Notes its name and leaves at once: the screens the growth screens open.
class PassingScreen final : public State {
 public:
  PassingScreen(std::string name, StateContext& context, std::vector<std::string>& opened)
      : State(std::move(name), context), opened_(opened) {}
  HookResult start() override {
    opened_.push_back(name());
    context().state().back();
    return HookResult::Repeat;
  }

 private:
  std::vector<std::string>& opened_;
};

class GrowthTest : public ScreenTest {
 protected:
  static constexpr int kFrameMs = 16;

  void SetUp() override {
    for (const char* sfx : {"Experience Gain", "Level Up", "Level_Up_Level", "Stat Up", "Error", "Select 1", "Select 2",
                            "Select 4", "Select 6", "Info In", "Info Out"})
      rig.resources->add_sfx(sfx);
    ScreenTest::SetUp();
    load_fonts();
    register_growth_states(g.state().all_states(), g);
    auto recorded = std::make_unique<RecordingEvents>();
    events_fired = recorded.get();
    g.events = std::move(recorded);
    g.state().change("free");
    g.state().process_temp_state();
  }
  void TearDown() override {
    g.state().clear();
    g.state().process_temp_state();
    ScreenTest::TearDown();
  }

  // A player Lord (maximum level 20) of that level and experience.
  std::shared_ptr<UnitObject> lord(int level, int exp, const std::string& nid = "Hero") {
    auto unit = add_unit(nid, "player", std::nullopt);
    unit->level = level;
    unit->exp = exp;
    return unit;
  }
  void grant(const std::shared_ptr<UnitObject>& unit, int amount, const std::string& mode = "init",
             std::shared_ptr<ExpHost> host = nullptr, const std::string& screen = "exp") {
    push_exp_grant(g, {unit, amount, std::move(host), mode});
    g.state().change(screen);
    g.state().process_temp_state();
  }
  void frame() {
    clock->advance(kFrameMs);
    engine::update_time();
    // As the frame loop does: a hook that asks for a repeat runs the stack
    // again in the same frame.
    for (int i = 0; i < 10 && g.state().update("", frame_surface).repeat; ++i) {
    }
  }
  // One frame with the button's default key pressed, then released.
  void press(const std::string& button) {
    static const std::map<std::string, std::int32_t> keys = {
        {"UP", SDLK_UP},    {"DOWN", SDLK_DOWN}, {"LEFT", SDLK_LEFT}, {"RIGHT", SDLK_RIGHT},
        {"SELECT", SDLK_x}, {"BACK", SDLK_z},    {"INFO", SDLK_c}};
    const std::int32_t key = keys.at(button);
    clock->advance(kFrameMs);
    engine::update_time();
    const std::string event = get_input_manager().process_input({engine::RawEvent::key_down(key)}).value_or("");
    StateMachine::UpdateResult result = g.state().update(event, frame_surface);
    for (int i = 0; i < 10 && result.repeat; ++i) result = g.state().update({}, frame_surface);
    get_input_manager().process_input({engine::RawEvent::key_up(key)});
  }
  // Runs frames until `done` holds (checked after each); the frames run.
  int run_until(const std::function<bool()>& done, int limit = 2000) {
    for (int frames = 1; frames <= limit; ++frames) {
      frame();
      if (done()) return frames;
    }
    ADD_FAILURE() << "still waiting after " << limit << " frames";
    return limit;
  }
  // The screens of these classes only note that they were opened.
  void pass_through(std::initializer_list<const char*> classes) {
    for (const char* name : classes)
      g.state().all_states().register_class(name, [this](std::string state, StateContext& context) {
        return std::unique_ptr<State>(std::make_unique<PassingScreen>(std::move(state), context, opened));
      });
  }
  std::int64_t now() const { return g.get_time(); }
  ExpState* exp_screen() { return dynamic_cast<ExpState*>(g.state().current_state()); }
  std::optional<std::string> top() { return g.state().current(); }
  bool inner_is(std::string_view name) {
    ExpState* screen = exp_screen();
    return screen && screen->inner_state() == std::string(name);
  }
  // The records written through actions, in order, as (kind, data).
  std::vector<std::pair<std::string, Value>> records_written() {
    std::vector<std::pair<std::string, Value>> written;
    for (const auto& action : g.action_log().actions)
      if (auto record = std::dynamic_pointer_cast<UpdateRecords>(action))
        written.emplace_back(record->record_type, record->data);
    return written;
  }

  RecordingEvents* events_fired = nullptr;
  std::vector<std::string> opened;
  Surface frame_surface = engine::create_surface({240, 160});
};

}  // namespace qv::test
