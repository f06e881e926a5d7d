// The SDL2_mixer-backed mixer under SDL's dummy audio driver: samples load
// and play, the reserved channels stay free for music, and the end of a
// music play arrives as the platform's MUSIC_END event.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/sdl_event_source.h"
#include "engine/sound/sdl_mixer.h"
#include "harness/test_support.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A short 16-bit mono tone as a WAV file.
void write_tone(const fs::path& path, int milliseconds) {
  // At 22050 frames a second, 500 ms gives 22050 * 500 / 1000 = 11025 frames. The product is
  // formed in 32 bits before the division, so it would wrap for tones longer than about 194
  // seconds.
  const std::uint32_t rate = 22050;
  const std::uint32_t frames = rate * static_cast<std::uint32_t>(milliseconds) / 1000;
  std::string data;
  // Appends the value low byte first, the order WAV needs on any host: put(0x2000, 2) adds 00,
  // then 20.
  auto put = [&data](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) data.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  data += "RIFF";
  // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data
  // header, then two bytes a frame. For 500 ms that is 36 + 22050 = 22086.
  put(36 + frames * 2, 4);
  data += "WAVEfmt ";
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(rate, 4);
  put(rate * 2, 4);
  put(2, 2);
  put(16, 2);
  data += "data";
  put(frames * 2, 4);
  // A square wave: 25 frames at 0xE000 (-8192), then 25 at 0x2000 (+8192). The period of 50 frames
  // gives 22050 / 50 = 441 Hz.
  for (std::uint32_t i = 0; i < frames; ++i) put((i / 25) % 2 ? 0x2000 : 0xE000, 2);
  test::write_file(path, data);
}

class SdlMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    engine::music_end_event_type();
    mixer = std::make_unique<SdlMixer>(engine::MixerParams{});
    mixer->allocate_channels(MIXER_CHANNEL_COUNT);
    mixer->reserve_channels(MUSIC_CHANNEL_COUNT);
    // SDL's queue is shared by the whole process, so what earlier steps left in it is dropped;
    // otherwise poll() would return more than the test's own events.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    mixer.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  std::vector<engine::RawEvent> poll() {
    std::vector<engine::RawEvent> events;
    engine::SdlEventSource().poll(events);
    return events;
  }

  test::ScratchDir dir;
  std::unique_ptr<SdlMixer> mixer;
};

TEST_F(SdlMixerTest, EffectsUseTheFirstChannelPastTheReservedOnes) {
  write_tone(dir / "tone.wav", 500);
  SamplePtr tone = mixer->load_sample(dir / "tone.wav");
  EXPECT_EQ(mixer->channel_count(), 16);
  // With channel -1 the mixer picks the first free channel that is not reserved. Channels 0 to 7
  // are reserved, so the first play gets 8, and the second gets 9 because 8 is still looping.
  EXPECT_EQ(mixer->play(-1, tone, -1), 8);
  EXPECT_EQ(mixer->play(-1, tone, 0), 9);
  EXPECT_TRUE(mixer->is_busy(8));
  EXPECT_EQ(mixer->sample_on(8), tone.get());
  mixer->pause(8);
  EXPECT_TRUE(mixer->is_busy(8)) << "a paused channel counts as busy";
  mixer->halt(8);
  EXPECT_FALSE(mixer->is_busy(8));
  EXPECT_EQ(mixer->sample_on(8), nullptr);
}

TEST_F(SdlMixerTest, HaltingAMusicChannelPostsTheEndNoticeOfItsPair) {
  write_tone(dir / "tone.wav", 500);
  SamplePtr tone = mixer->load_sample(dir / "tone.wav");
  // A music channel has to be named outright, since -1 passes over the reserved ones. The notice
  // carries the pair, not the channel: 5 / 2 gives pair 2.
  EXPECT_EQ(mixer->play(5, tone, -1), 5);
  mixer->halt(5);
  const auto events = poll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, engine::EventKind::MUSIC_END);
  EXPECT_EQ(events[0].channel_pair, 2);

  // Effects post no notices.
  mixer->play(-1, tone, 0);
  // Channel 8 is the first unreserved one and nothing else is playing, so the play above landed
  // there.
  mixer->halt(8);
  EXPECT_TRUE(poll().empty());
}

TEST_F(SdlMixerTest, AMixerWhoseDeviceAnotherClosedPlaysNothing) {
  write_tone(dir / "tone.wav", 500);
  SamplePtr tone = mixer->load_sample(dir / "tone.wav");
  // A second mixer shares the open device; the first one then goes and
  // closes it, as a sound controller outliving another one does.
  auto sharing = std::make_unique<SdlMixer>(engine::MixerParams{});
  mixer.reset();
  // Both ways of choosing a channel must fail: -1 asks for any free one, while 8 names one
  // directly.
  for (int channel : {-1, 8}) {
    EXPECT_EQ(sharing->play(channel, tone, 0), -1) << channel;
    EXPECT_FALSE(sharing->is_busy(8));
  }
  mixer = std::move(sharing);
}

TEST_F(SdlMixerTest, MissingOrBrokenFileIsALoadError) {
  EXPECT_THROW(mixer->load_sample(dir / "absent.ogg"), SoundLoadError);
  // The bytes open with the "OggS" mark of a real Ogg page, so this file is found but cannot be
  // decoded, a different failure from the absent file above.
  test::write_file(dir / "broken.ogg", "OggS but not really");
  EXPECT_THROW(mixer->load_sample(dir / "broken.ogg"), SoundLoadError);
}

TEST_F(SdlMixerTest, DemoSongsAndEffectsLoadAndPlay) {
  std::vector<fs::path> files;
  for (const char* kind : {"music", "sfx"}) {
    const fs::path folder = test::source_dir() / "demo.qvproj" / "resources" / kind;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".ogg") files.push_back(entry.path());
  }
  if (files.empty()) GTEST_SKIP() << "the demo has no sounds yet";
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    SamplePtr sample;
    ASSERT_NO_THROW(sample = mixer->load_sample(file));
    // Reserving a channel only keeps -1 plays away from it; naming channel 0 still works.
    EXPECT_EQ(mixer->play(0, sample, 0), 0);
    EXPECT_TRUE(mixer->is_busy(0));
    mixer->set_sample_volume(*sample, 0.5);
    mixer->set_channel_volume(0, 0.5);
    // Frees channel 0, so the busy check for the next file cannot be met by this one.
    mixer->halt(0);
  }
}

}  // namespace
}  // namespace qv
