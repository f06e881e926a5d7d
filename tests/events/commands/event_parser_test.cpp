// Plain script lines to commands, commands to lines, and argument
// conversion before a command runs.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "events/commands/event_parser.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

// Follows script text through the parser and back again. parse_text_to_command turns one line into
// a command with text arguments, convert_parse gives those arguments their types, and
// to_plain_text prints a line that should parse to the same command. A strict parse returns no
// command on failure and may tell which argument failed, while the default mode turns such a line
// into a comment. command_kind() dereferences the lookup directly, so it takes only names found in
// the table.
const EventCommandKind& command_kind(std::string_view name) { return *find_event_command(name); }

EventParameters texts(std::initializer_list<std::pair<const char*, Value>> entries) {
  EventParameters parameters;
  for (const auto& [keyword, value] : entries) parameters.set(keyword, value);
  return parameters;
}

TEST(EventParser, LinesParseStrictlyOrFailAtTheirArgument) {
  struct Case {
    const char* line;
    const char* nid;  // nullptr: the strict parse fails
    // Zero-based among the arguments, without the command name. It is -1 when an argument is
    // missing, as no written one can be pointed at, and empty when the parse succeeds or the
    // command name is not accepted.
    std::optional<int> failing_index;
  };
  // The bare 100 after Text=Hi is refused, while Width=100 in that place is accepted. Parentheses
  // do not protect a ";", so f(1;2) splits and its second half is one argument too many, at 2. One
  // trailing ";" is allowed, but wait;500;; leaves an empty second argument at 1. A space after
  // the command name makes it unknown, though spaces before it are skipped.
  const Case cases[] = {
      {"s;Alden;Hello there", "speak", std::nullopt},
      {"speak;Alden;Text=Hi;Width=100", "speak", std::nullopt},
      {"speak;Alden;Text=Hi;100", nullptr, 2},
      {"add_portrait;mirror;Alden;Left", nullptr, 2},
      {"speak;Alden;hold", nullptr, 1},
      {"speak", nullptr, -1},
      {"game_var;x;f(1;2)", nullptr, 2},
      {"wait;500;;", nullptr, 1},
      {"say;Alden;Hi", nullptr, std::nullopt},
      {"unknown;1", nullptr, std::nullopt},
      {"wait ;500", nullptr, std::nullopt},
      {"unpause", "unpause", std::nullopt},
      {"make_generic;;Fighter;1;enemy", "make_generic", std::nullopt},
      {"mirror;Alden", "mirror_portrait", std::nullopt},
      {"set_mode_rng;rng=Classic", "set_mode_rng", std::nullopt},
      {"    if;x == 1", "if", std::nullopt},
  };
  for (const Case& c : cases) {
    const ParsedLine parsed = parse_text_to_command(c.line, true);
    if (c.nid) {
      ASSERT_TRUE(parsed.command) << c.line;
      EXPECT_EQ(parsed.command->nid(), c.nid) << c.line;
    } else {
      EXPECT_FALSE(parsed.command) << c.line;
    }
    EXPECT_EQ(parsed.failing_index, c.failing_index) << c.line;
  }
}

TEST(EventParser, ArgumentsLandOnTheirKeywords) {
  auto speak = *parse_text_to_command("s;Alden;Hello there;no_block").command;
  EXPECT_EQ(speak.parameters, texts({{"SpeakerOrStyle", "Alden"}, {"Text", "Hello there"}}));
  // A flag is kept out of the parameters but holds its written place in display_values.
  EXPECT_EQ(speak.chosen_flags, FlagSet{"no_block"});
  EXPECT_EQ(speak.display_values, (std::vector<std::string>{"Alden", "Hello there", "no_block"}));

  // Braces keep a ";" inside their argument.
  auto var = *parse_text_to_command("game_var;x;{e:f(1;2)}").command;
  EXPECT_EQ(var.parameters.find("Expression")->value(), Value("{e:f(1;2)}"));

  EXPECT_EQ(*parse_text_to_command("if;Expression=x == 1").command, *parse_text_to_command("if;x == 1").command);
  EXPECT_EQ(parse_text_to_command("if;x == 1").command->parameters.find("Expression")->value(), Value("x == 1"));
  EXPECT_EQ(*parse_text_to_command("wait;500;").command, *parse_text_to_command("wait;500").command);
  // A keyword argument's value may hold "=".
  auto by_keyword = *parse_text_to_command("game_var;x;Expression=a == b").command;
  EXPECT_EQ(by_keyword.parameters.find("Expression")->value(), Value("a == b"));
  // An argument x=1 whose left side is no keyword is a positional value.
  auto positional = *parse_text_to_command("game_var;x=1;2").command;
  EXPECT_EQ(positional.parameters.find("Nid")->value(), Value("x=1"));
}

TEST(EventParser, NonStrictParsingKeepsEveryLineAsACommentWhenItDoesNotParse) {
  struct Case {
    const char* line;
    const char* printed;
  };
  // A failed line is kept behind one "#", less its leading spaces and a trailing ";". A line that
  // is already a comment gets no second "#", and blank lines print as nothing.
  const Case cases[] = {
      {"add_portrait;mirror;Alden;Left", "#add_portrait;mirror;Alden;Left"},
      {"say;Alden;Hi", "#say;Alden;Hi"},
      {"  unknown;a;", "#unknown;a"},
      {"#note", "#note"},
      {"comment;note", "#note"},
      {"", ""},
      {"    ", ""},
      {";", ""},
  };
  for (const Case& c : cases) {
    const ParsedLine parsed = parse_text_to_command(c.line);
    ASSERT_TRUE(parsed.command) << c.line;
    EXPECT_TRUE(parsed.command->kind().is_comment()) << c.line;
    // Empty even for the add_portrait line, for which the strict parse reports 2.
    EXPECT_FALSE(parsed.failing_index) << c.line;
    EXPECT_EQ(parsed.command->to_plain_text(), c.printed) << c.line;
  }
  // One command per line, "\n" only.
  const auto commands = parse_script_to_commands("wait;100\nnope\n\nspeak;A;B\r");
  // Bad and blank lines yield a comment each, so a command's index is also its line's index.
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].nid(), "wait");
  EXPECT_TRUE(commands[1].kind().is_comment());
  EXPECT_TRUE(commands[2].kind().is_comment());
  // A "\r" is neither a line end nor trimmed, so text with "\r\n" line ends carries it into the
  // last argument.
  EXPECT_EQ(commands[3].parameters.find("Text")->value(), Value("B\r"));
}

TEST(EventParser, SoftLineBreaksStayOnlyInDialogText) {
  const std::string separator = "\xE2\x80\xA8";
  auto speak = *parse_text_to_command("speak;Alden;One" + separator + "Two").command;
  EXPECT_EQ(speak.parameters.find("Text")->value(), Value("One" + separator + "Two"));
  auto var = *parse_text_to_command("game_var;x" + separator + "y;1").command;
  EXPECT_EQ(var.parameters.find("Nid")->value(), Value("xy"));
  // Token indices count characters, not bytes.
  const auto tokens = get_command_arguments("speak;\xC3\xA9t\xC3\xA9;x");
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[1].index, 6u);
  // "speak;" takes 0 to 5, the three letters 6 to 8 and the next ";" 9, hence 10; counted in bytes
  // it would be 12.
  EXPECT_EQ(tokens[2].index, 10u);
  EXPECT_EQ(get_command_arguments("").size(), 1u);
  EXPECT_EQ(get_command_arguments("a;}b;c").size(), 2u);
}

TEST(EventParser, ConversionTypesArgumentsAndDropsEmptyOptionalOnes) {
  auto music = *parse_text_to_command("music;Theme;FadeIn=").command;
  EXPECT_TRUE(music.parameters.contains("FadeIn"));
  auto [converted, flags] = convert_parse(music, nullptr);
  EXPECT_EQ(converted, texts({{"Music", "Theme"}}));

  auto generic = *parse_text_to_command("make_generic;;Fighter;3;enemy").command;
  auto [typed, none] = convert_parse(generic, nullptr);
  ASSERT_TRUE(typed.contains("Nid"));
  // The empty Nid of make_generic is not dropped like FadeIn above but stays as none, so it can
  // still be found under its keyword.
  EXPECT_TRUE(typed.find("Nid")->is_none());
  EXPECT_EQ(typed.find("Level")->value(), Value(3));

  // Brace evaluation first, unless the type forbids it.
  auto choice = *parse_text_to_command("choice;{v:name};T{x};a,b").command;
  // Wraps the text it gets, so the expected values show whether it ran and on what: for {v:name}
  // the braces are passed along.
  auto evaluator = [](std::string_view text) { return "<" + std::string(text) + ">"; };
  auto [evaluated, f] = convert_parse(choice, evaluator);
  EXPECT_EQ(evaluated.find("Nid")->value(), Value("<{v:name}>"));
  EXPECT_EQ(evaluated.find("Choices")->value(), Value("a,b"));
  auto [raw, g] = parse(choice, evaluator);
  EXPECT_EQ(raw.find("Choices")->value(), Value("<a,b>"));

  // Values built by code keep their type.
  EventCommand save_flag(command_kind("skip_save"), texts({{"TrueOrFalse", false}}));
  auto [kept, h] = convert_parse(save_flag, nullptr);
  EXPECT_EQ(kept.find("TrueOrFalse")->value(), Value(false));

  EventCommand stray(command_kind("wait"), texts({{"Time", "5"}, {"Bogus", "1"}}));
  test::LogCapture log;
  auto [with_stray, i] = convert_parse(stray, nullptr);
  // A keyword the kind lacks passes through as text with a logged message, while Time beside it is
  // still converted from "5" to 5.
  EXPECT_EQ(with_stray, texts({{"Time", 5}, {"Bogus", "1"}}));
  EXPECT_TRUE(log.contains("Could not find Bogus in Time or "));
}

TEST(EventCommandText, PlainTextPutsArgumentsInKeywordOrderAndFlagsLast) {
  EventCommand drop(command_kind("give_item"), texts({{"GlobalUnitOrConvoy", "Alden"}, {"Item", "Iron Sword"}}));
  EXPECT_EQ(drop.to_plain_text(), "give_item;Alden;Iron Sword");
  drop.set_flags({"no_banner"});
  // A flag makes the absent third argument print as a blank, so that the flag follows the keyword
  // positions; without flags the blank tail is cut.
  EXPECT_EQ(drop.to_plain_text(), "give_item;Alden;Iron Sword;;no_banner");
  EXPECT_EQ(drop.display_values, (std::vector<std::string>{"Alden", "Iron Sword", ""}));

  // A typed false or 0 prints, so the line parses back to the same value.
  EventCommand skip(command_kind("skip_save"), texts({{"TrueOrFalse", false}}));
  EXPECT_EQ(skip.to_plain_text(), "skip_save;False");
  auto reparsed = *parse_text_to_command(skip.to_plain_text(), true).command;
  EXPECT_EQ(convert_parse(reparsed, nullptr).first.find("TrueOrFalse")->value(), Value(false));
  EXPECT_EQ(EventCommand(command_kind("wait"), texts({{"Time", 0}})).to_plain_text(), "wait;0");
  // Empty text before a later value still needs its ";", or 5 would be read as Music.
  EXPECT_EQ(EventCommand(command_kind("music"), texts({{"Music", ""}, {"FadeIn", 5}})).to_plain_text(), "music;;5");

  // Parsing a printed line gives the same command back (absent optional
  // arguments before a later value come back present and empty).
  for (const char* line : {"add_portrait;Alden;Left;;;2.0;low_priority", "speak;Alden;Hi", "unpause;Alden;no_warn"}) {
    auto command = *parse_text_to_command(line, true).command;
    EXPECT_EQ(*parse_text_to_command(command.to_plain_text(), true).command, command) << line;
  }
  // A save holds the nid and the display values, blanks included; the flag set above is not among
  // them.
  EXPECT_EQ(drop.save(), Value::list({"give_item", Value::list({"Alden", "Iron Sword", ""})}));
  auto line = *parse_text_to_command("speak;Alden;Width=3;Text=Hi").command;
  EXPECT_EQ(line.get_index_from_keyword("Text"), 2u);
  // NumLines was not written, so its index comes from the kind's keywords and lies beyond the
  // three arguments of the line.
  EXPECT_EQ(line.get_index_from_keyword("NumLines"), 9u);
  EXPECT_EQ(EventCommand::copy(command_kind("textbox"), line).nid(), "textbox");
}

TEST(EventCommandText, RestoringSavedCommands) {
  auto restored = restore_command(Value::list({"speak", Value::list({"Hi"})}));
  ASSERT_TRUE(restored);
  // speak with one argument lacks a required one, so a saved command that does not parse survives
  // as a comment.
  EXPECT_EQ(restored->to_plain_text(), "#speak;Hi");
  auto three = restore_command(Value::list({"wait", Value::list({"x"}), Value::list({"250"})}));
  ASSERT_TRUE(three);
  EXPECT_EQ(three->nid(), "wait");
  // In the three-part form the value comes from the last list, not from the middle one.
  EXPECT_EQ(three->parameters.find("Time")->value(), Value("250"));
  for (const Value& bad : {Value::list({"speak"}), Value::list({"a", "b", "c", "d"}), Value("speak")}) {
    test::LogCapture log;
    EXPECT_FALSE(restore_command(bad)) << bad.repr();
    EXPECT_TRUE(log.contains("Couldn't restore event command: Data: " + bad.repr())) << bad.repr();
  }
}

TEST(EventParser, EditingAidsTokensAndCommandType) {
  EXPECT_EQ(determine_command_type("  say;A;B").nid, "say");
  EXPECT_TRUE(determine_command_type("nothing;1").is_comment());
  EXPECT_TRUE(determine_command_type("# say").is_comment());

  const auto tokens = parse_event_line("  speak;Alden;f(a;b);no_block");
  // Unlike the parser, this splitter keeps a ";" inside parentheses.
  EXPECT_EQ(tokens.tokens, (std::vector<std::string>{"speak", "Alden", "f(a;b)", "no_block"}));
  EXPECT_EQ(tokens.token_idx, (std::vector<std::size_t>{2, 8, 14, 21}));
  EXPECT_EQ(tokens.flag_idx, 3u);
  EXPECT_EQ(tokens.args(), (std::vector<std::string>{"Alden", "f(a;b)"}));
  EXPECT_EQ(tokens.mode(), ParseMode::FLAGS);
  EXPECT_EQ(parse_event_line("wait").mode(), ParseMode::COMMAND);
  EXPECT_EQ(parse_event_line("wait;5").mode(), ParseMode::ARGS);
  // The mode follows from the last token: here the comment counts, not the flag before it.
  EXPECT_EQ(parse_event_line("speak;A;no_block;# note").mode(), ParseMode::EOL);
}

}  // namespace
}  // namespace qv
