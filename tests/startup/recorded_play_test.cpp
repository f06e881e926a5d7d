// Recorded plays: the text form of a recording, the replayer's key events
// frame by frame, and the recorder that turns a play's key events back into
// the same recording.

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/events.h"
#include "engine/platform/raw_event.h"
#include "engine/platform/scripted_event_source.h"
#include "harness/button_recording.h"
#include "harness/platform_fixture.h"
#include "harness/recording_source.h"
#include "harness/replay_source.h"
#include "harness/test_support.h"

namespace qv {
namespace {

using test::ButtonPress;
using test::ButtonRecording;

// A frame's events as short words: "+x" key down, "-x" key up, "quit".
std::vector<std::string> words(const std::vector<engine::RawEvent>& events) {
  std::vector<std::string> out;
  for (const engine::RawEvent& e : events) {
    if (e.type == engine::EventKind::QUIT) {
      out.push_back("quit");
    } else if (e.type == engine::EventKind::KEYDOWN || e.type == engine::EventKind::KEYUP) {
      // The sign and the engine's own name for the key make one word: Return pressed gives
      // "+return", released "-return".
      out.push_back((e.type == engine::EventKind::KEYDOWN ? "+" : "-") + engine::get_key_name(e.key));
    } else {
      // Mouse motion and the end of a song both end up here, so "other" in an expectation shows
      // that something passed, not which kind of event.
      out.push_back("other");
    }
  }
  return out;
}

TEST(ButtonRecordingText, ReadsWhatItWritesWithCommentsBlankLinesAndDefaultHolds) {
  // The text mixes a comment, an empty line, a CRLF ending and padding spaces, and none of them
  // may reach the parsed values. Two presses share frame 5, since frames may repeat but not go
  // backwards.
  const ButtonRecording recording = ButtonRecording::parse(
      "# the road\n"
      "setting debug 0\n"
      "saves road_saves\n"
      "\n"
      "3 START\n"
      "5 DOWN 4\r\n"
      "5 SELECT\n"
      "   12   BACK   \n"
      "end 20\n");
  EXPECT_EQ(recording.settings, (std::vector<std::pair<std::string, std::string>>{{"debug", "0"}}));
  EXPECT_EQ(recording.presses, (std::vector<ButtonPress>{{3, "START", 1}, {5, "DOWN", 4}, {5, "SELECT", 1}, {12, "BACK", 1}}));
  EXPECT_EQ(recording.saves, "road_saves");
  EXPECT_EQ(recording.end_frame, 20);
  // Writing normalises: the comment, the blank line and the padding are gone, and a hold of one
  // frame is left out because that is what a press line without a number means.
  EXPECT_EQ(recording.to_text(), "setting debug 0\nsaves road_saves\n3 START\n5 DOWN 4\n5 SELECT\n12 BACK\nend 20\n");
  EXPECT_EQ(ButtonRecording::parse(recording.to_text()), recording);
}

TEST(ButtonRecordingText, RefusesEachFaultNamingItsLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each text has one fault, and lines count from 1. UP pressed on frame 1 for 5 frames is
  // released on frame 6, so a second UP on frame 3 overlaps it. A hold that outlasts the recording
  // is reported at the end line, and a missing end line at the line after the last one.
  const Case cases[] = {
      {"1 JUMP\nend 5\n", "line 1: unknown button \"JUMP\""},
      {"4 UP\n2 DOWN\nend 9\n", "line 2: frame 2 comes before the press above it"},
      {"1 UP 5\n3 UP\nend 9\n", "line 2: UP is pressed again before it is released"},
      {"1 UP 0\nend 9\n", "line 1: a press is held for one frame at least"},
      {"1 UP 9\nend 5\n", "line 2: the end comes before the last press is released"},
      {"1 UP\n", "line 2: the recording has no end line"},
      {"x UP\nend 3\n", "line 1: \"x\" is not a frame count"},
      {"-1 UP\nend 3\n", "line 1: \"-1\" is not a frame count"},
      {"end 3\n4 UP\n", "line 2: nothing may follow the end line"},
      {"setting debug\nend 3\n", "line 1: a setting line is \"setting <key> <value>\""},
      {"saves\nend 3\n", "line 1: a saves line is \"saves <folder>\""},
      {"1 UP 2 3\nend 9\n", "line 1: a press line is \"<frame> <BUTTON> [<frames held>]\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ButtonRecording::parse(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const test::RecordingError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(ButtonRecordingFolder, TheSavesBesideTheRecordingAndItsSettingsMakeTheFolderReady) {
  test::ScratchDir scratch;
  test::WorkingDir cwd(scratch.path());
  test::write_file("road/road_saves/quorvane_demo-1.p", "slot one");
  test::write_file("road/road.rec", "saves road_saves\nsetting debug 0\nsetting random_seed 7\nend 0\n");
  // The player's own settings file: its other lines stay.
  test::write_file("saves/config.ini", "debug=1\nscreen_size=3\n");
  const ButtonRecording recording = ButtonRecording::load("road/road.rec");
  // The recording names its saves folder as "road_saves"; load puts the recording's own folder in
  // front, so the path holds from the working directory, where prepare_play_folder uses it.
  EXPECT_EQ(recording.saves, std::filesystem::path("road") / "road_saves") << "found beside the recording";

  test::prepare_play_folder(recording);
  EXPECT_EQ(test::read_file("saves/quorvane_demo-1.p"), "slot one");
  // A key the file already has is changed on its own line, a key it lacks goes to the end, and
  // screen_size, which the recording does not name, is kept.
  EXPECT_EQ(test::read_file("saves/config.ini"), "debug=0\nscreen_size=3\nrandom_seed=7\n");

  ButtonRecording missing = recording;
  missing.saves = "nowhere";
  EXPECT_THROW(test::prepare_play_folder(missing), test::RecordingError);
}

class RecordedPlayTest : public test::PlatformFixture {
 protected:
  // The events of `frames` polls of the source.
  static std::vector<std::vector<std::string>> poll(engine::EventSource& source, int frames) {
    std::vector<std::vector<std::string>> seen;
    for (int i = 0; i < frames; ++i) {
      std::vector<engine::RawEvent> out;
      source.poll(out);
      seen.push_back(words(out));
    }
    return seen;
  }
};

TEST_F(RecordedPlayTest, TheReplayerPressesTheBoundKeysOnTheirFramesThenHandsOverAfterTheScreenshot) {
  // SELECT is moved off its usual x key, so the "+return" below proves that the replayer looks the
  // key up in the settings.
  settings->bind("SELECT", SDLK_RETURN);
  ButtonRecording recording;
  // A press goes down on its frame and comes up after its hold: DOWN is pressed on 1 and released
  // on 1 + 3 = 4. The first SELECT is released on frame 2, the very frame on which the second goes
  // down.
  recording.presses = {{1, "SELECT", 1}, {1, "DOWN", 3}, {2, "SELECT", 1}};
  recording.end_frame = 5;
  auto live = std::make_shared<engine::ScriptedEventSource>();
  // The player's own keys and a window close: only the close passes while
  // the play runs, everything passes after it.
  live->queue_frame({engine::RawEvent::key_down(SDLK_z)});
  live->queue_frame({engine::RawEvent::mouse_motion({3, 3})});
  live->queue_frame({});
  live->queue_frame({engine::RawEvent::music_end(0)});
  live->queue_frame({});
  live->queue_frame({});
  live->queue_frame({engine::RawEvent::key_down(SDLK_z)});
  test::ReplaySource replay(recording, live);
  std::vector<std::int64_t> frames;
  replay.on_frame = [&frames](std::int64_t frame) { frames.push_back(frame); };

  std::vector<std::vector<std::string>> seen;
  std::vector<bool> down_held;
  for (int i = 0; i < 7; ++i) {
    std::vector<engine::RawEvent> out;
    replay.poll(out);
    seen.push_back(words(out));
    down_held.push_back(replay.key_held(SDLK_DOWN));
    EXPECT_EQ(replay.mouse_focus(), i == 6) << "frame " << i;
  }
  using Frame = std::vector<std::string>;
  // On frame 2 the release comes ahead of the new press of the same key. On frame 3 the live music
  // end passes ahead of the recorded release, while the live z of frame 0 and the mouse motion of
  // frame 1 are dropped. F12 on the end frame is the replayer's own press.
  EXPECT_EQ(seen, (std::vector<Frame>{{}, {"+return", "+down"}, {"-return", "+return"}, {"other", "-return"},
                                      {"-down"}, {"+f12"}, {"+z"}}));
  // key_held is asked after each poll, so the release frame 4 already counts as not held.
  EXPECT_EQ(down_held, (std::vector<bool>{false, true, true, true, false, false, false}));
  EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(replay.handed_over());
}

TEST_F(RecordedPlayTest, AButtonBoundToNoKeyStopsTheReplay) {
  settings->bind("AUX", std::nullopt);
  ButtonRecording recording;
  recording.presses = {{0, "AUX", 1}};
  recording.end_frame = 2;
  test::ReplaySource replay(recording, std::make_shared<engine::ScriptedEventSource>());
  std::vector<engine::RawEvent> out;
  // The replayer was built without complaint; the unbound button is refused by the first poll,
  // where its press is due.
  EXPECT_THROW(replay.poll(out), test::RecordingError);
}

TEST_F(RecordedPlayTest, TheRecorderHandsEverythingOnAndItsRecordingReplaysTheSameKeys) {
  // A play: SELECT tapped, DOWN held three frames, an unbound key and the
  // mouse (handed on, not recorded), START still down at the end.
  std::vector<std::vector<engine::RawEvent>> play = {
      {},
      {engine::RawEvent::key_down(SDLK_x), engine::RawEvent::key_down(SDLK_F1)},
      {engine::RawEvent::key_up(SDLK_x), engine::RawEvent::key_down(SDLK_DOWN)},
      {engine::RawEvent::mouse_motion({1, 1})},
      {},
      {engine::RawEvent::key_up(SDLK_DOWN), engine::RawEvent::key_up(SDLK_F1), engine::RawEvent::key_down(SDLK_s)},
      {},
  };
  auto inner = std::make_shared<engine::ScriptedEventSource>();
  for (const auto& frame : play) inner->queue_frame(frame);
  test::RecordingSource recorder(inner);
  const auto handed_on = poll(recorder, static_cast<int>(play.size()));
  for (std::size_t i = 0; i < play.size(); ++i) EXPECT_EQ(handed_on[i], words(play[i])) << "frame " << i;

  const ButtonRecording recording = recorder.recording({{"random_seed", "7"}});
  // START never comes up, so its hold is closed at the last polled frame: 6 - 5 = 1. The unbound
  // F1 and the mouse leave no press.
  EXPECT_EQ(recording.presses, (std::vector<ButtonPress>{{1, "SELECT", 1}, {2, "DOWN", 3}, {5, "START", 1}}));
  EXPECT_EQ(recording.end_frame, 6);
  EXPECT_EQ(recording.settings.size(), 1u);

  test::ReplaySource replay(recording, std::make_shared<engine::ScriptedEventSource>());
  // Six polls cover frames 0 to 5 and stop short of the end frame 6, when START's release would be
  // due.
  const auto replayed = poll(replay, 6);
  using Frame = std::vector<std::string>;
  EXPECT_EQ(replayed, (std::vector<Frame>{{}, {"+x"}, {"-x", "+down"}, {}, {}, {"-down", "+s"}}));
}

}  // namespace
}  // namespace qv
