/*
 * Turns a script with "$" command lines into Python text. compile_sws() swaps each command line
 * for a sentinel and keeps its tokens; postcompile() then puts numbered yields in place of the
 * sentinels, has analyze() read a lighter copy, guards the conditions and indents the result under
 * the generator. compile_analyzer() shares the first pass but emits plain calls. From the sentinel
 * text up to wrap() no pass adds or drops a line, which is why line numbers found in one text hold
 * in the next.
 */
#include "events/code_scripts/code_script_compiler.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "data/database/event_version.h"

namespace qv {
namespace {

constexpr std::string_view kParagraphSeparator = "\u2029";
constexpr std::string_view kLineSeparator = "\u2028";
constexpr std::string_view kBlanks = " \t\r\f\v";

// In UTF-8 every byte of a character after its first has the form 10xxxxxx. Counting only the
// other bytes counts characters: "é" is C3 A9, and only C3 moves the column.
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The text to replace must not be empty, or start would never advance and the loop would not end.
// Replacements are not searched again.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    out.append(text.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

// Calls `line` with each line of the text, split at line breaks.
template <typename F>
void for_each_line(std::string_view text, F&& line) {
  // A text ending in a line break gives one last empty line, and an empty text gives one empty
  // line, so joining the pieces with line breaks restores the text exactly.
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

std::string_view version_name(EventVersion version) { return version == EventVersion::PYEV1 ? "PYEV1" : "EVENT"; }

// The closing bracket of an opening one, or 0.
char closing_of(char c) {
  switch (c) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    default: return 0;
  }
}

// A script that itself holds the sentinel text cannot be told apart.
void check_sentinel_count(const ScriptWithSentinel& sws) {
  std::size_t count = 0;
  for (std::size_t at = sws.source.find(COMMAND_SENTINEL); at != std::string::npos;
       at = sws.source.find(COMMAND_SENTINEL, at + COMMAND_SENTINEL.size()))
    ++count;
  if (count != sws.commands.size())
    throw std::runtime_error("Number of commands does not match number of sentinels.");
}

}  // namespace

bool SWSCompilerV1::is_command_line(std::string_view line) {
  const std::size_t first = line.find_first_not_of(kBlanks);
  return first != std::string_view::npos && line[first] == '$';
}

EventCommandTokens SWSCompilerV1::parse_line(std::string_view line) {
  EventCommandTokens out;
  if (!is_command_line(line)) return out;
  out.source = std::string(line);
  const std::size_t dollar = line.find('$');
  // Columns count characters, not bytes.
  std::size_t column = 0;
  for (std::size_t i = 0; i < dollar; ++i)
    if (!is_continuation_byte(line[i])) ++column;
  out.start_idx = column;
  ++column;

  out.tokens.emplace_back();
  out.token_idx.push_back(column);
  // An empty current token is reused instead of closed, with only its column moved. A run of
  // spaces, or a comma followed by a space, therefore leaves no empty token between two arguments.
  auto close_token = [&](std::size_t next_column) {
    if (!out.tokens.back().empty()) {
      out.tokens.emplace_back();
      out.token_idx.push_back(next_column);
    } else {
      out.token_idx.back() = next_column;
    }
  };

  std::size_t i = dollar + 1;
  // Appends the bytes [i, to) to the current token and moves the column on.
  auto take = [&](std::size_t to) {
    for (std::size_t k = i; k < to; ++k)
      if (!is_continuation_byte(line[k])) ++column;
    out.tokens.back().append(line.substr(i, to - i));
    i = to;
  };

  while (i < line.size()) {
    const char c = line[i];
    if (c == '"' || c == '\'') {
      const std::size_t close = line.find(c, i + 1);
      // A quote that is never closed takes the rest of the line, any "#" in it included, and gets
      // the missing quote added, so the token still ends as a string literal.
      if (close == std::string_view::npos) {
        take(line.size());
        out.tokens.back().push_back(c);
      } else {
        take(close + 1);
      }
    } else if (c == '#') {
      // Closes the argument under way, if there is one, so that the marker gets a token of its
      // own. The comment's text is dropped.
      close_token(column);
      out.tokens.back() = std::string(EOL_MARKER);
      out.token_idx.back() = column;
      break;
    } else if (const char closing = closing_of(c)) {
      // Counts only brackets of the opening kind, and none inside quotes, so blanks and commas
      // within the group stay in one token: for [1, [2, 3]] the depth runs 1, 2, 1, 0. Without a
      // closing bracket, end stays at the line's end and the rest is taken.
      int depth = 0;
      bool in_quote = false;
      std::size_t end = line.size();
      for (std::size_t k = i; k < line.size(); ++k) {
        const char d = line[k];
        if (d == '"' || d == '\'') {
          in_quote = !in_quote;
        } else if (!in_quote && d == c) {
          ++depth;
        } else if (!in_quote && d == closing && --depth == 0) {
          end = k + 1;
          break;
        }
      }
      take(end);
    } else if (c == ' ') {
      ++i;
      ++column;
      close_token(column);
    } else if (c == ',') {
      ++i;
      ++column;
      close_token(column);
      // Flags begin at the token after the comma: $speak "Alden", no_block gives the tokens speak,
      // "Alden" and no_block, with flag_idx 2.
      out.flag_idx = out.tokens.size() - 1;
    } else {
      take(i + 1);
      while (i < line.size() && is_continuation_byte(line[i])) take(i + 1);
    }
  }
  return out;
}

ScriptWithSentinel SWSCompilerV1::compile_sws() const {
  const std::string script = replace_all(script_, kParagraphSeparator, "\n");
  ScriptWithSentinel out;
  out.source.reserve(script.size());
  bool first = true;
  for_each_line(script, [&](std::string_view line) {
    if (!first) out.source.push_back('\n');
    first = false;
    if (is_command_line(line)) {
      out.source.append(COMMAND_SENTINEL);
      out.commands.push_back(parse_line(line));
    } else {
      out.source.append(line);
    }
  });
  return out;
}

std::pair<std::string, std::size_t> to_py_event_command(const EventCommandTokens& tokens) {
  std::size_t end = tokens.tokens.size();
  // A trailing comment ends the list with its marker; it is no argument.
  if (end > 0 && tokens.tokens.back() == EOL_MARKER) --end;
  // When the flag index lies at or past the end, as after a comma followed only by a comment,
  // every token behind the name is an argument and set_flags() stays empty.
  const std::size_t flag_start = std::min(tokens.flag_idx, end);
  std::string call(tokens.command());
  call += '(';
  for (std::size_t k = 1; k < flag_start; ++k) {
    if (k > 1) call += ',';
    // Arguments go in as written, to be read as Python expressions, while the flags below are put
    // in quotes: speak("Alden").set_flags("no_block").
    call += replace_all(tokens.tokens[k], kLineSeparator, " ");
  }
  call += ").set_flags(";
  // Starting at 1 or later keeps the command's name, token 0, out of the flags.
  for (std::size_t k = std::max<std::size_t>(flag_start, 1); k < end; ++k) {
    if (k > std::max<std::size_t>(flag_start, 1)) call += ',';
    call += '"';
    call += tokens.tokens[k];
    call += '"';
  }
  call += ')';
  return {std::move(call), tokens.start_idx};
}

namespace postcomp_steps {

std::string insert_yields(const ScriptWithSentinel& sws) {
  check_sentinel_count(sws);

  std::string out;
  out.reserve(sws.source.size() + sws.commands.size() * 160);
  std::size_t start = 0;
  int number = 0;
  for (const EventCommandTokens& command : sws.commands) {
    // The count check above makes sure there is a hit, and searching on from start pairs the
    // sentinels with the commands in script order.
    const std::size_t at = sws.source.find(COMMAND_SENTINEL, start);
    out.append(sws.source, start, at - start);
    ++number;
    const auto [call, indent] = to_py_event_command(command);
    out.append(indent, ' ');
    // With _PTR at 5, commands 1 to 5 ask RESUME_CHECK whether to hand out the sentinel number,
    // and command 6 gives its own number without asking. With _PTR at 0 the comparison fails for
    // every command, since numbers start at 1, so RESUME_CHECK is never touched. The command
    // itself is built either way, being the second member of the pair.
    fmt::format_to(std::back_inserter(out),
                   "yield (DO_NOT_EXECUTE_SENTINEL if (_PTR >= {0} and RESUME_CHECK.check_set_caught_up({0})) else {0}, "
                   "{1}.{2})",
                   number, EVENT_INSTANCE, call);
    start = at + COMMAND_SENTINEL.size();
  }
  out.append(sws.source, start);
  return out;
}

std::string insert_yield_markers(const ScriptWithSentinel& sws) {
  check_sentinel_count(sws);
  std::string out;
  out.reserve(sws.source.size() + sws.commands.size() * 8);
  std::size_t start = 0;
  int number = 0;
  for (const EventCommandTokens& command : sws.commands) {
    const std::size_t at = sws.source.find(COMMAND_SENTINEL, start);
    out.append(sws.source, start, at - start);
    out.append(to_py_event_command(command).second, ' ');
    // The numbers must match those of insert_yields(), because the blocks found in this text name
    // their commands by them.
    fmt::format_to(std::back_inserter(out), "yield {}", ++number);
    start = at + COMMAND_SENTINEL.size();
  }
  out.append(sws.source, start);
  return out;
}

std::string insert_resume_checks(std::string_view text, const std::vector<ConditionalBlock>& blocks) {
  if (blocks.empty()) return std::string(text);
  std::vector<std::size_t> line_starts{0};
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') line_starts.push_back(i + 1);
  auto offset = [&](int line, std::size_t col) {
    if (line < 1 || static_cast<std::size_t>(line) > line_starts.size())
      throw std::runtime_error(fmt::format("a condition at line {} lies outside the script", line));
    return std::min(line_starts[static_cast<std::size_t>(line - 1)] + col, text.size());
  };
  // All offsets refer to the unchanged text, so the pieces are gathered first and then put in
  // during one pass in order of position. The blocks may come in any order.
  std::vector<std::pair<std::size_t, std::string>> inserts;
  inserts.reserve(blocks.size() * 2);
  for (const ConditionalBlock& block : blocks) {
    // For a body with commands 2 and 3, "if x > 1:" becomes "if (_PTR in [2, 3] and
    // RESUME_CHECK.catching_up) or (x > 1):". While catching up, the script's own condition is
    // then not evaluated, and the brackets keep its operators together.
    inserts.emplace_back(offset(block.test_line, block.test_col),
                         fmt::format("(_PTR in [{}] and RESUME_CHECK.catching_up) or (", fmt::join(block.commands, ", ")));
    inserts.emplace_back(offset(block.test_end_line, block.test_end_col), ")");
  }
  std::ranges::stable_sort(inserts, {}, &std::pair<std::size_t, std::string>::first);
  std::string out;
  out.reserve(text.size() + inserts.size() * 48);
  std::size_t start = 0;
  for (const auto& [at, piece] : inserts) {
    out.append(text.substr(start, at - start)).append(piece);
    start = at;
  }
  out.append(text.substr(start));
  return out;
}

std::string wrap(std::string_view text, int pointer, const ScriptLayout& layout) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 96);
  // At pointer 0 the name RESUME_CHECK may stay undefined: the yields and conditions test _PTR
  // first and stop there.
  if (pointer != 0) fmt::format_to(std::back_inserter(out), "RESUME_CHECK = ResumeCheck({})\n", pointer);
  fmt::format_to(std::back_inserter(out), "_PTR = {}\ndef {}():\n", pointer, EVENT_GEN_NAME);
  int line_no = 0;
  bool first = true;
  for_each_line(text, [&](std::string_view line) {
    ++line_no;
    if (!first) out.push_back('\n');
    first = false;
    // A tab put inside a string literal would become part of its value. The binary search needs
    // the line list in ascending order, which postcompile() sees to.
    if (!std::ranges::binary_search(layout.string_continuation_lines, line_no)) out.push_back('\t');
    out.append(line);
  });
  // A function needs a statement: a script of comments only ends at once.
  if (!layout.has_statement) out.append("\n\tpass");
  return out;
}

}  // namespace postcomp_steps

std::string PostComp::postcompile(const ScriptWithSentinel& sws, int pointer) const {
  const std::string yields = postcomp_steps::insert_yields(sws);
  // The layout has to be read before wrap(), because its lines and columns describe the text
  // without the tabs and the generator's header lines.
  ScriptLayout layout = analyze(postcomp_steps::insert_yield_markers(sws));
  std::ranges::sort(layout.string_continuation_lines);
  const std::string checked = postcomp_steps::insert_resume_checks(yields, layout.blocks);
  return header + "\n" + postcomp_steps::wrap(checked, pointer, layout);
}

// Writes no numbers, generator or resume checks, so each command stays on its own script line.
std::string AnalyzerPostComp::postcomp(const ScriptWithSentinel& sws) {
  check_sentinel_count(sws);
  std::string out;
  std::size_t start = 0;
  for (const EventCommandTokens& command : sws.commands) {
    const std::size_t at = sws.source.find(COMMAND_SENTINEL, start);
    out.append(sws.source, start, at - start);
    const auto [call, indent] = to_py_event_command(command);
    out.append(indent, ' ').append(EVENT_INSTANCE).append(".").append(call);
    start = at + COMMAND_SENTINEL.size();
  }
  out.append(sws.source, start);
  return out;
}

CompiledEvent Compiler::compile(const PostComp& postcomp, std::string_view event_name, std::string_view script,
                                int pointer) {
  // Tested before any pass runs, so a script of another version fails here with the event's name
  // in the message.
  const EventVersion version = get_event_version(script);
  if (version != EventVersion::PYEV1)
    throw std::runtime_error(
        fmt::format("In event {}: Unknown python event version: '{}'", event_name, version_name(version)));
  CompiledEvent out{std::string(event_name), std::string(script), {}, 0};
  out.compiled = postcomp.postcompile(SWSCompilerV1(script).compile_sws(), pointer);
  const std::string def_line = fmt::format("\ndef {}():\n", EVENT_GEN_NAME);
  const std::size_t at = out.compiled.find(def_line);
  // The match starts at the line break before "def", so the breaks up to and including it, plus
  // one, give the definition's line. With three lines above it, three breaks are counted and the
  // result is 4.
  out.gen_def_line = static_cast<int>(std::count(out.compiled.begin(), out.compiled.begin() + static_cast<std::ptrdiff_t>(at + 1), '\n')) + 1;
  return out;
}

std::string Compiler::compile_analyzer(std::string_view script) {
  const EventVersion version = get_event_version(script);
  if (version != EventVersion::PYEV1)
    throw std::runtime_error(fmt::format("Unknown python event version: '{}'", version_name(version)));
  return AnalyzerPostComp::postcomp(SWSCompilerV1(script).compile_sws());
}

}  // namespace qv
