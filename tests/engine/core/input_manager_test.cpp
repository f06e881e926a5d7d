/*
 * Feeds scripted keyboard, mouse and joystick events to an input manager one frame at a time. Each
 * frame returns at most one logical button, while the pressed and just-pressed states keep track
 * of the rest. The fixture's settings supply bindings, screen scale and mouse use, and its event
 * source supplies the pad and the live mouse. Changed bindings take effect through update_key_map.
 */
#include "engine/core/input_manager.h"

#include <SDL_keycode.h>

#include "harness/platform_fixture.h"

namespace qv {
namespace {

using engine::RawEvent;

class InputManagerTest : public test::PlatformFixture {
 protected:
  std::optional<std::string> frame(std::vector<RawEvent> events) { return input.process_input(events); }
  // Each test has its own manager, so no pressed button carries over from one test to the next.
  InputManager input;
};

TEST_F(InputManagerTest, OneLogicalEventPerFrameActionButtonsFirst) {
  struct Case {
    std::vector<RawEvent> events;
    std::optional<std::string> result;
  };
  // An action button beats a direction in either order of events. Among equals the later one wins:
  // LEFT then DOWN gives DOWN, and BACK then START gives START.
  const std::vector<Case> cases = {
      {{RawEvent::key_down(SDLK_UP), RawEvent::key_down(SDLK_x)}, "SELECT"},
      {{RawEvent::key_down(SDLK_x), RawEvent::key_down(SDLK_UP)}, "SELECT"},
      {{RawEvent::key_down(SDLK_LEFT), RawEvent::key_down(SDLK_DOWN)}, "DOWN"},
      {{RawEvent::key_down(SDLK_z), RawEvent::key_down(SDLK_s)}, "START"},
      {{RawEvent::key_down(SDLK_q)}, std::nullopt},
      {{RawEvent::key_up(SDLK_x)}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    // No key is released within the table, so the held state must be cleared or a later case would
    // start with buttons down.
    input.reset_keys_pressed();
    EXPECT_EQ(frame(c.events), c.result);
  }
}

TEST_F(InputManagerTest, HeldButtonsGiveNoNewEventButStayPressed) {
  EXPECT_EQ(frame({RawEvent::key_down(SDLK_RIGHT)}), "RIGHT");
  EXPECT_TRUE(input.just_pressed("RIGHT"));
  EXPECT_EQ(frame({}), std::nullopt);
  EXPECT_TRUE(input.is_pressed("RIGHT"));
  EXPECT_FALSE(input.just_pressed("RIGHT"));
  EXPECT_TRUE(input.directional_input_pressed());
  frame({RawEvent::key_up(SDLK_RIGHT)});
  EXPECT_FALSE(input.is_pressed("RIGHT"));
}

TEST_F(InputManagerTest, SharedKeyGivesTheLastButtonOfTheBuildOrder) {
  // The key now belongs to both LEFT and BACK, and one button alone gets the press.
  settings->bind("BACK", SDLK_LEFT);
  input.update_key_map();
  EXPECT_EQ(frame({RawEvent::key_down(SDLK_LEFT)}), "BACK");
  EXPECT_TRUE(input.is_pressed("BACK"));
  EXPECT_FALSE(input.is_pressed("LEFT"));
  settings->bind("SELECT", std::nullopt);  // a binding that names no key
  input.update_key_map();
  EXPECT_EQ(frame({RawEvent::key_down(SDLK_x)}), std::nullopt);
}

TEST_F(InputManagerTest, RebindingGivesNewForAnUnboundKey) {
  input.set_change_keymap(true);
  // The unbound key ends the reading of the frame, so the bound key after it is neither returned
  // nor marked as pressed.
  EXPECT_EQ(frame({RawEvent::key_down(SDLK_q), RawEvent::key_down(SDLK_x)}), "NEW");
  EXPECT_EQ(input.unavailable_button(), SDLK_q);
  EXPECT_FALSE(input.is_pressed("SELECT"));  // events after the new key are not read
  // A key that has a button still gives that button while rebinding, but a mouse click gives
  // nothing.
  EXPECT_EQ(frame({RawEvent::key_down(SDLK_z)}), "BACK");
  EXPECT_EQ(frame({RawEvent::mouse_down(engine::MOUSE_LEFT, {10, 10})}), std::nullopt);
  input.set_change_keymap(false);
  EXPECT_EQ(frame({RawEvent::key_down(SDLK_q)}), std::nullopt);
}

TEST_F(InputManagerTest, MouseButtonsWheelAndPositionAtScreenSizeThree) {
  settings->screen_scale = 3;
  EXPECT_EQ(frame({RawEvent::mouse_down(engine::MOUSE_LEFT, {100, 50})}), "SELECT");
  // Whole-number division by the scale: 100 / 3 = 33 and 50 / 3 = 16.
  EXPECT_EQ(input.get_mouse_position(), (engine::Point{33, 16}));
  // A click is returned as an event but does not count as a held button.
  EXPECT_FALSE(input.is_pressed("SELECT"));
  EXPECT_EQ(frame({RawEvent::mouse_down(engine::MOUSE_RIGHT, {0, 0})}), "BACK");
  EXPECT_EQ(frame({RawEvent::mouse_down(engine::MOUSE_MIDDLE, {0, 0})}), "INFO");
  EXPECT_EQ(frame({RawEvent::mouse_down(engine::MOUSE_WHEEL_UP, {0, 0})}), "UP");
  EXPECT_EQ(frame({RawEvent::mouse_down(engine::MOUSE_WHEEL_DOWN, {0, 0})}), "DOWN");
  // The last window pixel maps to the last game pixel: 719 / 3 = 239 and 479 / 3 = 159.
  EXPECT_EQ(frame({RawEvent::mouse_motion({719, 479})}), std::nullopt);
  EXPECT_EQ(input.get_mouse_position(), (engine::Point{239, 159}));
  // The position belongs to the frame whose events carried it; a frame without mouse events has
  // none.
  EXPECT_EQ(frame({}), std::nullopt);
  EXPECT_EQ(input.get_mouse_position(), std::nullopt);

  // The real position is asked from the event source and needs no event in the frame: 300 / 3 =
  // 100 and 299 / 3 = 99.
  events->set_mouse_position({300, 299});
  EXPECT_EQ(input.get_real_mouse_position(), (engine::Point{100, 99}));
  events->set_mouse_focus(false);
  EXPECT_EQ(input.get_real_mouse_position(), std::nullopt);
}

TEST_F(InputManagerTest, MouseSettingOffIgnoresTheMouse) {
  settings->mouse_on = false;
  EXPECT_EQ(frame({RawEvent::mouse_down(engine::MOUSE_LEFT, {100, 50})}), std::nullopt);
  EXPECT_EQ(input.get_mouse_position(), std::nullopt);
  EXPECT_EQ(input.get_real_mouse_position(), std::nullopt);
}

TEST_F(InputManagerTest, JoystickButtonsHatAndAxes) {
  auto pad = std::make_shared<engine::ScriptedJoystickState>();
  events->connect_joystick(pad);
  frame({});  // the pad plugged in after start is found
  ASSERT_TRUE(input.get_joystick_init());
  EXPECT_EQ(input.joystick_name(), "Scripted Pad");

  pad->buttons[6] = true;
  EXPECT_EQ(frame({}), "START");
  EXPECT_TRUE(input.is_pressed("START"));
  EXPECT_EQ(frame({}), std::nullopt);  // still held: no new press
  pad->buttons[6] = false;
  frame({});
  EXPECT_FALSE(input.is_pressed("START"));

  pad->hats[0] = {0, 1};
  EXPECT_EQ(frame({}), "UP");
  // The hat is centred and the axis pushed in the same frame, so UP must be released while RIGHT
  // is pressed.
  pad->hats[0] = {0, 0};
  pad->axes[0] = 0.9;
  EXPECT_EQ(frame({}), "RIGHT");
  EXPECT_FALSE(input.is_pressed("UP"));
  pad->axes[0] = 0.0;
  pad->axes[2] = -0.7;
  pad->buttons[0] = true;
  // Keyboard first, then the pad in button order: the last action button wins.
  EXPECT_EQ(frame({RawEvent::key_down(SDLK_UP)}), "INFO");
  EXPECT_TRUE(input.just_pressed("SELECT"));
  EXPECT_TRUE(input.just_pressed("UP"));
}

TEST_F(InputManagerTest, TwoButtonPadNeverGivesStart) {
  auto pad = std::make_shared<engine::ScriptedJoystickState>();
  // With two buttons there is no index 6, the one that gave START above, and no hat or axis to
  // read either.
  pad->buttons = {false, false};
  pad->hats.clear();
  pad->axes.clear();
  events->connect_joystick(pad);
  input.init_joystick();
  pad->buttons[1] = true;
  EXPECT_EQ(frame({}), "BACK");
  EXPECT_FALSE(input.is_pressed("START"));
}

TEST_F(InputManagerTest, FullScreenScaleComesFromTheWindow) {
  settings->fullscreen_on = true;
  settings->screen_scale = 6;
  // Without a window the setting (held to 5) serves.
  EXPECT_EQ(input.screen_denominator(), (std::pair<double, double>{5.0, 5.0}));

  // The display is built after the engine starts, and from then on the scale comes from the real
  // window size.
  engine::init();
  engine::build_display(engine::get_screensize(true));
  const engine::Size window = engine::get_screen_size();
  ASSERT_GT(window.w, 0);
  EXPECT_EQ(input.screen_denominator(),
            (std::pair<double, double>{window.w / 240.0, window.h / 160.0}));
  // The position is scaled per axis with fractions kept until the end. For a height of 480 the
  // last row gives 479 / 3 = 159.67, cut to 159.
  frame({RawEvent::mouse_down(engine::MOUSE_LEFT, {window.w / 2, window.h - 1})});
  EXPECT_EQ(input.get_mouse_position(), (engine::Point{120, 159}));
  engine::terminate();
}

}  // namespace
}  // namespace qv
