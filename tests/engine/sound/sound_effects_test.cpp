// Sound effects and the volume operations of the sound controller.

#include <gtest/gtest.h>

#include <string>

#include "engine/sound/sound_rig.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using test::SoundRig;

// Plays effects and songs through the controller, then reads the outcome from the fake mixer:
// which channels are busy, what each one plays, how loud it is and how many loads were made. Each
// test has its own rig with a small table of effects and songs. Songs fade by the rig's clock,
// which moves only in rig.run(), so the tests let 1000 ms pass after a fade-in before they read a
// level. Effects need no frames and show on the mixer as soon as play_sfx returns.
class SoundEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* nid : {"Select 5", "Error", "Experience Gain", "Hit"}) rig.resources->add_sfx(nid);
    rig.resources->add_song("A");
    rig.resources->add_song("B");
  }
  int busy_effect_channels() const {
    int busy = 0;
    // Starts past the music channels, so a playing song is not counted as an effect.
    for (int channel = MUSIC_CHANNEL_COUNT; channel < MIXER_CHANNEL_COUNT; ++channel)
      busy += rig.mixer->channels[channel].busy;
    return busy;
  }
  SoundRig rig;
};

TEST_F(SoundEffectsTest, MixerIsSetUpWithReservedMusicChannels) {
  EXPECT_EQ(rig.mixer->channel_count(), 16);
  EXPECT_EQ(rig.mixer->reserved, 8);
}

TEST_F(SoundEffectsTest, EffectVolumeIsTheProductHeldWithinOneAndBelongsToTheSample) {
  // The rows give 0.3 * 0.5 = 0.15, then 1.0, then 0.8 * 2.0 = 1.6 held to 1, then 0.5 * -1.0 =
  // -0.5 held to 0. All of them play "Hit", so each play must set the level afresh, not keep the
  // one before.
  const struct {
    double sfx_volume, volume, heard;
  } cases[] = {{0.3, 0.5, 0.15}, {1.0, 1.0, 1.0}, {0.8, 2.0, 1.0}, {0.5, -1.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    rig.sound().set_sfx_volume(c.sfx_volume);
    SamplePtr sample = rig.sound().play_sfx("Hit", {.volume = c.volume});
    ASSERT_TRUE(sample);
    EXPECT_NEAR(rig.mixer->sample_volume(sample.get()), c.heard, 1e-12);
  }
}

TEST_F(SoundEffectsTest, EffectsPlayOnTheFirstFreeEffectChannel) {
  rig.sound().play_sfx("Hit");
  rig.sound().play_sfx("Hit");
  EXPECT_EQ(rig.mixer->name_on(8), "Hit");
  EXPECT_EQ(rig.mixer->name_on(9), "Hit");
  // Frees 8 while 9 stays busy, so the next effect must go back to the gap at 8 and not on to 10.
  rig.mixer->finish(8);
  rig.sound().play_sfx("Error");
  EXPECT_EQ(rig.mixer->name_on(8), "Error");
}

TEST_F(SoundEffectsTest, WithAllEightEffectChannelsBusyANewEffectIsDropped) {
  for (int i = 0; i < 8; ++i) rig.sound().play_sfx("Experience Gain", {.loop = true});
  EXPECT_EQ(busy_effect_channels(), 8);
  const auto plays = rig.mixer->plays.size();
  rig.sound().play_sfx("Select 5");
  EXPECT_EQ(rig.mixer->plays.size(), plays);
  // The dropped effect must not spill over into a reserved music channel either.
  for (int channel = 0; channel < MUSIC_CHANNEL_COUNT; ++channel) EXPECT_FALSE(rig.mixer->channels[channel].busy);
}

TEST_F(SoundEffectsTest, StopSfxStopsEveryCopyAndNothingElse) {
  rig.sound().play_sfx("Experience Gain", {.loop = true});
  rig.sound().play_sfx("Select 5");
  // The three plays take channels 8, 9 and 10. Stopping by name must halt 8 and 10 and leave
  // "Select 5" on 9.
  rig.sound().play_sfx("Experience Gain", {.loop = true});
  EXPECT_EQ(busy_effect_channels(), 3);
  EXPECT_TRUE(rig.sound().stop_sfx("Experience Gain"));
  EXPECT_EQ(busy_effect_channels(), 1);
  EXPECT_EQ(rig.mixer->name_on(9), "Select 5");
}

TEST_F(SoundEffectsTest, UnknownEffectPlaysNothingAndLogsNothing) {
  test::LogCapture log;
  EXPECT_EQ(rig.sound().play_sfx("No Such Sound"), nullptr);
  EXPECT_EQ(rig.sound().stop_sfx("No Such Sound"), nullptr);
  EXPECT_TRUE(rig.mixer->plays.empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SoundEffectsTest, EffectThatFailsToLoadIsLoggedOnceAndPlaysNothing) {
  rig.resources->add_sfx("Broken");
  // The fake mixer fails by file name, not by nid; add_sfx gave "Broken" the file "Broken.ogg".
  rig.mixer->failing.insert("Broken.ogg");
  test::LogCapture log;
  EXPECT_NO_THROW({
    EXPECT_EQ(rig.sound().play_sfx("Broken"), nullptr);
    EXPECT_EQ(rig.sound().play_sfx("Broken"), nullptr);
    EXPECT_EQ(rig.sound().stop_sfx("Broken"), nullptr);
  });
  // Three calls make one load attempt and one warning, so the failure is remembered, and stop_sfx
  // does not try the file again.
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.contains("Broken"));
  EXPECT_EQ(rig.mixer->loads, 1);
  EXPECT_TRUE(rig.mixer->plays.empty());
}

TEST_F(SoundEffectsTest, LowerThenUnmuteRestoresTheMusicVolume) {
  rig.sound().set_music_volume(0.6);
  rig.sound().fade_in("A");
  rig.run(1000);
  const int channel = rig.current().nid();
  rig.sound().lower();
  // lower() leaves a quarter of the music volume: 0.6 / 4 = 0.15. The set volume itself stays at
  // 0.6, which is what unmute() goes back to.
  EXPECT_NEAR(rig.mixer->channels[channel].volume, 0.15, 1e-12);
  for (const auto& pair : rig.sound().channel_stack()) EXPECT_NEAR(pair->channel().global_volume(), 0.15, 1e-12);
  rig.sound().unmute();
  EXPECT_NEAR(rig.mixer->channels[channel].volume, 0.6, 1e-12);
  EXPECT_DOUBLE_EQ(rig.sound().get_music_volume(), 0.6);
}

TEST_F(SoundEffectsTest, SongChangeAfterAFadeOutUndoesLower) {
  rig.sound().set_music_volume(0.8);
  rig.sound().fade_in("A");
  rig.run(1000);
  rig.sound().lower();
  // "A" is playing at 0.8 / 4 = 0.2 and has to fade out before "B" starts. That change brings the
  // full level back, so "B" ends at 0.8.
  rig.sound().fade_in("B");
  rig.run(1000);
  EXPECT_NEAR(rig.mixer->channels[rig.current().nid()].volume, 0.8, 1e-12);
}

TEST_F(SoundEffectsTest, SongStartedFromSilenceKeepsTheLoweredLevel) {
  rig.sound().set_music_volume(0.8);
  rig.sound().lower();
  // Nothing is playing, so there is no fade-out to undo lower(), and the song comes in at 0.8 / 4
  // = 0.2.
  rig.sound().fade_in("A");
  rig.run(1000);
  EXPECT_NEAR(rig.mixer->channels[rig.current().nid()].volume, 0.2, 1e-12);
}

TEST_F(SoundEffectsTest, MuteSilencesOnlyTheCurrentPair) {
  rig.sound().fade_in("A");
  rig.run(1000);
  rig.sound().mute();
  EXPECT_DOUBLE_EQ(rig.mixer->channels[rig.current().nid()].volume, 0.0);
  // The pair at the front of the stack is not the current one, so it keeps the 1.0 set by the rig.
  EXPECT_DOUBLE_EQ(rig.sound().channel_stack().front()->channel().global_volume(), 1.0);
}

TEST_F(SoundEffectsTest, FlushKeepsTheCurrentSongOnlyWhenAsked) {
  SongPtr a = rig.sound().fade_in("A");
  rig.run(1000);
  rig.sound().play_sfx("Hit");
  // Puts "B" in the cache without playing it, so the flush has one song to keep and one to drop.
  rig.sound().music().get("B");

  rig.sound().flush(/*should_interrupt_current_song=*/false);
  EXPECT_TRUE(rig.sound().music().contains("A"));
  EXPECT_FALSE(rig.sound().music().contains("B"));
  EXPECT_EQ(rig.sound().fade_in("A"), nullptr) << "the current song should still be found current";
  EXPECT_TRUE(rig.mixer->channels[rig.current().nid()].busy);

  // "Hit" was loaded before either flush, so exactly one more load on its replay shows that its
  // cached sample is gone.
  const int loads = rig.mixer->loads;
  rig.sound().flush();
  EXPECT_FALSE(rig.sound().music().contains("A"));
  rig.sound().play_sfx("Hit");
  EXPECT_EQ(rig.mixer->loads, loads + 1) << "the effect cache was not emptied";
}

TEST_F(SoundEffectsTest, ResetRebuildsSilentlyUntilTheVolumeIsSet) {
  rig.sound().set_sfx_volume(0.3);
  rig.sound().fade_in("A");
  rig.run(1000);
  rig.sound().reset();
  EXPECT_EQ(rig.sound().state(), GlobalMusicState::STOPPED);
  EXPECT_TRUE(rig.sound().song_stack().empty());
  EXPECT_DOUBLE_EQ(rig.sound().get_sfx_volume(), 1.0);
  EXPECT_FALSE(rig.sound().music().contains("A"));
  rig.sound().fade_in("A");
  rig.run(1000);
  // The fade-in has run its full time, so the zero comes from the reset and not from an unfinished
  // fade.
  EXPECT_DOUBLE_EQ(rig.mixer->channels[rig.current().nid()].volume, 0.0);
  rig.sound().set_music_volume(0.5);
  // No frame runs in between: setting the volume reaches the playing song at once.
  EXPECT_DOUBLE_EQ(rig.mixer->channels[rig.current().nid()].volume, 0.5);
}

}  // namespace
}  // namespace qv
