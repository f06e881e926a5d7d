/*
 * Parses the text of a font index into a table of glyph cells and looks characters up in it.
 * from_path reads the whole file and passes it to parse, which goes through the lines once and
 * applies each directive at once. Order therefore matters: a cell size affects only the glyph
 * lines after it. Case flags belong before the glyph lines too, since get() folds with the final
 * flags while a key stored earlier keeps its old spelling.
 */
#include "data/resources/font_index.h"

#include <fmt/format.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "utilities/errors.h"
#include "utilities/text_utils.h"

namespace qv {

namespace {

// The words are views into `line`, so the text behind it must outlive them. A carriage return
// counts as blank, so lines ending in CR LF give the same words as lines ending in LF.
std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  const auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

std::string fold_font_case(std::string_view text, bool upper) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (upper && c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 32);
    } else if (!upper && c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      const auto next = static_cast<unsigned char>(out[i + 1]);
      // In UTF-8 these letters are the byte 0xC3 and a second byte that differs by 0x20 between
      // the cases: É is C3 89 and é is C3 A9. The length never changes. ß (C3 9F) and ÿ (C3 BF)
      // lie just outside the ranges and stay as they are.
      if (upper && next >= 0xA0 && next <= 0xBE && next != 0xB7) out[i + 1] = static_cast<char>(next - 0x20);
      if (!upper && next >= 0x80 && next <= 0x9E && next != 0x97) out[i + 1] = static_cast<char>(next + 0x20);
      ++i;
    }
  }
  return out;
}

FontIndex FontIndex::from_path(const std::filesystem::path& idx_path) {
  std::ifstream in(idx_path, std::ios::binary);
  if (!in) throw FileNotFoundError(fmt::format("Path {} does not exist", idx_path.string()));
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), idx_path.string());
}

FontIndex FontIndex::parse(std::string_view text, std::string_view source) {
  FontIndex index;
  std::size_t line_number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    // Without a further line break find gives npos, which min turns into the end of the text. The
    // last line is then still read, and start passes the size, which ends the loop.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    const std::vector<std::string_view> words = split_words(line);
    if (words.empty()) continue;

    const auto number = [&](std::size_t at) -> int {
      if (at >= words.size())
        throw ValueError(fmt::format("{}, line {}: \"{}\" needs a number", source, line_number, words[0]));
      const auto value = text_detail::parse_int(words[at]);
      // The range is checked before the cast, so a number too large for int is reported instead of
      // being cut down.
      if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        throw ValueError(
            fmt::format("{}, line {}: \"{}\" is not a whole number", source, line_number, words[at]));
      return static_cast<int>(*value);
    };

    const std::string_view first = words[0];
    if (first == "width") {
      index.char_width = number(1);
    } else if (first == "height") {
      index.char_height = number(1);
    } else if (first == "alluppercase") {
      index.all_uppercase = true;
    } else if (first == "alllowercase") {
      index.all_lowercase = true;
    } else if (first == "stacked") {
      index.stacked = true;
    } else if (first == "space_offset") {
      index.space_offset = number(1);
    } else if (words.size() >= 4) {
      // With cells of 8 by 16, the line "A 2 3 7" gives x = 16, y = 48 and an advance of 7. The
      // directive names are tested first, so a word such as "width" cannot name a glyph.
      const CharGlyph glyph{number(1) * index.char_width, number(2) * index.char_height, number(3)};
      // Blanks separate the words, so the blank itself has to be spelled out as a word.
      const std::string_view character = first == "space" ? std::string_view(" ") : first;
      index.chartable[index.fold(character)] = glyph;
    }
  }
  return index;
}

// The pointer leads into chartable and holds as long as that entry exists.
const CharGlyph* FontIndex::get(std::string_view character) const {
  const auto it = chartable.find(fold(character));
  return it == chartable.end() ? nullptr : &it->second;
}

std::string FontIndex::fold(std::string_view character) const {
  if (all_uppercase) return fold_font_case(character, true);
  if (all_lowercase) return fold_font_case(character, false);
  return std::string(character);
}

}  // namespace qv
