// The music and sound commands against the real sound controller over the
// scripted mixer: the song stack, fades that skip to nothing while the
// event is skipped, the phase music a turnwheel undoes and the title song
// that outlives a game.

#include <gtest/gtest.h>

#include <memory>

#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/game/persistent_records.h"
#include "engine/objects/level_object.h"
#include "engine/sound/sound_thread.h"
#include "engine/sound/sound_rig.h"
#include "events/event_fixture.h"

namespace qv {
namespace {

class MusicCommandsTest : public test::EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    for (const char* song : {"A", "B", "C"}) rig.resources->add_song(song);
    rig.resources->add_sfx("Item");
    rig.resources->add_sfx("Select 4");
    previous_ = replace_sound_thread(std::move(rig.controller));
    sound = static_cast<DefaultSoundController*>(&get_sound_thread());
    g.build_new();
    g.start_level("0");
  }
  void TearDown() override {
    replace_sound_thread(std::move(previous_));
    EventFixture::TearDown();
  }
  // Runs each line as a command of one event.
  void run(Event& event, std::initializer_list<const char*> lines) {
    for (const char* line : lines) {
      event.state = EventRunState::processing;
      event.queue_command(line);
      event.update();
    }
  }
  // The rig's frames, for the controller it handed over.
  void play(std::int64_t ms) {
    for (const std::int64_t end = rig.now + ms; rig.now < end;) {
      rig.now += std::min<std::int64_t>(16, end - rig.now);
      const std::vector<engine::RawEvent> events = rig.mixer->take_events();
      sound->update(events);
    }
  }
  ChannelPair& current() { return sound->current_channel(); }
  std::vector<std::string> stack() const {
    std::vector<std::string> out;
    for (const SongPtr& song : sound->song_stack()) out.push_back(song->nid);
    return out;
  }

  test::SoundRig rig;
  DefaultSoundController* sound = nullptr;

 private:
  std::unique_ptr<SoundController> previous_;
};

TEST_F(MusicCommandsTest, SongsStackFadeBackPauseAndClear) {
  auto event = make("");
  run(*event, {"music;A"});
  play(1000);
  ASSERT_EQ(stack(), (std::vector<std::string>{"A"}));

  // "None" fades the song to a pause over the given time; it stays stacked.
  run(*event, {"music;None;1000"});
  EXPECT_EQ(sound->state(), GlobalMusicState::FADE_OUT_TO_PAUSE);
  EXPECT_EQ(current().channel().fade_out_time(), 1000);
  play(1100);
  EXPECT_EQ(sound->state(), GlobalMusicState::PAUSED);
  EXPECT_EQ(stack(), (std::vector<std::string>{"A"}));

  run(*event, {"music;A;0", "music;B"});
  play(1000);
  const auto plays = rig.mixer->plays.size();
  run(*event, {"music;B;10"});
  play(500);
  EXPECT_EQ(rig.mixer->plays.size(), plays) << "the playing song again changes nothing";

  // A song lower in the stack comes back to the top, once.
  run(*event, {"music;A"});
  play(1000);
  EXPECT_EQ(stack(), (std::vector<std::string>{"B", "A"}));
  run(*event, {"music_fade_back"});
  play(1000);
  EXPECT_EQ(sound->get_current_song()->nid, "B");

  run(*event, {"music_clear"});
  EXPECT_EQ(sound->state(), GlobalMusicState::STOPPED);
  EXPECT_TRUE(stack().empty());

  run(*event, {"music;C;0"});
  play(100);
  run(*event, {"music_clear;1"});
  EXPECT_EQ(sound->state(), GlobalMusicState::FADE_OUT_TO_STOP);
  EXPECT_EQ(current().channel().fade_out_time(), 1);
  play(32);
  EXPECT_EQ(sound->state(), GlobalMusicState::STOPPED);
}

TEST_F(MusicCommandsTest, WhileSkippingSongsSwitchAtOnceAndNoSoundPlays) {
  auto event = make("music;A\nmusic;B;2000\nsound;Item\nlevel_var;after;1");
  event->skip(true);
  event->update();
  ASSERT_EQ(ran, (std::vector<std::string>{"after"}));
  EXPECT_LE(current().channel().fade_in_time(), 1) << "no fade";
  play(32);
  EXPECT_EQ(sound->get_current_song()->nid, "B");
  EXPECT_EQ(sound->state(), GlobalMusicState::PLAYING);
  for (const auto& each : rig.mixer->plays) EXPECT_NE(each.sample, "Item");

  auto heard = make("sound;Item;0.5");
  heard->update();
  ASSERT_FALSE(rig.mixer->plays.empty());
  EXPECT_EQ(rig.mixer->plays.back().sample, "Item");
}

TEST_F(MusicCommandsTest, PhaseMusicIsAnActionTheTurnwheelUndoes) {
  ASSERT_EQ(g.level()->music.get("player_phase"), std::optional<std::string>("Player Phase"));
  auto event = make("change_music;player_phase;None");
  event->update();
  EXPECT_EQ(g.level()->music.get("player_phase"), std::nullopt);
  action::reverse(g.action_log().actions.back());
  EXPECT_EQ(g.level()->music.get("player_phase"), std::optional<std::string>("Player Phase"));
}

TEST_F(MusicCommandsTest, SpecialMusicGoesToARecordOrAGameVariable) {
  auto event = make(
      "change_special_music;title_screen;Chapter Sound\nchange_special_music;game_over;B\n"
      "change_special_music;credits;C");
  event->update();
  EXPECT_EQ(g.game_vars.get("_music_game_over"), Value("B"));
  EXPECT_FALSE(g.game_vars.contains("_music_credits"));
  // The title song lasts across games.
  g.clear();
  g.build_new();
  EXPECT_EQ(RECORDS().get("_music_title_screen"), Value("Chapter Sound"));
}

}  // namespace
}  // namespace qv
