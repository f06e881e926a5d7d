// The narration box on a hand-stepped clock of 16 ms frames: queued text
// waits for the player's answer, presses finish the typing up to the next
// wait point, other input and a disabled box change nothing, and the typing
// boops at most every 32 ms. A line that wraps past the lines the text area
// holds scrolls through every wrapped line, typed or hurried.

#include "events/narration_dialogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/game/game_state.h"
#include "engine/graphics/widgets/widget_fixture.h"
#include "engine/sound/null_sound_controller.h"
#include "engine/sound/sound_thread.h"
#include "harness/golden_image.h"

namespace qv {
namespace {

// Plays nothing and notes each sound's name with the engine time, so a test can measure the gaps
// between sounds on the hand-stepped clock.
class RecordingSound final : public NullSoundController {
 public:
  std::vector<std::pair<std::string, std::int64_t>> played;

  SamplePtr play_sfx(std::string_view sound, SfxOptions) override {
    played.emplace_back(sound, engine::get_time());
    return nullptr;
  }
};

// Each test gets a box that is already fully open and a recorder in place of the sound thread. The
// box has no update call of its own here: drawing it is what moves the typing on, so time and
// drawing advance together in frames().
class NarrationDialogueTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    use_engine_sprites();
    auto recording = std::make_unique<RecordingSound>();
    // The plain pointer is taken before ownership moves to the sound thread, and it is valid only
    // until the old controller is put back.
    sound = recording.get();
    previous_sound = replace_sound_thread(std::move(recording));
    box = std::make_shared<NarrationDialogue>(game().services(), "event_narration", nullptr, 1000);
    box->quick_enter();
  }
  void TearDown() override {
    // The box goes first, while the recorder it may play through still exists.
    box.reset();
    replace_sound_thread(std::move(previous_sound));
    // The setting is global, so a test that turned the boops off must not leave them off for the
    // next.
    qv::settings().set(setting::talk_boop, 1);
    WidgetTest::TearDown();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      next_frame(16);
      box->to_surf();
    }
  }
  int visible() { return box->text().num_visible_chars(); }

  RecordingSound* sound = nullptr;
  std::unique_ptr<SoundController> previous_sound;
  std::shared_ptr<NarrationDialogue> box;
};

TEST_F(NarrationDialogueTest, TextPushedWhileTypingWaitsUntilTheEarlierTextIsAnswered) {
  box->push_text("Narrator", "The river rose.");
  // Three frames are 48 ms, too short to type the sentence, so the next text has to queue.
  frames(3);
  box->push_text("Narrator", "The bridge held.");
  EXPECT_EQ(box->queued(), 1u);
  EXPECT_EQ(box->text().text(), "The river rose.") << "the narrator's name is not part of the text";

  frames(60);
  ASSERT_TRUE(box->done_writing_current_text());
  // The current text is complete, but one more is queued, so the box as a whole is not done.
  EXPECT_FALSE(box->done_writing_all_text());
  EXPECT_EQ(box->text().text(), "The river rose.") << "still waiting for the answer";

  box->hurry_up("SELECT");
  EXPECT_EQ(box->text().text(), "The bridge held.");
  EXPECT_EQ(box->queued(), 0u);
  frames(60);
  EXPECT_TRUE(box->done_writing_all_text());
  // Typing everything is not enough to finish: the last text needs its own answer, which DOWN
  // gives as well as SELECT.
  EXPECT_FALSE(box->finished());
  box->hurry_up("DOWN");
  EXPECT_TRUE(box->acknowledged());
  EXPECT_TRUE(box->finished());
  EXPECT_FALSE(box->text().should_display_waiting_cursor());
}

// A press has two meanings. During typing it completes the text up to the next wait point; at a
// wait point it only lets the typing go on.
TEST_F(NarrationDialogueTest, APressWhileTypingShowsUpToTheNextWaitPointAndTheNextGoesOn) {
  box->push_text("", "Dawn came.{w} The ford was empty.{w} Nobody spoke.");
  frames(2);
  const int early = visible();
  // Fewer than 5 characters are visible, so the press comes well before the first wait point.
  ASSERT_LT(early, 5);
  box->hurry_up("RIGHT");
  const int first_wait = box->text().wait_points().at(0);
  EXPECT_EQ(visible(), first_wait);
  EXPECT_TRUE(box->text_is_waiting());
  frames(10);
  EXPECT_EQ(visible(), first_wait) << "typing stays at the wait point";

  box->hurry_up("SELECT");  // goes on typing
  frames(2);
  EXPECT_GT(visible(), first_wait);
  box->hurry_up("SELECT");  // finishes up to the second wait point
  EXPECT_EQ(visible(), box->text().wait_points().at(1));
  EXPECT_FALSE(box->finished());
}

// Long enough to wrap onto three lines of the 200-pixel text area, which
// holds one line below its top offset.
constexpr const char* kThreeLines =
    "The Eastern Guard held the border road through the long winter, and now the "
    "hills call them north toward the old capital.";

// The text is pushed during setup and its line lengths come from the box's own wrapping, so the
// expected counts follow the font and the width of the area.
class NarrationWrapTest : public NarrationDialogueTest {
 protected:
  void SetUp() override {
    NarrationDialogueTest::SetUp();
    box->push_text("Narrator", kThreeLines);
    for (const std::string& line : box->text().add_breaks_to_raw_dialog(kThreeLines))
      lengths.push_back(static_cast<int>(line.size()));
  }
  // The count that shows line i whole (the last line needs no closing space).
  int shown_through(std::size_t i) const {
    int sum = 0;
    for (std::size_t j = 0; j <= i; ++j) sum += lengths[j];
    // Lengths include a closing space, which the end of the text lacks. With lengths 40, 42 and 36
    // the counts would be 40, 82 and 117.
    return i + 1 == lengths.size() ? sum - 1 : sum;
  }
  std::vector<int> lengths;
};

TEST_F(NarrationWrapTest, TypingScrollsAFullAreaOnToEachWrappedLine) {
  ASSERT_EQ(box->text().get_max_lines(), 1);
  ASSERT_EQ(lengths.size(), 3u);
  std::vector<int> lines_at_top;
  for (int i = 0; i < 600 && !box->done_writing_current_text(); ++i) {
    frames(1);
    // The area holds one line, so a higher value would mean text typed where it can't be seen.
    ASSERT_LE(box->text().num_lines_onscreen(), 1.0) << "a line typed below the area at frame " << i;
    const double top = box->text().scrolled_line();
    // Fractions are positions in mid-scroll and are left out; a whole number is noted once,
    // however many frames it lasts.
    if (top == std::floor(top) && (lines_at_top.empty() || lines_at_top.back() != top))
      lines_at_top.push_back(static_cast<int>(top));
  }
  ASSERT_TRUE(box->done_writing_current_text());
  EXPECT_EQ(lines_at_top, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(visible(), shown_through(2));

  box->hurry_up("SELECT");
  EXPECT_TRUE(box->finished());
  box->push_text("Narrator", "The road was quiet.");
  EXPECT_DOUBLE_EQ(box->text().scrolled_line(), 1) << "a new text starts at its top";
}

// Three presses complete the three lines and jump the scroll to 1, 2 and 3, whether or not a
// scroll is under way. Only a fourth press finishes the box.
TEST_F(NarrationWrapTest, EachPressFinishesOneWrappedLineAndTheBoxEndsAfterTheLast) {
  frames(2);
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    SCOPED_TRACE(i);
    box->hurry_up("SELECT");
    EXPECT_EQ(visible(), shown_through(i));
    EXPECT_DOUBLE_EQ(box->text().scrolled_line(), static_cast<double>(i + 1));
    EXPECT_FALSE(box->finished());
    frames(i == 0 ? 10 : 0);  // the second press comes during the scroll, the third before it
  }
  EXPECT_TRUE(box->done_writing_all_text());
  box->hurry_up("SELECT");
  EXPECT_TRUE(box->finished());
}

TEST_F(NarrationWrapTest, GoldenTheSecondWrappedLineShowsAloneInTheArea) {
  box->hurry_up("SELECT");
  frames(40);  // the scroll, then some typing
  box->hurry_up("SELECT");
  // Checks that the press stopped at the end of the second line before the image is compared.
  ASSERT_EQ(visible(), shown_through(1));
  EXPECT_GOLDEN(box->to_surf(), "narration_second_wrapped_line");
}

TEST_F(NarrationDialogueTest, OtherInputAndADisabledBoxChangeNothing) {
  box->push_text("", "Dawn came.{w} The ford was empty.");
  frames(2);
  const int before = visible();
  // None of these buttons answers the box, so the typing stays where it was, short of the wait
  // point.
  for (const char* button : {"BACK", "START", "LEFT", "UP", "INFO", "AUX"}) box->hurry_up(button);
  EXPECT_EQ(visible(), before);

  box->disable();
  box->hurry_up("SELECT");
  EXPECT_EQ(visible(), before);
  // A disabled box ignores even SELECT and does not report that it is waiting.
  EXPECT_FALSE(box->text_is_waiting());
}

TEST_F(NarrationDialogueTest, TypingBoopsAtMostEvery32MsAndNotWithTheSettingOff) {
  box->push_text("", "A long line of narration typed one character after another.");
  frames(80);
  ASSERT_GT(sound->played.size(), 5u);
  for (std::size_t i = 0; i < sound->played.size(); ++i) {
    EXPECT_EQ(sound->played[i].first, "Talk_Boop");
    // The gap must be more than 32 ms, and time moves in steps of 16, so the closest two boops can
    // be is 48 ms, or three frames.
    if (i > 0) EXPECT_GT(sound->played[i].second - sound->played[i - 1].second, 32);
  }

  sound->played.clear();
  // Turned off before the next press and text, so the cleared list stays empty only if the setting
  // is obeyed.
  qv::settings().set(setting::talk_boop, 0);
  box->hurry_up("SELECT");
  box->push_text("", "Another line, typed in silence.");
  frames(80);
  EXPECT_TRUE(box->done_writing_current_text());
  EXPECT_TRUE(sound->played.empty());
}

TEST_F(NarrationDialogueTest, TheFrameSlidesInFromBothEdgesAndOutAgain) {
  // The fixture's own box skipped its entrance, so the slide needs a new one.
  auto sliding = std::make_shared<NarrationDialogue>(game().services(), "event_narration", nullptr, 1000);
  sliding->enter();
  next_frame(16);
  sliding->to_surf();
  // After one frame the top bar is still partly above the screen and the bottom area partly below
  // it. After 70 more, 1120 ms, both rest at 0.
  EXPECT_LT(sliding->top_bar().offset().y, 0);
  EXPECT_GT(sliding->bottom_area().offset().y, 0);
  for (int i = 0; i < 70; ++i) {
    next_frame(16);
    sliding->to_surf();
  }
  EXPECT_EQ(sliding->top_bar().offset().y, 0);
  EXPECT_EQ(sliding->bottom_area().offset().y, 0);

  sliding->exit();
  for (int i = 0; i < 70; ++i) {
    next_frame(16);
    sliding->to_surf();
  }
  // Once the way out is over, both parts are disabled and not merely moved off the screen.
  EXPECT_FALSE(sliding->top_bar().enabled());
  EXPECT_FALSE(sliding->bottom_area().enabled());
}

}  // namespace
}  // namespace qv
