/*
 * Checks drawing, measuring and tag handling of text by doing the same work twice: render_text
 * draws tagged text on one canvas, the test blits the expected pieces with single fonts on
 * another, and the two must match pixel for pixel. Widths are held to the sums of the same pieces,
 * so drawing and measuring cannot drift apart. Icons, alignment and the fallback for an unknown
 * font are checked the same way, and one golden picture covers a mix of them. The last test needs
 * no fonts: it works on plain strings, closing and reopening tags across line ends and stripping
 * them.
 */
#include "engine/graphics/text/text_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/text/font_fixture.h"
#include "harness/golden_image.h"
#include "harness/log_capture.h"
#include "harness/text_recorder.h"

namespace qv {
namespace {

using test::FontTest;
using test::same_pixels;

using TextLines = FontTest;

TEST_F(TextLines, ColourTagsChangeTheColourNotTheWidth) {
  Surface tagged = canvas(), by_hand = canvas();
  // The result is the address of the surface passed in, so a caller can tell a draw from the
  // nullptr given for empty input.
  EXPECT_EQ(render_text(tagged, {"text"}, {"<blue>X</>Y"}, {}, {10, 4}), &tagged);
  font("text-blue").blit("X", by_hand, {10, 4});
  // Y starts where X ends in the plain font, which holds only if the coloured font has the same
  // widths.
  font("text").blit("Y", by_hand, {10 + font("text").width("X"), 4});
  EXPECT_TRUE(same_pixels(tagged, by_hand));
  EXPECT_EQ(text_width("text", "<blue>X</>Y"), text_width("text", "XY"));
  // A name that is neither a font, "icon" nor a colour draws in the default colour.
  Surface unknown = canvas(), plain = canvas();
  render_text(unknown, {"text"}, {"<sparkle>XY</>"}, {}, {10, 4});
  render_text(plain, {"text"}, {"XY"}, {}, {10, 4});
  EXPECT_TRUE(same_pixels(unknown, plain));
}

TEST_F(TextLines, PiecesFollowEachOtherInTheirFontsAndColours) {
  Surface pieces = canvas(), by_hand = canvas();
  // Both lists are shorter than the three texts, so their last entries repeat: "ef" is drawn in
  // "small" and "red" like "cd".
  render_text(pieces, {"text", "small"}, {"ab", "cd", "ef"}, {"", "red"}, {0, 2});
  const int ab = font("text").width("ab"), cd = font("small").width("cd");
  font("text").blit("ab", by_hand, {0, 2});
  font("small").blit("cd", by_hand, {ab, 2}, "red");
  font("small").blit("ef", by_hand, {ab + cd, 2}, "red");
  EXPECT_TRUE(same_pixels(pieces, by_hand));
  EXPECT_EQ(rendered_text_width({"text", "small"}, {"ab", "cd", "ef"}), ab + cd + font("small").width("ef"));

  // The same pieces held in lists of strings draw and measure the same,
  // and a listener hears the lists as they were given.
  const std::vector<std::string> fonts{"text", "small"}, texts{"ab", "cd", "ef"}, colours{"", "red"};
  Surface from_lists = canvas();
  // The recorder is created after the first drawing, so it hears just the next render_text call.
  // Measuring adds no draw: the count is still 1 after rendered_text_width.
  test::TextRecorder heard;
  render_text(from_lists, fonts, texts, colours, {0, 2});
  EXPECT_TRUE(same_pixels(from_lists, pieces));
  EXPECT_EQ(rendered_text_width(fonts, texts), ab + cd + font("small").width("ef"));
  ASSERT_EQ(heard.draws.size(), 1u);
  EXPECT_EQ(heard.draws[0].fonts, fonts);
  EXPECT_EQ(heard.draws[0].texts, texts);
  EXPECT_EQ(heard.draws[0].colors, colours);

  // With no fonts or no texts nothing is drawn: the result is nullptr, the canvas stays blank and
  // the width is 0.
  Surface untouched = canvas();
  EXPECT_EQ(render_text(untouched, {}, {"ab"}, {}, {0, 0}), nullptr);
  EXPECT_EQ(render_text(untouched, {"text"}, {}, {}, {0, 0}), nullptr);
  EXPECT_TRUE(test::blank(untouched));
  EXPECT_EQ(rendered_text_width({}, {"ab"}), 0);
}

TEST_F(TextLines, FontTagsSwitchFontsAndClosingTagsRestore) {
  Surface tagged = canvas(), by_hand = canvas();
  // The history runs across pieces; an orphan closing tag returns to the
  // last font of the list.
  render_text(tagged, {"small", "text"}, {"a<narrow>b<red>c", "</>d</>e</>f"}, {}, {0, 0});
  // Where the next piece starts. Each put draws there and then moves it on by the width of its
  // string in its own font, so the calls must follow reading order, and after the last one x is
  // the full width.
  int x = 0;
  const auto put = [&](const char* font_name, const char* s, const char* color) {
    font(font_name).blit(s, by_hand, {x, 0}, color);
    x += font(font_name).width(s);
  };
  put("small", "a", "");
  put("narrow", "b", "");
  put("narrow", "c", "red");
  put("narrow", "d", "");  // the second piece starts in "text"; "</>" restores (narrow, "")
  put("small", "e", "");   // then the state before <narrow>
  put("text", "f", "");    // nothing left: the last font of the list
  EXPECT_TRUE(same_pixels(tagged, by_hand));
  EXPECT_EQ(rendered_text_width({"small", "text"}, {"a<narrow>b<red>c", "</>d</>e</>f"}), x);
}

TEST_F(TextLines, IconsTakeSixteenPixels) {
  const int ab = text_width("text", "ab");
  // The name between the icon tags is not measured as text: the icon adds a flat 16 pixels,
  // whether it exists, is unknown or, for an unclosed tag, has no name at all.
  EXPECT_EQ(text_width("text", "ab<icon>Sword</>ab"), 2 * ab + 16);
  EXPECT_EQ(text_width("text", "ab<icon>no such icon</>"), ab + 16);
  EXPECT_EQ(text_width("text", "ab<icon>"), ab + 16);
  Surface with_gap = canvas(), by_hand = canvas();
  // An unknown icon draws nothing but still keeps its place, so the second "ab" starts at ab + 16.
  render_text(with_gap, {"text"}, {"ab<icon>no such icon</>ab"}, {}, {0, 0});
  font("text").blit("ab", by_hand, {0, 0});
  font("text").blit("ab", by_hand, {ab + 16, 0});
  EXPECT_TRUE(same_pixels(with_gap, by_hand));
}

TEST_F(TextLines, AlignmentMovesTheStart) {
  // The start moves left by the whole width for RIGHT and by half of it, rounded down, for CENTER:
  // a width of 25 would give 75 and 88. NONE draws like LEFT.
  const int width = text_width("text", "Hello");
  for (const auto& [align, start] : {std::pair{HAlignment::LEFT, 100}, std::pair{HAlignment::NONE, 100},
                                     std::pair{HAlignment::CENTER, 100 - width / 2},
                                     std::pair{HAlignment::RIGHT, 100 - width}}) {
    Surface aligned = canvas(), by_hand = canvas();
    render_text(aligned, {"text"}, {"Hello"}, {}, {100, 3}, align);
    font("text").blit("Hello", by_hand, {start, 3});
    EXPECT_TRUE(same_pixels(aligned, by_hand));
  }
  // The pair holds the left and right margins within a span of 100 starting at 10. CENTER ignores
  // them (10 + 50), RIGHT and NONE take the right one (10 + 100 - 5), and LEFT adds the left one
  // (10 + 20).
  EXPECT_EQ(anchor_align(10, 100, HAlignment::CENTER, {20, 5}), 60);
  EXPECT_EQ(anchor_align(10, 100, HAlignment::RIGHT, {20, 5}), 105);
  EXPECT_EQ(anchor_align(10, 100, HAlignment::NONE, {20, 5}), 105);
  EXPECT_EQ(anchor_align(10, 100, HAlignment::LEFT, {20, 5}), 30);
  EXPECT_EQ(font_height("small"), 12);
}

TEST_F(TextLines, UnknownFontIsDrawnInText) {
  test::LogCapture log;
  Surface missing = canvas(), text = canvas();
  render_text(missing, {"nowhere"}, {"abc"}, {}, {0, 0});
  render_text(text, {"text"}, {"abc"}, {}, {0, 0});
  EXPECT_TRUE(same_pixels(missing, text));
  EXPECT_EQ(text_width("nowhere", "abc"), text_width("text", "abc"));
  // The unknown font was used twice, for drawing and for measuring, yet it is reported once.
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

// Lines of the demo's fonts: tags of colour, font and icon, a case-forced,
// a spaced and a stacked font, alignment, and styled text in its first state.
TEST_F(TextLines, GoldenDemoLines) {
  // The project's resources are loaded before the first line is drawn, because the lines below use
  // its fonts and icons.
  resources().load(test::source_dir() / "demo.qvproj", 0, std::vector<std::string>{"icons16"});
  Surface s = engine::create_surface({240, 112});
  engine::fill(s, {40, 48, 72, 255});
  render_text(s, {"text"}, {"<blue>X</>Y and <icon>Iron Sword</> <red>sword</> <icon>nothing</>|"}, {}, {4, 2});
  render_text(s, {"chapter"}, {"Chapter 1"}, {"yellow"}, {4, 18});
  render_text(s, {"small", "narrow"}, {"small ", "<yellow>narrow</> <rank>rank</> <iconic>Iconic 12</>"}, {},
              {4, 42});
  // 120 is the middle of the 240-pixel surface, and 236 on the next line leaves the same 4 pixels
  // at the right edge that the other lines have at the left.
  render_text(s, {"convo"}, {"centred"}, {"white"}, {120, 58}, HAlignment::CENTER);
  render_text(s, {"text-green"}, {"right"}, {}, {236, 58}, HAlignment::RIGHT);
  render_styled_text("<wave>Wave</> <sin x_amplitude=2>sway</> <red><text>text</> in red</>", "convo", "white", s,
                     {4, 76});
  render_styled_text("Icon <icon>Fire</> inside", "narrow", "", s, {4, 94});
  EXPECT_GOLDEN(s, "text_demo_lines");
}

TEST(TextTags, FixTagsClosesAndReopensAcrossLines) {
  // Every line must stand on its own: a tag still open at a line's end is closed there and opened
  // again at the start of the next. A line that closes the tag itself gets no extra closing tag.
  EXPECT_EQ(fix_tags({"a <red>b", "c d", "e</> f"}),
            (std::vector<std::string>{"a <red>b</>", "<red>c d</>", "<red>e</> f"}));
  // With two tags open, both are closed and reopened. The second line's own closing tag ends the
  // icon, so one more is added for blue, and the third line reopens blue alone.
  EXPECT_EQ(fix_tags({"<blue><icon>x", "y</>", "z</>"}),
            (std::vector<std::string>{"<blue><icon>x</></>", "<blue><icon>y</></>", "<blue>z</>"}));
  EXPECT_EQ(fix_tags({"a</>b"}), (std::vector<std::string>{"a</>b"}));
  EXPECT_TRUE(fix_tags({}).empty());
  // A ">" with no "<" before it is plain text. A tag runs from its "<" to the next ">", so a
  // second "<" inside is swallowed with it and "<a<b>c" leaves "c".
  EXPECT_EQ(remove_tags({"a<red>b</>c", "x > y", "<a<b>c"}), (std::vector<std::string>{"abc", "x > y", "c"}));
}

}  // namespace
}  // namespace qv
