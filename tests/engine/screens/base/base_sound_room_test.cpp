// The sound room and the achievements list: locked songs, the choice left
// behind, the battle variant, the music each way of opening restores, the
// volume bars, and the achievements count.

#include <gtest/gtest.h>

#include <filesystem>

#include "data/database/database.h"
#include "data/resources/song_prefab.h"
#include "engine/game/achievements.h"
#include "engine/game/persistent_records.h"
#include "engine/game/save_writer.h"
#include "engine/menus/table_menu.h"
#include "engine/screens/base/base_achievement_state.h"
#include "engine/screens/base/base_sound_room_state.h"
#include "engine/sound/channel_pair.h"
#include "harness/golden_image.h"
#include "harness/test_support.h"
#include "harness/base_screen_fixture.h"

namespace qv {
namespace {

class BaseSoundRoomTest : public test::BaseReferenceFixture {
 protected:
  // The songs take grid places 0 to 4 in the order they are added, and the tests reach them by
  // counting key presses. Player Phase has a battle variant and Main Theme has none. The
  // achievements and records are shared by the whole process, so their old places are noted before
  // they are pointed at scratch files.
  void SetUp() override {
    BaseReferenceFixture::SetUp();
    rig.resources->add_song("Main Theme", true);
    rig.resources->add_song("Player Phase", false, true);
    for (const char* song : {"Enemy Phase", "Chapter Sound", "Game Over"}) rig.resources->add_song(song);
    previous_achievements_ = ACHIEVEMENTS().location;
    previous_records_ = RECORDS().location;
    ACHIEVEMENTS().load_from(scratch_ / "quorvane_demo-achievements.p");
    RECORDS().load_from(scratch_ / "quorvane_demo-persistent_records.p");
  }
  void TearDown() override {
    // Saves still being written have to finish before the two stores are pointed back at their old
    // files.
    wait_for_saves();
    ACHIEVEMENTS().load_from(previous_achievements_);
    RECORDS().load_from(previous_records_);
    BaseReferenceFixture::TearDown();
  }
  // The name of the state says which way the room was opened, and that decides the music restored
  // on leaving.
  BaseSoundRoomState& open_room(const std::string& name = "base_sound_room") {
    return open<BaseSoundRoomState>(name);
  }
  // Plays the song and lets its fade finish.
  void play_first(const std::string& song) {
    sound->fade_in(song);
    for (int i = 0; i < 60; ++i) frame();
  }
  void settle() {
    for (int i = 0; i < 60; ++i) frame();
  }

  // As a member it outlives TearDown, so the scratch folder is still there while the last saves
  // are written.
  test::ScratchDir scratch_;
  std::filesystem::path previous_achievements_, previous_records_;
};

TEST_F(BaseSoundRoomTest, SongsAreNumberedHiddenByALeadingUnderscoreAndNamedFromTheirOwnRecord) {
  SongPrefab hidden;
  // The underscore is in the nid alone and the shown name has none, so the five songs counted
  // below prove that the nid decides.
  hidden.nid = "_Secret";
  hidden.name = "Secret";
  resources().music.append(std::move(hidden));
  BaseSoundRoomState& room = open_room();
  ASSERT_EQ(room.songs().size(), 5u);
  EXPECT_EQ(room.menu()->num_options(), 5);
  EXPECT_EQ(room.unlocked_idxes(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(room.title(), "Main Theme");
  frame("RIGHT");
  EXPECT_EQ(room.title(), "Steady Advance") << "Player Phase's own name";
}

TEST_F(BaseSoundRoomTest, WithTheRoomLockedAndNothingUnlockedOnlyBackAndTheCursorAct) {
  // Set before the room opens, because the locks are checked as they stand on opening.
  db().constants.get("locked_soundroom")->set_value(Value(true));
  BaseSoundRoomState& room = open_room();
  for (int i = 0; i < room.menu()->num_options(); ++i) EXPECT_TRUE(room.menu()->option(i).ignore) << i;
  EXPECT_TRUE(room.unlocked_idxes().empty());
  EXPECT_EQ(room.title(), "");
  for (const char* button : {"RIGHT", "DOWN", "SELECT", "START", "INFO", "AUX"}) frame(button);
  EXPECT_FALSE(room.playing());
  EXPECT_EQ(current_song(), "");
  EXPECT_EQ(take_sounds(), Names{}) << "not even an error";
  frame("BACK");
  EXPECT_EQ(g.state().current(), "transition_pop");

  // Unlocking a song under its nid opens only that one.
  RECORDS().unlock_song("Enemy Phase");
  // Lets the fade-out of the first visit finish before the room is opened again.
  settle();
  BaseSoundRoomState& again = open_room();
  // Enemy Phase is the third song, so index 2 is the only one open. The cursor starts there
  // instead of on the locked first song, and the title is the song's own name, not its nid.
  EXPECT_EQ(again.unlocked_idxes(), std::vector<int>{2});
  EXPECT_EQ(again.menu()->get_current_index(), 2);
  EXPECT_EQ(again.title(), "Shadows Move");
}

TEST_F(BaseSoundRoomTest, TheSelectChoiceIsLeftBehindNotTheRandomOne) {
  BaseSoundRoomState& room = open_room();
  frame("DOWN");  // the second grid row: song 5
  frame("SELECT");
  EXPECT_TRUE(room.playing());
  ASSERT_TRUE(room.last_choice());
  EXPECT_EQ(*room.last_choice(), "Game Over");
  // INFO starts a random song. It must not count as a choice, so the song picked with SELECT stays
  // the last one.
  frame("INFO");
  EXPECT_TRUE(room.playing());
  EXPECT_EQ(*room.last_choice(), "Game Over");
  frame("START");
  EXPECT_FALSE(room.playing());
  frame("BACK");
  // The choice is still passed on although START had stopped the music before leaving.
  EXPECT_EQ(g.game_vars.get("_soundroom_choice"), Value("Game Over"));

  // Leaving with no choice leaves nothing.
  settle();
  open_room();
  frame("BACK");
  // The first visit left Game Over in this variable, so the second has to replace it with an empty
  // value, not just leave it alone.
  EXPECT_EQ(g.game_vars.get("_soundroom_choice"), Value());
}

TEST_F(BaseSoundRoomTest, AuxSwitchesOnlyThePlayingSongWithABattleVariant) {
  BaseSoundRoomState& room = open_room();
  frame("AUX");
  EXPECT_EQ(take_sounds(), Names{"Error"}) << "nothing plays";
  frame("SELECT");
  settle();
  frame("AUX");
  EXPECT_EQ(take_sounds(), Names{"Error"}) << "Main Theme has no battle variant";
  // Moves to Player Phase and plays it, so that the song under the cursor is both the one playing
  // and one with a battle variant.
  frame("RIGHT");
  frame("SELECT");
  settle();
  ASSERT_EQ(current_song(), "Player Phase");
  take_sounds();
  frame("AUX");
  EXPECT_EQ(take_sounds(), Names{});
  EXPECT_TRUE(sound->current_channel().battle_mode());
  frame("LEFT");
  frame("AUX");
  // Player Phase is still playing, but the cursor is now on Main Theme, so AUX refuses. The first
  // sound is that of the cursor moving.
  EXPECT_EQ(take_sounds(), (Names{"Select 5", "Error"})) << "another song under the cursor";
  (void)room;
}

TEST_F(BaseSoundRoomTest, GoldenTheSecondSongPlaying) {
  hand_over_base_backdrop();  // opened from the codex
  open_room();
  frame("RIGHT");
  frame("SELECT");
  settle();
  ASSERT_EQ(current_song(), "Player Phase");
  EXPECT_GOLDEN(picture, "base_sound_room");
}

TEST_F(BaseSoundRoomTest, LeavingRestoresTheMusicOfTheWayItOpened) {
  g.game_vars.set("_base_music", Value("Game Over"));
  struct Case {
    const char* name;
    const char* restored;
  };
  // The base's room goes back to the song in _base_music, the event's room to what played before
  // it opened, and the extras' room to Main Theme. The three songs differ, so one way of restoring
  // cannot pass for another.
  for (const Case& c : {Case{"base_sound_room", "Game Over"}, Case{"extras_sound_room", "Main Theme"},
                        Case{"event_sound_room", "Chapter Sound"}}) {
    SCOPED_TRACE(c.name);
    // Played anew for each case, because the case before ends with other music.
    play_first("Chapter Sound");
    ASSERT_EQ(current_song(), "Chapter Sound");
    BaseSoundRoomState& room = open_room(c.name);
    settle();
    EXPECT_EQ(current_song(), "") << "the room silences what it found";
    frame("RIGHT");
    frame("RIGHT");
    // Two steps right is Enemy Phase, which none of the cases restores, so the music after leaving
    // cannot be a leftover of the room.
    frame("SELECT");
    settle();
    EXPECT_EQ(current_song(), "Enemy Phase");
    (void)room;
    frame("BACK");
    for (int i = 0; i < 3; ++i) frame();  // within the fade-out, before the state below begins
    EXPECT_EQ(current_song(), c.restored);
    settle();
    g.load_states({"free"});
    frame();
  }
}

TEST_F(BaseSoundRoomTest, TheVolumeBarsRiseAndFallWithinTheirSegments) {
  // Both start beyond the opposite end of the range, so the first sample replaces them.
  int lowest = 100, highest = 0;
  bool channels_differ = false;
  // Steps of 16 ms are close to one frame at 60 frames a second, over three seconds.
  for (std::int64_t ms = 0; ms < 3000; ms += 16) {
    const int left = BaseSoundRoomState::volume_segments(ms, 0);
    const int right = BaseSoundRoomState::volume_segments(ms, 1);
    lowest = std::min({lowest, left, right});
    highest = std::max({highest, left, right});
    channels_differ = channels_differ || left != right;
  }
  // The three waves add up to at most 13 + 6.5 + 3.25 = 22.75, which is cut to 22, and the 4 added
  // at the end makes 26. Where they cancel out, only the 4 is left.
  EXPECT_GE(lowest, 4);
  EXPECT_LE(highest, 26);
  EXPECT_GT(highest, 22) << "reaches the red segments";
  EXPECT_TRUE(channels_differ);
  // At time 0: |13 sin 13 + 6.5 sin 52 + 3.25 sin 156| = 9.009..., cut to 9, plus 4.
  EXPECT_EQ(BaseSoundRoomState::volume_segments(0, 0), 13);
}

TEST_F(BaseSoundRoomTest, TheAchievementsCountCompletedOnesAgainstAllHiddenOnesIncluded) {
  // The first two are completed and one of those is hidden; the third is hidden and still open.
  // The title therefore counts 2 completed out of all 4.
  ACHIEVEMENTS().add_achievement("first_victory", "First Victory", "Win the Prologue", true);
  ACHIEVEMENTS().add_achievement("secret", "Secret", "Find it", true, true);
  ACHIEVEMENTS().add_achievement("hidden_open", "Hidden", "Still hidden", false, true);
  ACHIEVEMENTS().add_achievement("all_units", "Full Roster", "Recruit everyone");
  hand_over_base_backdrop();  // opened from the codex
  auto& list = open<BaseAchievementState>("base_achievement");
  EXPECT_EQ(list.title(), "Unlocked: 2 / 4");
  frame();
  EXPECT_GOLDEN(picture, "base_achievement");
  frame("SELECT");
  EXPECT_EQ(g.state().current(), "base_achievement") << "only BACK leaves";
  frame("BACK");
  // The sounds since SELECT are in this list too, so it also shows that SELECT was silent.
  EXPECT_EQ(take_sounds(), Names{"Select 4"});
  EXPECT_TRUE(run_until_top("free"));
}

}  // namespace
}  // namespace qv
