/*
 * Covers the text index that places glyphs on a font sheet, and the font record that reads it on
 * demand. The parser works line by line and carries state forward: cell size and case flags affect
 * the glyph lines after them, while the final case flags also govern lookups. The font tests then
 * add the stored row, its colours and file paths, using a scratch folder so that the index file
 * can appear and change during the test.
 */
#include "data/resources/font_index.h"

#include <gtest/gtest.h>

#include "data/resources/font.h"
#include "harness/test_support.h"
#include "utilities/errors.h"
#include "utilities/json_value.h"
#include "utilities/record_error.h"

#include <nlohmann/json.hpp>

namespace qv {
namespace {

TEST(FontIndex, GlyphPositionsMultiplyOutWithTheCellSizeInForce) {
  const FontIndex index = FontIndex::parse(
      "width 8\n"
      "height 16\n"
      "A 3 2 7\n"
      "height 12\n"
      "B 1 1 5 trailing words ignored\n");
  ASSERT_NE(index.get("A"), nullptr);
  // The cell at column 3, row 2 becomes pixels with 8 by 16 cells: 3 * 8 = 24 and 2 * 16 = 32.
  EXPECT_EQ(*index.get("A"), (CharGlyph{24, 32, 7}));
  // A later "height" leaves earlier glyphs as computed.
  EXPECT_EQ(*index.get("B"), (CharGlyph{8, 12, 5}));
  EXPECT_EQ(index.char_height, 12);
}

TEST(FontIndex, DefaultsSpaceAndShortLines) {
  const FontIndex index = FontIndex::parse(
      "space 0 0 4\n"
      "\n"
      "   \t  \n"
      "C 1 2\n"          // three words: skipped
      "  D\t2   1  6  \r\n");  // runs of white space and a carriage return
  EXPECT_EQ(index.char_width, 8);
  EXPECT_EQ(index.char_height, 16);
  EXPECT_FALSE(index.stacked);
  EXPECT_EQ(index.space_offset, 0);
  // The word "space" stands for the blank character, which could not be written as a key in a line
  // split on white space.
  ASSERT_NE(index.get(" "), nullptr);
  EXPECT_EQ(*index.get(" "), (CharGlyph{0, 0, 4}));
  EXPECT_FALSE(index.contains("C"));
  EXPECT_FALSE(index.contains("space"));
  // Column 2, row 1 with the default 8 by 16 cell gives 16, 16.
  EXPECT_EQ(*index.get("D"), (CharGlyph{16, 16, 6}));
}

TEST(FontIndex, CaseFoldingAtParseAndAtLookup) {
  struct Case {
    const char* text;
    const char* stored_key;
    const char* lookup;
    bool found;
  };
  // Folding happens twice, once when a key is stored and once when it is looked up. In the fourth
  // row "a" is stored before the flag appears, then the lookup turns "a" into "A" and misses it.
  const Case cases[] = {
      {"alluppercase\na 1 0 6\n", "A", "a", true},
      {"alllowercase\nQ 1 0 6\n", "q", "Q", true},
      {"alluppercase\nalllowercase\nb 1 0 6\n", "B", "b", true},  // upper case wins
      {"a 1 0 6\nalluppercase\n", "a", "a", false},  // the flag only changes later keys, but every lookup
      {"alluppercase\n\xC3\xA9 1 0 6\n", "\xC3\x89", "\xC3\xA9", true},  // accented Latin letters fold too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FontIndex index = FontIndex::parse(c.text);
    EXPECT_EQ(index.chartable.count(c.stored_key), 1u);
    EXPECT_EQ(index.contains(c.lookup), c.found);
  }
}

TEST(FontIndex, FlagsAndSpaceOffset) {
  const FontIndex index = FontIndex::parse("stacked\nspace_offset 2\nA 0 0 8\nA 1 0 9\n");
  EXPECT_TRUE(index.stacked);
  EXPECT_EQ(index.space_offset, 2);
  EXPECT_EQ(index.get("A")->char_width, 9);  // a later line replaces an earlier one
}

TEST(FontIndex, BadNumbersStopTheParse) {
  // Words, a missing value and a fraction are all refused. Unlike a glyph line with too few words,
  // these are not skipped.
  for (const char* text : {"width x\n", "height\n", "space_offset 1.5\n", "A 1 two 3\n"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(FontIndex::parse(text), ValueError);
  }
}

TEST(Font, RowPathsColoursAndLazyIndex) {
  test::ScratchDir dir;
  // The row mixes a one-colour palette with a two-colour one, and colours with and without alpha.
  // The unknown key must not stop the restore.
  const Value row = value_from_json(nlohmann::ordered_json::parse(R"({
    "nid": "convo", "fallback_ttf": "face.ttf", "fallback_size": 12, "default_color": "white",
    "outline_font": true, "palettes": {"white": [[248, 248, 248, 255]], "blue": [[1, 2, 3], [4, 5, 6, 7]]},
    "unknown_key": 3})"));
  Font font = Font::restore(row);
  EXPECT_EQ(font.fallback_size, 12);
  EXPECT_TRUE(font.outline_font);
  ASSERT_EQ(font.palettes.size(), 2u);
  EXPECT_EQ(font.palettes[0].first, "white");  // stored order kept

  // With a single colour in the palette, the secondary colour falls back to the first.
  EXPECT_EQ(font.secondary_color("white"), (Color4{248, 248, 248, 255}));
  // A colour stored with three numbers gets an alpha of 255.
  EXPECT_EQ(font.primary_color("blue"), (Color4{1, 2, 3, 255}));
  EXPECT_EQ(font.secondary_color("blue"), (Color4{4, 5, 6, 7}));
  EXPECT_EQ(font.secondary_color("red"), std::nullopt);

  EXPECT_EQ(font.font_index(), nullptr);  // no base path yet
  // The base path has no extension: the image and index add their own, and the fallback face is
  // found by name in the same folder.
  font.set_full_path(dir / "convo");
  const ResourcePaths used = font.used_resources();
  ASSERT_EQ(used.size(), 3u);
  EXPECT_EQ(used[0], dir / "convo.png");
  EXPECT_EQ(used[1], dir / "convo.idx");
  EXPECT_EQ(used[2], dir / "face.ttf");

  EXPECT_EQ(font.font_index(), nullptr);  // the index file is missing: tried again later
  test::write_file(dir / "convo.idx", "width 4\nA 2 0 3\n");
  const FontIndex* index = font.font_index();
  ASSERT_NE(index, nullptr);
  // Column 2 times the width of 4 gives 8.
  EXPECT_EQ(index->get("A")->x, 8);
  // A second read would give a width of 5; the unchanged pointer shows that the first index is
  // still used.
  test::write_file(dir / "convo.idx", "width 5\nA 2 0 3\n");
  EXPECT_EQ(font.font_index(), index);  // read once and kept
}

TEST(Font, SavedRowReadsBackAndNidIsRequired) {
  Font font;
  font.nid = "text";
  font.palettes = {{"white", {{1, 2, 3, 4}, {5, 6, 7, 255}}}};
  const Value saved = font.save();
  const Font back = Font::restore(saved);
  EXPECT_EQ(back.save(), saved);
  // No fallback face was set, so there is no path rather than a path to the folder.
  EXPECT_FALSE(back.ttf_path().has_value());
  EXPECT_THROW(Font::restore(Value::dict({{"fallback_size", 3}})), RecordError);
}

}  // namespace
}  // namespace qv
