// Footstep schedules by unit tags.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/sound/sound_rig.h"
#include "engine/sound/unit_sound.h"

namespace qv {
namespace {

// Checks how UnitSound turns a unit's tags into a schedule of footsteps and plays them through the
// rig's controller. play() chooses the schedule, each update() counts one drawn frame and plays
// the step due on it, and stop() clears the schedule, the frame count and the last step.
// TaggedUnit answers has_tag from a fixed set. The rig's clock stands still throughout, since
// steps are timed by update() calls and not by milliseconds.
class TaggedUnit final : public FootstepUnit {
 public:
  explicit TaggedUnit(std::set<std::string> tags) : tags_(std::move(tags)) {}
  bool has_tag(std::string_view tag) const override { return tags_.count(std::string(tag)) > 0; }

 private:
  std::set<std::string> tags_;
};

class UnitSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An effect missing from the table plays nothing and logs nothing, so a name left out here
    // would show up only as a missing step.
    for (const char* entry : {"Flier", "Mounted1", "Mounted2", "Mounted3", "Armor1", "Armor2", "Infantry1",
                              "Infantry2", "Mogall"})
      rig.resources->add_sfx(std::string("Map_Step_") + entry);
  }
  // Walks for `frames` drawn frames and gives (frame, effect) of each step.
  std::vector<std::pair<int, std::string>> walk(UnitSound& sound, int frames, bool play_every_frame = false) {
    std::vector<std::pair<int, std::string>> steps;
    for (int frame = 0; frame < frames; ++frame) {
      if (play_every_frame || frame == 0) sound.play();
      const auto before = rig.mixer->plays.size();
      sound.update();
      for (auto i = before; i < rig.mixer->plays.size(); ++i) {
        steps.emplace_back(frame, rig.mixer->plays[i].sample);
        // Ends each step at once; otherwise steps would hold their channels, and with all eight
        // effect channels busy later ones would be dropped.
        rig.mixer->finish(rig.mixer->plays[i].channel);
      }
    }
    return steps;
  }
  test::SoundRig rig;
};

TEST_F(UnitSoundTest, ScheduleIsChosenByTagsFirstMatchWins) {
  // Rows with several tags fix the order of the checks: Mogall wins over Flying, and both Flying
  // and Mounted win over Armor. A unit with no matching tag, or none at all, walks as Infantry.
  const struct {
    std::set<std::string> tags;
    const char* schedule;
  } cases[] = {
      {{"Flying", "Armor"}, "Flier"}, {{"Mogall", "Flying", "Mounted"}, "Mogall"}, {{"Mounted", "Armor"}, "Mounted"},
      {{"Armor"}, "Armor"},           {{"Lord"}, "Infantry"},                      {{}, "Infantry"},
  };
  for (const auto& c : cases) {
    TaggedUnit unit(c.tags);
    UnitSound sound(unit, &rig.sound());
    sound.play();
    EXPECT_EQ(sound.current_sound(), c.schedule);
  }
}

TEST_F(UnitSoundTest, InfantryWalkingFortyFramesStepsOnItsRhythm) {
  TaggedUnit unit({});
  UnitSound sound(unit, &rig.sound());
  // The gaps alternate between 8 and 9 frames, so a left and right step together take 17. The next
  // step would fall on frame 42, past the last one walked, 39.
  const std::vector<std::pair<int, std::string>> expected = {
      {0, "Map_Step_Infantry1"}, {8, "Map_Step_Infantry2"},  {17, "Map_Step_Infantry1"},
      {25, "Map_Step_Infantry2"}, {34, "Map_Step_Infantry1"},
  };
  EXPECT_EQ(walk(sound, 40), expected);
}

TEST_F(UnitSoundTest, CallingPlayEveryFrameKeepsTheRhythm) {
  TaggedUnit once_unit({"Armor"});
  TaggedUnit every_unit({"Armor"});
  // Each UnitSound keeps its own frame count, so both walks start from frame 0 although they share
  // one controller.
  UnitSound once(once_unit, &rig.sound());
  UnitSound every(every_unit, &rig.sound());
  const auto expected = walk(once, 70);
  EXPECT_EQ(walk(every, 70, true), expected);
  EXPECT_EQ(expected.size(), 5u);  // frames 0, 16, 33, 49, 66
  EXPECT_EQ(expected[2].first, 33);
}

TEST_F(UnitSoundTest, StopSilencesTheLastStepAndRestartsTheSchedule) {
  TaggedUnit unit({"Flying"});
  UnitSound sound(unit, &rig.sound());
  walk(sound, 5);
  EXPECT_EQ(sound.playing_sound(), "Map_Step_Flier");
  // walk() has already ended the step's own play, so a looping copy gives stop() something to
  // halt. It is halted because stop() goes by the effect's name.
  rig.sound().play_sfx("Map_Step_Flier", {.loop = true});
  sound.stop();
  EXPECT_FALSE(sound.current_sound());
  EXPECT_FALSE(sound.playing_sound());
  EXPECT_EQ(sound.frame(), 0);
  for (int channel = 8; channel < 16; ++channel) EXPECT_FALSE(rig.mixer->channels[channel].busy);

  const auto before = rig.mixer->plays.size();
  // Without a schedule the frame count must stay at 0, so that the next play() starts with a step
  // on its first update().
  sound.update();
  EXPECT_EQ(rig.mixer->plays.size(), before) << "no schedule after stop";
  EXPECT_EQ(sound.frame(), 0);
  sound.play();
  sound.update();
  EXPECT_EQ(rig.mixer->plays.size(), before + 1);
}

TEST_F(UnitSoundTest, StopBeforeAnyStepStopsNothing) {
  TaggedUnit unit({});
  UnitSound sound(unit, &rig.sound());
  rig.sound().play_sfx("Map_Step_Infantry1", {.loop = true});
  // This only chooses the schedule. With no update() there is no last step, so stop() must leave
  // alone the copy that something else started on channel 8.
  sound.play();
  sound.stop();
  EXPECT_TRUE(rig.mixer->channels[8].busy);
}

TEST_F(UnitSoundTest, StepVolumeIsScaledByTheEffectVolume) {
  TaggedUnit unit({});
  UnitSound sound(unit, &rig.sound());
  rig.sound().set_sfx_volume(0.3);
  sound.play();
  sound.update(0.5);
  // The step's 0.5 times the effect volume of 0.3 gives 0.15.
  EXPECT_NEAR(rig.mixer->sample_volume(rig.mixer->sample_on(8)), 0.15, 1e-12);
}

TEST(FreeRoamStepVolumeTest, FallsWithDistanceFromTheViewCentre) {
  // No distance at all means silence, unlike a distance of 0, which means full volume.
  EXPECT_DOUBLE_EQ(free_roam_step_volume(std::nullopt), 0.0);
  EXPECT_DOUBLE_EQ(free_roam_step_volume(0.0), 1.0);
  EXPECT_DOUBLE_EQ(free_roam_step_volume(6.25), 0.5);
  EXPECT_DOUBLE_EQ(free_roam_step_volume(20.0), 0.0);
}

}  // namespace
}  // namespace qv
