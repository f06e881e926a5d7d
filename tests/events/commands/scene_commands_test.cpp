// The scene commands over the Prologue with the real camera and cursor:
// the cover's direction, speed and hold; backgrounds that play, scroll and
// pause; the cursor and the camera pan the event waits for; the shakes.

#include <gtest/gtest.h>

#include "data/resources/resources.h"
#include "engine/core/state_machine.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "utilities/cosmetic_random.h"
#include "engine/map/camera.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/map/level_view_factory.h"
#include "events/commands/scene_command_fixture.h"
#include "harness/golden_image.h"

namespace qv {
namespace {

// Runs scene commands on events over the real level view and checks state, timing and pixels. The
// clock moves when a test calls frame, so a hold can be read exactly with held_for, and -1 there
// means the event is not waiting. Drawing and updating are separate steps: some effects move on
// when the event is drawn, others when the background or camera is updated. Picture checks prepare
// the surface first, so that whatever was not painted can be told from what was.
class SceneCommandsTest : public test::MapSceneCommandFixture {
 protected:
  // Dereferences the level view unchecked, which the fixture's SetUp has already asserted to be
  // non-null.
  Camera& camera() { return *g.level_view()->camera(); }
};

TEST_F(SceneCommandsTest, TransitionsToggleHoldAndCoverAtOnceWhenSkipped) {
  auto event = make("");
  // Without a direction the command toggles: the first run closes the cover and the second opens
  // it.
  run(*event, "transition");
  EXPECT_EQ(event->transition.state, std::optional<std::string>("close"));
  EXPECT_EQ(held_for(*event), 332);
  run(*event, "transition");
  EXPECT_EQ(event->transition.state, std::optional<std::string>("open"));

  // A 500 ms close holds the event for 665 ms, about a third longer than the cover moves. Progress
  // is measured on the 500 alone, so it stands at 0.5 after 250 ms.
  run(*event, "transition;close;500");
  EXPECT_EQ(held_for(*event), 665);
  EXPECT_DOUBLE_EQ(event->transition.progress(g.get_time() + 250), 0.5);
  // The direction is matched without regard to capitals, and empty fields leave their settings at
  // the defaults.
  run(*event, "transition;Open;500;;;no_block");
  EXPECT_EQ(held_for(*event), -1);
  EXPECT_EQ(event->transition.state, std::optional<std::string>("open"));

  // An unknown panorama falls back to the colour.
  run(*event, "transition;close;100;255,0,0;Nowhere;no_block");
  EXPECT_EQ(event->transition.background, nullptr);
  EXPECT_EQ(event->transition.color, (engine::Color{255, 0, 0, 255}));
  run(*event, "transition;open;100;;title_background;no_block");
  EXPECT_NE(event->transition.background, nullptr);

  auto skipped = make("transition;close\nlevel_var;after;1");
  // While skipping, one update runs both commands: the cover jumps to progress 1.0 with no time
  // passed and holds nothing up.
  skipped->skip(true);
  skipped->update();
  EXPECT_EQ(ran, std::vector<std::string>{"after"});
  EXPECT_DOUBLE_EQ(skipped->transition.progress(g.get_time()), 1.0);
  Surface screen = engine::create_surface({240, 160});
  engine::fill(screen, {200, 200, 200, 255});
  skipped->draw(screen);
  EXPECT_EQ(screen.get_at(120, 80), (engine::Color{0, 0, 0, 255})) << "fully covered";
}

// The cover answers that it hides the screen exactly when its draw paints
// the whole screen in its colour: then what lay beneath never shows.
TEST_F(SceneCommandsTest, TheCoverHidesTheScreenOnlyWhenClosedInAPlainColour) {
  struct Case {
    const char* line;
    std::int64_t after;
    engine::Size screen;
    bool covers;
  };
  // The 241-pixel row is a screen wider than the cover, so a strip of it stays visible. A panorama
  // does not count as covering even when closed. An opening cover still hides everything at 0 ms
  // and stops doing so as soon as it has moved.
  const Case cases[] = {
      {"transition;close;250;;;no_block", 0, {240, 160}, false},
      {"transition;close;250;;;no_block", 125, {240, 160}, false},
      {"transition;close;250;;;no_block", 250, {240, 160}, true},
      {"transition;close;250;10,20,30;;no_block", 900, {240, 160}, true},
      {"transition;close;250;;;no_block", 250, {241, 160}, false},
      {"transition;close;250;;title_background;no_block", 900, {240, 160}, false},
      {"transition;open;250;;;no_block", 0, {240, 160}, true},
      {"transition;open;250;;;no_block", 100, {240, 160}, false},
      {"transition;open;250;;;no_block", 250, {240, 160}, false},
  };
  for (const Case& c : cases) {
    auto event = make("");
    run(*event, c.line);
    frame(c.after);
    // Drawn over two different pictures.
    Surface grey = engine::create_surface(c.screen);
    // Two surfaces with different fills: if they are equal after drawing, nothing beneath shows
    // through. One surface could match the cover by chance.
    Surface green = engine::create_surface(c.screen);
    engine::fill(grey, {200, 200, 200, 255});
    engine::fill(green, {0, 250, 0, 255});
    // Asked before anything is drawn, since drawing can finish an opening cover and change the
    // answer.
    EXPECT_EQ(event->covers_screen(grey), c.covers) << c.line << " after " << c.after;
    event->transition.draw(grey, g.get_time());
    event->transition.draw(green, g.get_time());
    if (!c.covers) continue;
    for (int y = 0; y < c.screen.h; ++y)
      for (int x = 0; x < c.screen.w; ++x)
        ASSERT_EQ(grey.get_at(x, y), green.get_at(x, y)) << c.line << " after " << c.after << " at " << x << ", " << y;
  }
}

// A scene whose opaque picture fills the screen is drawn over the cover:
// the cover is then not painted, the picture is the scene's alone, and an
// opening cover still ends.
TEST_F(SceneCommandsTest, ACoverBeneathAFullScreenSceneIsNotPaintedAndStillOpens) {
  auto event = make("");
  run(*event, "change_background;rune_background");
  ASSERT_NE(event->background, nullptr);
  run(*event, "transition;close;250;10,20,30;;no_block");
  // 300 ms is past the 250 ms close, so a cover that was painted would show its colour all over
  // the screen.
  frame(300);
  Surface scene = engine::create_surface({240, 160});
  // The comparison below means something only if the picture really is opaque over the whole
  // screen, hence the assertion.
  ASSERT_TRUE(event->background->hides(scene));
  Surface drawn = engine::create_surface({240, 160});
  engine::fill(drawn, {0, 250, 0, 255});
  event->draw(drawn);
  event->background->draw(scene);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) ASSERT_EQ(drawn.get_at(x, y), scene.get_at(x, y)) << x << ", " << y;

  run(*event, "transition;open;250;;;no_block");
  frame(300);
  // An opening cover ends while the event is drawn. Skipping its painting must not skip that step,
  // or its state would stay set for good.
  event->draw(drawn);
  EXPECT_FALSE(event->transition.state.has_value());
}

TEST_F(SceneCommandsTest, BackgroundsReplaceClearScrollAndPause) {
  auto event = make("");
  run(*event, "add_portrait;Alden;Left;immediate");
  run(*event, "change_background;title_background;;keep_portraits");
  ASSERT_NE(event->background, nullptr);
  EXPECT_EQ(event->portraits.size(), 1u);
  // Without a picture name the command clears the background, and without keep_portraits it takes
  // the portraits along.
  run(*event, "change_background");
  EXPECT_EQ(event->background, nullptr);
  EXPECT_TRUE(event->portraits.empty());

  // One frame with "scroll": a pixel to the left every 20 ms.
  run(*event, "change_background;rune_background;20;scroll");
  // The event's background owns this object, so the pointer must not be used after the next
  // change_background.
  auto* scrolling = dynamic_cast<ScrollingBackground*>(event->background.get());
  ASSERT_NE(scrolling, nullptr);
  EXPECT_EQ(scrolling->scroll_speed, 20);
  Surface before = engine::create_surface({240, 160});
  event->background->draw(before);
  frame(20);
  Surface after = engine::create_surface({240, 160});
  event->background->draw(after);
  int shifted = 0;
  // Moving left by one puts the old pixel x + 1 at x. The comparison stops at 200 of 240 columns,
  // which keeps it clear of the right edge.
  for (int x = 0; x < 200; ++x) shifted += after.get_at(x, 40) == before.get_at(x + 1, 40);
  EXPECT_EQ(shifted, 200);

  // Pausing at a frame waits for it; unpausing first cancels the stop.
  run(*event, "change_background;title_background");
  run(*event, "pause_background;2");
  // Forty frames run well past the stop, so a background that did not hold at frame 2 would have a
  // different counter by the end.
  for (int i = 0; i < 40; ++i) {
    frame();
    event->background->update();
  }
  EXPECT_TRUE(event->background->paused);
  EXPECT_EQ(event->background->counter, 2);
  run(*event, "change_background;title_background");
  run(*event, "pause_background;2");
  run(*event, "unpause_background");
  for (int i = 0; i < 40; ++i) {
    frame();
    event->background->update();
  }
  EXPECT_FALSE(event->background->paused);

  test::LogCapture log;
  run(*event, "change_background");
  run(*event, "pause_background");
  run(*event, "unpause_background");
  EXPECT_TRUE(log.contains("No current background to pause!"));
  EXPECT_TRUE(log.contains("No current background to unpause"));
}

TEST_F(SceneCommandsTest, TheCursorMovesAndTheEventWaitsForTheCamera) {
  auto event = make("");
  run(*event, "move_cursor;Vesk");
  EXPECT_EQ(g.level_view()->cursor()->get_position(), (std::optional<Point>(Point{17, 1})));
  // The wait has two parts: the event pauses itself, and the move_camera state is pushed to run
  // until the camera arrives.
  EXPECT_EQ(event->state, EventRunState::paused);
  EXPECT_EQ(g.state().temp_state().back(), "move_camera");
  EXPECT_FALSE(camera().at_rest());

  // Comparing the number of pushed states shows that no_block adds no second move_camera, even
  // though one is already there.
  const std::size_t pushed = g.state().temp_state().size();
  run(*event, "move_cursor;2,12;no_block");
  EXPECT_NE(event->state, EventRunState::paused);
  EXPECT_EQ(g.state().temp_state().size(), pushed);

  run(*event, "center_cursor;Vesk;immediate");
  EXPECT_TRUE(camera().at_rest());
  EXPECT_NE(event->state, EventRunState::paused);

  test::LogCapture log;
  run(*event, "move_cursor;Nobody");
  EXPECT_TRUE(log.contains("move_cursor: Could not determine position from Nobody"));

  // Shown, a second's wait, hidden; the wait is dropped while skipping.
  event->command_queue.clear();
  run(*event, "flicker_cursor;Vesk;immediate");
  EXPECT_TRUE(g.level_view()->cursor()->visible);
  EXPECT_EQ(held_for(*event), 1000);
  // One millisecond beyond the 1000 ms hold, so the next update goes on to the queued command that
  // hides the cursor.
  frame(1001);
  event->update();
  EXPECT_FALSE(g.level_view()->cursor()->visible);
}

TEST_F(SceneCommandsTest, ShakesStepTheirOffsetsAndHold) {
  auto event = make("");
  run(*event, "change_background;title_background");
  run(*event, "screen_shake;500;kill");
  EXPECT_EQ(held_for(*event), 500);
  const std::vector<Point> kill{{3, 3}, {0, 0}, {0, 0}, {3, 3}, {-3, -3}, {3, 3}, {-3, -3}, {0, 0}};
  std::vector<Point> seen;
  // The offset is read before each update, because update steps to the next one; the other way
  // round the first would be missed.
  for (int i = 0; i < 8; ++i) {
    seen.push_back(camera().get_shake());
    camera().update();
  }
  EXPECT_EQ(seen, kill);
  // Background and camera get the same offsets, so picture and map shake together.
  EXPECT_EQ(event->background->shake_offset, kill);

  // A duration of 0 means no end: 5000 ms later the background still has its four offsets. Ending
  // the shake leaves a single one.
  run(*event, "screen_shake;0;;no_block");
  EXPECT_EQ(held_for(*event), -1);
  frame(5000);
  camera().update();
  EXPECT_EQ(event->background->shake_offset.size(), 4u) << "no end without screen_shake_end";
  run(*event, "screen_shake_end");
  EXPECT_EQ(camera().get_shake(), (Point{0, 0}));
  EXPECT_EQ(event->background->shake_offset.size(), 1u);

  test::LogCapture log;
  run(*event, "screen_shake;100;wobble");
  EXPECT_TRUE(log.contains("shake mode wobble not recognized by screen shake command."));
  EXPECT_EQ(held_for(*event), -1);

  // Even a skipped event holds for a shake.
  auto skipped = make("screen_shake;300;random");
  skipped->skip(true);
  skipped->update();
  EXPECT_EQ(held_for(*skipped), 300);
}

// Once closed, a plain cover alone makes the screen: every pixel of the
// window's area is its colour, whatever the map left there.
TEST_F(SceneCommandsTest, AClosedPlainCoverPaintsTheWholeWindowInItsColour) {
  auto event = make("");
  run(*event, "transition;close;100;40,24,64;;no_block");
  frame(200);
  // Red follows x and green follows y, so the pixels start out different and one that was kept or
  // blended would stand out.
  Surface screen = engine::create_surface({240, 160});
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x)
      screen.set_at(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 200, 255});
  event->transition.draw(screen, g.get_time());
  // Wrong pixels are all counted but just the first is reported. The increment sits behind &&, so
  // it runs for mismatches alone.
  int wrong = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x)
      if (screen.get_at(x, y) != engine::Color{40, 24, 64, 255} && ++wrong == 1)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is not the cover's colour";
  EXPECT_EQ(wrong, 0);
}

TEST_F(SceneCommandsTest, MidTransitionWithBothPortraitsGolden) {
  // Seeded before the portraits are made, so that random choices in adding and drawing them repeat
  // and the golden image stays comparable.
  seed_cosmetic_random(5);
  auto event = make("");
  run(*event, "add_portrait;Alden;Left;immediate");
  run(*event, "add_portrait;Brisa;Right;immediate");
  run(*event, "transition;close;400;40,24,64;;no_block");
  // 200 of 400 ms is half-way, where the cover and the checkerboard beneath it should both be
  // visible.
  frame(200);
  Surface screen = engine::create_surface({240, 160});
  for (int y = 0; y < 160; y += 16)
    for (int x = 0; x < 240; x += 16)
      engine::fill(screen, ((x + y) / 16) % 2 ? engine::Color{96, 160, 96, 255} : engine::Color{64, 128, 64, 255},
                   engine::Rect{x, y, 16, 16});
  event->draw(screen);
  EXPECT_GOLDEN(screen, "event_mid_transition_portraits");
}

}  // namespace
}  // namespace qv
