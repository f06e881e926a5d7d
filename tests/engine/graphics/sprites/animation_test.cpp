/*
 * Checks how sprite animations choose, draw and finish their frames against a clock that the tests
 * set themselves. Helpers write a sheet whose red value encodes the frame index and register a
 * resource for it; a test then builds an animation, moves the clock with at(), calls update() and
 * reads the index back from the picture. The order matters, because update() picks the frame for
 * the time set before it. Map animations add tile centring, saving and restoring on top of this.
 */
#include "engine/graphics/sprites/animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/resources/map_animation_prefab.h"
#include "engine/graphics/graphics_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using engine::Color;

class AnimationTest : public test::GraphicsTest {
 protected:


  // A sheet of 4 x 2 frames of `size` pixels; frame k is red 10 (k + 1).
  std::filesystem::path sheet(int size, const std::string& name = "sheet.png") {
    Surface image = engine::create_surface({4 * size, 2 * size}, true);
    // Frames run row by row: frame 5 lies in column 5 % 4 = 1 and row 5 / 4 = 1, with red 60.
    for (int k = 0; k < 8; ++k)
      engine::fill(image, {static_cast<std::uint8_t>(10 * (k + 1)), 0, 0, 255},
                   engine::Rect{k % 4 * size, k / 4 * size, size, size});
    return write_png(name, image);
  }

  // A registered resource of that sheet.
  MapAnimationPrefab& prefab(const std::string& nid, int speed = 75, int num_frames = 8, int size = 8) {
    MapAnimationPrefab anim = MapAnimationPrefab::restore(
        Value::dict({{"nid", nid}, {"frame_x", 4}, {"frame_y", 2}, {"num_frames", num_frames}, {"speed", speed}}));
    anim.full_path = sheet(size, nid + ".png");
    resources().animations.append(std::move(anim));
    // The reference is to the registered entry, not to a copy, so a test that edits it changes
    // what later animations are built from.
    return *resources().animations.get(nid);
  }

  // Switches a registered resource from milliseconds to update counts, in place; each entry of
  // frame_times belongs to the frame of the same index.
  static MapAnimationPrefab& counted(MapAnimationPrefab& anim, std::vector<int> frame_times) {
    anim.use_frame_time = true;
    anim.frame_times = std::move(frame_times);
    return anim;
  }

  // The frame the animation shows (-1 for none).
  static int shown(const Animation& a) {
    // Reverses the colouring of sheet(): red 40 gives 40 / 10 - 1 = 3. The empty check comes first
    // because there is no pixel to read before a frame is chosen.
    if (a.image.empty()) return -1;
    return a.image.get_at(0, 0).r / 10 - 1;
  }
};

TEST_F(AnimationTest, DelayedLoopShowsNothingThenLoopsWithoutPause) {
  Animation anim(prefab("Spark", 75, 4), {0, 0}, {.delay = 500, .loop = true});
  for (std::int64_t t = 0; t <= 1400; t += 5) {
    at(t);
    SCOPED_TRACE(t);
    EXPECT_FALSE(anim.update());
    Surface screen = engine::create_surface({16, 16}, true);
    anim.draw(screen);
    if (t < 500) {
      EXPECT_EQ(screen.get_at(0, 0).a, 0) << "nothing during the delay";
    } else {
      // The loop restarts with no gap: at 800 ms, (800 - 500) / 75 = 4 and 4 % 4 = 0, so frame 0
      // follows frame 3 directly.
      EXPECT_EQ(shown(anim), (t - 500) / 75 % 4);
      EXPECT_EQ(screen.get_at(0, 0).r / 10 - 1, shown(anim));
    }
  }
}

TEST_F(AnimationTest, FractionalSpeedShowsFrameNFrom112AndAHalfTimesN) {
  Animation anim(prefab("Slow"), {0, 0}, {.speed_adj = 1.5});
  EXPECT_DOUBLE_EQ(anim.speed(), 112.5);
  // Frame n appears at the first whole millisecond not before 112.5 n. Frame 1 is due at 112.5, so
  // 112 still shows frame 0; frame 3 is due at 337.5, so it starts at 338. Rounding the speed to
  // 112 or 113 would break these pairs.
  const std::vector<std::pair<std::int64_t, int>> expect = {{0, 0},   {112, 0}, {113, 1}, {224, 1},
                                                            {225, 2}, {337, 2}, {338, 3}, {899, 7}};
  for (auto [t, frame] : expect) {
    at(t);
    EXPECT_FALSE(anim.update()) << t;
    EXPECT_EQ(shown(anim), frame) << t;
  }
  at(900);
  EXPECT_TRUE(anim.update()) << "the run is over at 8 x 112.5";
  EXPECT_EQ(shown(anim), 7);
  EXPECT_EQ(anim.get_wait(), 900);
}

TEST_F(AnimationTest, EndingsOfARun) {
  struct Case {
    std::string name;
    AnimationOptions options;
    int first_frame;      // after the first update
    int last_frame;       // once the run is over
    bool reports_done;
  };
  const std::vector<Case> cases = {
      {"plain", {}, 0, 7, true},
      {"hold", {.hold = true}, 0, 7, false},
      {"reverse", {.reverse = true}, 7, 0, true},
      {"loop before hold", {.loop = true, .hold = true}, 0, 0, false},
  };
  MapAnimationPrefab& anim = prefab("Flash", 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    at(0);
    Animation a(anim, {0, 0}, c.options);
    // Holds for the reverse case too: the constructor shows frame 0, and the jump to frame 7 comes
    // with the first update.
    EXPECT_EQ(shown(a), 0) << "the top-left frame before any update";
    EXPECT_FALSE(a.update());
    EXPECT_EQ(shown(a), c.first_frame);
    // The second time checks that the end state lasts: a finished run keeps reporting done and
    // keeps its last frame.
    for (std::int64_t t : {80, 160}) {
      at(t);
      EXPECT_EQ(a.update(), c.reports_done);
      EXPECT_EQ(shown(a), c.last_frame);
    }
  }
}

TEST_F(AnimationTest, TintTurnsAdditiveAtItsFrameAndStays) {
  Animation anim(prefab("Glow", 10), {0, 0});
  // At 10 ms a frame, frame 2 begins at 20 ms, which is where the tint has to change.
  anim.set_tint_after_delay(2);
  const std::vector<std::pair<std::int64_t, BlendMode>> expect = {
      {10, BlendMode::NONE}, {20, BlendMode::BLEND_RGB_ADD}, {30, BlendMode::BLEND_RGB_ADD}};
  for (auto [t, tint] : expect) {
    at(t);
    anim.update();
    EXPECT_EQ(anim.tint, tint) << t;
  }

  // The clock goes back to 0 so that the next animation starts there.
  at(0);
  Animation added(prefab("Lit", 10), {0, 0});
  added.set_tint(BlendMode::BLEND_RGB_ADD);
  Surface screen = engine::create_surface({8, 8});
  engine::fill(screen, {5, 6, 7, 255});
  // The offset is applied to the frame and clamped first: (10, 0, 0) becomes (11, 2, 0). Adding
  // that to (5, 6, 7) gives (16, 8, 7), so the -100 does not darken the screen's blue.
  added.draw(screen, std::nullopt, ColorOffset{1, 2, -100});
  EXPECT_EQ(screen.get_at(0, 0), (Color{16, 8, 7, 255})) << "frame red 10 plus (1, 2, -100), added";
}

// Frame counts: a run ends after the listed frames, on the last listed one.
TEST_F(AnimationTest, FrameCountTimingCountsUpdates) {
  // The clock stands still here; only calls to update() count. The counts 2 + 1 + 3 make the sixth
  // update the last, and the second one already moves to frame 1. Three counts for five frames end
  // the run on frame 2.
  Animation anim(counted(prefab("Counted", 75, 5), {2, 1, 3}), {0, 0});
  std::vector<int> frames;
  std::vector<bool> done;
  for (int i = 0; i < 7; ++i) {
    done.push_back(anim.update());
    frames.push_back(shown(anim));
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 2, 2, 2, 2}));
  EXPECT_EQ(done, (std::vector<bool>{false, false, false, false, false, true, true}));

  // The counts add up to 20 updates, about 333.3 ms at 60 per second, cut to 333; a multiplier of
  // 2 gives 666.
  EXPECT_EQ(Animation(counted(prefab("Waits"), {5, 5, 10}), {0, 0}).get_wait(), 333);
  EXPECT_EQ(Animation(counted(prefab("Doubled"), {5, 5, 10}), {0, 0}, {.speed_adj = 2}).get_wait(), 666);
}

// Speeds and multipliers of 0 or less show one frame per update.
TEST_F(AnimationTest, NoSpeedPlaysAFramePerUpdate) {
  struct Case {
    std::string name;
    MapAnimationPrefab* anim;
    double speed_adj;
  };
  // The table holds pointers to entries while further ones are appended, so the collection must
  // not move its entries.
  const std::vector<Case> cases = {
      {"speed 0", &prefab("Still", 0, 3), 1},
      {"multiplier 0", &prefab("Stopped", 75, 3), 0},
      {"negative multiplier", &prefab("Backwards", 75, 3), -1},
      {"counts at multiplier 0", &counted(prefab("Zeroed", 75, 3), {4, 4, 4}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Animation a(*c.anim, {0, 0}, {.speed_adj = c.speed_adj});
    std::vector<int> frames;
    for (int i = 0; i < 2; ++i) {
      EXPECT_FALSE(a.update());
      frames.push_back(shown(a));
    }
    // Frame 0 is already showing after construction, so the first update moves on to frame 1, and
    // the third one ends the three-frame run.
    EXPECT_EQ(frames, (std::vector<int>{1, 2}));
    EXPECT_TRUE(a.update());
    // A negative multiplier must not turn into a negative wait.
    EXPECT_GE(a.get_wait(), 0);
  }
}

TEST_F(AnimationTest, MapAnimationCentresOnItsTile) {
  MapAnimationPrefab& big = prefab("Big", 75, 8, 32);
  const MapAnimation whole(big, {3, 4});
  EXPECT_EQ(whole.width, 32);
  // Tile 3 has its centre at 3 x 16 + 8 = 56; less half the width of 32 this gives 40. For y, 4 x
  // 16 + 8 - 16 = 56.
  EXPECT_EQ(whole.get_position().x, 40);
  EXPECT_EQ(whole.get_position().y, 56);
  MapAnimation half(big, {2.5, 1});
  EXPECT_EQ(half.get_position().x, 32);
  EXPECT_EQ(half.get_position().y, 8);
  half.use_center();
  EXPECT_EQ(half.get_position().y, 8) << "a map animation keeps its tile centring";
  // The offset is added before the tile is turned into pixels: (2.5 - 1) x 16 + 8 - 16 = 16.
  EXPECT_EQ(half.get_position(Vec2(-1, -0.5)).x, 16) << "offsets count in tiles";

  Surface screen = engine::create_surface({64, 64}, true);
  half.draw(screen, Vec2(-1, 0));
  EXPECT_EQ(screen.get_at(15, 10).a, 0);
  EXPECT_EQ(screen.get_at(16, 8).r, 10);

  Animation plain(big, {40, 40});
  plain.use_center();
  // A plain animation takes off half its size once and adds the offset as it is: 40 - 16 + 1 = 25.
  EXPECT_EQ(plain.get_position(Vec2(1, 2)).x, 25) << "pixels for a plain animation";
  EXPECT_EQ(plain.get_position(Vec2(1, 2)).y, 26);
}

TEST_F(AnimationTest, SaveAndRestoreKeepEveryKey) {
  // The saved value holds only the nid of the resource, so restore() needs it to be registered.
  prefab("Warp");
  MapAnimation original(*resources().animations.get("Warp"), {2.5, 1},
                        {.loop = true, .reverse = true, .speed_adj = 1.5, .contingent = true});
  original.set_tint(BlendMode::BLEND_RGB_SUB);
  const Value saved = original.save();
  EXPECT_EQ(saved, Value::dict({{"nid", "Warp"},
                                {"pos", Value::tuple({2.5, 1})},
                                {"loop", true},
                                {"hold", false},
                                {"reverse", true},
                                {"speed_adj", 1.5},
                                {"tint", 2},
                                {"contingent", true}}));
  const std::unique_ptr<MapAnimation> restored = MapAnimation::restore(saved);
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->save(), saved);
  EXPECT_EQ(restored->get_position().x, original.get_position().x);

  // Keys absent from the saved value fall back to defaults; only nid and pos are needed.
  const std::unique_ptr<MapAnimation> older =
      MapAnimation::restore(Value::dict({{"nid", "Warp"}, {"pos", Value::tuple({1, 2})}, {"tint", 9}}));
  ASSERT_TRUE(older);
  EXPECT_FALSE(older->contingent);
  EXPECT_EQ(older->tint, BlendMode::NONE) << "a number that is no blend mode leaves no tint";

  // Captured from here on, so the count covers just the two failures below: an unknown nid and a
  // value without pos.
  test::LogCapture log;
  EXPECT_FALSE(MapAnimation::restore(Value::dict({{"nid", "Gone"}, {"pos", Value::tuple({1, 2})}})));
  EXPECT_FALSE(MapAnimation::restore(Value::dict({{"nid", "Warp"}})));
  EXPECT_EQ(log.count(LogLevel::Error), 2u);
}

// A resource that cannot be shown is reported once and draws nothing, but
// its animations still run and finish on time.
TEST_F(AnimationTest, BrokenResourcesDrawNothing) {
  MapAnimationPrefab& flat = prefab("Flat", 10, 4);
  flat.frame_y = 0;
  MapAnimationPrefab& lost = prefab("Lost", 10, 4);
  lost.full_path = scratch.path() / "missing.png";

  test::LogCapture log;
  Animation refused(flat, {0, 0});
  EXPECT_TRUE(log.contains("Map animation \"Flat\": frame_x and frame_y must be at least 1"));
  Animation unread(lost, {0, 0});
  EXPECT_TRUE(log.contains("Map animation \"Lost\": could not read " + lost.full_path.string()));
  EXPECT_EQ(log.count(LogLevel::Error), 2u);
  Animation again(lost, {0, 0});
  EXPECT_EQ(log.count(LogLevel::Error), 2u) << "the file is not tried again";

  for (Animation* a : {&refused, &unread}) {
    Surface screen = engine::create_surface({8, 8}, true);
    // Four frames of 10 ms end at 40. For the second animation this sets the clock back from 40 to
    // 35, which does no harm because it has not been updated yet.
    at(35);
    EXPECT_FALSE(a->update());
    a->draw(screen);
    EXPECT_EQ(screen.get_at(0, 0).a, 0);
    at(40);
    EXPECT_TRUE(a->update());
  }
}

}  // namespace
}  // namespace qv
