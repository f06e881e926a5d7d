// The level-up panel: which stats spark, the level spark, the numbers and
// their text fall-backs, the trigger fired once the last change is shown,
// the pulse colour and the growing underline.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/screens/growth/level_up_screen.h"
#include "growth_fixture.h"
#include "harness/golden_image.h"

namespace qv::test {
namespace {

// Drives a LevelUpScreen by hand, frame by frame, against the fixture's clock. The hero and the
// surface outlive each step, so one test can walk the panel through several states.
class LevelUpScreenTest : public GrowthTest {
 protected:
  // The hero is built at new_level, so the panel opens on a unit that already has its level.
  // Passing the same number twice, as in 5 and 5, gives the stat booster case.
  std::unique_ptr<LevelUpScreen> make(NidMap<int> changes, int old_level = 4, int new_level = 5) {
    hero = lord(new_level, 0);
    return std::make_unique<LevelUpScreen>(g, hero, std::move(changes), "exp_gain", old_level, new_level);
  }
  // One 16 ms frame: update, then draw; true once the panel has left.
  bool step(LevelUpScreen& screen) {
    // The clock moves before update_time, so update and draw both see the new frame's time.
    clock->advance(kFrameMs);
    engine::update_time();
    const bool done = screen.update(now());
    screen.draw(surface, now());
    return done;
  }
  // Takes no step if the panel is already in `state`, so reaching a second "spark_wait" needs a
  // stop at "get_next_spark" in between. The 1000-frame cap turns a stuck panel into a failure
  // instead of an endless loop.
  void run_to(LevelUpScreen& screen, std::string_view state) {
    for (int i = 0; i < 1000 && screen.state() != state; ++i) step(screen);
    ASSERT_EQ(screen.state(), state);
  }
  int fired(std::string_view nid) const {
    return static_cast<int>(std::count(events_fired->fired.begin(), events_fired->fired.end(), nid));
  }
  static bool has(const std::vector<std::string>& nids, std::string_view nid) {
    return std::find(nids.begin(), nids.end(), nid) != nids.end();
  }

  std::shared_ptr<UnitObject> hero;
  Surface surface = engine::create_surface({240, 160});
};

TEST_F(LevelUpScreenTest, NoChangeStillShowsTheLevelSparkAndFiresOnce) {
  auto screen = make({});
  run_to(*screen, "first_spark");
  EXPECT_TRUE(has(screen->animation_nids(), "StatUpSpark")) << "the level spark";
  run_to(*screen, "level_up_wait");
  EXPECT_EQ(screen->arrow_count(), 0u);
  // The step that returns true is not counted, so `frames` holds the frames the panel stayed up
  // after entering "level_up_wait".
  int frames = 0;
  while (!step(*screen)) ++frames;
  EXPECT_EQ(fired("during_unit_level_up"), 1);
  EXPECT_GT(frames * kFrameMs, LevelUpScreen::kFinalWaitMs) << "the final wait, then the slide out";
}

TEST_F(LevelUpScreenTest, AStatBoosterHasNoLevelSpark) {
  auto screen = make({{"STR", 1}}, 5, 5);
  run_to(*screen, "spark_wait");
  // Sparks are numbered by the stat's place on the panel: HP is 0, STR is 1.
  EXPECT_EQ(screen->current_spark(), 1);
  EXPECT_EQ(screen->animation_nids(), (std::vector<std::string>{"StatUpSpark", "LevelUpNumber1"}))
      << "the stat's spark and number, no level spark";
}

TEST_F(LevelUpScreenTest, OnlyTheFirstEightStatsAreShownAndSparked) {
  auto screen = make({{"HP", 1}, {"RES", 2}, {"CON", 3}, {"MOV", 1}});
  // The changes become one entry per shown stat, with 0 for no change. HP lands at 0 and RES at 7;
  // CON and MOV have no place and drop out.
  EXPECT_EQ(screen->changes(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 2}));
  std::vector<int> sparked;
  for (int i = 0; i < 1000 && screen->state() != "level_up_wait"; ++i) {
    step(*screen);
    // "spark_wait" lasts several frames, so an index is noted only when it differs from the last
    // one noted.
    if (screen->state() == "spark_wait" && (sparked.empty() || sparked.back() != screen->current_spark()))
      sparked.push_back(screen->current_spark());
  }
  EXPECT_EQ(sparked, (std::vector<int>{0, 7}));
}

TEST_F(LevelUpScreenTest, ChangesWithoutANumberAnimationAreWrittenAsText) {
  auto screen = make({{"HP", 3}, {"STR", -2}});
  run_to(*screen, "spark_wait");
  run_to(*screen, "get_next_spark");
  run_to(*screen, "spark_wait");
  ASSERT_EQ(screen->simple_numbers().size(), 2u);
  const auto& up = screen->simple_numbers()[0];
  const auto& down = screen->simple_numbers()[1];
  EXPECT_EQ(up.text, "+3");
  EXPECT_EQ(up.colour, "white");
  EXPECT_EQ(down.text, "-2");
  EXPECT_EQ(down.colour, "purple");
  EXPECT_EQ(up.font, "stat");
  EXPECT_EQ(screen->arrow_count(), 2u) << "an up and a down arrow stay on the panel";
}

TEST_F(LevelUpScreenTest, ThePulseColourSwingsOverOnePointEightSeconds) {
  struct Case {
    std::int64_t time;
    std::array<int, 3> colour;
  };
  // Times 0 and 1800 match, which fixes the period. The swing is not linear: at 450, halfway to
  // the far end, red has gone from 88 to -30, 118 of the 168 down to -80.
  for (const Case& c : {Case{0, {88, 16, -40}}, Case{450, {-30, -17, 16}}, Case{900, {-80, -32, 40}},
                        Case{1800, {88, 16, -40}}})
    EXPECT_EQ(LevelUpScreen::pulse_colour(c.time), c.colour) << c.time;
}

TEST_F(LevelUpScreenTest, ANewUnderlineGrowsOverSixFrames) {
  auto screen = make({{"STR", 1}});
  run_to(*screen, "spark_wait");
  // The first offset is read on the frame that enters "spark_wait". From 30 it falls by 6 a frame,
  // reaches 0 after five more steps and must then stay there.
  std::vector<int> offsets{screen->underline_offset()};
  for (int i = 0; i < 7; ++i) {
    step(*screen);
    offsets.push_back(screen->underline_offset());
  }
  EXPECT_EQ(offsets, (std::vector<int>{30, 24, 18, 12, 6, 0, 0, 0}));
}

TEST_F(LevelUpScreenTest, GoldenMidSpark) {
  // Built without make(), because the stats must be set before the panel is constructed.
  hero = lord(5, 0);
  for (const char* stat : {"HP", "STR", "MAG", "SKL", "SPD", "LCK", "DEF", "RES"}) hero->stats.set(stat, 7);
  LevelUpScreen screen(g, hero, {{"HP", 1}, {"SKL", 2}, {"DEF", -1}}, "exp_gain", 4, 5);
  run_to(screen, "spark_wait");
  run_to(screen, "get_next_spark");
  run_to(screen, "spark_wait");
  for (int i = 0; i < 8; ++i) step(screen);
  // The clock is fixed by the fixture, so the pulse is the same each run.
  Surface shown = engine::create_surface({240, 160});
  // Drawn on a fresh surface, since `surface` still carries what the earlier steps drew.
  screen.draw(shown, now());
  EXPECT_GOLDEN(shown, "level_up_mid_spark");
}

}  // namespace
}  // namespace qv::test
