#pragma once
// SpeakStyle: a named bundle of text box settings (place, width, font,
// colour, window, tail, speed, sound, flags). A field left unset keeps the
// box's own default, so styles merge field by field: `update` lays one
// style's set fields over another's, and flags only ever accumulate.
// "__default_help" is the style of help boxes.

#include <optional>
#include <set>
#include <string>
#include <variant>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

// An alignment name ("top_left" ... "bottom_right") or a top-left point.
using BoxPosition = std::variant<std::string, Point>;

struct SpeakStyle {
  std::string nid;
  std::optional<std::string> speaker;
  std::optional<BoxPosition> position;
  std::optional<int> width;
  std::optional<double> speed;  // multiplier of the time a character takes; 0 instant
  std::optional<std::string> font_color;
  std::optional<std::string> font_type;
  std::optional<std::string> background;  // "None" or "clear": no window
  std::optional<int> num_lines;
  std::optional<bool> draw_cursor;
  std::optional<std::string> message_tail;  // "None": no tail
  std::optional<double> transparency;
  std::optional<std::string> name_tag_bg;
  std::optional<std::string> boop_sound;
  std::set<std::string> flags;

  // This style's set fields overwritten by `other`'s, flags united; the
  // result has no nid.
  SpeakStyle update(const SpeakStyle& other) const;
  // The set fields, without the nid.
  SpeakStyle copy() const;

  // The set fields but the nid, keyed by the text box's argument names;
  // flags always.
  Value as_dict() const;
  // Every field in table order, unset ones as nothing; flags as a set.
  Value save() const;
  // A style with each known field whose saved value is not empty.
  static SpeakStyle restore(const Value& saved);

  bool operator==(const SpeakStyle&) const = default;

 private:
  Value fields_as_value(bool with_unset) const;
};

inline constexpr const char* kDefaultHelpStyle = "__default_help";

// "__default_help": speed 0.5, font "convo", no background, no waiting
// cursor, 8 lines, name tag "name_tag", transparency 0.05.
SpeakStyle default_help_style();

}  // namespace qv
