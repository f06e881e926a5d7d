// The event's text cards on a hand-stepped clock of 16 ms frames: a live
// text box that restarts only when its text changes, the location card's
// fades and lifetime, the credits' pause and the time the event waits, the
// epilogue cards' slide-in, rest and records, and two golden cards.

#include "events/dialog_cards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game/game_state.h"
#include "engine/graphics/widgets/widget_fixture.h"
#include "engine/graphics/text/text_render.h"
#include "harness/golden_image.h"

namespace qv {
namespace {

// Drives each card by hand: a test advances the clock, updates the card and then reads its state,
// so durations can be checked to within a frame or two. The fixture loads the engine's sprites for
// the cards that draw with them.
class DialogCardsTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    use_engine_sprites();
  }

  // The clock moves before the update, so the card sees the new time. The result of update() is
  // dropped here; the location card test steps by hand because it needs it.
  template <class Card>
  void frame(Card& card) {
    next_frame(16);
    card.update();
  }
  // Characters the box shows so far.
  static std::size_t shown(const Dialog& d) { return d.text_indices().empty() ? 0 : d.text_indices().back().stop; }
};

TEST_F(DialogCardsTest, ALiveTextBoxTypesOnceAndRestartsOnAChangeWithoutGrowingIn) {
  std::string text = "Gold: 10";
  int calls = 0;
  // The callback captures text by reference, so assigning to the local below changes what the box
  // reads on its next update. The trailing {w} is a command and does not appear in
  // resolved_text().
  DynamicDialogWrapper box(game().services(), [&] { ++calls; return text + "{w}"; }, DialogOptions{});
  EXPECT_EQ(box.resolved_text(), "Gold: 10");
  const std::shared_ptr<Dialog> first = box.dialog();
  EXPECT_EQ(first->state(), DialogState::TRANSITION_IN);

  for (int i = 0; i < 60; ++i) frame(box);
  EXPECT_EQ(box.dialog(), first) << "the same text keeps its box";
  EXPECT_EQ(first->state(), DialogState::WAIT);
  EXPECT_EQ(shown(*first), std::string("Gold: 10").size());
  // One call comes from the construction and 60 from the updates: the source is asked again each
  // frame even while the text stays the same.
  EXPECT_EQ(calls, 61);

  text = "Gold: 250";
  frame(box);
  // first still owns the old dialog, so a new one cannot reuse its address and pass as the same
  // box.
  ASSERT_NE(box.dialog(), first);
  EXPECT_EQ(box.resolved_text(), "Gold: 250");
  // Typing started in the very update that saw the change.
  EXPECT_NE(box.dialog()->state(), DialogState::TRANSITION_IN);
  EXPECT_LT(shown(*box.dialog()), std::string("Gold: 250").size());
  for (int i = 0; i < 60; ++i) frame(box);
  EXPECT_EQ(box.dialog()->state(), DialogState::WAIT);
}

TEST_F(DialogCardsTest, ALocationCardFadesInStaysTranslucentAndIsGoneAfterAbout2166Ms) {
  // Taken before the card is made, so the age below counts from its creation.
  const std::int64_t made = engine::get_time();
  LocationCard card("Brisen Ford");
  EXPECT_EQ(card.width(), text_width("text", "Brisen Ford") + 16);
  EXPECT_EQ(card.height(), font_height("text") + 8);
  EXPECT_DOUBLE_EQ(card.transparency(), 1.0);

  std::int64_t gone = -1;
  bool steady_seen = false;
  // The limit of 200 frames is 3200 ms, well past the expected end, so a card that never finishes
  // fails the test instead of hanging it.
  for (int i = 0; i < 200 && gone < 0; ++i) {
    next_frame(16);
    const bool alive = card.update();
    const std::int64_t age = engine::get_time() - made;
    if (!alive) gone = age;
    // The window leaves out both fades, during which the transparency is still changing.
    if (age >= 200 && age <= 2000) {
      steady_seen = true;
      EXPECT_DOUBLE_EQ(card.transparency(), 0.1) << "at " << age << " ms";
    }
  }
  EXPECT_TRUE(steady_seen);
  EXPECT_GE(gone, 2166);
  // Time moves in steps of 16 ms, so the end is seen at the first frame past 2166, which is 2176;
  // two frames of slack are allowed.
  EXPECT_LE(gone, 2166 + 32);

  // Drawn at (10, 1), as 90 % of the background's own cover.
  LocationCard shown("Brisen Ford");
  // 20 frames are 320 ms, enough to be past the fade-in before drawing.
  for (int i = 0; i < 20; ++i) frame(shown);
  Surface screen = canvas();
  shown.draw(screen);
  EXPECT_EQ(drawn_box(screen).x, 10);
  EXPECT_EQ(drawn_box(screen).y, 1);
}

TEST_F(DialogCardsTest, CreditsWithTheWaitFlagRestInTheMiddleAndTheEventWaitsLonger) {
  ASSERT_EQ(font_height("text-white"), 16);
  Credits credits("Cast", {"Alden", "Brisa", "Corvin"}, true, true);
  ASSERT_EQ(credits.num_lines(), 3);
  EXPECT_EQ(credits.pause_time(), 4000);
  // Five lines of 16 pixels at 50 ms a pixel give 4000 ms, and the wait flag adds 8400, making
  // 12400 in all.
  EXPECT_EQ(credits.wait_time(), 5 * 16 * 50 + 8400);
  EXPECT_EQ(Credits("Cast", {"Alden", "Brisa", "Corvin"}).wait_time(), 5 * 16 * 50);

  // Scrolls up one pixel every 50 ms until its middle reaches the screen's.
  std::int64_t paused_at = -1;
  for (int i = 0; i < 1000 && paused_at < 0; ++i) {
    frame(credits);
    if (credits.waiting()) paused_at = engine::get_time();
  }
  ASSERT_GE(paused_at, 0);
  const double rest = credits.y();
  // y is the top of the surface, so its middle meets the screen's at 80 less half its height. The
  // check is not for equality because a frame may step slightly past that point.
  EXPECT_LE(rest, 80 - credits.surface().get_height() / 2);
  std::int64_t moved_at = -1;
  for (int i = 0; i < 1000 && moved_at < 0; ++i) {
    frame(credits);
    if (credits.y() != rest) moved_at = engine::get_time();
  }
  EXPECT_GT(moved_at - paused_at, 4000);
  EXPECT_LE(moved_at - paused_at, 4000 + 32);
  EXPECT_TRUE(credits.has_paused());
  EXPECT_LT(credits.y(), rest);
  // At 50 ms a pixel, counting the 4000 ms of rest as scrolling time would make the credits jump
  // 80 pixels here.
  EXPECT_GT(credits.y(), rest - 1.0) << "scrolling goes on from where it rested";
}

TEST_F(DialogCardsTest, EndingFiguresAbbreviateThousands) {
  // Figures below 1000 stay whole. Above that one decimal is kept and the rest cut off: 999999
  // gives 999.9k, where rounding would give 1000.0k.
  const struct {
    int value;
    const char* text;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1.0k"}, {12345, "12.3k"}, {999999, "999.9k"}};
  for (const auto& c : cases) EXPECT_EQ(ending_figure(c.value), c.text) << c.value;
}

TEST_F(DialogCardsTest, AnEndingSlidesInOver30FramesIgnoringPressesThenRestsAndGoesOn) {
  Ending card(game().services(), solid(96, 80, {200, 120, 96, 255}), "Alden", "He kept the ford.", std::nullopt);
  // Without a unit the records corner shows the bare card.
  const Surface bare = sprites().get("endings_display");
  for (int y = 8; y < 24; ++y)
    for (int x = 136; x < 232; ++x) ASSERT_EQ(card.background().get_at(x, y), bare.get_at(x, y));

  // The card moves 8 pixels a frame, so after 29 of its 30 frames 8 pixels remain, and the next
  // frame brings it to 0. A press before each update would show at once if it shortened the slide.
  for (int i = 0; i < 29; ++i) {
    card.hurry_up();
    frame(card);
  }
  EXPECT_EQ(card.x_position(), 8);
  EXPECT_EQ(card.dialog().state(), DialogState::TRANSITION_IN) << "presses during the slide do nothing";
  EXPECT_EQ(shown(card.dialog()), 0u);
  frame(card);
  EXPECT_EQ(card.x_position(), 0);

  while (!card.is_done_or_wait()) frame(card);
  // Waiting and done are separate states: the text has finished, but the rest period only starts
  // now.
  EXPECT_FALSE(card.is_done());
  const std::int64_t rested = engine::get_time();
  while (!card.is_done()) frame(card);
  EXPECT_GT(engine::get_time() - rested, Ending::wait_time);
  EXPECT_LE(engine::get_time() - rested, Ending::wait_time + 32);
  EXPECT_FALSE(card.is_complete()) << "the card stays drawn";
}

TEST_F(DialogCardsTest, AnEndingWaitingForInputKeepsWaitingForThePress) {
  Ending card(game().services(), Surface(), "Brisa", "She rode north.", EndingRecords{3, 1000, 12345}, true);
  while (!card.is_done_or_wait()) frame(card);
  // 400 frames are 6400 ms, in which the card must not go on by itself.
  for (int i = 0; i < 400; ++i) frame(card);
  EXPECT_FALSE(card.is_done());
  // The same call that was ignored during the slide now ends the wait, as seen after the next
  // update.
  card.hurry_up();
  frame(card);
  EXPECT_TRUE(card.is_done());
}

TEST_F(DialogCardsTest, EndingCardsGolden) {
  Ending single(game().services(), solid(96, 80, {200, 120, 96, 200}), "Alden", "He kept the ford|and the ford kept him.",
                EndingRecords{7, 1234, 999});
  PairedEnding paired(game().services(), solid(96, 80, {96, 120, 200, 128}), solid(96, 80, {120, 200, 96, 128}), "Alden",
                      "Brisa", "Together they rebuilt the mill.", EndingRecords{7, 1234, 999},
                      EndingRecords{2, 300, 12345});
  // Both cards are stepped for 6400 ms so that the images show them after the slide-in. The
  // portraits are partly transparent, so the golden images cover blending too.
  for (int i = 0; i < 400; ++i) {
    frame(single);
    frame(paired);
  }
  Surface a = canvas(), b = canvas();
  single.draw(a);
  paired.draw(b);
  EXPECT_GOLDEN(a, "ending_card");
  EXPECT_GOLDEN(b, "paired_ending_card");
}

}  // namespace
}  // namespace qv
