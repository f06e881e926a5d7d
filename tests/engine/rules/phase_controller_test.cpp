// Team phases: the order of the teams, skipping empty ones, the initiative
// phase, the banner's timing, and the phase music.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_images.h"
#include "engine/core/settings.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/objects/level_object.h"
#include "engine/objects/team_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/phase_controller.h"
#include "engine/screens/battle/phase_music.h"
#include "engine/sound/null_sound_controller.h"
#include "engine/sound/sound_thread.h"
#include "harness/log_capture.h"
#include "harness/platform_fixture.h"
#include "turn_order_fixture.h"

namespace qv::test {
namespace {

class PhaseTest : public TurnOrderTest {
 protected:
  static std::vector<std::string> run_phases(PhaseController& phase, int steps) {
    std::vector<std::string> seen;
    for (int i = 0; i < steps; ++i) {
      phase.next();
      seen.push_back(phase.get_current());
    }
    return seen;
  }
};

TEST_F(PhaseTest, EmptyTeamsAreSkippedButTheFirstTeamNever) {
  add_unit("p", "player", Point{0, 0});
  add_unit("o", "other", Point{1, 0});
  add_unit("gone", "enemy", std::nullopt);  // off the map: no phase
  auto tile = add_unit("wall", "enemy2", Point{2, 0});
  tile->_tags = {"Tile"};
  game().turncount = 0;
  PhaseController phase;
  EXPECT_EQ(phase.get_current(), "other");  // the last team, so the first advance reaches the first
  EXPECT_EQ(run_phases(phase, 4), (std::vector<std::string>{"player", "other", "player", "other"}));
  EXPECT_EQ(phase.get_previous(), "player");
  EXPECT_EQ(phase.get_next(), "player");

  // Without any player unit the first team still takes its phase.
  game().unregister_unit(*game().get_unit("p"));
  EXPECT_EQ(phase.get_next(), "player");
  EXPECT_EQ(run_phases(phase, 2), (std::vector<std::string>{"player", "other"}));
}

TEST_F(PhaseTest, WithNoUnitOnTheMapTheFirstTeamIsCurrentWhateverWasBefore) {
  add_unit("p", "player", std::nullopt);
  game().turncount = 3;
  PhaseController phase;
  EXPECT_EQ(phase.current, 0);  // a loaded game resumes in the first team's phase
  phase.current = 2;
  EXPECT_EQ(phase.get_next(), "player");
  phase.next();
  EXPECT_EQ(phase.current, 0);
  EXPECT_EQ(phase.previous, 2);
  phase.set_player();
  EXPECT_EQ(phase.get_previous(), "other");
}

TEST_F(PhaseTest, WithInitiativeThePhaseIsTheTeamOfTheCurrentUnit) {
  set_constant("initiative", Value(true));
  add_unit("hero", "player", Point{0, 0}, 9);
  add_unit("brute", "enemy", Point{1, 0}, 5);
  add_unit("stray", "bandits", Point{2, 0}, 1);  // a team the list lacks
  PhaseController phase;
  EXPECT_EQ(phase.current, 0);
  // An empty order: the first team's phase.
  EXPECT_EQ(phase.get_current(), "player");

  game().initiative = std::make_unique<InitiativeTracker>();
  InitiativeTracker& order = *game().initiative;
  order.start(game().get_all_units());
  order.next();
  order.next();
  EXPECT_EQ(phase.get_current(), "enemy");
  EXPECT_EQ(phase.get_previous(), "player");
  phase.next();
  EXPECT_EQ(phase.current, 1);

  order.next();
  LogCapture log;
  EXPECT_EQ(phase.get_next(), "player");
  phase.next();
  EXPECT_EQ(phase.current, 0);
  EXPECT_TRUE(log.contains("bandits"));
}

TEST(PhaseBanner, SlidesInHoldsAndSlidesOutWithTheWipeStrips) {
  struct Case {
    std::int64_t p;
    double offset;
    double translucence;
  };
  for (const Case& c : {Case{0, 128, 1}, Case{64, 64, 0.25}, Case{128, 0, 0}, Case{1127, 0, 0},
                        Case{1248, -120, 0.25}, Case{1368, -240, 1}}) {
    SCOPED_TRACE(c.p);
    const PhaseIn::BannerPlacement placement = PhaseIn::banner_at(c.p);
    EXPECT_DOUBLE_EQ(placement.offset, c.offset);
    EXPECT_DOUBLE_EQ(placement.translucence, c.translucence);
  }
  struct WipeCase {
    std::int64_t p;
    int height;
    int alpha;
    int step;
  };
  for (const WipeCase& c : {WipeCase{0, 0, 0, 2}, WipeCase{171, 16, 59, 6}, WipeCase{684, 64, 118, 0},
                            WipeCase{1026, 32, 88, 8}, WipeCase{1368, 0, 0, 16}}) {
    SCOPED_TRACE(c.p);
    const PhaseIn::Wipe wipe = PhaseIn::wipe_at(c.p);
    EXPECT_EQ(wipe.height, c.height);
    EXPECT_EQ(wipe.alpha, c.alpha);
    EXPECT_EQ(wipe.step, c.step);
  }
}

// Remembers the calls the phase music makes; `playing` is the song on top.
class RecordingSound final : public NullSoundController {
 public:
  std::vector<std::string> calls;
  SongPtr playing;

  void fade_to_pause(int fade) override { calls.push_back("pause " + std::to_string(fade)); }
  bool is_playing() const override { return playing != nullptr; }
  SongPtr fade_in(std::string_view song, FadeInOptions options) override {
    calls.push_back("in " + std::string(song) + " " + std::to_string(options.fade_in) +
                    (options.from_start ? " start" : ""));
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
    sound = owned.get();
    previous_ = replace_sound_thread(std::move(owned));
    auto map = std::make_shared<TileMapObject>();
    map->nid = "map";
    map->width = 4;
    map->height = 4;
    game().build_level_from_scratch("test", map);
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

  song->nid = "Calm";
  fade_out_phase_music(game());
  game().game_vars.set("_phase_music_fade_ms", Value(250));
  game().phase->current = 0;
  fade_out_phase_music(game());
  EXPECT_EQ(sound->calls, (std::vector<std::string>{"pause 400", "pause 250"}));
}

TEST_F(PhaseMusicTest, FadingInStartsThePhasesSongFromItsStartOnlyAtATurnChange) {
  game().phase->current = 1;
  fade_in_phase_music(game(), true);
  fade_in_phase_music(game());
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
  settings().set(setting::autocursor, 0);
  PhaseIn("player").begin();
  game().memory().as_dict().entries.emplace_back(Value("previous_cursor_position"), Value::tuple({Value(2), Value(3)}));
  PhaseIn("player").begin();
  settings().set(setting::autocursor, 1);
  PhaseIn("player").begin();
  game().play_cues();
  EXPECT_EQ(sound->calls, (std::vector<std::string>{"sfx Warhorn", "sfx Next Turn", "sfx Next Turn", "sfx Next Turn"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"autocursor", "cursor 2,3", "autocursor"}));
}

}  // namespace
}  // namespace qv::test
