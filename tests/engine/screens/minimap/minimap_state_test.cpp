// The minimap screen: its sounds, the opening and closing progress, the
// closing buttons ignored while it turns, the cursor moving throughout, and
// the Prologue's minimap open and half open.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/state_machine.h"
#include "engine/map/camera.h"
#include "engine/map/level_cursor.h"
#include "engine/screens/minimap/minimap_state.h"
#include "engine/screens/screen_fixture.h"
#include "engine/map/level_view_factory.h"
#include "harness/golden_image.h"

namespace qv::test {
namespace {

using engine::RawEvent;

// Runs the minimap state directly, without putting it on the game's stack, and feeds it time, raw
// events and buttons by hand. Each step advances the clock, then passes the button, then updates,
// so the progress can be checked to the millisecond. A pop is seen as one more entry in the game's
// temp_state.
class MinimapStateTest : public ScreenTest {
 protected:
  void SetUp() override {
    rig.resources->add_sfx("Map In");
    rig.resources->add_sfx("Map Out");
    ScreenTest::SetUp();
    // Installed before the level starts, so that the level view and the cursor fetched below
    // exist.
    install_controller_factory(std::make_unique<LevelViewFactory>());
    g.start_level("0");
    cursor = g.level_view()->cursor();
    cursor->show();
    cursor->set_pos({5, 5});
    state = std::make_unique<MinimapState>("minimap", g);
  }
  void TearDown() override {
    // The state works on the game, so it goes before the base fixture takes that down.
    state.reset();
    ScreenTest::TearDown();
  }
  // One frame `ms` later with the raw events and the frame's button.
  void step(std::int64_t ms, const std::string& button = "", const std::vector<RawEvent>& raw = {}) {
    frame(ms, raw);
    state->take_input(button);
    state->update();
  }

  // Owned by the level view; this is only a pointer into it.
  LevelCursor* cursor = nullptr;
  std::unique_ptr<MinimapState> state;
};

TEST_F(MinimapStateTest, OpensWithMapInIgnoresClosingWhileTurningAndPopsAfterMapOut) {
  state->start();
  EXPECT_EQ(plays(), std::vector<std::string>{"Map In"});
  EXPECT_TRUE(state->arriving());

  step(100, "BACK");
  EXPECT_EQ(state->progress(), 100);
  EXPECT_FALSE(state->exiting()) << "closing buttons are ignored while it opens";
  step(100);
  EXPECT_EQ(state->progress(), 200) << "at 200 ms it is still opening, fully grown";
  EXPECT_TRUE(state->arriving());
  // The opening ends only past 200 ms: 100 + 100 is still arriving, 201 is not.
  step(1);
  EXPECT_FALSE(state->arriving());

  step(16, "START");
  EXPECT_TRUE(state->exiting());
  EXPECT_EQ(plays(), (std::vector<std::string>{"Map In", "Map Out"}));
  const std::size_t queued = g.state().temp_state().size();
  // The closing counts down from the START press: 200 - 50 = 150.
  step(50, "SELECT");
  EXPECT_EQ(state->progress(), 150);
  EXPECT_EQ(plays().size(), 2u) << "ignored while closing";
  // 50 + 150 = 200 ms brings the progress to 0, but the pop waits for the next millisecond. The
  // further step of 16 ms shows that it is not asked for again.
  step(150);
  EXPECT_EQ(state->progress(), 0);
  EXPECT_EQ(g.state().temp_state().size(), queued) << "not yet: 200 ms have not passed";
  step(1);
  step(16);
  EXPECT_EQ(g.state().temp_state().size(), queued + 1) << "one pop, asked for once";
}

TEST_F(MinimapStateTest, TheCursorMovesWhileItOpensAndCloses) {
  state->start();
  step(16, "RIGHT", {RawEvent::key_down(SDLK_RIGHT)});
  EXPECT_EQ(cursor->position.x, 6) << "while opening";
  // The key is released before the long step, so that a held direction does not carry the cursor
  // on.
  step(16, "", {RawEvent::key_up(SDLK_RIGHT)});
  step(300);
  step(16, "BACK");
  ASSERT_TRUE(state->exiting());
  step(16, "DOWN", {RawEvent::key_down(SDLK_DOWN)});
  EXPECT_EQ(cursor->position, (Point{6, 6})) << "while closing";
}

TEST_F(MinimapStateTest, GoldenPrologueMinimapOpenAndHalfOpen) {
  state->start();
  step(250);
  // 250 ms have passed, yet the progress stops at 200.
  ASSERT_EQ(state->progress(), 200);
  Surface open = engine::create_surface({240, 160});
  EXPECT_GOLDEN(state->draw(open), "minimap_prologue_open");
  // Starting again sets the progress back, so the same state can be drawn half open.
  state->start();
  step(100);
  ASSERT_EQ(state->progress(), 100);
  Surface half = engine::create_surface({240, 160});
  EXPECT_GOLDEN(state->draw(half), "minimap_prologue_half");
}

}  // namespace
}  // namespace qv::test
