/*
 * Checks that enumeration members and their texts convert both ways, and that each character set
 * holds the expected entries in the expected order. Entries are strings rather than single bytes,
 * since accented letters take more than one byte in UTF-8.
 */
#include "utilities/enums.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qv {
namespace {

TEST(Enums, TextsOfLayoutAndStrikeEnumerations) {
  // The text need not match the member's name: BOT_LEFT is written "bottom_left".
  EXPECT_EQ(from_text<Alignments>("bottom_left"), Alignments::BOT_LEFT);
  EXPECT_EQ(to_text(Alignments::BOT), "bottom");
  EXPECT_EQ(enum_entries<Alignments>().size(), 9u);
  EXPECT_EQ(from_text<HAlignment>("none"), HAlignment::NONE);
  EXPECT_EQ(to_text(VAlignment::BOTTOM), "bottom");
  EXPECT_EQ(from_text<Orientation>("vertical"), Orientation::VERTICAL);
  EXPECT_TRUE(Strike::CRIT == "crit");
}

TEST(CharacterSet, SizesAndContents) {
  struct Case {
    CharacterSet set;
    std::size_t entries, distinct;
    const char* first;
    const char* last;
  };
  for (const Case& c : {Case{CharacterSet::UPPERCASE, 26, 26, "A", "Z"},
                        Case{CharacterSet::LOWERCASE, 26, 26, "a", "z"},
                        Case{CharacterSet::UPPERCASE_UTF8, 31, 31, "Á", "Œ"},
                        Case{CharacterSet::LOWERCASE_UTF8, 31, 31, "á", "œ"},
                        Case{CharacterSet::NUMBERS_AND_PUNCTUATION, 42, 24, "0", " "}}) {
    const auto& list = chars(c.set);
    EXPECT_EQ(list.size(), c.entries) << member_name(c.set);
    // charset drops duplicates while chars keeps them, so the two sizes differ only where an entry
    // repeats.
    EXPECT_EQ(charset(c.set).size(), c.distinct) << member_name(c.set);
    EXPECT_EQ(list.front(), c.first);
    EXPECT_EQ(list.back(), c.last);
  }
  const auto& punctuation = chars(CharacterSet::NUMBERS_AND_PUNCTUATION);
  EXPECT_EQ(punctuation[11], "¡");
  EXPECT_EQ(punctuation[19], "'");
  EXPECT_EQ(punctuation[22], "\"");
  // The blanks explain the two sizes above: 42 entries less 19 blanks leave 23 different
  // characters, and one blank makes 24.
  EXPECT_EQ(std::count(punctuation.begin(), punctuation.end(), " "), 19);
  // The default lookup is not used here because the name is in lower case; AnyCase lets it match.
  EXPECT_EQ(from_member_name<CharacterSet>("uppercase_utf8", NameCase::AnyCase), CharacterSet::UPPERCASE_UTF8);
}

}  // namespace
}  // namespace qv
