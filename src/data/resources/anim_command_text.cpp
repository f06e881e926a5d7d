/*
 * Turns a script line into a command and back. parse_text splits the line at semicolons, rewrites
 * older spellings, and only then looks up the nid, so the lookup needs to know just the current
 * nids. It next converts each field by the kind that the command declares for that argument, using
 * parse_attr. generate_text works from the stored values alone and does not consult the kinds.
 */
#include "data/resources/anim_command_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "utilities/errors.h"
#include "utilities/logging.h"
#include "utilities/text_utils.h"

namespace qv {

namespace {

using Fields = std::vector<std::string>;

// Empty fields are kept and there is at least one result, so callers may use fields[0] unchecked:
// "a;;b" gives a, an empty field and b, and an empty line gives one empty field.
Fields split_fields(std::string_view text) {
  Fields fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t semi = text.find(';', start);
    fields.emplace_back(text.substr(start, semi == std::string_view::npos ? text.npos : semi - start));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return fields;
}

std::string fields_repr(const Fields& fields) {
  std::vector<Value> items(fields.begin(), fields.end());
  return Value::list(std::move(items)).repr();
}

// "x,y" into its two parts.
std::pair<std::string, std::string> split_offset(const std::string& text, std::string_view line) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
    throw ValueError(fmt::format("Offset \"{}\" is not x,y in \"{}\"", text, line));
  return {text.substr(0, comma), text.substr(comma + 1)};
}

// Today's nid and fields for a line written with an older nid.
void translate_older_nids(Fields& fields, std::string_view line) {
  std::string& nid = fields[0];
  if (nid == "f") {
    // The field count, nid included, picks the command. "f;3;A" becomes frame, "f;3;A;B"
    // dual_frame, and "f;3;A;B;5,6" becomes frame_with_offset;3;A;5;6, without B. With another
    // count the nid stays "f", which is not a command.
    if (fields.size() == 3) {
      nid = "frame";
    } else if (fields.size() == 4) {
      nid = "dual_frame";
    } else if (fields.size() == 5) {
      auto [x, y] = split_offset(fields[4], line);
      fields = {"frame_with_offset", fields[1], fields[2], std::move(x), std::move(y)};
    }
  } else if (nid == "of") {
    nid = "over_frame";
  } else if (nid == "uf") {
    nid = "under_frame";
  } else if (nid == "set_parent_opacity") {
    nid = "parent_opacity";
  } else if (nid == "self_flash_white" || nid == "enemy_flash_white") {
    // The nid is rewritten before the append, because growing the vector can invalidate the `nid`
    // reference.
    nid = nid == "self_flash_white" ? "self_tint" : "enemy_tint";
    fields.emplace_back("255,255,255");
  } else if (nid == "screen_flash_white") {
    fields.emplace_back("255,255,255");
    // Goes through fields[0], as the append may have left `nid` dangling. The size includes the
    // colour just added: "screen_flash_white;4" has 3 fields and becomes screen_blend,
    // "screen_flash_white;4;2" has 4 and becomes screen_blend_with_fade_out.
    fields[0] = fields.size() > 3 ? "screen_blend_with_fade_out" : "screen_blend";
  } else if (nid == "parent_tint_loop") {
    if (fields.size() < 2) throw ValueError(fmt::format("No frame count in \"{}\"", line));
    // The older form gives only a frame count, so both colours are filled in here:
    // "parent_tint_loop;8" becomes parent_tint_blend;8;0,0,0;248,248,248.
    fields = {"parent_tint_blend", fields[1], "0,0,0", "248,248,248"};
  } else if ((nid == "effect" || nid == "under_effect" || nid == "enemy_effect") && fields.size() > 2) {
    // Lines with two fields are already in the current form and never get here; "effect;X;1,2"
    // becomes effect_with_offset;X;1;2.
    if (fields.size() > 3) throw ValueError(fmt::format("Too many fields for an effect offset in \"{}\"", line));
    auto [x, y] = split_offset(fields[2], line);
    fields = {nid + "_with_offset", fields[1], std::move(x), std::move(y)};
  }
}

// Whitespace is dropped anywhere in the text, so " Off " counts as false. The casts to unsigned
// char are needed because the cctype functions are undefined for negative values.
bool reads_as_false(std::string_view text) {
  std::string lowered;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c)))
      lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered == "false" || lowered == "0" || lowered == "no" || lowered == "off";
}

Value parse_whole(std::string_view text) {
  const auto number = text_detail::parse_int(text);
  if (!number) throw ValueError(fmt::format("\"{}\" is not a whole number", text));
  return Value(*number);
}

// Sequences are joined by recursion, so the colour (248, 248, 248) becomes "248,248,248", the form
// that parse_attr splits again.
std::string arg_text(const Value& value) {
  if (value.is_bool()) return value.as_bool() ? "True" : "False";
  if (value.is_string()) return value.as_string();
  if (value.is_sequence()) {
    std::string out;
    for (const Value& item : value.items()) {
      if (!out.empty()) out += ",";
      out += arg_text(item);
    }
    return out;
  }
  return value.str();
}

}  // namespace

Value parse_attr(std::optional<AnimArgKind> attr, std::string_view text) {
  if (!attr) return Value();
  switch (*attr) {
    case AnimArgKind::Bool: return Value(!reads_as_false(text));
    case AnimArgKind::Int: return parse_whole(text);
    case AnimArgKind::Color: {
      std::vector<Value> channels;
      std::size_t start = 0;
      while (true) {
        const std::size_t comma = text.find(',', start);
        channels.push_back(parse_whole(text.substr(start, comma == text.npos ? text.npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
      }
      return Value::tuple(std::move(channels));
    }
    // Names are kept as plain text; whether such a frame, sound or effect exists is not checked
    // here.
    case AnimArgKind::Frame:
    case AnimArgKind::Sound:
    case AnimArgKind::Effect: return Value(text);
  }
  return Value();
}

std::optional<CombatAnimationCommand> parse_text(std::string_view text) {
  Fields fields = split_fields(text);
  QV_INFO("Import {}", fields_repr(fields));
  // The untouched line is passed along so that errors quote what the script says, not the
  // rewritten fields.
  translate_older_nids(fields, text);

  std::optional<CombatAnimationCommand> command = get_command(fields[0]);
  if (!command) return std::nullopt;
  const auto args = command->attr();
  if (args.empty()) return command;

  std::vector<Value> values;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Field 0 is the nid, so argument i is read from field i + 1. Surplus fields are ignored and
    // missing ones become null, or true for a flag: "frame;3" gives (3, null) and "blend" gives
    // (true).
    if (i + 1 < fields.size())
      values.push_back(parse_attr(args[i].kind, fields[i + 1]));
    else
      values.push_back(args[i].kind == AnimArgKind::Bool ? Value(true) : Value());
  }
  command->value = Value::tuple(std::move(values));
  return command;
}

std::string generate_text(const CombatAnimationCommand& command) {
  std::string text = command.nid;
  if (!command.value.is_sequence()) return text;
  for (const Value& arg : command.value.items()) {
    // A null leaves no empty field behind: frame with (3, null) is written "frame;3", and
    // parse_text supplies the null again.
    if (arg.is_none()) continue;
    text += ";";
    text += arg_text(arg);
  }
  return text;
}

}  // namespace qv
