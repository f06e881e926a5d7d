// Text components: line sizes, wrapping and scrolling by lines, the
// dialogue box's counting of wait points and breaks, the typewriter's
// timing and the bobbing cursor.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/text/text_render.h"
#include "engine/graphics/ui/dialog_text_component.h"
#include "engine/graphics/ui/plain_text_component.h"
#include "engine/graphics/ui/plain_text_line.h"
#include "engine/graphics/ui/text_animations.h"
#include "engine/graphics/ui/text_test_support.h"
#include "harness/log_capture.h"

namespace qv::ui_framework {
namespace {

using test::TextComponentTest;

// The cast is unchecked, so this may be called only on components whose children are all
// PlainTextLine.
std::vector<std::string> line_texts(const UIComponent& c) {
  std::vector<std::string> out;
  for (const auto& child : c.children()) out.push_back(static_cast<const PlainTextLine&>(*child).text());
  return out;
}

TEST_F(TextComponentTest, TextLineIsOnePixelWiderThanItsTextAndOneFontHigh) {
  struct Case {
    std::string text;
    int width;
  };
  // Trailing spaces count: "a" is 5 and four spaces are 12, which with the extra pixel gives 18.
  // An empty line is still 1 wide and 8 high.
  for (const Case& c : {Case{"a    ", 18}, Case{"", 1}, Case{"ab", 11}}) {
    PlainTextLine line("l", nullptr, c.text, "fixture");
    line.to_surf();
    EXPECT_EQ(line.tsize(), (engine::Size{c.width, 8})) << '"' << c.text << '"';
  }
  // Renders again only when the text or the font changes.
  PlainTextLine line("l", nullptr, "ab", "fixture");
  line.to_surf();
  EXPECT_FALSE(line.should_redraw());
  // Asking for a redraw has no effect on a line that is up to date; the flag follows text and font
  // alone.
  line.set_should_redraw();
  EXPECT_FALSE(line.should_redraw());
  line.set_text("abc");
  EXPECT_TRUE(line.should_redraw());
  line.to_surf();
  EXPECT_EQ(line.width(), 16);
  line.set_font_name("text");
  EXPECT_TRUE(line.should_redraw());
  // The height follows the new font at once, without a draw in between.
  EXPECT_EQ(line.height(), 16);
}

TEST_F(TextComponentTest, WrappedTextHoldsEveryLineAndShowsMaxLinesScrolledByLines) {
  PlainTextComponent text("t", nullptr, "ab ab ab", "fixture");
  // "ab " takes 13 pixels and "ab ab" 23, so a width of 16 gives one word a line. The three lines
  // are 24 pixels high in total, of which max_lines shows 16.
  text.set_size(16, 100);
  text.set_max_lines(2);
  text.to_surf();
  EXPECT_EQ(line_texts(text), (std::vector<std::string>{"ab ", "ab ", "ab "}));
  EXPECT_EQ(text.theight(), 24);
  EXPECT_EQ(text.height(), 16);

  struct Case {
    double line;
    int scroll_y;
  };
  for (const Case& c : {Case{2, 8}, Case{5, 16}, Case{-1, 0}, Case{1.5, 4}}) {
    text.set_scroll_height(c.line);
    EXPECT_EQ(text.scroll().y, c.scroll_y) << "line " << c.line;
  }
  text.set_scroll_height("50%");  // of the scrollable range: 8 pixels
  EXPECT_EQ(text.scroll().y, 4);
  text.set_scroll_height(std::monostate{});
  EXPECT_EQ(text.scroll().y, 0);

  // The visible count shows the first characters, wrapped on their own.
  text.set_number_visible_chars(4);
  text.to_surf();
  EXPECT_EQ(line_texts(text), (std::vector<std::string>{"ab ", "a ", ""}));
}

TEST_F(TextComponentTest, NearestLineTakesHalvesToTheEvenNeighbour) {
  PlainTextComponent text("t", nullptr, "a b c d", "text");
  text.set_size(8, 100);
  text.to_surf();
  ASSERT_EQ(text.font_height(), 16);
  ASSERT_EQ(text.children().size(), 4u);
  struct Case {
    int from, to;
  };
  for (const Case& c : {Case{24, 32}, Case{8, 0}, Case{25, 32}, Case{40, 32}}) {
    text.set_scroll(0, c.from);
    text.scroll_to_nearest_line();
    EXPECT_EQ(text.scroll().y, c.to) << "from " << c.from;
  }
}

TEST_F(TextComponentTest, NoWidthGivesNoLinesInsteadOfFailing) {
  // No width yet, or a padding wider than the box.
  for (const int padding : {0, 6}) {
    // The second pass has a width of 10 with paddings of 6 on both sides, which leaves less than
    // nothing for text.
    const int width = padding ? 10 : 0;
    PlainTextComponent plain("p", nullptr, "some words here", "fixture");
    plain.set_size(width, 50);
    plain.set_padding(padding, padding, 0, 0);
    EXPECT_NO_THROW(plain.to_surf());
    EXPECT_TRUE(plain.children().empty());
    // Without lines the text height is still that of one line.
    EXPECT_EQ(plain.theight(), 8);

    DialogTextComponent dialog("d", nullptr, "ab{w}cd", "fixture");
    dialog.set_size(width, 50);
    dialog.set_padding(padding, padding, 0, 0);
    dialog.set_should_draw_cursor(true);
    EXPECT_NO_THROW(dialog.to_surf());
    // With no line to type, the dialogue counts as done in spite of its wait point, so whoever
    // waits for it is not held up, and no cursor is drawn.
    EXPECT_TRUE(dialog.is_done());
    EXPECT_TRUE(dialog.manual_surfaces().empty());
  }
  PlainTextComponent unwrapped("u", nullptr, "one long line", "fixture");
  // Without wrapping no width is needed, so the text gives its one line although no size was set.
  unwrapped.set_wrap(false);
  unwrapped.to_surf();
  ASSERT_EQ(unwrapped.children().size(), 1u);
  EXPECT_EQ(unwrapped.children()[0]->name(), "line1");
  EXPECT_EQ(line_texts(unwrapped), (std::vector<std::string>{"one long line"}));
}

TEST_F(TextComponentTest, DialogueCountsWaitPointsAlongItsLines) {
  struct Case {
    std::string raw;
    std::string processed;
    std::vector<int> wait_points;
    std::vector<std::string> lines;
  };
  // A wait point is the number of characters that stand before it along the finished lines. A
  // break ends its line with a space that counts too: in "ab|cd{w}ef" the wait point is 5, from
  // "ab " and "cd", not 4. Two breaks in a row make no empty line.
  const std::vector<Case> cases = {
      {"abcde{w} fghij", "abcde fghij", {5}, {"abcde fghij "}},
      {"ab{w}cd{w}ef", "abcdef", {2, 4}, {"abcdef "}},
      {"ab|cd{w}ef", "abcdef", {5}, {"ab ", "cdef "}},
      {"ab{br}{br}cd", "abcd", {}, {"ab ", "cd "}},
      {"{w}ab", "ab", {0}, {"ab "}},
  };
  for (const Case& c : cases) {
    DialogTextComponent dialog("d", nullptr, c.raw, "fixture");
    EXPECT_EQ(dialog.processed_text(), c.processed) << c.raw;
    EXPECT_EQ(dialog.wait_points(), c.wait_points) << c.raw;
    EXPECT_EQ(dialog.add_breaks_to_raw_dialog(c.raw), c.lines) << c.raw;
    EXPECT_EQ(dialog.num_visible_chars(), 0);
  }
}

TEST_F(TextComponentTest, TypewriterStopsAtEachWaitPointAndFinishesEveryLine) {
  struct Case {
    std::string raw;
    std::vector<std::vector<std::string>> shown_after_each_run;
  };
  const std::vector<Case> cases = {
      {"abcde{w} fghij", {{"abcde"}, {"abcde fghij"}}},
      {"ab{w}cd{w}ef", {{"ab"}, {"abcd"}, {"abcdef"}}},
      {"ab|cd{w}ef", {{"ab ", "cd"}, {"ab ", "cdef"}}},
  };
  for (const Case& c : cases) {
    DialogTextComponent dialog("d", nullptr, c.raw, "fixture");
    drive(dialog);
    for (std::size_t run = 0; run < c.shown_after_each_run.size(); ++run) {
      // Each run types up to the next wait point or the end, so a text with two wait points takes
      // three runs.
      dialog.queue_animation({type_line_anim()});
      run_queue(dialog);
      // The line components are read after a draw, as the draw brings them up to the visible
      // count.
      dialog.to_surf();
      EXPECT_EQ(line_texts(dialog), c.shown_after_each_run[run]) << c.raw << " run " << run;
      EXPECT_TRUE(dialog.is_waiting());
      // The dialogue waits at every stop but is done only at the last one.
      EXPECT_EQ(dialog.is_done(), run + 1 == c.shown_after_each_run.size()) << c.raw << " run " << run;
    }
  }
}

TEST_F(TextComponentTest, TypewriterKeepsItsLeftoverTimeAndNeedsMoreThanOneCharacterTime) {
  // The do step (update after the first) on which the first character shows.
  struct Case {
    double time_per_char;
    int first_char_step;
  };
  // A character shows once the time gathered exceeds its own time; being equal is not enough. At
  // 16 ms a step, 32 ms is reached on step 2 and passed on step 3, and 50 ms is passed on step 4
  // with 64.
  for (const Case& c : {Case{50, 4}, Case{32, 3}, Case{48, 4}, Case{16, 2}}) {
    DialogTextComponent dialog("d", nullptr, "abcdef", "fixture");
    drive(dialog);
    dialog.queue_animation({type_line_anim(c.time_per_char)});
    frame(dialog);  // begins
    int step = 0;
    while (dialog.num_visible_chars() == 0 && step < 20) {
      frame(dialog);
      ++step;
    }
    EXPECT_EQ(step, c.first_char_step) << c.time_per_char;
  }

  // 50 ms a character: 64 at step 4 leaves 14, so the second character
  // shows on step 7 (62), not step 8.
  DialogTextComponent dialog("d", nullptr, "abc{w}def", "fixture");
  drive(dialog);
  // Held in a variable because the same animation is queued twice, and the second run must begin
  // with what the first left over.
  auto typewriter = type_line_anim(50);
  dialog.queue_animation({typewriter});
  frame(dialog);
  std::vector<int> counts;
  for (int step = 1; step <= 10; ++step) {
    frame(dialog);
    counts.push_back(dialog.num_visible_chars());
  }
  // The second character at 62 leaves 12, then 28, 44 and 60 bring the third on step 10 and leave
  // 10.
  EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3}));
  run_queue(dialog);
  // The leftover 10 ms carry into the next run: 26, 42, 58 types on the
  // third step, after the wait point was passed.
  dialog.queue_animation({typewriter});
  frame(dialog);
  // The frame that begins the run already shows the fourth character, which takes the count past
  // the wait point at 3.
  EXPECT_EQ(dialog.num_visible_chars(), 4);
  frame(dialog);
  frame(dialog);
  EXPECT_EQ(dialog.num_visible_chars(), 4);
  frame(dialog);
  EXPECT_EQ(dialog.num_visible_chars(), 5);
}

TEST_F(TextComponentTest, FullBoxScrollsOneLineBeforeTypingOn) {
  DialogTextComponent dialog("d", nullptr, "aa bb", "fixture");
  dialog.set_size(14, 100);  // one word a line
  dialog.set_max_lines(1);
  EXPECT_EQ(dialog.get_max_lines(), 1);
  drive(dialog);
  // One run types both words. When the box is full it scrolls down by a line of 8 pixels and types
  // on, without stopping to wait.
  dialog.queue_animation({type_line_anim(10)});
  run_queue(dialog);
  EXPECT_TRUE(dialog.is_done());
  EXPECT_EQ(dialog.scroll().y, 8);
  EXPECT_DOUBLE_EQ(dialog.num_lines_onscreen(), 1);
  dialog.to_surf();
  EXPECT_EQ(line_texts(dialog), (std::vector<std::string>{"aa ", "bb"}));

  DialogTextComponent unlimited("u", nullptr, "aa bb", "fixture");
  // Without a limit the getter gives this large number, so callers can compare against it without
  // a special case.
  EXPECT_EQ(unlimited.get_max_lines(), 999999);
}

TEST_F(TextComponentTest, WaitingCursorBobsAfterTheLastCharacter) {
  DialogTextComponent dialog("d", nullptr, "ab", "fixture");
  dialog.set_number_visible_chars(2);
  dialog.set_should_draw_cursor(true);
  std::vector<int> offsets;
  // Every draw moves the bob on by one step, with no clock involved. One bob takes 32 draws, so 64
  // hold exactly two and can be read as a ring.
  for (int draw = 0; draw < 64; ++draw) {
    dialog.to_surf();
    ASSERT_EQ(dialog.manual_surfaces().size(), 1u);
    const ManualSurface& cursor = dialog.manual_surfaces().front();
    EXPECT_EQ(cursor.pos.x, text_width("fixture", "ab") + 1);
    // The resting height is a third of the 8-pixel line in whole numbers, so 2 is taken off to
    // leave just the bob.
    offsets.push_back(static_cast<int>(cursor.pos.y) - 8 / 3);
  }
  // Runs of equal offsets, taken cyclically from the first 0 after a 1.
  std::vector<std::pair<int, int>> runs;
  // Recording may begin in the middle of a run. Index (start + 63) % 64 is the draw before start,
  // so this finds the first draw of a resting run, and the lengths counted from there are whole.
  std::size_t start = 0;
  while (!(offsets[start] == 0 && offsets[(start + 63) % 64] == 1)) ++start;
  for (std::size_t i = start; i < start + 32; ++i) {
    const int v = offsets[i % 64];
    if (runs.empty() || runs.back().first != v)
      runs.emplace_back(v, 1);
    else
      ++runs.back().second;
  }
  // 20 draws at rest, 2 on the way down, 8 at the lowest point and 2 on the way back make the 32
  // draws of one bob.
  EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{0, 20}, {1, 2}, {2, 8}, {1, 2}}));

  // Not waiting: the cursor stays where it was; turned off, it goes.
  dialog.set_text("abcd{w}ef");
  // Two characters are short of the wait point at 4, so the dialogue is not waiting here.
  dialog.set_number_visible_chars(2);
  dialog.to_surf();
  EXPECT_EQ(dialog.manual_surfaces().size(), 1u);
  dialog.set_should_draw_cursor(false);
  dialog.to_surf();
  EXPECT_TRUE(dialog.manual_surfaces().empty());

  // A text that gives no line shows no cursor.
  DialogTextComponent empty("e", nullptr, " {br} ", "fixture");
  empty.set_should_draw_cursor(true);
  empty.to_surf();
  // The dialogue does count as waiting, so it is the lack of a line that keeps the cursor away.
  EXPECT_TRUE(empty.is_waiting());
  EXPECT_TRUE(empty.manual_surfaces().empty());
}

TEST_F(TextComponentTest, ALineScrollEndsOneLineDownHoweverItsUpdatesFall) {
  // Frame lengths in ms; the scroll lasts 100 ms over 8-pixel lines, and
  // from 94 ms on its whole-pixel position already reads as the next line.
  const std::vector<std::vector<std::int64_t>> timings = {
      {16, 16, 16, 16, 16, 16, 16},
      {80, 15, 0, 0, 16},  // drawn three times in that last stretch
      {50, 45, 2, 1, 1, 16},
  };
  for (const auto& timing : timings) {
    PlainTextComponent text("t", nullptr, "ab ab ab ab", "fixture");
    text.set_size(16, 100);
    text.set_max_lines(1);
    text.to_surf();
    drive(text);
    text.queue_animation({scroll_to_next_line_anim(100)});
    // This frame starts the scroll at time 0, and the listed lengths count from there. Each list
    // passes 100 ms only with its last frame: 96, 95 and 99 ms come before it.
    frame(text);  // begins
    for (const std::int64_t ms : timing) {
      frame(text, ms);
      // A target worked out anew from a position that already reads 8 would be the line after it,
      // at 16. The position must therefore stay at 8 or less on every frame, not just at the end.
      EXPECT_LE(text.scroll().y, 8) << "after a frame of " << ms << " ms";
    }
    EXPECT_FALSE(text.is_animating());
    EXPECT_EQ(text.scroll().y, 8) << timing.size() << " frames";
  }
}

TEST_F(TextComponentTest, ScrollAnimationsMoveByLinesOrPositions) {
  PlainTextComponent text("t", nullptr, "ab ab ab ab", "fixture");
  text.set_size(16, 100);
  text.set_max_lines(1);
  text.to_surf();
  drive(text);
  text.queue_animation({scroll_to_next_line_anim(100)});
  run_queue(text);
  EXPECT_EQ(text.scroll().y, 8);

  text.queue_animation({scroll_anim(3.0, 1.0, 64)});
  frame(text);  // begins at line 3
  EXPECT_EQ(text.scroll().y, 16);
  frame(text);
  EXPECT_EQ(text.scroll().y, 12);
  run_queue(text);
  EXPECT_EQ(text.scroll().y, 0);

  // Ends given as strings are positions in pixels rather than line numbers.
  text.queue_animation({scroll_anim(std::string("0px"), std::string("16px"), 32)});
  run_queue(text);
  EXPECT_EQ(text.scroll().y, 16);

  // On a component that is not text, the animation is dropped with a message.
  qv::test::LogCapture log;
  auto plain = std::make_shared<UIComponent>("box");
  drive(*plain);
  plain->queue_animation({type_line_anim()});
  run_queue(*plain);
  EXPECT_FALSE(plain->is_animating());
  // The message names the animation, so the log shows which one was queued on the wrong component.
  EXPECT_TRUE(log.contains("type_line_anim"));
}

}  // namespace
}  // namespace qv::ui_framework
