/*
 * Builds the four sets of script colours, a light and a dark one for each of the two palette
 * structs. Each function returns a fresh value, so a caller may change its copy without touching
 * another's. The palette classes choose between the light and dark variants.
 */
#include "editor/themes/syntax_palettes.h"

namespace qv {

EventSyntaxHighlightingPalette light_event_syntax() {
  return {.line_number_color = QColor(Qt::darkGray),
          .func_color = QColor(52, 103, 174),
          .comment_color = QColor(Qt::darkGray),
          .error_underline_color = QColor(Qt::red),
          .text_color = QColor(63, 109, 58),
          .special_text_color = QColor(Qt::darkMagenta),
          .special_func_color = QColor(Qt::red)};
}

// As in the light set, the error underline and the special functions share one colour, but line
// numbers and comments differ here.
EventSyntaxHighlightingPalette dark_event_syntax() {
  return {.line_number_color = QColor(144, 144, 138),
          .func_color = QColor(102, 217, 239),
          .comment_color = QColor(117, 113, 94),
          .error_underline_color = QColor(249, 38, 114),
          .text_color = QColor(230, 219, 116),
          .special_text_color = QColor(174, 129, 255),
          .special_func_color = QColor(249, 38, 114)};
}

// Designated initialisers must keep the order in which the struct declares its fields. Both string
// fields hold the same colour in each variant, so a change to one usually concerns the other.
PythonSyntaxHighlightingPalette light_python_syntax() {
  return {.keyword = "#8c4351",
          .alt_keyword = "#5a4a78",
          .brace = "#8f5e15",
          .deffunc = "#34548a",
          .defclass = "#33635c",
          .string = "#485e30",
          .string2 = "#485e30",
          .comment = "#9699a3",
          .numbers = "#965027",
          .command = "#166775",
          .flag = "#634f30"};
}

PythonSyntaxHighlightingPalette dark_python_syntax() {
  return {.keyword = "#f7768e",
          .alt_keyword = "#bb9af7",
          .brace = "#e0af68",
          .deffunc = "#7aa2f7",
          .defclass = "#c0caf5",
          .string = "#9ece6a",
          .string2 = "#9ece6a",
          .comment = "#565f89",
          .numbers = "#ff9e64",
          .command = "#2ac3de",
          .flag = "#a9b1d6"};
}

}  // namespace qv
