// Screen positions and event portraits: named places, the box centre
// bands, fades, walks counted in frames, bops, expressions and dimming.

#include "events/dialog/event_portrait.h"

#include <gtest/gtest.h>

#include "data/resources/portrait_prefab.h"
#include "utilities/cosmetic_random.h"
#include "engine/platform/surface_ops.h"
#include "events/dialog/screen_positions.h"
#include "harness/log_capture.h"
#include "harness/platform_fixture.h"

namespace qv {
namespace {

using engine::Color;

// An unknown name still gives a point instead of an error. "Nowhere" lands at (0, 0), and an
// unknown name with a vertical value of 12 lands at (0, 12), so the x falls back to 0 while the
// given y is kept.
TEST(ScreenPositions, NamesNumbersAndPairs) {
  struct Case {
    ScreenCoordinate position;
    Point point;
    bool mirror;
  };
  // Bare numbers are taken as x and get y 80. The mirror flag depends on the place too: 24 faces
  // the mirrored way and 30 does not.
  for (const Case& c : {Case{std::string("Right"), {144, 80}, false}, Case{std::string("Left"), {0, 80}, true},
                        Case{std::string("Top"), {0, 0}, true}, Case{30, {30, 80}, false},
                        Case{24, {24, 80}, true}, Case{std::string("Nowhere"), {0, 0}, true},
                        Case{std::string("OffscreenRight"), {240, 80}, false}}) {
    const auto [point, mirror] = parse_screen_position(c.position);
    EXPECT_EQ(point, c.point);
    EXPECT_EQ(mirror, c.mirror);
  }
  const auto [point, mirror] = parse_screen_position(std::string("CenterRight"), std::string("Middle"));
  EXPECT_EQ(point, (Point{120, 40}));
  EXPECT_FALSE(mirror);
  EXPECT_EQ(parse_screen_position(std::string("Unknown"), 12).first, (Point{0, 12}));
}

TEST(ScreenPositions, DesiredCentreBands) {
  // The x values sit on both sides of a band's edge. 47 still gives 8 and 48 already gives 80, so
  // an edge moved by one pixel fails here.
  const std::pair<int, int> cases[] = {{47, 8}, {48, 80}, {71, 80}, {72, 104}, {103, 104}, {104, 128},
                                       {168, 128}, {169, 152}, {192, 152}, {193, 232}};
  for (const auto& [x, centre] : cases) EXPECT_EQ(get_desired_center(x), centre) << x;
}

// A sheet whose regions each have a colour of their own.
constexpr Color kFace{100, 100, 100, 255}, kMouthClosed{200, 0, 0, 255}, kMouthOpen{0, 200, 0, 255},
    kSmileClosed{0, 0, 200, 255}, kSmileOpen{200, 200, 0, 255}, kEyesClosed{0, 200, 200, 255};

// Holds a prefab whose regions can be told apart by colour, so a test learns which mouth or eyes
// were drawn by reading one pixel. A test that needs another sheet changes the prefab before it
// calls make().
class EventPortraitTest : public test::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    // A fixed seed makes the cosmetic random draws repeat from run to run, so tests that wait for
    // a random change get the same outcome.
    seed_cosmetic_random(7);
    prefab.nid = "Tester";
    // The eye and mouth patches are 16 high, so these offsets cover rows 24 to 39 and 48 to 63 of
    // the face and do not overlap.
    prefab.blinking_offset = {32, 24};
    prefab.smiling_offset = {32, 48};
    Surface sheet = engine::create_surface({128, 112});
    engine::fill(sheet, kFace);
    engine::fill(sheet, kEyesClosed, engine::Rect{96, 64, 32, 16});
    // In both mouth rows the open mouth starts at x 0 and the closed one at x 64. The columns
    // between them keep the face colour.
    engine::fill(sheet, kMouthOpen, engine::Rect{0, 96, 32, 16});
    engine::fill(sheet, kMouthClosed, engine::Rect{64, 96, 32, 16});
    engine::fill(sheet, kSmileOpen, engine::Rect{0, 80, 32, 16});
    engine::fill(sheet, kSmileClosed, engine::Rect{64, 80, 32, 16});
    prefab.image.set(sheet);
  }
  EventPortrait make(EventPortrait::Options options = {}) { return EventPortrait(prefab, {0, 80}, options); }
  static Color at(const Surface& s, int x, int y) { return s.get_at(x, y); }

  PortraitPrefab prefab;
};

TEST_F(EventPortraitTest, FadeInTakesItsTimeScaledByTheMultiplier) {
  for (const auto& [mult, ms] : {std::pair{1.0, 233.0}, std::pair{0.5, 116.5}}) {
    EventPortrait portrait = make({.transition = true, .speed_mult = mult});
    EXPECT_DOUBLE_EQ(portrait.transition_speed(), ms);
    const std::int64_t start = engine::get_time();
    // The cast cuts 116.5 to 116, so both cases stop at or just before the end of the fade. One
    // more millisecond, 234 or 117, is past it.
    clock->set(start + static_cast<std::int64_t>(ms));
    engine::update_time();
    portrait.update();
    EXPECT_TRUE(portrait.transition());
    next_frame(1);
    portrait.update();
    EXPECT_FALSE(portrait.transition());
    // Progress is held at exactly 1.0 although the clock has gone past the fade's length.
    EXPECT_EQ(portrait.transition_progress(), 1.0);
  }
  // A fade-out ends with update() giving true.
  EventPortrait portrait = make();
  // The 233 ms run from this call: at 200 the portrait is still fading, at 234 the fade is over.
  portrait.end();
  next_frame(200);
  EXPECT_FALSE(portrait.update());
  next_frame(34);
  EXPECT_TRUE(portrait.update());
}

// The step shrinks as the goal nears. The values fit an eighth of the distance left, rounded, and
// kept between 1 and 8. From 100, six steps of 8 leave 52, fourteen shorter ones leave 8, and
// eight single pixels finish, 28 in all.
TEST_F(EventPortraitTest, AHundredPixelWalkTakesTwentyEightFrames) {
  EventPortrait portrait = make();
  portrait.move({100, 80});
  EXPECT_EQ(portrait.travel_time(), 466);
  int frames = 0;
  // The limit of 100 frames turns a walk that does not arrive into a failed count instead of an
  // endless loop.
  while (portrait.position() != Point{100, 80} && frames < 100) {
    next_frame(16);
    portrait.update();
    ++frames;
  }
  EXPECT_EQ(frames, 28);
  // Drawn a pixel lower for the rest of the way once a small step came.
  EXPECT_TRUE(portrait.bop_state());
  // Arriving does not end the walk by itself. It takes one more update to clear both the moving
  // flag and the lowered drawing.
  next_frame(16);
  portrait.update();
  EXPECT_FALSE(portrait.moving());
  EXPECT_FALSE(portrait.bop_state());
  // Halves round to even: 12 px left is a step of 2, 20 px one of 2.
  EXPECT_EQ(portrait_move_step(12), 2);
  EXPECT_EQ(portrait_move_step(20), 2);
  EXPECT_EQ(portrait_move_step(100), 8);
  EXPECT_EQ(portrait_move_step(3), 1);
  // Again 100 pixels, but here the multiplier is a speed and divides the time: 466 / 0.5 = 932.
  // For the fade, 0.5 halves the time instead.
  portrait.move({200, 80}, 0.5);
  EXPECT_EQ(portrait.travel_time(), 932);
}

TEST_F(EventPortraitTest, TwoBopsAreLowForTheirSecondHalves) {
  EventPortrait portrait = make();
  const std::int64_t start = engine::get_time();
  // The 133 is half a bop in milliseconds, so a bop lasts 266. The portrait is low from 134 to 266
  // and from 400 to 532, then stays up.
  portrait.bop(2, 2, 133);
  const std::pair<int, bool> samples[] = {{133, false}, {134, true},  {266, true},  {267, false},
                                          {399, false}, {400, true},  {532, true},  {533, false}, {700, false}};
  for (const auto& [ms, low] : samples) {
    // The time is set from the start and not added up, so each sample is the exact offset in the
    // table.
    clock->set(start + ms);
    engine::update_time();
    portrait.update();
    EXPECT_EQ(portrait.bop_state(), low) << ms;
  }
}

TEST_F(EventPortraitTest, MouthAndEyesFollowExpressionsAndTalking) {
  EventPortrait portrait = make({.expressions = {"Smile"}});
  // One pixel inside the patch's corner. The smiling and the plain mouths are drawn at the same
  // offset, so this point serves for all four.
  const Point mouth{prefab.smiling_offset.x + 1, prefab.smiling_offset.y + 1};
  EXPECT_EQ(at(portrait.create_image(), mouth.x, mouth.y), kSmileClosed);
  portrait.set_expression({"Smile", "OpenMouth"});
  EXPECT_EQ(at(portrait.create_image(), mouth.x, mouth.y), kSmileOpen);
  portrait.set_expression({"OpenMouth"});
  EXPECT_EQ(at(portrait.create_image(), mouth.x, mouth.y), kMouthOpen);
  portrait.set_expression({});
  EXPECT_EQ(at(portrait.create_image(), mouth.x, mouth.y), kMouthClosed);
  // Talking moves the mouth away from closed at some point.
  portrait.start_talking();
  bool opened = false;
  // Talking changes the mouth at times drawn at random, so the loop allows up to 60 frames, about
  // a second, and stops at the first change.
  for (int i = 0; i < 60 && !opened; ++i) {
    next_frame(16);
    portrait.update();
    opened = portrait.talk_state() != 0;
  }
  EXPECT_TRUE(opened);
  portrait.stop_talking();
  portrait.update();
  EXPECT_EQ(portrait.talk_state(), 0);
  // "FarWink" closes the left eye only.
  portrait.set_expression({"FarWink"});
  const Surface winked = portrait.create_image();
  EXPECT_EQ(at(winked, prefab.blinking_offset.x + 1, prefab.blinking_offset.y + 1), kEyesClosed);
  // The eye patch is 32 wide and each eye takes 16 of it, so column 17 is the second column of the
  // right eye.
  EXPECT_EQ(at(winked, prefab.blinking_offset.x + 17, prefab.blinking_offset.y + 1), kFace);
}

TEST_F(EventPortraitTest, DesaturatedIsHalfBrightAndMirroredFlips) {
  EventPortrait portrait = make({.mirror = true});
  portrait.desaturate();
  // Dimming is gradual. Eleven frames of 16 ms, 176 ms in all, are enough to bring the saturation
  // down to 0.
  for (int i = 0; i < 11; ++i) {
    next_frame(16);
    portrait.update();
  }
  EXPECT_EQ(portrait.saturation(), 0.0);
  Surface screen = engine::create_surface({240, 160});
  portrait.draw(screen);
  // Halving may round either way, so each channel may be off by 1. Alpha is not compared.
  const auto half_of = [](Color seen, Color full) {
    EXPECT_NEAR(seen.r, full.r / 2, 1);
    EXPECT_NEAR(seen.g, full.g / 2, 1);
    EXPECT_NEAR(seen.b, full.b / 2, 1);
  };
  half_of(at(screen, 1, 81), kFace);
  // Mirrored: column c of the face lands at 95 - c.
  half_of(at(screen, 95 - (prefab.smiling_offset.x + 1), 80 + prefab.smiling_offset.y + 1), kMouthClosed);
}

TEST_F(EventPortraitTest, ASmallSheetKeepsItsRegionsAndWarnsOnce) {
  // Just large enough for the face, so the eye and mouth patches, which start at x 96 or y 80,
  // fall outside it.
  Surface small = engine::create_surface({96, 80});
  engine::fill(small, kFace);
  prefab.image.set(small);
  // The capture has to exist before make(), because the warning comes while the portrait is being
  // built.
  test::LogCapture log;
  EventPortrait portrait = make();
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  EXPECT_NE(log.lines().at(0).message.find("Tester"), std::string::npos);
  const Surface face = portrait.create_image();
  EXPECT_EQ(at(face, 1, 1), kFace);
  // The mouth region lies outside the sheet: transparent, the face shows.
  EXPECT_EQ(at(face, prefab.smiling_offset.x + 1, prefab.smiling_offset.y + 1), kFace);
  EXPECT_EQ(portrait.chibi().get_width(), 32);
}

}  // namespace
}  // namespace qv
