/*
 * Prepares screen text by evaluating and translating it, and breaks text into lines by pixel
 * width. Placeholders go through text_evaluate() and lookups through the database translations.
 * line_wrap() measures whole words from line_chunk(), while split() measures a line again after
 * each character it adds.
 */
#include "engine/graphics/text/text_functions.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/graphics/text/text_evaluator.h"
#include "engine/graphics/text/text_render.h"
#include "engine/graphics/text/utf8.h"
#include "utilities/errors.h"

namespace qv {

namespace {

// Overwrites the value of a name already present, so a reused map gets no second entry for it.
void set_arg(ValueDict& args, std::string_view name, const Value& value) {
  const Value key{std::string(name)};
  for (auto& [k, v] : args.entries) {
    if (k == key) {
      v = value;
      return;
    }
  }
  args.entries.emplace_back(key, value);
}

}  // namespace

std::string translate(std::string_view text) { return db().translations.translate(text); }

std::string translate_and_text_evaluate(std::string_view text, const Value* unit, const Value* self,
                                        ValueDict* local_args) {
  ValueDict own;
  ValueDict& args = local_args ? *local_args : own;
  if (unit) set_arg(args, "unit", *unit);
  if (self) set_arg(args, "self", *self);
  // The first pass fills in placeholders so that the finished text can match a translation; the
  // second evaluates braces that the translation brings in.
  const std::string evaluated = text_evaluate(text, &args);
  return text_evaluate(translate(evaluated), &args);
}

int get_max_width(std::string_view font, const std::vector<std::string>& texts) {
  int widest = 0;
  for (const std::string& text : texts) widest = std::max(widest, text_width(font, text));
  return widest;
}

std::vector<std::string> line_chunk(std::string_view text) {
  constexpr std::string_view blanks = " \t\n\r\f\v";
  std::vector<std::string> words;
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return words;
  text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
  std::size_t start = 0;
  // Two spaces in a row give an empty piece, which is dropped, while a tab or newline inside the
  // text stays in its word.
  for (;;) {
    const std::size_t at = text.find(' ', start);
    const std::string_view word = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    if (!word.empty()) words.emplace_back(word);
    if (at == std::string_view::npos) return words;
    start = at + 1;
  }
}

std::vector<std::string> line_wrap(std::string_view font, std::string_view text, int width, bool pad) {
  if (width <= 0) throw ValueError("line_wrap needs a width above 0, not " + std::to_string(width));
  const std::vector<std::string> words = line_chunk(text);
  const int space = text_width(font, " ");
  std::vector<std::string> lines;
  std::size_t next = 0;
  while (next < words.size()) {
    std::string line;
    int length = 0;
    const std::size_t first = next;
    while (next < words.size()) {
      const int word = text_width(font, words[next]);
      // With width 100, a space of 5 and words of 40, 50 and 10, length goes 45, then 100, and the
      // third word breaks the line.
      if (length + word > width) break;
      if (next > first) line += ' ';
      line += words[next++];
      length += word + space;
    }
    if (next > first) {
      if (pad) line += ' ';
      lines.push_back(std::move(line));
    } else {
      // The word alone is too wide; taking it here moves next on, without which the outer loop
      // would not end. It gets no padding.
      lines.push_back(words[next++]);
    }
  }
  return lines;
}

std::vector<std::string> split(std::string_view font, std::string_view text, int num_lines, int max_width) {
  if (num_lines < 1) {
    if (text.empty()) return {};
    // The division below and lines[0] need at least one line.
    num_lines = 1;
  }
  const int total = text_width(font, text);
  // A total of 203 over 4 lines gives 50 - 5 = 45. A very short text can make this negative, and
  // then one character fills a line.
  const int even_share = total / num_lines - 5;
  std::vector<std::string> lines(static_cast<std::size_t>(num_lines));
  std::size_t current = 0;
  bool full = false;
  bool done = false;
  utf8::for_each_char(text, [&](std::string_view c) {
    if (done) return;
    // A full line grows until a space, so no word is cut, and that space is dropped. After the
    // last line, done makes the remaining callbacks do nothing.
    if (full && c == " ") {
      full = false;
      if (++current >= lines.size()) done = true;
      return;
    }
    std::string& line = lines[current];
    line += c;
    const int width = text_width(font, line);
    if ((num_lines > 1 && width >= even_share) || width >= max_width) full = true;
  });
  return lines;
}

}  // namespace qv
