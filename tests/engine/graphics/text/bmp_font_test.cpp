/*
 * Checks how bitmap fonts measure, draw and recolour text, and how the registry names and shares
 * them. Most tests draw the same text in two ways and compare the canvases. Ready fonts come from
 * the shared registry, while ScratchFont writes a tiny font whose cells are solid colours, so that
 * one pixel tells which cell was drawn. Tests that load other fonts or empty the catalog change
 * state shared by the whole program, and must restore it through ReloadTestFonts.
 */
#include "engine/graphics/text/bmp_font.h"

#include <gtest/gtest.h>

#include "engine/core/driver.h"
#include "engine/graphics/text/font_fixture.h"
#include "engine/graphics/text/font_overlay.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/platform/surface_ops.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using test::FontTest;
using test::same_pixels;
using test::ScratchFont;

const engine::Color kRed{255, 0, 0, 255};
const engine::Color kGreen{0, 255, 0, 255};

// Restores the program's test fonts after a test that loads others.
struct ReloadTestFonts {
  // Works from the destructor so that the fonts come back even when a failed ASSERT leaves the
  // test early. Tests declare it first, so it runs after their other locals are destroyed.
  ~ReloadTestFonts() { test::load_test_fonts(); }
};

TEST_F(FontTest, CaseForcedFontsDrawAndMeasureTheForcedLetters) {
  const BmpFont& rank = font("rank");
  ASSERT_TRUE(rank.all_uppercase());
  EXPECT_EQ(rank.width("a"), rank.width("A"));
  Surface lower = canvas(), upper = canvas();
  rank.blit("a", lower);
  rank.blit("A", upper);
  EXPECT_FALSE(test::blank(lower));
  EXPECT_TRUE(same_pixels(lower, upper));

  // With both flags the text ends in lower case.
  ScratchFont both("both", "alluppercase\nalllowercase\nA 0 0 5\n", {kRed});
  // Upper case is applied first and lower case after it, so "AbC" becomes "ABC" and then "abc".
  EXPECT_EQ(BmpFont(both.record, both.record.image_path()).modify_string("AbC"), "abc");
}

TEST_F(FontTest, SpaceOffsetSpreadsGlyphsButNotTheWidth) {
  const BmpFont& chapter = font("chapter");
  ASSERT_EQ(chapter.space_offset(), 1);
  const int a = chapter.advance("a"), b = chapter.advance("b"), c = chapter.advance("c");
  // The offset of 1 is not counted, so a caller that places text by its width gets the plain sum.
  EXPECT_EQ(chapter.width("abc"), a + b + c);

  Surface whole = canvas(), by_hand = canvas();
  chapter.blit("abc", whole, {2, 3});
  chapter.blit("a", by_hand, {2, 3});
  // Each glyph is pushed on by one pixel for every glyph before it: one for "b", two for "c".
  chapter.blit("b", by_hand, {2 + a + 1, 3});
  chapter.blit("c", by_hand, {2 + a + b + 2, 3});
  EXPECT_TRUE(same_pixels(whole, by_hand));
}

TEST_F(FontTest, AlignedBlitsStartFromTheTextWidth) {
  const BmpFont& fixture = font("fixture");
  ASSERT_EQ(fixture.width("abc"), 15);
  Surface centred = canvas(), right = canvas(), expected = canvas();
  fixture.blit_center("abc", centred, {100, 4});
  // One expected picture serves both alignments: centred, 100 - 15 / 2 = 93 in whole pixels, and
  // right-aligned, 108 - 15 = 93.
  fixture.blit("abc", expected, {93, 4});
  EXPECT_TRUE(same_pixels(centred, expected));
  fixture.blit_right("abc", right, {108, 4});
  EXPECT_TRUE(same_pixels(right, expected));
}

TEST_F(FontTest, MissingCharacterWithoutFallbackShowsTheFirstCell) {
  // "A" lives in the second, green cell, so a missing character that shows red can only have come
  // from cell (0, 0).
  ScratchFont plain("plain", "A 1 0 6\n", {kRed, kGreen});
  const BmpFont bmp(plain.record, plain.record.image_path());
  test::LogCapture log;
  // A missing character takes the full cell width of 8, so "AZ" measures 6 + 8 = 14.
  EXPECT_EQ(bmp.width("Z"), 8);
  EXPECT_EQ(bmp.width("AZ"), 14);
  Surface surf = canvas(32, 16);
  // Drawn twice, after being measured twice, to show that one character is reported once for the
  // font and not at each use.
  bmp.blit("Z", surf);
  bmp.blit("Z", surf);
  EXPECT_EQ(surf.get_at(3, 3), kRed);  // cell (0, 0)
  std::size_t reports = 0;
  for (const auto& line : log.lines()) reports += line.message == "unknown char: Z";
  EXPECT_EQ(reports, 1u);
}

TEST_F(FontTest, TrueTypeFallbackDrawsMissingCharacters) {
  for (const bool outlined : {false, true}) {
    SCOPED_TRACE(outlined);
    ScratchFont face("face", "A 0 0 6\n", {kRed},
                     std::string(R"({"fallback_ttf": "DejaVuSans.ttf", "default_color": "white", "outline_font": )") +
                         (outlined ? "true" : "false") +
                         R"(, "palettes": {"white": [[255, 255, 255, 255], [0, 0, 0, 255]]}})");
    // The face has to lie beside the font's own files before the font is constructed.
    std::filesystem::copy_file(test::source_dir() / "assets" / "DejaVuSans.ttf", face.dir / "DejaVuSans.ttf");
    const BmpFont bmp(face.record, face.record.image_path());
    ASSERT_TRUE(bmp.has_fallback());
    const int advance = bmp.advance("Z");
    EXPECT_GT(advance, 0);
    // The two sources mix within one text: "A" keeps its 6 from the index and "Z" adds the advance
    // of the TrueType face.
    EXPECT_EQ(bmp.width("AZ"), 6 + advance);
    const Glyph glyph = bmp.glyph("Z");
    EXPECT_EQ(glyph.advance, advance);
    // The outline adds a pixel on each side of the image but does not change the advance, so
    // outlined letters stand no further apart.
    EXPECT_EQ(glyph.image.get_width(), advance + (outlined ? 2 : 0));
    EXPECT_EQ(glyph.image.get_height(), bmp.height());
    EXPECT_FALSE(test::blank(glyph.image));
    // A colour without a palette takes the default palette's.
    EXPECT_TRUE(same_pixels(bmp.glyph("Z", "mauve").image, bmp.glyph("Z", "white").image));
  }
}

TEST_F(FontTest, ColourVariantsDrawTheirOwnColourOrTheRecordDefault) {
  const BmpFont& blue = font("text-blue");
  const BmpFont& text = font("text");
  Surface asked_red = canvas(), own = canvas(), asked_white = canvas(), white = canvas();
  // Red is not honoured here: a variant draws its own blue instead. White, the default colour of
  // the record, is the request that does get through.
  blue.blit("Hello", asked_red, {0, 0}, "red");
  blue.blit("Hello", own);
  blue.blit("Hello", asked_white, {0, 0}, "white");
  text.blit("Hello", white);
  EXPECT_TRUE(same_pixels(asked_red, own));
  EXPECT_TRUE(same_pixels(asked_white, white));
  // Without this, the two matches above would also hold if colours had no effect.
  EXPECT_FALSE(same_pixels(own, white));
}

TEST_F(FontTest, RecolouringSwapsOnlyThePairedColours) {
  // The fixture's white palette has ink, shadow and a third colour; its
  // blue palette only ink and shadow.
  const BmpFont& fixture = font("fixture");
  const Font& record = fixture.font_info();
  const Font::ColorList& white = *record.palette("white");
  const Font::ColorList& blue = *record.palette("blue");
  const Surface& base = fixture.get_base_surf();
  const Surface* recoloured = fixture.surface("blue");
  ASSERT_NE(recoloured, nullptr);
  // The base font and its variant must hand out the same recoloured surface, not two equal ones.
  ASSERT_TRUE(fonts().get("fixture-blue")->surface("blue")->same_as(*recoloured));
  int counts[3] = {0, 0, 0};
  for (int y = 0; y < base.get_height(); ++y) {
    for (int x = 0; x < base.get_width(); ++x) {
      const engine::Color before = base.get_at(x, y), after = recoloured->get_at(x, y);
      // Colours are paired by their place in the palettes, so white[0] becomes blue[0] and
      // white[1] becomes blue[1]. white[2] has no partner and must stay, like every colour outside
      // the palette.
      if (before == white[0]) {
        EXPECT_EQ(after, blue[0]);
        ++counts[0];
      } else if (before == white[1]) {
        EXPECT_EQ(after, blue[1]);
        ++counts[1];
      } else {
        EXPECT_EQ(after, before);
        counts[2] += before == white[2];
      }
    }
  }
  // Each kind of pixel must really occur in the sheet, or its branch above would have checked
  // nothing.
  EXPECT_GT(counts[0], 0);
  EXPECT_GT(counts[1], 0);
  EXPECT_GT(counts[2], 0);
}

TEST_F(FontTest, FallbackFaceOutsideTheFontsFolderIsRefused) {
  // Only a bare file name is accepted. The list tries an absolute path, a step up, a subfolder, a
  // backslash path and a lone "..". The four backslashes are two in the string and a single one
  // once the JSON is parsed.
  for (const std::string_view name : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "../DejaVuSans.ttf",
                                 "sub/DejaVuSans.ttf", "..\\\\DejaVuSans.ttf", ".."}) {
    SCOPED_TRACE(name);
    ScratchFont escaping("escaping", "A 0 0 6\n", {kRed}, R"({"fallback_ttf": ")" + std::string(name) + R"("})");
    test::LogCapture log;
    const BmpFont bmp(escaping.record, escaping.record.image_path());
    EXPECT_FALSE(bmp.has_fallback());
    ASSERT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains("escaping"));
    // The font itself stays usable: the missing "Z" falls back to the cell width of 8.
    EXPECT_EQ(bmp.width("Z"), 8);
  }
}

TEST_F(FontTest, MissingOrBrokenIndexGivesAnEmptyIndex) {
  // The empty text makes ScratchFont write no index file at all; the other is a file whose width
  // is not a number.
  for (const std::string& index : {std::string(), std::string("width eight\n")}) {
    SCOPED_TRACE(index);
    ScratchFont broken("broken", index, {kRed, kGreen});
    test::LogCapture log;
    const BmpFont bmp(broken.record, broken.record.image_path());
    ASSERT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains("broken"));
    EXPECT_TRUE(log.contains(broken.record.index_path().string()));
    // The default cell of 8 x 16 takes over. No character is known, so "ab" measures 2 * 8 = 16
    // and "b" shows the first, red cell.
    EXPECT_EQ(bmp.height(), 16);
    EXPECT_EQ(bmp.width("ab"), 16);
    Surface surf = canvas(16, 16);
    bmp.blit("b", surf);
    EXPECT_EQ(surf.get_at(2, 2), kRed);
  }
}

TEST_F(FontTest, RegistryHoldsBaseFontsAndOneVariantPerPalette) {
  const BmpFont& text = font("text");
  const Font& record = text.font_info();
  EXPECT_EQ(text.default_color(), "white");
  EXPECT_EQ(text.surfaces().size(), record.palettes.size());
  for (const auto& [color, colors] : record.palettes) {
    SCOPED_TRACE(color);
    // The default colour gets a variant too, so "text-white" exists beside "text".
    const BmpFont& variant = font("text-" + color);
    EXPECT_EQ(variant.default_color(), color);
    // Variants share the sheets and the record of the base font; the address check below rules out
    // a copy of the record.
    EXPECT_TRUE(variant.get_base_surf().same_as(*text.surface(color)));
    EXPECT_EQ(&variant.font_info(), &record);
  }
}

// Loading reads and recolours nothing: a colour's sheet is made when text
// is first drawn in it, once for the base font and the colour's variant
// together, the stored sheet first.
TEST_F(FontTest, AColourSheetIsMadeWhenFirstDrawn) {
  ReloadTestFonts reload;
  // A fresh load is needed because earlier tests may already have drawn in these fonts and so made
  // their sheets.
  load_fonts();
  const BmpFont& text = font("text");
  for (const auto& [color, sheet] : text.surfaces()) EXPECT_FALSE(sheet->made()) << color << " after loading";
  const BmpFont& blue = font("text-blue");
  Surface surf = canvas();
  blue.blit("Hello", surf);
  // Only the variant has drawn, yet the base font sees the sheet as made.
  EXPECT_TRUE(text.sheet("blue")->made());
  EXPECT_TRUE(text.sheet(text.default_color())->made()) << "the blue sheet is recoloured from the stored one";
  EXPECT_EQ(text.sheet("blue"), blue.sheet("blue")) << "one sheet for both";
  // The pointer is tested first, so an absent sheet counts as unmade.
  EXPECT_FALSE(text.sheet("red") && text.sheet("red")->made()) << "a colour never drawn stays unmade";
}

TEST_F(FontTest, DefaultColourWithoutPaletteKeepsOneSheet) {
  ReloadTestFonts reload;
  ScratchFont odd("odd", "A 0 0 6\n", {kRed},
                  R"({"default_color": "white", "palettes": {"blue": [[0, 0, 255, 255], [0, 0, 0, 255]]}})");
  FontCatalog catalog;
  catalog.append(odd.record);
  test::LogCapture log;
  load_fonts(catalog);
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  ASSERT_TRUE(fonts().contains("odd"));
  EXPECT_FALSE(fonts().contains("odd-blue"));
  // The record names white but has only a blue palette, so the stored sheet cannot be recoloured
  // from a known set. The font stays under the colour name "default", without variants.
  EXPECT_EQ(fonts().get("odd")->default_color(), "default");
  EXPECT_EQ(fonts().get("odd")->surfaces().size(), 1u);
}

TEST_F(FontTest, VariantWithoutASheetInItsColourAnswersAnEmptySheet) {
  ScratchFont plain("plain", "A 0 0 6\n", {kRed});
  const BmpFont base(plain.record, plain.record.image_path());
  // The variant is given no sheets, so there is nothing to find for "blue".
  const BmpFont variant(base, "blue", {});
  const Surface& sheet = variant.get_base_surf();
  EXPECT_EQ(sheet.get_width() * sheet.get_height(), 0);
  // Asked again, the same sheet: the answer outlives the call.
  EXPECT_EQ(&variant.get_base_surf(), &sheet);
}

TEST_F(FontTest, LaterRecordWinsAHyphenatedName) {
  ReloadTestFonts reload;
  const std::string palettes = R"({"default_color": "white", "palettes": {"white": [[1, 1, 1, 255]], "blue": [[0, 0, 255, 255]]}})";
  ScratchFont base("a", "A 0 0 6\n", {kRed}, palettes);
  ScratchFont named("a-blue", "A 0 0 6\n", {kRed});
  // Two records claim the name "a-blue": the one called so, and "a" through its blue palette. Both
  // orders are tried, and the nid of the winning font's record shows which was loaded last.
  for (const bool record_last : {true, false}) {
    SCOPED_TRACE(record_last);
    FontCatalog catalog;
    catalog.append(record_last ? base.record : named.record);
    catalog.append(record_last ? named.record : base.record);
    load_fonts(catalog);
    EXPECT_EQ(fonts().get("a-blue")->font_info().nid, record_last ? "a-blue" : "a");
  }
}

TEST_F(FontTest, UnknownFontNameIsReportedOnceAndDrawnInText) {
  test::LogCapture log;
  // Pointers are compared, so the very font "text" must come back. The second call must answer
  // alike without adding another error.
  EXPECT_EQ(fonts().resolve("no-such-font"), fonts().get("text"));
  EXPECT_EQ(fonts().resolve("no-such-font"), fonts().get("text"));
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.contains("no-such-font"));
}

TEST_F(FontTest, TextColourOptionsComeFromTheFontText) {
  ReloadTestFonts reload;
  const std::vector<std::string> options = get_text_color_options();
  ASSERT_FALSE(options.empty());
  EXPECT_EQ(options.front(), "white");
  EXPECT_EQ(options.size(), resources().fonts.get("text")->palettes.size());
  // With the catalog emptied there is no font to ask, and the single option "white" remains.
  reset_resources();
  EXPECT_EQ(get_text_color_options(), std::vector<std::string>{"white"});
}

TEST_F(FontTest, OverlayTextUsesTheBitmapFonts) {
  Surface drawn = canvas(), expected = canvas();
  driver::draw_fps(font_overlay_text, drawn, driver::FrameHistory(60, 16));
  // The backing is filled before the text, as it would otherwise cover it. It spans x from 218 to
  // 240, the canvas's right edge, and both readings start 2 pixels inside it, 12 pixels apart in
  // height.
  engine::fill(expected, driver::FPS_BACKING, engine::Rect{218, 0, 22, driver::FPS_BACKING_HEIGHT});
  font("small-white").blit(driver::fps_reading(driver::FrameHistory(60, 16)).average, expected, {220, 0});
  font("small-white").blit(driver::fps_reading(driver::FrameHistory(60, 16)).worst, expected, {220, 12});
  // Two blank canvases would match as well, so something must have been drawn.
  EXPECT_FALSE(test::blank(drawn));
  EXPECT_TRUE(same_pixels(drawn, expected));
}

}  // namespace
}  // namespace qv
