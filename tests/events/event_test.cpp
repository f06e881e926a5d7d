// A running event across frames: its state passes, the queue that keeps a
// save for last, skipping, "no_warn", failures that leave the frame, and
// an event carried through a save.

#include "events/event.h"

#include <gtest/gtest.h>

#include "engine/objects/unit_object.h"
#include "events/dialog/event_portrait.h"
#include "events/event_error.h"
#include "events/script_processor.h"
#include "harness/log_capture.h"
#include "events/event_fixture.h"

namespace qv {
namespace {

using Names = std::vector<std::string>;

// These tests run events without the state stack: each update() call is made by hand, and the
// clock moves only when frame() is called. The list of commands that ran shows how far a script
// got, and the event's state shows why it stopped there.
class EventTest : public test::EventFixture {};

TEST_F(EventTest, ACommentOnlyScriptCompletesInItsFirstFrame) {
  auto event = make("comment;one\n# two");
  event->update();
  EXPECT_EQ(event->state, EventRunState::complete);
  EXPECT_TRUE(event->finished());
}

// The wait is strict: at exactly 100 ms the event still holds, and at 101 ms it goes on.
TEST_F(EventTest, WaitsHoldTheScriptUntilTheClockHasPassed) {
  auto event = make("level_var;a;1\nwait;100\nlevel_var;b;1");
  event->update();
  EXPECT_EQ(ran, Names{"a"});
  EXPECT_EQ(event->state, EventRunState::waiting);
  frame(100);
  event->update();
  EXPECT_EQ(ran, Names{"a"}) << "only later than the wait's end";
  frame(1);
  event->update();
  EXPECT_EQ(ran, (Names{"a", "b"}));
}

// The save is queued first but runs third, after "a" and "b", so it stores what they did. The
// script's own line comes only after the whole queue.
TEST_F(EventTest, ASaveQueuedBeforeOtherCommandsRunsAfterThem) {
  get_catalog().add("battle_save", [this](Event&, const CommandArguments&, const FlagSet&) { ran.push_back("save"); });
  auto event = make("level_var;script;1");
  event->queue_command("battle_save");
  event->queue_command("level_var;a;1");
  event->queue_command("level_var;b;1");
  event->update();
  EXPECT_EQ(ran, (Names{"a", "b", "save", "script"}));

  auto twice = make("level_var;script;1");
  // With nothing but saves in the queue there is no other command to put first, so the event fails
  // instead of running one.
  twice->queue_command("battle_save");
  twice->queue_command("battle_save");
  try {
    twice->update();
    ADD_FAILURE() << "two saves alone ran";
  } catch (const EventError& failure) {
    // The line is -1 because the queue runs before the first line of the script.
    EXPECT_EQ(failure.message(), "Queued multiple save commands in event 0 Test, line -1");
  }
}

// One update is enough: the wait of 1000 ms and the two-part speech are passed over, while the
// command that changes a variable still runs.
TEST_F(EventTest, SkippingDropsWaitsAndShowsNoTextBox) {
  auto event = make("wait;1000\nspeak;Alden;Hello|again\nlevel_var;after;1");
  event->skip(true);
  event->update();
  EXPECT_EQ(ran, Names{"after"});
  EXPECT_TRUE(event->text_boxes.empty());
  EXPECT_EQ(event->state, EventRunState::complete);
}

TEST_F(EventTest, ABackSkipEndsAtEndSkipAStartSkipRunsToTheEnd) {
  struct Case {
    bool super_skip;
    EventRunState after_first_frame;
  };
  // An ordinary skip passes the first wait, is switched off by end_skip and stops at the second
  // wait. A super skip ignores end_skip, passes both waits and is still on at the end.
  for (const Case c : {Case{false, EventRunState::waiting}, Case{true, EventRunState::complete}}) {
    auto event = make("wait;500\nend_skip\nwait;500\nlevel_var;done;1");
    event->skip(c.super_skip);
    event->update();
    EXPECT_EQ(event->state, c.after_first_frame) << "super skip " << c.super_skip;
    EXPECT_EQ(event->do_skip, c.super_skip);
  }
}

TEST_F(EventTest, NoWarnHidesACommandsWarningsButNotItsErrors) {
  get_catalog().add("music", [](Event&, const CommandArguments&, const FlagSet&) {
    log_message(LogLevel::Warning, "music", "quiet warning");
    log_message(LogLevel::Error, "music", "loud error");
  });
  test::LogCapture log;
  // Both commands log one warning and one error. The flag mutes the first warning only, which
  // leaves 1 warning and 2 errors.
  make("music;Theme;no_warn\nmusic;Theme")->update();
  EXPECT_EQ(log.count(LogLevel::Warning), 1u) << "only the second command's";
  EXPECT_EQ(log.count(LogLevel::Error), 2u);
  EXPECT_FALSE(log_muted());
}

TEST_F(EventTest, AFailingCommandLeavesTheFrameNamingItsLine) {
  get_catalog().add("music", [](Event&, const CommandArguments&, const FlagSet&) {
    throw std::runtime_error("no such song");
  });
  auto event = make("level_var;a;1\nmusic;Theme;no_warn");
  try {
    event->update();
    ADD_FAILURE() << "the failure was swallowed";
  } catch (const EventError& failure) {
    // The message gives the command as the event holds it, with an empty field between the
    // parameter and the flag, not as the script wrote it.
    EXPECT_EQ(failure.message(), "Event execution failed with error in command music;Theme;;no_warn");
    ASSERT_EQ(failure.frames().size(), 1u);
    // Lines count from 0, so the second line is 1.
    EXPECT_EQ(failure.frames()[0].line_num, 1);
    // The text of the original exception is kept in what(), although the type thrown is now
    // EventError.
    EXPECT_NE(std::string(failure.what()).find("no such song"), std::string::npos);
  }
  EXPECT_FALSE(log_muted()) << "no_warn is undone on the way out";
}

// The first update stops after "pause", so the save falls between two commands. The restored event
// must neither repeat "pause" nor skip "three", and the portrait shown before the save is not
// brought back.
TEST_F(EventTest, SavedMidwayItGoesOnWithTheNextCommandAndNothingOnScreen) {
  auto event = make("add_portrait;Alden;Left;immediate\nlevel_var;pause;1\nlevel_var;three;1\nlevel_var;four;1");
  event->update();
  ASSERT_EQ(ran, Names{"pause"});
  ASSERT_EQ(event->portraits.size(), 1u);
  const Value saved = event->save();

  ran.clear();
  auto restored = Event::restore(saved, g);
  EXPECT_EQ(restored->nid(), "0 Test");
  EXPECT_TRUE(restored->portraits.empty());
  EXPECT_EQ(restored->state, EventRunState::processing);
  restored->update();
  EXPECT_EQ(ran, (Names{"three", "four"}));
  EXPECT_EQ(restored->state, EventRunState::complete);
}

TEST_F(EventTest, AnEventWhoseStoredEventIsGoneGoesOnFromItsSavedScript) {
  auto event = make("level_var;pause;1\nlevel_var;rest;1", generic_trigger(), "Gone");
  event->update();
  // Capturing starts after the first update, so the log holds only what saving and restoring
  // write.
  test::LogCapture log;
  ran.clear();
  // No stored event is named "Gone", so the restore logs the event's name and falls back on the
  // script inside the save.
  auto restored = Event::restore(event->save(), g);
  EXPECT_TRUE(log.contains("0 Gone"));
  restored->update();
  EXPECT_EQ(ran, Names{"rest"});
}

TEST_F(EventTest, TheRecordsUnitsBecomeTheEventsOwnOnlyUnderTheirFieldNames) {
  auto alden = UnitObject::from_prefab(*db().units.get("Alden"));
  g.register_unit(alden);
  // The unit is passed only as an extra value. Scripts can read it as "unit" through its key, but
  // the event's own unit pointer stays null.
  auto rank_up = make("comment", EventTrigger{.nid = "unit_weapon_rank_up", .extra = Value::dict({{"unit", alden->memo_key()}})});
  EXPECT_EQ(rank_up->local_args().get("unit"), alden->memo_key());
  EXPECT_EQ(rank_up->unit, nullptr) << "the record has no unit1";

  // A unit given as unit1 fills both: the event's pointer and the "unit" key among the local
  // arguments.
  auto talk = make("comment", EventTrigger{.nid = "on_talk", .unit1 = alden});
  EXPECT_EQ(talk->unit, alden);
  EXPECT_EQ(talk->local_args().get("unit"), alden->memo_key());
}

TEST_F(EventTest, ACodeFlavouredScriptWithoutTheInterpreterSaysItCannotRunAndEnds) {
  test::LogCapture log;
  // The first line marks the script as code-flavoured. With no interpreter the event logs that and
  // completes, so a game waiting for it is not stuck.
  auto event = make("#pyev1\n$speak Alden 'Hi'");
  event->update();
  EXPECT_EQ(event->state, EventRunState::complete);
  EXPECT_TRUE(log.contains("code-flavoured"));
}

}  // namespace
}  // namespace qv
