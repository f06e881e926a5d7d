/*
 * Turns event script lines into EventCommand records. parse_script_to_commands cuts the text at
 * line breaks, and parse_text_to_command splits a line at semicolons and lets read_arguments sort
 * the pieces into flags, keyword arguments and positional arguments. The stored values are still
 * texts; convert_parse gives them their types later, after an optional evaluator has run.
 * parse_event_line is a separate, more forgiving reader that records where tokens start, counted
 * in characters and not bytes.
 */
#include "events/commands/event_parser.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "events/commands/argument_types.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";  // U+2028

// In UTF-8 the bytes after a character's first have the form 10xxxxxx, so counting the other bytes
// counts characters: "é" is C3 A9 and adds one.
bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The bytes of white space at the start of a line: ASCII blanks and the
// Unicode spaces and line breaks the script language also strips.
std::size_t leading_space(std::string_view text) {
  static constexpr std::string_view wide_spaces[] = {
      "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
      "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
      "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
      "\xE3\x80\x80"};
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == ' ' || (c >= '\t' && c <= '\r') || (c >= '\x1C' && c <= '\x1F')) {
      ++at;
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x80) break;
    bool wide = false;
    for (std::string_view space : wide_spaces)
      if (text.substr(at).starts_with(space)) {
        at += space.size();
        wide = true;
        break;
      }
    if (!wide) break;
  }
  return at;
}

// A token as a view into the line.
struct TokenView {
  std::string_view text;
  std::size_t index = 0;
};

// Splits at ";" outside braces (see get_command_arguments).
std::vector<TokenView> split_arguments(std::string_view text) {
  std::vector<TokenView> tokens;
  tokens.reserve(8);
  int depth = 0;
  std::size_t start = 0, start_char = 0, chars = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == ';' && depth == 0) {
      // For "a;{b;c};d" the pieces are "a" at 0, "{b;c}" at 2 and "d" at 8, since the inner ';' is
      // met at depth 1.
      tokens.push_back({text.substr(start, at - start), start_char});
      start = at + 1;
      // chars does not include this ';' yet, hence the extra one.
      start_char = chars + 1;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      --depth;
    }
    if (!is_continuation(c)) ++chars;
  }
  // The rest is pushed even when empty, so there is at least one token and callers may use
  // front().
  tokens.push_back({text.substr(start), start_char});
  return tokens;
}

std::string without_line_separators(std::string_view text) {
  if (text.find(kLineSeparator) == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (true) {
    const auto at = text.find(kLineSeparator, start);
    out.append(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + kLineSeparator.size();
  }
  return out;
}

// Reads the arguments of a known command (tokens after the name).
ParsedLine read_arguments(const EventCommandKind& kind, const std::vector<TokenView>& tokens) {
  EventParameters parameters;
  FlagSet flags;
  std::vector<std::string> display_values;
  display_values.reserve(tokens.size());
  const std::size_t required = kind.keywords.size();
  const std::size_t optional = kind.optional_keywords.size();
  bool keyword_mode = false;
  int last = -1;
  for (std::size_t t = 1; t < tokens.size(); ++t) {
    const int i = static_cast<int>(t - 1);
    last = i;
    std::string arg = kind.keeps_line_separators() ? std::string(tokens[t].text) : without_line_separators(tokens[t].text);
    // Flags are tried first, so an argument equal to one of the kind's flags is not stored as a
    // value. A flag still uses up a position, because i counts tokens, so positional values belong
    // before the flags.
    if (kind.has_flag(arg)) {
      flags.insert(arg);
    } else if (auto eq = arg.find('='); eq != std::string::npos && kind.keyword_index(std::string_view(arg).substr(0, eq))) {
      // Reached only when a known keyword stands before the first '='; other texts with '=' are
      // positional values. From here on a positional value makes the line fail.
      keyword_mode = true;
      parameters.set(std::string_view(arg).substr(0, eq), Value(std::string_view(arg).substr(eq + 1)));
    } else {
      if (keyword_mode) return {std::nullopt, i};
      const auto index = static_cast<std::size_t>(i);
      // With 2 required and 3 optional keywords, position 1 fills keywords[1], position 3 fills
      // optional_keywords[1], and position 5 is one too many.
      if (index < required) {
        parameters.set(kind.keywords[index], Value(arg));
      } else if (index - required < optional) {
        parameters.set(kind.optional_keywords[index - required], Value(arg));
      } else {
        std::vector<std::string_view> all;
        for (const auto& token : tokens) all.push_back(token.text);
        QV_DEBUG("too many arguments: {}, {}", arg, fmt::join(all, ";"));
        return {std::nullopt, i};
      }
    }
    display_values.push_back(std::move(arg));
  }
  // A keyword set to an empty text counts as present. On failure the index returned is that of the
  // last argument, or -1 when there were none.
  for (const std::string& keyword : kind.keywords) {
    if (parameters.contains(keyword)) continue;
    std::vector<std::string> held;
    for (const auto& [name, value] : parameters) held.push_back(name + "=" + value.text());
    QV_DEBUG("Missing required parameter: {} in {{{}}} for command {}", keyword, fmt::join(held, ", "), kind.nid);
    return {std::nullopt, last};
  }
  return {EventCommand(kind, std::move(parameters), std::move(flags), std::move(display_values)), std::nullopt};
}

}  // namespace

std::vector<ArgToken> get_command_arguments(std::string_view text) {
  std::vector<ArgToken> tokens;
  for (const TokenView& token : split_arguments(text)) tokens.push_back({std::string(token.text), token.index});
  return tokens;
}

ParsedLine parse_text_to_command(std::string_view text, bool strict) {
  if (text.empty()) return {make_comment(""), std::nullopt};
  text.remove_prefix(leading_space(text));
  if (text.empty()) return {make_comment(""), std::nullopt};
  if (text.starts_with('#')) return {make_comment(std::string(text)), std::nullopt};
  if (text.starts_with("comment;")) return {make_comment(std::string(text.substr(8))), std::nullopt};
  // Takes off one ';' only: "a;b;" reads like "a;b", while "a;b;;" keeps an empty last argument.
  if (text.ends_with(';')) text.remove_suffix(1);

  const auto tokens = split_arguments(text);
  ParsedLine result;
  if (const EventCommandKind* kind = plain_event_commands().get(tokens.front().text)) {
    result = read_arguments(*kind, tokens);
    if (result.command) return result;
  }
  // A strict caller gets the failed result. Otherwise the line is kept as a comment, without its
  // leading blanks and one closing ';'.
  if (strict) return result;
  return {make_comment(std::string(text)), std::nullopt};
}

std::vector<EventCommand> parse_script_to_commands(std::string_view text) {
  std::vector<EventCommand> commands;
  commands.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  std::size_t start = 0;
  while (true) {
    const auto end = text.find('\n', start);
    // Each line gives one command, so places in the result match lines of the script; a text
    // ending in a line break adds an empty comment. The dereference depends on the non-strict
    // form, which returns a command whatever the line holds.
    commands.push_back(
        std::move(*parse_text_to_command(text.substr(start, end == std::string_view::npos ? end : end - start)).command));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return commands;
}

std::pair<EventParameters, FlagSet> convert_parse(const EventCommand& command, const ArgumentEvaluator& evaluator) {
  const EventCommandKind& kind = command.kind();
  EventParameters converted;
  converted.reserve(command.parameters.size());
  for (const auto& [keyword, value] : command.parameters) {
    const auto type = kind.get_validator_from_keyword(keyword);
    if (!type) {
      QV_ERROR("Could not find {} in {} or {}", keyword, fmt::join(kind.keywords, ", "),
               fmt::join(kind.optional_keywords, ", "));
      converted.set(keyword, value);
      continue;
    }
    // Values built by code are typed already; only argument texts convert.
    EventArgument typed = value;
    if (value.is_text()) {
      const ArgumentType* argument_type = get(*type);
      // The evaluator runs on the raw text before conversion, unless the argument type is known
      // and does not allow it. An empty evaluator is skipped.
      const bool evaluate = evaluator && (!argument_type || argument_type->can_preprocess);
      typed = evaluate ? convert(*type, evaluator(value.value().as_string()))
                       : convert(*type, value.value().as_string());
    }
    // An optional keyword that converts to nothing is left out, so CommandArguments::of can put in
    // the table's value. A required one is kept with no value.
    if (typed.is_none() && !kind.is_required(keyword)) continue;
    converted.set(keyword, std::move(typed));
  }
  return {std::move(converted), command.chosen_flags};
}

// Runs the evaluator over text values without converting them to their types, and without asking
// can_preprocess as convert_parse does. Other values, and a call with no evaluator, are copied
// unchanged.
std::pair<EventParameters, FlagSet> parse(const EventCommand& command, const ArgumentEvaluator& evaluator) {
  EventParameters out;
  out.reserve(command.parameters.size());
  for (const auto& [keyword, value] : command.parameters)
    out.set(keyword, evaluator && value.is_text() ? EventArgument(Value(evaluator(value.value().as_string()))) : value);
  return {std::move(out), command.chosen_flags};
}

const EventCommandKind& determine_command_type(std::string_view text) {
  text.remove_prefix(leading_space(text));
  if (text.starts_with('#') || text.starts_with("comment;")) return comment_kind();
  const auto tokens = split_arguments(text);
  // Looks in the full map, so names left out of the plain form are recognised too, and the
  // arguments are not checked. An empty or unknown name gives the comment kind.
  const EventCommandKind* kind = ALL_EVENT_COMMANDS().get(tokens.front().text);
  return kind ? *kind : comment_kind();
}

EventCommandTokens parse_event_line(std::string_view line) {
  EventCommandTokens result;
  result.source = std::string(line);
  const std::size_t space = leading_space(line);
  std::size_t offset = 0;
  for (std::size_t i = 0; i < space; ++i)
    if (!is_continuation(line[i])) ++offset;
  result.start_idx = offset;
  // Open brackets waiting for their partner; ';' and '#' split only while this is empty. A closing
  // bracket that does not match the innermost open one is kept as ordinary text.
  std::vector<char> brackets;
  std::string current;
  std::size_t chars = offset;
  result.token_idx.push_back(offset);
  bool ended = false;
  for (char c : line.substr(space)) {
    const std::size_t at = chars;
    if (!is_continuation(c)) ++chars;
    if (c == '(' || c == '[' || c == '{') {
      brackets.push_back(c);
    } else if (!brackets.empty() && ((c == ')' && brackets.back() == '(') || (c == ']' && brackets.back() == '[') ||
                                     (c == '}' && brackets.back() == '{'))) {
      brackets.pop_back();
    } else if (brackets.empty() && c == ';') {
      result.tokens.push_back(std::move(current));
      current.clear();
      result.token_idx.push_back(at + 1);
      continue;
    } else if (brackets.empty() && c == '#') {
      // For "  wait;5 #x" the tokens are "wait", "5 " and the marker, starting at 2, 7 and 9.
      result.tokens.push_back(std::move(current));
      result.tokens.emplace_back(EOL_MARKER);
      result.token_idx.push_back(at);
      ended = true;
      break;
    }
    current.push_back(c);
  }
  // Pushed even when empty, so tokens and token_idx stay equally long and a line ending in ';' has
  // an empty token for what comes next.
  if (!ended) result.tokens.push_back(std::move(current));
  if (const EventCommandKind* kind = plain_event_commands().get(result.command())) {
    // Flags are taken to begin after one token per keyword: 3 keywords give 4, as token 0 is the
    // name. The first token that is a flag of the kind replaces this guess; an unknown command
    // keeps the preset 99.
    result.flag_idx = kind->get_keyword_types().size() + 1;
    for (std::size_t i = 1; i < result.tokens.size(); ++i)
      if (kind->has_flag(result.tokens[i])) {
        result.flag_idx = i;
        break;
      }
  }
  return result;
}

std::vector<std::string> EventCommandTokens::args() const {
  // flag_idx may lie past the last token, hence the min; a line with only a name gives an empty
  // list.
  const std::size_t end = std::min(flag_idx, tokens.size());
  if (arg_idx >= end) return {};
  return {tokens.begin() + static_cast<std::ptrdiff_t>(arg_idx), tokens.begin() + static_cast<std::ptrdiff_t>(end)};
}

std::vector<std::string> EventCommandTokens::flags() const {
  if (flag_idx >= tokens.size()) return {};
  return {tokens.begin() + static_cast<std::ptrdiff_t>(flag_idx), tokens.end()};
}

ParseMode EventCommandTokens::mode() const {
  // A lone token is still the name being typed, whatever flag_idx says. The end marker is looked
  // at only once flag_idx lies within the tokens.
  if (tokens.size() <= 1) return ParseMode::COMMAND;
  if (flag_idx >= tokens.size()) return ParseMode::ARGS;
  if (tokens.back() == EOL_MARKER) return ParseMode::EOL;
  return ParseMode::FLAGS;
}

}  // namespace qv
