// The achievement and record commands over stores kept in a scratch
// folder: what each keeps or changes, the banner's slide and the event's
// waits around it, the files rewritten whole, and the combat switch.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/game/achievements.h"
#include "engine/game/persistent_records.h"
#include "engine/game/save_writer.h"
#include "engine/graphics/ui/ui_component.h"
#include "engine/platform/surface_ops.h"
#include "events/commands/scene_command_fixture.h"
#include "harness/test_support.h"

namespace qv {
namespace {

// Runs achievement and record commands through events and checks the live stores, the files behind
// them and the banner drawn on screen. The two stores belong to the whole program, so each test
// points them at files in its own scratch folder and afterwards loads them from where they were.
// What was saved is checked by loading the same file into a fresh manager, and the live store is
// left alone. The banner tests move the clock by hand and follow its slide together with the
// event's hold.
class AchievementCommandsTest : public test::SceneCommandFixture {
 protected:
  void SetUp() override {
    SceneCommandFixture::SetUp();
    // The old locations must be read before load_from below, which moves each store to the scratch
    // file; TearDown has no other way back to them.
    previous_achievements_ = ACHIEVEMENTS().location;
    previous_records_ = RECORDS().location;
    ACHIEVEMENTS().load_from(achievements_file());
    RECORDS().load_from(records_file());
  }
  void TearDown() override {
    // Saves still under way are let finish before the stores are pointed elsewhere and the fixture
    // goes.
    wait_for_saves();
    ACHIEVEMENTS().load_from(previous_achievements_);
    RECORDS().load_from(previous_records_);
    SceneCommandFixture::TearDown();
  }
  std::filesystem::path achievements_file() const { return scratch_ / "quorvane_demo-achievements.p"; }
  std::filesystem::path records_file() const { return scratch_ / "quorvane_demo-persistent_records.p"; }
  // Looks the entry up anew at each call, so no test keeps a pointer across a command that may
  // change or clear the store. An unknown nid gives null, hence the ASSERT_TRUE before the first
  // use.
  const Achievement* achievement(const std::string& nid) const { return ACHIEVEMENTS().achievements().get(nid); }
  // The achievements as a fresh store reads them from the file.
  AchievementManager reread_achievements() const {
    AchievementManager reread;
    reread.load_from(achievements_file());
    return reread;
  }
  // Waits for the saves first, as the file may lag behind the command that changed the record. The
  // value then comes from the file alone, and a record that is not in it reads as none.
  Value reread_record(const std::string& nid) {
    wait_for_saves();
    PersistentRecordManager reread;
    reread.load_from(records_file());
    return reread.get(nid);
  }

  test::ScratchDir scratch_;
  std::filesystem::path previous_achievements_, previous_records_;
};

TEST_F(AchievementCommandsTest, AchievementsAreCreatedOnceUpdatedAndClearedInTheirFile) {
  auto event = make("");
  run(*event, "create_achievement;first_victory;First Victory;Win the Prologue;hidden");
  run(*event, "complete_achievement;first_victory;true");
  // This second create differs in name and description and comes after completion, so both the
  // kept name and the kept complete mark show that the whole entry was left as it was.
  run(*event, "create_achievement;first_victory;Other;Changed");
  ASSERT_TRUE(achievement("first_victory"));
  EXPECT_EQ(achievement("first_victory")->name, "First Victory") << "an existing one is kept";
  EXPECT_TRUE(achievement("first_victory")->complete);

  run(*event, "create_achievement;secret;Secret;Find it;hidden");
  EXPECT_TRUE(achievement("secret")->get_hidden());
  run(*event, "update_achievement;secret;Found;You found it");
  EXPECT_FALSE(achievement("secret")->get_hidden()) << "without the flag it shows";
  EXPECT_EQ(achievement("secret")->name, "Found");
  // Updating an unknown nid adds nothing: the store still holds just first_victory and secret.
  run(*event, "update_achievement;nobody;x;y");
  EXPECT_EQ(ACHIEVEMENTS().achievements().size(), 2u);

  {
    const AchievementManager reread = reread_achievements();
    ASSERT_EQ(reread.achievements().size(), 2u);
    EXPECT_EQ(reread.achievements().get("secret")->desc, "You found it");
    EXPECT_TRUE(reread.achievements().get("first_victory")->complete);
  }
  run(*event, "clear_achievements");
  EXPECT_EQ(ACHIEVEMENTS().achievements().size(), 0u);
  EXPECT_EQ(reread_achievements().achievements().size(), 0u) << "rewritten whole";
}

// Follows one banner through its whole life on a hand-moved clock: 2000 ms of hold while it rises
// and rests, then 1000 ms more while it sinks, and only then the event's next command.
TEST_F(AchievementCommandsTest, TheBannerRisesWaitsAndSinksBeforeTheEventGoesOn) {
  ACHIEVEMENTS().add_achievement("first_victory", "First Victory", "Win the Prologue");
  const std::string name = "achievement_notification_first_victory";

  // No banner when not completed or for an unknown achievement.
  for (const char* line : {"complete_achievement;first_victory;false;banner", "complete_achievement;nobody;true;banner",
                           "complete_achievement;first_victory;true"}) {
    // A new event for each line gives each an empty overlay to start from. The third line does
    // complete the achievement, only without the banner flag, which the check after the loop
    // relies on.
    auto event = make("");
    run(*event, line);
    EXPECT_TRUE(event->foreground_overlay_ui->children().empty()) << line;
    EXPECT_EQ(held_for(*event), -1) << line;
  }
  EXPECT_TRUE(achievement("first_victory")->complete);

  // The achievement is already complete from the loop above and the banner comes all the same: it
  // hangs on the "true" and the flag, not on a change of state. The level_var line behind it shows
  // when the event moves on.
  auto event = make("complete_achievement;first_victory;true;banner\nlevel_var;after;1");
  event->update();
  const auto banner = event->foreground_overlay_ui->get_child(name);
  ASSERT_TRUE(banner);
  EXPECT_EQ(held_for(*event), 2000);
  const int w = banner->width() - 16;
  EXPECT_EQ(banner->height(), 24);
  Surface screen = engine::create_surface({240, 160});
  // One frame: clock, update, draw, in that order. The argument is the time since the step before,
  // so the steps below stand at 0, 750, 1990 and 2010 ms of the hold.
  auto step = [&](std::int64_t ms) {
    frame(ms);
    event->update();
    event->draw(screen);
  };
  step(0);
  // A y of 160 is just below the 160-row screen, so the slide begins out of sight. At rest y is
  // 132, and with a height of 24 the banner ends at row 156, four above the edge.
  EXPECT_EQ(banner->offset(), (Point{240 - w - 20, 160}));
  step(750);
  EXPECT_EQ(banner->offset(), (Point{240 - w - 20, 132})) << "risen after 750 ms";
  // 1990 ms in all, ten short of the hold, so the following command must not have run yet.
  step(1240);
  EXPECT_TRUE(ran.empty());
  step(20);  // 2010 ms: the removal is queued and run
  EXPECT_EQ(held_for(*event), 1000 - 0) << "the removal's own wait";
  EXPECT_TRUE(banner->is_animating());
  step(760);
  EXPECT_EQ(banner->offset(), (Point{240 - w - 20, 160})) << "sunk";
  EXPECT_FALSE(banner->enabled());
  EXPECT_TRUE(ran.empty());
  // 760 + 250 = 1010 ms since the removal began, just past its 1000 ms wait. The banner was
  // already down and disabled at 760, yet the event still waited.
  step(250);
  EXPECT_EQ(ran, std::vector<std::string>{"after"});

  // While skipping it is taken away at once and nothing waits.
  auto skipping = make("");
  skipping->do_skip = true;
  run(*skipping, "complete_achievement;first_victory;true;banner");
  // The banner is still a child of the overlay after a skip; it is its enabled state that tells it
  // was taken away.
  ASSERT_TRUE(skipping->foreground_overlay_ui->get_child(name));
  EXPECT_FALSE(skipping->foreground_overlay_ui->get_child(name)->enabled());
  EXPECT_EQ(held_for(*skipping), -1);
  EXPECT_TRUE(skipping->command_queue.empty());
}

// An event that has run a while before it completes the achievement (the
// demo's comes after the victory screen): drawn frame by frame, the banner
// is on screen at once, rises to rest over 750 ms and rests until the
// 2000 ms hold ends.
TEST_F(AchievementCommandsTest, TheBannerShowsAtOnceWhenTheAchievementCompletes) {
  ACHIEVEMENTS().add_achievement("first_victory", "First Victory", "Win the Prologue");
  auto event = make("");
  Surface screen = engine::create_surface({240, 160});
  const auto draw = [&](std::int64_t ms) {
    frame(ms);
    event->update();
    // Blacking out the screen each frame matters to shown_rows, which counts any pixel that is not
    // black: rows left from an earlier frame would count as banner.
    engine::fill(screen, {0, 0, 0, 255});
    event->draw(screen);
  };
  for (int i = 0; i < 100; ++i) draw(50);  // five seconds of the event before

  run(*event, "complete_achievement;first_victory;true;banner");
  const auto banner = event->foreground_overlay_ui->get_child("achievement_notification_first_victory");
  ASSERT_TRUE(banner);
  // The banner's x offset, as in the test above. Its columns end at left + width = 236, so the
  // scan in shown_rows stays inside the 240 columns.
  const int left = 240 - (banner->width() - 16) - 20;
  // The rows of the banner's columns that show something.
  const auto shown_rows = [&] {
    int rows = 0;
    for (int y = 0; y < 160; ++y) {
      bool lit = false;
      for (int x = left; x < left + banner->width() && !lit; ++x) {
        const engine::Color c = screen.get_at(x, y);
        lit = c.r || c.g || c.b;
      }
      rows += lit;
    }
    return rows;
  };
  // -1 stands for "not seen yet". Each is set once, to the first frame that fits, and stays -1 if
  // none does, which the lower bounds after the loop then catch.
  std::int64_t first_shown = -1;
  std::int64_t rested = -1;
  // Frames of 16 ms, counted from the completion. The last is at 1984 ms, since one more would
  // reach 2000 and end the hold.
  for (std::int64_t ms = 16; ms <= 1984; ms += 16) {
    draw(16);
    if (first_shown < 0 && shown_rows() > 0) first_shown = ms;
    if (rested < 0 && banner->offset().y == 132) rested = ms;
    // From the first frame at rest on, all 24 rows must show in each frame, so a banner that
    // flickers or leaves early fails here.
    if (rested >= 0) EXPECT_EQ(shown_rows(), 24) << "resting at " << ms << " ms";
  }
  EXPECT_GE(first_shown, 0);
  // 160 ms is ten frames. The five seconds drawn beforehand make this telling: a slide timed from
  // the event's start would be long over by now.
  EXPECT_LE(first_shown, 160) << "the entrance starts with the completion";
  EXPECT_GE(rested, 600);
  EXPECT_LE(rested, 800) << "it rises over 750 ms (its last rows by rounding sooner)";
}

TEST_F(AchievementCommandsTest, RecordsAndUnlocksKeepTheirRules) {
  // Gives the value for each expression text the commands below evaluate. "no_such_name + 1" is
  // left out on purpose, so that evaluating it fails.
  for (const auto& [text, value] : {std::pair{"10", Value(10)}, {"20", Value(20)}, {"5 * 6", Value(30)},
                                    {"'kept'", Value("kept")}})
    conditions_table->values[text] = value;
  auto event = make("");
  run(*event, "update_record;score;10");
  EXPECT_TRUE(RECORDS().get("score").is_none()) << "update does not create";
  run(*event, "replace_record;score;10");
  EXPECT_EQ(RECORDS().get("score"), Value(10));
  run(*event, "create_record;score;20");
  EXPECT_EQ(RECORDS().get("score"), Value(10)) << "create keeps an existing record";
  run(*event, "update_record;score;5 * 6");
  EXPECT_EQ(RECORDS().get("score"), Value(30));
  EXPECT_EQ(reread_record("score"), Value(30)) << "in the file";

  {
    test::LogCapture log;
    run(*event, "replace_record;score;no_such_name + 1");
    EXPECT_TRUE(log.contains("replace_record: Could not evaluate no_such_name + 1"));
    // A failed evaluation is logged and leaves the record at the 30 set before, neither cleared
    // nor replaced.
    EXPECT_EQ(RECORDS().get("score"), Value(30));
  }

  // A song and a record of one nid are one entry.
  run(*event, "create_record;Main Theme;'kept'");
  // Unlocking a song behaves like create_record, not replace_record: the entry already there keeps
  // its value 'kept' and does not turn into true.
  run(*event, "unlock_song;Main Theme");
  EXPECT_EQ(RECORDS().get("Main Theme"), Value("kept"));
  run(*event, "unlock_song;Player Phase");
  EXPECT_TRUE(RECORDS().check_song_unlocked("Player Phase"));
  run(*event, "unlock_difficulty;Normal");
  EXPECT_TRUE(RECORDS().check_difficulty_unlocked("Normal"));
  run(*event, "unlock_support_room");
  EXPECT_EQ(RECORDS().get("_support_room_unlocked"), Value(true));
  run(*event, "delete_record;score");
  EXPECT_TRUE(RECORDS().get("score").is_none());
  EXPECT_TRUE(reread_record("score").is_none());
  EXPECT_EQ(reread_record("Player Phase"), Value(true));

  run(*event, "hide_combat_ui");
  EXPECT_EQ(g.game_vars.get("_hide_ui"), Value(true));
  run(*event, "show_combat_ui");
  // Showing the combat UI again sets the variable to false; it is not removed.
  EXPECT_EQ(g.game_vars.get("_hide_ui"), Value(false));
}

}  // namespace
}  // namespace qv
