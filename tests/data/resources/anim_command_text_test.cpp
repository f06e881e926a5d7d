/*
 * Pins how animation commands move between text lines and typed values. A line goes through
 * parse_text, which picks a row of the command table by its first word and converts the fields
 * after it; generate_text takes the command back to text. The table rows serve as templates, so a
 * command taken from them can be edited without changing what the next lookup gives. Unknown
 * commands yield an empty optional, while a known command with unusable arguments throws
 * ValueError.
 */
#include "data/resources/anim_command_text.h"

#include <gtest/gtest.h>

#include "harness/log_capture.h"
#include "utilities/errors.h"

namespace qv {
namespace {

// A colour is one nested argument: rgb(0, 0, 0) fills a single slot of a command's value, not
// three.
Value rgb(int r, int g, int b) { return Value::tuple({r, g, b}); }

TEST(AnimCommandTable, FiftyTwoRowsWithTheirDefaultsAndHelpTexts) {
  ASSERT_EQ(anim_commands().size(), 52u);
  EXPECT_EQ(anim_commands().front().nid, "frame");
  EXPECT_EQ(anim_commands().back().nid, "end_child_loop");

  const auto blend = get_command("parent_tint_blend");
  ASSERT_TRUE(blend);
  EXPECT_EQ(blend->name(), "Tint Parent Between 2 Colors");
  EXPECT_EQ(blend->tag(), "aesthetic1");
  EXPECT_EQ(blend->value, Value::tuple({0, rgb(0, 0, 0), rgb(248, 248, 248)}));

  EXPECT_EQ(get_command("blend2")->value, Value::tuple({true}));
  // The default effect is null because no effect can be assumed, while the offset after it starts
  // as two plain integers.
  EXPECT_EQ(get_command("effect_with_offset")->value, Value::tuple({Value(), 0, 0}));
  // A command without arguments holds a null value rather than an empty tuple, and its argument
  // list is empty to match.
  EXPECT_TRUE(get_command("start_hit")->value.is_none());
  EXPECT_TRUE(get_command("start_hit")->attr().empty());
  EXPECT_FALSE(get_command("no_such_command").has_value());

  // Each comparison adds 0 or 1, so the sum is the number of rows that carry a help text.
  int with_help = 0;
  for (const AnimCommandInfo& info : anim_commands()) with_help += !info.desc.empty();
  EXPECT_EQ(with_help, 6);
  EXPECT_EQ(get_command("wait")->desc(), "Don't display any image for # of frames");
}

TEST(AnimCommandTable, CopiesAreIndependentAndFrameCountsChangeOnlyFrameGroup) {
  auto wait = get_command("wait");
  wait->value = Value::tuple({4});
  // The increment adds to the count already set: 4 + 2 gives 6.
  wait->increment_frame_count(2);
  EXPECT_EQ(wait->value, Value::tuple({6}));
  EXPECT_EQ(get_command("wait")->value, Value::tuple({0}));  // the table is untouched

  // The argument of "sound" is a name, not a frame count, so both count setters must leave the
  // value as it is.
  auto sound = get_command("sound");
  sound->value = Value::tuple({"Hit"});
  sound->increment_frame_count(2);
  sound->set_frame_count(9);
  EXPECT_EQ(sound->value, Value::tuple({"Hit"}));

  auto dual = parse_text("dual_frame;3;A;B");
  EXPECT_TRUE(dual->has_frames());
  EXPECT_FALSE(dual->has_effect());
  // get_frames leaves out the leading count of 3 and gives just the image names.
  EXPECT_EQ(dual->get_frames(), (std::vector<Value>{"A", "B"}));
  EXPECT_EQ(dual->str(), "dual_frame: (3, 'A', 'B')");
  EXPECT_TRUE(get_command("spell")->has_effect());
}

TEST(AnimCommandText, ParsesCurrentAndOlderLines) {
  struct Case {
    const char* line;
    const char* nid;
    Value value;
  };
  // Older spellings must land on current nids, and the number of fields can decide which one.
  // "f;3;Hit1" becomes a frame, a second name makes it a dual_frame, and "f;3;Hit1;0;4,-2" becomes
  // a frame_with_offset whose "0" is dropped and whose "4,-2" is split into two integers. Flash
  // lines gain an explicit white, and omitted flags read as true.
  const Case cases[] = {
      {"f;3;Hit1", "frame", Value::tuple({3, "Hit1"})},
      {"f;3;Hit1;Hit2", "dual_frame", Value::tuple({3, "Hit1", "Hit2"})},
      {"f;3;Hit1;0;4,-2", "frame_with_offset", Value::tuple({3, "Hit1", 4, -2})},
      {"of;2;Top", "over_frame", Value::tuple({2, "Top"})},
      {"uf;2;Low", "under_frame", Value::tuple({2, "Low"})},
      {"set_parent_opacity;128", "parent_opacity", Value::tuple({128})},
      {"self_flash_white;5", "self_tint", Value::tuple({5, rgb(255, 255, 255)})},
      {"enemy_flash_white;5", "enemy_tint", Value::tuple({5, rgb(255, 255, 255)})},
      {"screen_flash_white;4", "screen_blend", Value::tuple({4, rgb(255, 255, 255)})},
      {"screen_flash_white;4;6", "screen_blend_with_fade_out", Value::tuple({4, 6, rgb(255, 255, 255)})},
      {"parent_tint_loop;8;x", "parent_tint_blend", Value::tuple({8, rgb(0, 0, 0), rgb(248, 248, 248)})},
      {"effect;Fire;2,3", "effect_with_offset", Value::tuple({"Fire", 2, 3})},
      {"enemy_under_effect;Ice", "enemy_under_effect", Value::tuple({"Ice"})},
      {"under_effect;Ice;-1,0", "under_effect_with_offset", Value::tuple({"Ice", -1, 0})},
      {"effect;Fire", "effect", Value::tuple({"Fire"})},
      {"blend", "blend", Value::tuple({true})},
      {"blend;False", "blend", Value::tuple({false})},
      {"static;false", "static", Value::tuple({false})},
      {"ignore_pan;True", "ignore_pan", Value::tuple({true})},
      {"frame;5", "frame", Value::tuple({5, Value()})},
      {"wait; 7 ;extra", "wait", Value::tuple({7})},
      {"start_hit", "start_hit", Value()},
      {"screen_blend;2;10,20,30", "screen_blend", Value::tuple({2, rgb(10, 20, 30)})},
  };
  for (const Case& c : cases) {
    // The trace names the failing line, since every row runs the same checks.
    SCOPED_TRACE(c.line);
    const auto command = parse_text(c.line);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->nid, c.nid);
    EXPECT_EQ(command->value, c.value);
  }
}

TEST(AnimCommandText, UnknownLinesGiveNothingAndBadNumbersThrow) {
  test::LogCapture log;
  // The short form "f" needs an image name as well as a count, unlike "frame;5", which reads with
  // a null name.
  EXPECT_FALSE(parse_text("f;3").has_value());
  EXPECT_FALSE(parse_text("f").has_value());
  EXPECT_FALSE(parse_text("dance;3").has_value());
  EXPECT_FALSE(parse_text("").has_value());
  EXPECT_TRUE(log.contains("Import ['f', '3']"));

  // These commands are recognised, so the error lies in their arguments: words in place of
  // numbers, an offset with one number, a field too many, and a missing frame count.
  for (const char* line : {"wait;soon", "screen_blend;2;red", "f;3;Hit1;0;4", "effect;Fire;2,3;9",
                           "parent_tint_loop"}) {
    SCOPED_TRACE(line);
    EXPECT_THROW(parse_text(line), ValueError);
  }
}

TEST(AnimCommandText, GeneratedLinesReadBackToTheSameCommand) {
  // The lines use current spellings on purpose. An older "f;3;Hit1" would come back as
  // "frame;3;Hit1" and fail the text comparison.
  for (const char* line : {"frame;3;Hit1", "frame_with_offset;3;Hit1;4;-2", "blend;False", "blend;True",
                           "parent_tint_blend;8;0,0,0;248,248,248", "screen_blend_with_fade_out;4;6;255,255,255",
                           "start_hit", "sound;Slash"}) {
    SCOPED_TRACE(line);
    const auto command = parse_text(line);
    ASSERT_TRUE(command);
    EXPECT_EQ(generate_text(*command), line);
    EXPECT_EQ(parse_text(generate_text(*command)), command);
  }
  // Null arguments are left out.
  EXPECT_EQ(generate_text(*parse_text("frame;5")), "frame;5");
  // Zero is not null, so the default count is still written.
  EXPECT_EQ(generate_text(*get_command("frame")), "frame;0");
}

TEST(AnimCommandText, ParseAttrByKind) {
  // Without a kind there is nothing to convert to, so the text gives null.
  EXPECT_TRUE(parse_attr(std::nullopt, "x").is_none());
  EXPECT_EQ(parse_attr(AnimArgKind::Int, " -12 "), Value(-12));
  EXPECT_EQ(parse_attr(AnimArgKind::Color, "1,2,3"), rgb(1, 2, 3));
  // Blanks around a number are ignored, but in a frame name they are part of the name and must
  // survive.
  EXPECT_EQ(parse_attr(AnimArgKind::Frame, " Hit "), Value(" Hit "));
  // Text that is not a recognised false word counts as true.
  EXPECT_EQ(parse_attr(AnimArgKind::Bool, "anything"), Value(true));
  EXPECT_EQ(parse_attr(AnimArgKind::Bool, "0"), Value(false));
  EXPECT_THROW(parse_attr(AnimArgKind::Color, "1,,3"), ValueError);
}

}  // namespace
}  // namespace qv
