// Making the controller: a working mixer gives the default controller; a
// mixer that cannot start gives the silent one.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/sound/default_sound_controller.h"
#include "engine/sound/null_sound_controller.h"
#include "engine/sound/sound_rig.h"
#include "engine/sound/sound_thread.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

TEST(SoundThreadTest, WithoutAnAudioDeviceEveryCallAnswersSilently) {
  test::LogCapture log;
  auto sound = init_sound_thread({.make_mixer = []() -> std::unique_ptr<Mixer> {
    throw MixerError("No available audio device");
  }, .resources = nullptr, .clock = nullptr});
  ASSERT_TRUE(dynamic_cast<NullSoundController*>(sound.get()));
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(log.lines()[0].message, "No available audio device");
  EXPECT_EQ(log.lines()[1].level, LogLevel::Warning);
  EXPECT_EQ(log.lines()[1].message, "Audio initialization failed; running game with no audio");

  log.clear();
  sound->set_music_volume(0.7);
  sound->set_sfx_volume(0.7);
  EXPECT_EQ(sound->get_music_volume(), 0.0);
  EXPECT_EQ(sound->get_sfx_volume(), 0.0);
  EXPECT_EQ(sound->fade_in("Theme"), nullptr);
  EXPECT_EQ(sound->battle_fade_in("Theme"), nullptr);
  EXPECT_EQ(sound->get_current_song(), nullptr);
  EXPECT_FALSE(sound->is_playing());
  EXPECT_TRUE(sound->crossfade());
  EXPECT_EQ(sound->play_sfx("Select 5", {.loop = true}), nullptr);
  EXPECT_EQ(sound->stop_sfx("Select 5"), nullptr);
  sound->fade_back();
  sound->fade_clear();
  sound->fade_to_stop();
  sound->fade_to_pause();
  sound->battle_fade_back(nullptr);
  sound->mute();
  sound->lower();
  sound->unmute();
  sound->pause();
  sound->resume();
  sound->stop();
  sound->clear();
  sound->update({});
  sound->load_songs(sound->song_sources({"Theme"}));
  sound->flush(false);
  sound->reset();
  EXPECT_TRUE(log.lines().empty());
}

TEST(SoundThreadTest, WorkingMixerGivesTheDefaultController) {
  auto resources = std::make_shared<test::TableSoundResources>();
  auto sound = init_sound_thread({.make_mixer = [] { return std::make_unique<test::FakeMixer>(); },
                                  .resources = resources,
                                  .clock = [] { return std::int64_t{0}; }});
  EXPECT_TRUE(dynamic_cast<DefaultSoundController*>(sound.get()));
  EXPECT_DOUBLE_EQ(sound->get_music_volume(), 1.0);
  EXPECT_DOUBLE_EQ(sound->get_sfx_volume(), 1.0);
}

TEST(SoundThreadTest, ProgramControllerIsMadeOnceAndCanBeReplaced) {
  auto previous = replace_sound_thread(std::make_unique<NullSoundController>());
  SoundController& first = get_sound_thread();
  EXPECT_EQ(&get_sound_thread(), &first);
  auto mine = replace_sound_thread(std::move(previous));
  EXPECT_EQ(mine.get(), &first);
}

TEST(SoundThreadTest, SongsPreloadOnAWorkerThreadIntoOneObjectPerNid) {
  test::SoundRig rig;
  std::vector<std::string> nids;
  for (int i = 0; i < 40; ++i) {
    nids.push_back("Song" + std::to_string(i));
    rig.resources->add_song(nids.back(), i % 2 == 0, i % 3 == 0);
  }
  nids.push_back("NoSuchSong");
  // The main thread looks the files up; the worker only loads them.
  const std::vector<SongSource> sources = rig.sound().song_sources(nids);
  std::thread worker([&] { rig.sound().load_songs(sources); });
  std::vector<SongPtr> seen;
  for (auto it = nids.rbegin() + 1; it != nids.rend(); ++it) seen.push_back(rig.sound().music().get(*it));
  worker.join();
  EXPECT_EQ(rig.resources->callers, std::set<std::thread::id>{std::this_thread::get_id()})
      << "the worker never reads the project's records";
  EXPECT_FALSE(rig.sound().music().contains("NoSuchSong"));
  nids.pop_back();
  for (std::size_t i = 0; i < nids.size(); ++i) {
    SongPtr cached = rig.sound().music().get(nids[nids.size() - 1 - i]);
    EXPECT_EQ(cached, seen[i]);
    ASSERT_TRUE(cached);
  }
}

// The program's controller decodes a song on its own loader: the fade-in
// asked for before the song is in holds no frame, and the frame that finds
// the song decoded starts it. Until then the fade-in gives a stand-in with
// the song's nid (callers read a null song as "nothing will start"). A song
// change asked for meanwhile wins, and a clear drops the wait.
TEST(SoundThreadTest, BackgroundLoaderStartsAWaitedSongOnTheFrameItIsIn) {
  test::SoundRig rig(SongLoading::in_background);
  rig.resources->add_song("Theme");
  rig.resources->add_song("Battle");
  rig.resources->add_song("Quiet");
  const auto frames_until_loaded = [&rig] {
    for (int i = 0; i < 5000 && rig.sound().songs_loading(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      rig.frame();
    }
  };

  // The decode is held until the wait has been looked at.
  std::unique_lock decoding(rig.mixer->load_mutex);
  const SongPtr stand_in = rig.sound().fade_in("Theme");
  ASSERT_TRUE(stand_in) << "the song will start: the fade-in gives something";
  EXPECT_EQ(stand_in->nid, "Theme");
  EXPECT_FALSE(stand_in->song) << "not decoded yet: no track to give";
  rig.frames(3);
  EXPECT_TRUE(rig.sound().songs_loading());
  EXPECT_FALSE(rig.sound().get_current_song()) << "no frame waits for the decode";
  decoding.unlock();
  frames_until_loaded();
  rig.frame();
  ASSERT_TRUE(rig.sound().get_current_song());
  EXPECT_EQ(rig.sound().get_current_song()->nid, "Theme");
  EXPECT_NE(rig.sound().get_current_song(), stand_in) << "the cached song plays, not the stand-in";

  // Two changes before the first is in: the later one plays.
  rig.sound().fade_in("Battle", {.fade_in = 0});
  rig.sound().fade_in("Quiet", {.fade_in = 0});
  frames_until_loaded();
  rig.run(1000);
  ASSERT_TRUE(rig.sound().get_current_song());
  EXPECT_EQ(rig.sound().get_current_song()->nid, "Quiet");

  // A preload decodes in the background; a fade-in of a decoded song is
  // immediate.
  rig.sound().clear();
  rig.sound().flush();
  rig.sound().preload_songs({"Theme", "NoSuchSong"});
  frames_until_loaded();
  EXPECT_TRUE(rig.sound().music().contains("Theme"));
  EXPECT_FALSE(rig.sound().music().contains("NoSuchSong"));
  EXPECT_NE(rig.sound().fade_in("Theme"), nullptr);

  // A clear while a song is decoding: it does not start later.
  rig.sound().clear();
  rig.sound().flush();
  rig.sound().fade_in("Battle");
  rig.sound().clear();
  for (int i = 0; i < 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rig.frame();
  }
  EXPECT_FALSE(rig.sound().get_current_song());

  // A fade-in of the song the loader is decoding waits for that decode
  // rather than queueing the song again.
  rig.sound().flush();
  int loads_before = 0;
  {
    std::unique_lock decoding_quiet(rig.mixer->load_mutex);
    loads_before = rig.mixer->loads;
    rig.sound().preload_songs({"Quiet"});
    // The loader takes the song and stops at the held decode.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(rig.sound().fade_in("Quiet"));
  }
  frames_until_loaded();
  rig.frame();
  ASSERT_TRUE(rig.sound().get_current_song());
  EXPECT_EQ(rig.sound().get_current_song()->nid, "Quiet");
  std::lock_guard count(rig.mixer->load_mutex);
  EXPECT_EQ(rig.mixer->loads - loads_before, 1) << "decoded once";
}

// While a song waits for its decode, what was playing plays on; any other
// change of the music drops the wait, so the song never starts after it.
// Each row is one such change; "Theme" plays before it.
TEST(SoundThreadTest, BackgroundLoaderDropsAWaitOnAnyOtherMusicChange) {
  struct Case {
    const char* change;
    void (*apply)(SoundController&);
    bool theme_plays_after;
  };
  const Case cases[] = {
      {"fade back", [](SoundController& s) { s.fade_back(); }, true},
      {"fade to pause", [](SoundController& s) { s.fade_to_pause(0); }, false},
      {"pause", [](SoundController& s) { s.pause(); }, false},
      {"fade to stop", [](SoundController& s) { s.fade_to_stop(0); }, false},
      {"stop", [](SoundController& s) { s.stop(); }, false},
      {"battle crossfade", [](SoundController& s) { s.battle_fade_in("Theme"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    test::SoundRig rig(SongLoading::in_background);
    rig.resources->add_song("Theme", false, true);
    rig.resources->add_song("March");
    const auto wait_for_loader = [&rig] {
      for (int i = 0; i < 5000 && rig.sound().songs_loading(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    rig.sound().preload_songs({"Theme"});
    wait_for_loader();
    ASSERT_TRUE(rig.sound().fade_in("Theme", {.fade_in = 0}));
    rig.run(100);
    ASSERT_TRUE(rig.sound().get_current_song());

    std::unique_lock decoding(rig.mixer->load_mutex);
    ASSERT_TRUE(rig.sound().fade_in("March", {.fade_in = 0}));
    rig.frame();
    EXPECT_TRUE(rig.sound().songs_loading());
    c.apply(rig.sound());
    decoding.unlock();
    wait_for_loader();
    rig.run(1000);
    EXPECT_FALSE(rig.sound().songs_loading());
    const SongPtr now = rig.sound().get_current_song();
    EXPECT_FALSE(now && now->nid == "March") << "the dropped song started";
    if (c.theme_plays_after) {
      ASSERT_TRUE(now);
      EXPECT_EQ(now->nid, "Theme");
    }
  }
}

}  // namespace
}  // namespace qv
