// The "dialog_log" screen on the state stack: it opens at the newest line,
// scrolls while a direction is held (the repeater of every menu at 16 ms),
// draws the view, and INFO or BACK leaves.

#include "events/dialog_log_state.h"

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/input_manager.h"
#include "engine/core/state_registry.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/core/state_test_support.h"
#include "engine/platform/surface_ops.h"
#include "harness/platform_fixture.h"

namespace qv {
namespace {

using engine::RawEvent;

class RecordingView final : public BacklogView {
 public:
  std::vector<std::string> calls;
  int scroll_up() override { return record("up"); }
  int scroll_down() override { return record("down"); }
  int scroll_to_bottom() override { return record("bottom"); }
  Surface& draw(Surface& surf) override {
    record("draw");
    return surf;
  }

 private:
  int record(const char* call) {
    calls.emplace_back(call);
    return 0;
  }
};

class DialogLogStateTest : public test::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    input().update();
    input().reset_keys_pressed();
    input().process_input({});
    StateRegistry registry;
    register_dialog_log_states(registry, [this] { return &view; });
    machine = std::make_unique<StateMachine>(context, std::move(registry));
    context.machine = machine.get();
  }
  static InputManager& input() { return get_input_manager(); }

  // One frame of `ms` with the raw events and the logical button.
  void step(std::int64_t ms, std::vector<RawEvent> events = {}, std::string_view button = "") {
    next_frame(ms);
    context.time = engine::get_time();
    input().process_input(events);
    machine->update(button, engine::create_surface({240, 160}));
  }
  std::size_t count(const char* call) const { return std::count(view.calls.begin(), view.calls.end(), call); }

  RecordingView view;
  test::TestContext context;
  std::unique_ptr<StateMachine> machine;
};

TEST_F(DialogLogStateTest, OpensAtTheBottomScrollsWhileHeldAndLeavesOnInfoOrBack) {
  machine->change("dialog_log");
  machine->process_temp_state();
  step(16);
  ASSERT_EQ(machine->current(), "dialog_log");
  EXPECT_EQ(view.calls.front(), "bottom");
  EXPECT_GE(count("draw"), 1u);

  // Held UP: at once (the first step), after more than 48 ms (the second),
  // then after more than 16 ms each.
  view.calls.clear();
  step(1, {RawEvent::key_down(SDLK_UP)});
  std::vector<std::int64_t> fired{0};
  const std::int64_t start = engine::get_time();
  for (int t = 1; t <= 140; ++t) {
    const std::size_t before = count("up");
    step(1);
    if (count("up") > before) fired.push_back(engine::get_time() - start);
  }
  EXPECT_EQ(std::vector<std::int64_t>(fired.begin(), fired.begin() + 4), (std::vector<std::int64_t>{0, 49, 66, 83}));
  EXPECT_EQ(count("down"), 0u);
  step(1, {RawEvent::key_up(SDLK_UP)});

  for (const char* button : {"INFO", "BACK"}) {
    step(16, {}, button);
    machine->process_temp_state();
    EXPECT_FALSE(machine->current()) << button;
    machine->change("dialog_log");
    machine->process_temp_state();
    step(16);
  }
}

}  // namespace
}  // namespace qv
