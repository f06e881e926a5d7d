// The music half of the sound controller against the fake mixer: songs on
// channel pairs, the song stack, fades, intros, end notices and battle
// crossfades.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sound/sound_rig.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using test::SoundRig;

// Runs the music controller against a fake mixer and a clock the tests move by hand, comparing its
// state and song stack with what each channel was told to play. A song occupies a channel pair,
// one channel for the main track and one for the battle track, and stays on the stack when another
// song covers it, so it can be resumed later. Tests end a track with finish or queue an end notice
// themselves, then run frames so that the controller can react. A default fade-in lasts 400 ms, so
// running 1000 ms leaves it complete.
class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Five plain songs are one more than the four channel pairs, which the tests on reusing a pair
    // depend on.
    for (const char* nid : {"A", "B", "C", "D", "E"}) rig.resources->add_song(nid);
    rig.resources->add_song("Theme", /*intro=*/true);
    rig.resources->add_song("Fight", /*intro=*/false, /*battle=*/true);
  }
  // Fades the song in and lets the fade finish.
  SongPtr start(const std::string& nid) {
    // Passes on what fade_in returned, which is null for an unknown song or one that is already
    // playing.
    SongPtr song = rig.sound().fade_in(nid);
    rig.run(1000);
    return song;
  }
  // Takes a number of plays counted earlier on the same channel and returns those added since. It
  // must not be larger than the present count.
  std::vector<std::string> plays_since(int channel, std::size_t before) {
    auto plays = rig.mixer->plays_on(channel);
    return {plays.begin() + static_cast<std::ptrdiff_t>(before), plays.end()};
  }

  SoundRig rig;
};

TEST_F(MusicTest, FadeInStartsSongOnAFreshPairAndReachesPlaying) {
  SongPtr a = rig.sound().fade_in("A");
  ASSERT_TRUE(a);
  EXPECT_EQ(rig.sound().state(), GlobalMusicState::FADE_IN);
  EXPECT_EQ(a->channel, &rig.current());
  // Halfway through the 400 ms fade the volume is 200 / 400 = 0.5. The next 200 ms complete it and
  // move the state to PLAYING.
  rig.run(200);
  EXPECT_NEAR(rig.current().channel().local_volume(), 0.5, 0.001);
  rig.run(200);
  EXPECT_EQ(rig.sound().state(), GlobalMusicState::PLAYING);
  EXPECT_EQ(rig.current().channel().state(), ChannelState::playing);
  EXPECT_DOUBLE_EQ(rig.mixer->channels[a->channel->nid()].volume, 1.0);
  EXPECT_EQ(rig.sound().get_current_song(), a);
}

TEST_F(MusicTest, FadeInOfTheCurrentSongChangesNothing) {
  SongPtr a = start("A");
  ChannelPair* pair = &rig.current();
  const auto plays = rig.mixer->plays.size();
  test::LogCapture log;

  // Null here means that nothing had to be done. The same pair, stack size and play count
  // afterwards show that the song was neither pushed again nor restarted.
  EXPECT_EQ(rig.sound().fade_in("A"), nullptr);
  EXPECT_TRUE(log.contains("Song already present"));
  rig.run(500);
  EXPECT_EQ(rig.sound().state(), GlobalMusicState::PLAYING);
  EXPECT_EQ(&rig.current(), pair);
  EXPECT_EQ(rig.sound().song_stack().size(), 1u);
  EXPECT_EQ(rig.mixer->plays.size(), plays);
  EXPECT_DOUBLE_EQ(pair->channel().local_volume(), 1.0);
}

TEST_F(MusicTest, UnknownSongWarnsAndLeavesMusicAlone) {
  start("A");
  test::LogCapture log;
  EXPECT_EQ(rig.sound().fade_in("Nope"), nullptr);
  EXPECT_EQ(rig.sound().battle_fade_in("Nope"), nullptr);
  // One warning from each of the two calls, since both look the song up before they touch the
  // music.
  EXPECT_EQ(log.count(LogLevel::Warning), 2u);
  EXPECT_TRUE(log.contains("Song 'Nope' does not exist"));
  EXPECT_EQ(rig.sound().state(), GlobalMusicState::PLAYING);
  EXPECT_EQ(rig.sound().song_stack().size(), 1u);
}

// However the song stopped being heard, fading it in again brings it back
// on its own pair, resumed rather than restarted.
TEST_F(MusicTest, FadeInResumesAPausedOrFadingSongOnItsOwnPair) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and work on the rig passed to them.
    void (*interrupt)(SoundRig&);
  };
  const Case cases[] = {
      {"paused", [](SoundRig& r) { r.sound().pause(); }},
      {"fading out to pause", [](SoundRig& r) { r.sound().fade_to_pause(); r.run(100); }},
      {"paused by fade_to_pause", [](SoundRig& r) { r.sound().fade_to_pause(); r.run(1000); }},
      {"interrupted by another song", [](SoundRig& r) { r.sound().fade_in("B"); r.run(1000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundRig fresh;
    fresh.resources->add_song("A");
    fresh.resources->add_song("B");
    SongPtr a = fresh.sound().fade_in("A");
    fresh.run(1000);
    // Remembered before the interruption, to show afterwards that the song returned to this very
    // pair and not to a newly taken one.
    ChannelPair* own = a->channel;
    const int channel = own->nid();
    const auto plays = fresh.mixer->plays_on(channel).size();

    c.interrupt(fresh);
    // Returns the song and not null: one that is paused or fading out does not count as already
    // present, unlike one that is playing.
    EXPECT_EQ(fresh.sound().fade_in("A"), a);
    fresh.run(1000);

    EXPECT_EQ(&fresh.current(), own);
    // A resume adds no entry to the play record, while a restart would add one.
    EXPECT_EQ(fresh.mixer->plays_on(channel).size(), plays) << "restarted instead of resumed";
    EXPECT_TRUE(fresh.mixer->channels[channel].busy);
    EXPECT_FALSE(fresh.mixer->channels[channel].paused);
    EXPECT_EQ(fresh.sound().state(), GlobalMusicState::PLAYING);
    EXPECT_DOUBLE_EQ(own->channel().local_volume(), 1.0);
    EXPECT_EQ(fresh.sound().get_current_song(), a);
  }
}

TEST_F(MusicTest, FadeTimeZeroCompletesOnTheNextFrame) {
  rig.sound().fade_in("A", {.fade_in = 0});
  // A time of 0 is stored as 1, so the fade still has a length and is over by the next frame.
  EXPECT_EQ(rig.current().channel().fade_in_time(), 1);
  rig.frame();
  EXPECT_EQ(rig.sound().state(), GlobalMusicState::PLAYING);
  EXPECT_DOUBLE_EQ(rig.current().channel().local_volume(), 1.0);

  // The same holds for fading out: one frame later the music has stopped.
  rig.sound().fade_to_stop(0);
  rig.frame();
  EXPECT_EQ(rig.sound().state(), GlobalMusicState::STOPPED);
  EXPECT_FALSE(rig.sound().is_playing());
}

TEST_F(MusicTest, IntroPlaysOnceThenTheMainTrackRepeats) {
  SongPtr theme = start("Theme");
  const int channel = theme->channel->nid();
  EXPECT_EQ(rig.mixer->plays_on(channel), (std::vector<std::string>{"Theme-intro"}));
  for (int i = 0; i < 3; ++i) {
    // Ends the track now playing. The first end leads from the intro to the main track, and each
    // later one starts the main track again, giving one intro and three main plays.
    rig.mixer->finish(channel);
    rig.run(100);
  }
  EXPECT_EQ(rig.mixer->plays_on(channel), (std::vector<std::string>{"Theme-intro", "Theme", "Theme", "Theme"}));
}

// After a stop (or a fade-in from the start) the intro plays again; after a
// pause the song resumes and goes on with its main track.
TEST_F(MusicTest, IntroReturnsAfterStopButNotAfterPause) {
  struct Case {
    const char* name;
    void (*action)(SoundRig&);
    std::vector<std::string> next_plays;
  };
  const Case cases[] = {
      {"stop", [](SoundRig& r) { r.sound().stop(); r.sound().fade_in("Theme"); }, {"Theme-intro", "Theme"}},
      {"from_start",
       [](SoundRig& r) {
         // Covering Theme with A leaves it paused, so a plain fade-in would resume it. from_start
         // overrides that and brings the intro back.
         r.sound().fade_in("A");
         r.run(1000);
         r.sound().fade_in("Theme", {.from_start = true});
       },
       {"Theme-intro", "Theme"}},
      {"pause", [](SoundRig& r) { r.sound().pause(); r.sound().fade_in("Theme"); }, {"Theme"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundRig fresh;
    fresh.resources->add_song("Theme", true);
    fresh.resources->add_song("A");
    SongPtr theme = fresh.sound().fade_in("Theme");
    fresh.run(1000);
    // Read once and used to the end, so each case also requires Theme to come back on the pair it
    // had before.
    const int channel = theme->channel->nid();
    fresh.mixer->finish(channel);  // intro over, main track on
    fresh.frame();
    // Counted after the main track has begun, so that only plays caused by the action and the end
    // after it are compared.
    const auto before = fresh.mixer->plays_on(channel).size();

    c.action(fresh);
    fresh.run(1000);
    // One more track end separates the cases. After a stop the intro was playing, so two plays are
    // new; after a pause the resumed main track ends and only its repeat is new.
    fresh.mixer->finish(channel);
    fresh.frame();

    auto plays = fresh.mixer->plays_on(channel);
    EXPECT_EQ(std::vector<std::string>(plays.begin() + static_cast<std::ptrdiff_t>(before), plays.end()),
              c.next_plays);
  }
}

TEST_F(MusicTest, FifthNewSongReusesTheOldestPair) {
  SongPtr a = start("A");
  ChannelPair* pair_of_a = a->channel;
  for (const char* nid : {"B", "C", "D"}) start(nid);
  std::vector<int> pairs;
  for (const auto& pair : rig.sound().channel_stack()) pairs.push_back(pair->nid());
  // Oldest pair first. The numbers are even because each pair takes two neighbouring channels.
  EXPECT_EQ(pairs, (std::vector<int>{0, 2, 4, 6}));

  SongPtr e = start("E");
  // All four pairs are taken, so E gets the oldest. A loses its channel but keeps its place on the
  // song stack, which therefore holds five songs for four pairs.
  EXPECT_EQ(e->channel, pair_of_a);
  EXPECT_EQ(a->channel, nullptr);
  EXPECT_EQ(rig.sound().song_stack().size(), 5u);

  // A's pair is gone: A comes back on the oldest pair now (B's), from its
  // beginning.
  const int b_pair = rig.sound().channel_stack().front()->nid();
  const auto before = rig.mixer->plays_on(b_pair).size();
  // A is already on the stack, so it moves to the top without being added twice and the size stays
  // 5. Having lost its pair, it has nothing to resume and plays from the start.
  EXPECT_EQ(rig.sound().fade_in("A"), a);
  rig.run(1000);
  EXPECT_EQ(a->channel->nid(), b_pair);
  EXPECT_EQ(plays_since(b_pair, before), (std::vector<std::string>{"A"}));
  EXPECT_EQ(rig.sound().get_current_song(), a);
  EXPECT_EQ(rig.sound().song_stack().size(), 5u);
}

TEST_F(MusicTest, FadeBackReturnsToTheSongBelowWhereItPaused) {
  SongPtr a = start("A");
  const int a_channel = a->channel->nid();
  start("B");
  EXPECT_TRUE(rig.mixer->channels[a_channel].paused);
  const auto a_plays = rig.mixer->plays_on(a_channel).size();

  rig.sound().fade_back();
  // Going back takes two phases, B fading out and then A fading in. The combined state covers the
  // first.
  EXPECT_EQ(rig.sound().state(), GlobalMusicState::FADE_OUT_TO_FADE_IN);
  rig.run(1000);
  EXPECT_EQ(rig.sound().get_current_song(), a);
  // No new play on A's channel: it was paused under B and is resumed where it stood.
  EXPECT_EQ(rig.mixer->plays_on(a_channel).size(), a_plays);
  EXPECT_FALSE(rig.mixer->channels[a_channel].paused);
  EXPECT_EQ(rig.sound().state(), GlobalMusicState::PLAYING);

  // A is the last song, with nothing below it to return to, so the same call now fades to a stop
  // and empties the stack.
  rig.sound().fade_back();
  EXPECT_EQ(rig.sound().state(), GlobalMusicState::FADE_OUT_TO_STOP);
  rig.run(1000);
  EXPECT_EQ(rig.sound().state(), GlobalMusicState::STOPPED);
  EXPECT_TRUE(rig.sound().song_stack().empty());
  EXPECT_EQ(rig.sound().get_current_song(), nullptr);
}

TEST_F(MusicTest, TwoEndNoticesInOneFrameRestartOnce) {
  SongPtr a = start("A");
  const int channel = a->channel->nid();
  rig.mixer->finish(channel);
  // A second notice for the same pair, next to the one from finish. Notices carry the pair number,
  // which is the channel number divided by 2.
  rig.mixer->events.push_back(engine::RawEvent::music_end(channel / 2));
  rig.frame();
  EXPECT_EQ(rig.mixer->plays_on(channel).size(), 2u);
  // Later frames show that the second notice was dropped and not kept back to restart the track
  // once more.
  rig.frames(3);
  EXPECT_EQ(rig.mixer->plays_on(channel).size(), 2u);
}

TEST_F(MusicTest, EndNoticeWithin32MsOfTheStartIsIgnored) {
  const struct {
    // Time between the start of the play and the notice. At 32 ms it is still ignored and at 33 it
    // counts, so the limit itself belongs to the ignored span. This keeps a late notice from an
    // earlier play from restarting a track that has just begun.
    std::int64_t gap;
    std::size_t plays;
  } cases[] = {{16, 1}, {32, 1}, {33, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    SoundRig fresh;
    fresh.resources->add_song("A");
    fresh.sound().fade_in("A");  // the first play starts now
    fresh.mixer->events.push_back(engine::RawEvent::music_end(fresh.current().nid() / 2));
    fresh.frame(c.gap);
    EXPECT_EQ(fresh.mixer->plays_on(fresh.current().nid()).size(), c.plays);
  }
}

TEST_F(MusicTest, EndNoticeOfAnotherPairIsNotOurs) {
  SongPtr a = start("A");
  // Names the next pair; the remainder by 4 wraps from the last pair to the first.
  rig.mixer->events.push_back(engine::RawEvent::music_end((a->channel->nid() / 2 + 1) % 4));
  rig.frame();
  EXPECT_EQ(rig.mixer->plays_on(a->channel->nid()).size(), 1u);
}

TEST_F(MusicTest, LimitedPlaysStopAfterTheLastOne) {
  // The first play counts too, so with a limit of 2 only the first end leads to another play. The
  // second end leaves the channel idle, and a third finish changes nothing.
  rig.sound().fade_in("A", {.num_plays = 2});
  rig.run(1000);
  const int channel = rig.current().nid();
  for (int i = 0; i < 3; ++i) {
    rig.mixer->finish(channel);
    rig.run(100);
  }
  EXPECT_EQ(rig.mixer->plays_on(channel).size(), 2u);
  EXPECT_FALSE(rig.mixer->channels[channel].busy);
}

TEST_F(MusicTest, BattleCrossfadeToTheBattleTrackAndBackKeepsPositions) {
  SongPtr fight = start("Fight");
  ChannelPair& pair = *fight->channel;
  const int music = pair.channel().nid();
  const int battle = pair.battle().nid();
  EXPECT_EQ(rig.mixer->name_on(music), "Fight");
  EXPECT_EQ(rig.mixer->name_on(battle), "Fight-battle");
  // Both tracks start together, the battle one silent. A crossfade then only moves the volumes, so
  // neither track loses its position.
  EXPECT_DOUBLE_EQ(rig.mixer->channels[battle].volume, 0.0);
  const auto plays = rig.mixer->plays.size();

  // The song is already current and has a battle track, so the change happens inside its pair and
  // the stack stays at one song.
  EXPECT_EQ(rig.sound().battle_fade_in("Fight"), fight);
  EXPECT_TRUE(pair.battle_mode());
  rig.run(192);
  // The crossfade is linear over 400 ms: after 192 ms the main track is at 0.52 and the battle
  // track at 0.48, which always add up to 1.
  EXPECT_NEAR(pair.channel().crossfade_volume(), 1.0 - 192.0 / 400.0, 1e-9);
  EXPECT_NEAR(pair.battle().crossfade_volume(), 192.0 / 400.0, 1e-9);
  rig.run(208);
  EXPECT_DOUBLE_EQ(rig.mixer->channels[music].volume, 0.0);
  EXPECT_DOUBLE_EQ(rig.mixer->channels[battle].volume, 1.0);

  rig.sound().battle_fade_back(fight);
  EXPECT_FALSE(pair.battle_mode());
  // 16 ms short of the 400, so the main track is not yet at full volume; the next 16 ms finish it.
  rig.run(384);
  EXPECT_LT(rig.mixer->channels[music].volume, 1.0);
  rig.run(16);
  EXPECT_DOUBLE_EQ(rig.mixer->channels[music].volume, 1.0);
  EXPECT_DOUBLE_EQ(rig.mixer->channels[battle].volume, 0.0);

  EXPECT_EQ(rig.mixer->plays.size(), plays) << "a track was restarted";
  EXPECT_TRUE(rig.mixer->channels[music].busy);
  EXPECT_TRUE(rig.mixer->channels[battle].busy);
  EXPECT_EQ(rig.sound().state(), GlobalMusicState::PLAYING);
  EXPECT_EQ(rig.sound().song_stack().size(), 1u);
}

TEST_F(MusicTest, BattleSongWithoutVariantIsPushedAndFadedBackOnlyFromStart) {
  start("A");
  // B has no battle track to cross over to, so it is pushed above A and faded in like an ordinary
  // song.
  SongPtr b = rig.sound().battle_fade_in("B");
  ASSERT_TRUE(b);
  rig.run(1000);
  EXPECT_EQ(rig.sound().get_current_song(), b);

  // Without from_start the call leaves B playing. Only with it is B faded out and A brought back.
  rig.sound().battle_fade_back(b, /*from_start=*/false);
  rig.run(1000);
  EXPECT_EQ(rig.sound().get_current_song(), b);

  rig.sound().battle_fade_back(b, /*from_start=*/true);
  rig.run(1000);
  EXPECT_EQ(rig.sound().get_current_song()->nid, "A");
}

TEST_F(MusicTest, NewSongWaitsForAFadeOutUnderWay) {
  start("A");
  rig.sound().fade_to_stop();
  rig.run(100);
  rig.sound().fade_in("B");
  // The fade-out has run for 100 ms and is not cut short. It keeps going, but its target changes
  // from a stop to the new song.
  EXPECT_EQ(rig.sound().state(), GlobalMusicState::FADE_OUT_TO_FADE_IN);
  const int b_channel = rig.current().nid();
  // B's pair is already the current one, yet nothing plays on it until the old song has faded out.
  EXPECT_TRUE(rig.mixer->plays_on(b_channel).empty());
  rig.run(1000);
  EXPECT_EQ(rig.mixer->plays_on(b_channel), (std::vector<std::string>{"B"}));
  EXPECT_EQ(rig.sound().state(), GlobalMusicState::PLAYING);
}

TEST_F(MusicTest, StateChangesAreLogged) {
  test::LogCapture log;
  rig.sound().fade_in("A");
  EXPECT_TRUE(log.contains("Changing State to GlobalMusicState.FADE_IN"));
}

TEST_F(MusicTest, PlayingStateWithSilentPairFadesItBackIn) {
  start("A");
  // Something outside the controller ended the play and no notice came.
  rig.current().channel().clear();
  rig.current().battle().clear();
  test::LogCapture log;
  // One frame is enough for the controller to notice that its state says PLAYING while both
  // channels of the pair are silent.
  rig.frame();
  EXPECT_TRUE(log.contains("In PLAYING state but not playing music"));
  EXPECT_EQ(rig.current().channel().state(), ChannelState::fade_in);
  // The repair uses the shortest possible fade, so the music is back almost at once.
  EXPECT_EQ(rig.current().channel().fade_in_time(), 1);
}

TEST_F(MusicTest, ClearStopsEverythingAndEmptiesTheSongStack) {
  start("A");
  // Leaves A paused under B, so clear has to free paused channels as well as the one being heard.
  start("B");
  rig.sound().clear();
  EXPECT_EQ(rig.sound().state(), GlobalMusicState::STOPPED);
  EXPECT_TRUE(rig.sound().song_stack().empty());
  for (int channel = 0; channel < MUSIC_CHANNEL_COUNT; ++channel) EXPECT_FALSE(rig.mixer->channels[channel].busy);
}

TEST_F(MusicTest, SongThatFailsToLoadIsRememberedAndWarnedOnce) {
  rig.resources->add_song("Broken", /*intro=*/true);
  // Only the intro file fails, yet the whole song is refused.
  rig.mixer->failing.insert("Broken-intro.ogg");
  test::LogCapture log;
  EXPECT_EQ(rig.sound().fade_in("Broken"), nullptr);
  // Taken after the first failure. The second request must find the failed song in the cache and
  // not go to the mixer again.
  const int loads = rig.mixer->loads;
  EXPECT_EQ(rig.sound().fade_in("Broken"), nullptr);
  EXPECT_EQ(rig.mixer->loads, loads) << "a failed song was loaded again";
  EXPECT_TRUE(log.contains("Could not load Broken-intro.ogg"));
  EXPECT_TRUE(rig.sound().music().contains("Broken"));
  // The failure is remembered only in this cache, so emptying it makes the next request try the
  // files again.
  rig.sound().music().clear();
  rig.sound().fade_in("Broken");
  EXPECT_GT(rig.mixer->loads, loads);
}

TEST_F(MusicTest, FadingBackToASongWhosePairWasReusedStartsItAfresh) {
  SongPtr a = start("A");
  // Four more songs need four pairs, so the last of them, E, takes A's.
  for (const char* nid : {"B", "C", "D", "E"}) start(nid);
  ASSERT_EQ(a->channel, nullptr);
  // These three still own their pairs and are merely resumed on the way down the stack.
  for (const char* expected : {"D", "C", "B"}) {
    rig.sound().fade_back();
    rig.run(1000);
    ASSERT_TRUE(rig.sound().get_current_song());
    EXPECT_EQ(rig.sound().get_current_song()->nid, expected);
  }
  const auto plays = rig.mixer->plays.size();
  rig.sound().fade_back();
  rig.run(1000);
  EXPECT_EQ(rig.sound().get_current_song(), a);
  ASSERT_TRUE(a->channel);
  EXPECT_EQ(&rig.current(), a->channel);
  // Exactly one new play: A has no pair left to resume on, so it is given one and starts from the
  // beginning.
  ASSERT_EQ(rig.mixer->plays.size(), plays + 1);
  EXPECT_EQ(rig.mixer->plays.back().sample, "A");
  EXPECT_EQ(rig.mixer->plays.back().channel, a->channel->nid());
  EXPECT_EQ(rig.sound().state(), GlobalMusicState::PLAYING);
}

// A fade-out that ends on a channel that was not heard leaves it stopped
// with its last state; the next fade-in follows that last state.
TEST(ChannelTest, FadeOutOfAnUnheardChannelKeepsItsLastState) {
  const struct {
    const char* name;
    bool paused_first;
    ChannelState last_state;
    std::size_t plays_after_fade_in;
    int resumes_after_fade_in;
  } cases[] = {{"paused", true, ChannelState::paused, 1, 1}, {"stopped", false, ChannelState::stopped, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeMixer mixer;
    mixer.allocate_channels(16);
    std::int64_t now = 0;
    // Captures the time by reference, so each later increase is seen by the channel without
    // further calls.
    FrameClock clock = [&now] { return now; };
    Channel channel("music", 0, 0, mixer, clock);
    auto song = std::make_shared<SongObject>();
    song->nid = "A";
    song->song = std::make_shared<test::FakeSample>("A");
    channel.set_current_song(song);
    channel.fade_in();
    // Longer than the default fade, so the channel is fully playing before it is paused or
    // stopped.
    now += 500;
    channel.update({}, now);
    if (c.paused_first)
      channel.pause();
    else
      channel.stop();

    channel.fade_out();
    now += 500;
    // The update that ends the fade returns true. The channel is then stopped in both cases, so
    // only last_state still tells a paused track from a stopped one.
    EXPECT_TRUE(channel.update({}, now));
    EXPECT_EQ(channel.state(), ChannelState::stopped);
    EXPECT_EQ(channel.last_state(), c.last_state);

    channel.fade_in();
    EXPECT_EQ(mixer.plays.size(), c.plays_after_fade_in);
    EXPECT_EQ(mixer.resumes, c.resumes_after_fade_in);
    EXPECT_EQ(channel.state(), ChannelState::fade_in);
  }
}

}  // namespace
}  // namespace qv
