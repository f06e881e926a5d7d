#pragma once
// FontIndex: the parsed ".idx" file of a bitmap font: the size of a cell of
// the font's sheet, case and stacking flags, extra spacing, and where each
// character's cell lies.
//
// The file is UTF-8 text, one directive per line, words separated by runs
// of white space; the first word decides:
//   width N / height N     cell size in pixels (default 8 by 16)
//   alluppercase           keys of later glyph lines, and every lookup, in upper case
//   alllowercase           the same in lower case (upper case wins when both are set)
//   stacked                each glyph has a second cell right below its own,
//                          drawn first at the same place
//   space_offset N         extra advance after every character
//   C col row advance      a glyph: character C ("space" for the blank) in cell
//                          (col, row); the position is multiplied out with the
//                          cell size in force at that line
// A line of any other first word with fewer than three words after it is
// ignored; words after those a directive uses are ignored; a later line for
// a character replaces an earlier one.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qv {

// The text in upper or lower case, as fonts fold characters: ASCII letters
// and the accented Latin-1 letters (U+00C0..U+00DE and U+00E0..U+00FE,
// leaving out the signs U+00D7 and U+00F7); other characters pass unchanged.
std::string fold_font_case(std::string_view text, bool upper);

struct CharGlyph {
  int x = 0;           // left pixel of the glyph's cell on the sheet
  int y = 0;           // top pixel of the glyph's cell on the sheet
  int char_width = 0;  // advance in pixels after the glyph

  friend bool operator==(const CharGlyph&, const CharGlyph&) = default;
};

class FontIndex {
 public:
  int char_width = 8;
  int char_height = 16;
  bool all_uppercase = false;
  bool all_lowercase = false;
  bool stacked = false;
  int space_offset = 0;
  // Keys are one character each (UTF-8 text), folded as the flags say.
  std::unordered_map<std::string, CharGlyph> chartable;

  // Parses an index file. A number word that is not a whole number, or a
  // "width", "height" or "space_offset" line without its number, throws
  // ValueError naming the file and the line; an unreadable file throws
  // FileNotFoundError.
  static FontIndex from_path(const std::filesystem::path& idx_path);
  // Parses index text; `source` names it in error messages.
  static FontIndex parse(std::string_view text, std::string_view source = "<text>");

  // The glyph of a character after the index's case folding; null when absent.
  const CharGlyph* get(std::string_view character) const;
  bool contains(std::string_view character) const { return get(character) != nullptr; }

 private:
  // The key a character is stored and looked up under.
  std::string fold(std::string_view character) const;
};

}  // namespace qv
