// The phase music between the team phases, and the sound and cursor of
// the player's phase banner, played through the game's cues.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/objects/level_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/rules/phase_controller.h"
#include "engine/rules/phase_in.h"
#include "engine/screens/battle/phase_music.h"
#include "engine/sound/null_sound_controller.h"
#include "engine/rules/turn_order_fixture.h"
#include "engine/sound/sound_thread.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

// Remembers the calls the phase music makes; `playing` is the song on top.
class RecordingSound final : public NullSoundController {
 public:
  // One list takes music and sound calls alike, so a test compares their order across kinds and
  // not just their number.
  std::vector<std::string> calls;
  SongPtr playing;

  void fade_to_pause(int fade) override { calls.push_back("pause " + std::to_string(fade)); }
  bool is_playing() const override { return playing != nullptr; }
  SongPtr fade_in(std::string_view song, FadeInOptions options) override {
    // An entry reads "in Siege 400 start": the song, the fade in milliseconds, and the last word
    // only when the song is to begin from its start.
    calls.push_back("in " + std::string(song) + " " + std::to_string(options.fade_in) +
                    (options.from_start ? " start" : ""));
    // `playing` is left as it was, so a fade in never changes what get_current_song() reports; a
    // test sets that by hand.
    return nullptr;
  }
  SongPtr get_current_song() const override { return playing; }
  SamplePtr play_sfx(std::string_view sound, SfxOptions) override {
    calls.push_back("sfx " + std::string(sound));
    return nullptr;
  }
};

// Remembers where the banner sent the cursor.
class RecordingCursor final : public MapCursor {
 public:
  // This refers to the test's own vector, so the test can still read the calls after handing the
  // cursor over to the game.
  std::vector<std::string>& calls;
  explicit RecordingCursor(std::vector<std::string>& calls) : calls(calls) {}
  void set_pos(Point pos) override { calls.push_back(fmt::format("cursor {},{}", pos.x, pos.y)); }
  void autocursor() override { calls.push_back("autocursor"); }
  void hide() override {}
  void set_turnwheel_sprite() override {}
};

class PhaseMusicTest : public TurnOrderTest {
 protected:
  void SetUp() override {
    TurnOrderTest::SetUp();
    auto owned = std::make_unique<RecordingSound>();
    // The plain pointer has to be taken before ownership moves to the sound thread. It is good
    // until TearDown puts the previous controller back.
    sound = owned.get();
    previous_ = replace_sound_thread(std::move(owned));
    auto map = std::make_shared<TileMapObject>();
    map->nid = "map";
    map->width = 4;
    map->height = 4;
    game().build_level_from_scratch("test", map);
    // Only the enemy phase gets a song. The tests rely on the player's phase having none.
    game().level()->music.set("enemy_phase", "Siege");
    game().phase = std::make_unique<PhaseController>();
  }
  void TearDown() override {
    replace_sound_thread(std::move(previous_));
    TurnOrderTest::TearDown();
  }
  RecordingSound* sound = nullptr;

 private:
  std::unique_ptr<SoundController> previous_;
};

TEST_F(PhaseMusicTest, TheNextPhasesSongPlaysOnAndOtherwiseTheMusicFades) {
  add_unit("e", "enemy", Point{1, 1});
  game().phase->current = 1;  // the enemy's phase has begun
  auto song = std::make_shared<SongObject>();
  song->nid = "Siege";
  sound->playing = song;
  LogCapture log;
  fade_out_phase_music(game());
  EXPECT_TRUE(sound->calls.empty());
  EXPECT_TRUE(log.contains("Fade out Phase Music"));

  // The sound holds this same object, so the new nid also changes what is playing: it no longer
  // matches the enemy phase's Siege.
  song->nid = "Calm";
  fade_out_phase_music(game());
  // This replaces the 400 ms fade that the call before it used.
  game().game_vars.set("_phase_music_fade_ms", Value(250));
  game().phase->current = 0;
  fade_out_phase_music(game());
  // Three calls leave two entries, because the first found the coming phase's song already on and
  // did nothing.
  EXPECT_EQ(sound->calls, (std::vector<std::string>{"pause 400", "pause 250"}));
}

TEST_F(PhaseMusicTest, FadingInStartsThePhasesSongFromItsStartOnlyAtATurnChange) {
  game().phase->current = 1;
  fade_in_phase_music(game(), true);
  fade_in_phase_music(game());
  // A start from the beginning needs both the true argument and this constant. With the constant
  // off, the third call gives plain "in Siege 400" although it passes true.
  set_constant("restart_phase_music", Value(false));
  fade_in_phase_music(game(), true);
  game().phase->current = 0;  // the player's phase has no song here
  LogCapture log;
  fade_in_phase_music(game());
  EXPECT_EQ(sound->calls, (std::vector<std::string>{"in Siege 400 start", "in Siege 400", "in Siege 400",
                                                    "pause 400"}));
  EXPECT_TRUE(log.contains("Fade in Phase Music"));
}

TEST_F(PhaseMusicTest, ThePlayersBannerPlaysItsSoundAndPlacesTheCursor) {
  std::vector<std::string> calls;
  game().cursor = keep(std::make_unique<RecordingCursor>(calls));
  db().teams.get("enemy")->phase_change_sound_effect = "Warhorn";
  PhaseIn("enemy").begin();
  // With the setting off and no remembered position yet, the banner still falls back on
  // autocursor.
  settings().set(setting::autocursor, 0);
  PhaseIn("player").begin();
  game().memory().as_dict().entries.emplace_back(Value("previous_cursor_position"), Value::tuple({Value(2), Value(3)}));
  PhaseIn("player").begin();
  // With the setting on, autocursor wins even though position 2,3 is still remembered.
  settings().set(setting::autocursor, 1);
  PhaseIn("player").begin();
  game().play_cues();
  EXPECT_EQ(sound->calls, (std::vector<std::string>{"sfx Warhorn", "sfx Next Turn", "sfx Next Turn", "sfx Next Turn"}));
  // Four banners leave three entries, since the enemy's moves no cursor.
  EXPECT_EQ(calls, (std::vector<std::string>{"autocursor", "cursor 2,3", "autocursor"}));
}

}  // namespace
}  // namespace qv::test
