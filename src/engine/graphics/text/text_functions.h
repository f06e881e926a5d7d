#pragma once
// Text functions of the screens: translating and evaluating the texts of
// the project data before they are shown, and breaking a text into lines
// by pixel width (a greedy wrap, and an even split into a given number of
// lines). Widths are text_width() of a fonts() name.

#include <string>
#include <string_view>
#include <vector>

#include "utilities/value.h"

namespace qv {

// The database translation whose nid is the whole text, else the text.
std::string translate(std::string_view text);

// Evaluates, translates and evaluates again, with the local arguments
// (a new empty map when null; a given map receives the entries added):
// "unit" set to `unit` and "self" (the record whose text this is) to
// `self` when they are given.
std::string translate_and_text_evaluate(std::string_view text, const Value* unit = nullptr,
                                        const Value* self = nullptr, ValueDict* local_args = nullptr);

// The largest text_width of the texts (0 for none).
int get_max_width(std::string_view font, const std::vector<std::string>& texts);

// The text trimmed of white space at both ends and split at every single
// space, empty pieces dropped.
std::vector<std::string> line_chunk(std::string_view text);

// Greedy wrap: words are taken while the line's running length plus the
// word's width is at most `width`, each taken word adding its width and
// one space; lines are the words joined by spaces (plus a trailing space
// with `pad`); a word wider than `width` alone is a line of its own.
// Throws ValueError for a width of 0 or less.
std::vector<std::string> line_wrap(std::string_view font, std::string_view text, int width, bool pad = false);

// Splits into exactly num_lines lines of about equal width: a line is full
// once its width reaches total / num_lines (rounded down) - 5 (with more
// than one line) or max_width, and the next space then starts the next
// line; text left after the last line is dropped. Fewer than 1 line acts
// as 1, except that an empty text then gives no line.
std::vector<std::string> split(std::string_view font, std::string_view text, int num_lines, int max_width);

}  // namespace qv
