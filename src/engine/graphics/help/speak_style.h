#pragma once
// SpeakStyle: the settings a dialog box is made from; a setting left unset
// keeps the box's own default. "__default_help" is the style of help boxes.

#include <optional>
#include <string>

namespace qv {

struct SpeakStyle {
  std::string nid;
  std::optional<double> speed;  // multiplier of the time a character takes; 0 instant
  std::optional<std::string> font_type;
  std::optional<std::string> font_color;
  std::optional<std::string> background;  // "" for no background
  std::optional<int> num_lines;
  std::optional<bool> draw_cursor;
  std::optional<std::string> name_tag_bg;
  std::optional<double> transparency;
};

inline constexpr const char* kDefaultHelpStyle = "__default_help";

// "__default_help": speed 0.5, font "convo", no background, no waiting
// cursor, 8 lines, name tag "name_tag", transparency 0.05, no font colour.
inline SpeakStyle default_help_style() {
  return SpeakStyle{kDefaultHelpStyle, 0.5, "convo", std::nullopt, "", 8, false, "name_tag", 0.05};
}

}  // namespace qv
