// Conversion of argument texts by their types.

#include <gtest/gtest.h>

#include "events/commands/argument_types.h"

namespace qv {
namespace {

// Pins how argument texts become typed Values and how the types themselves are looked up. One
// table pairs a type name and a text with the Value that convert must return, and a single loop
// runs it. A text that does not read as the number, point or enumeration member its type wants is
// expected back unchanged as a string. The second test goes through get, which the lookups by name
// and by tag share.
Value pair(Value a, Value b) { return Value::tuple({std::move(a), std::move(b)}); }
Value member(const char* type, const char* name) { return Value::enum_member(type, name); }

TEST(ArgumentTypes, ConvertGivesTypedValuesAndTheTextWhenItCannotReadIt) {
  struct Case {
    const char* type;
    const char* text;
    Value expected;
  };
  // Rows for similar types show where their rules differ. Position hands "(3,4)" back as text,
  // while FloatPosition and ScreenPosition accept the parentheses. Bool turns the unknown word
  // "nope" into false instead of returning it. StatList reads names and numbers in pairs, so "STR,
  // 2, DEF" gives an empty dictionary, but "STR, two" comes back as text.
  const Case cases[] = {
      {"Integer", "12", Value(12)},
      {"Integer", " -3 ", Value(-3)},
      {"Integer", "12.5", Value("12.5")},
      {"Time", "500", Value(500)},
      {"Float", "1.5", Value(1.5)},
      {"Float", "2", Value(2.0)},
      {"Volume", "loud", Value("loud")},
      {"Bool", "Yes", Value(true)},
      {"Bool", "T", Value(true)},
      {"Bool", "nope", Value(false)},
      {"Orientation", "horiz", member("Orientation", "HORIZONTAL")},
      {"Orientation", "H", member("Orientation", "VERTICAL")},
      {"Align", "top_left", member("Alignments", "TOP_LEFT")},
      {"HAlign", "middle", Value("middle")},
      {"HAlign", "center", member("HAlignment", "CENTER")},
      {"AlignOrPosition", "center", member("Alignments", "CENTER")},
      {"AlignOrPosition", "10, 20", pair(10, 20)},
      {"AlignOrPosition", "1,2,3", Value("1,2,3")},
      {"Position", "3,4", pair(3, 4)},
      {"Position", "(3,4)", Value("(3,4)")},
      {"Position", "Alden", Value("Alden")},
      {"FloatPosition", "(1.5, 2)", pair(1.5, 2.0)},
      {"ScreenPosition", "Right,Top", pair("Right", "Top")},
      {"ScreenPosition", "16,Top", pair(16, "Top")},
      {"ScreenPosition", "(10, 20)", pair(10, 20)},
      {"ScreenPosition", "Left", Value::tuple({"Left"})},
      {"Size", "2, 3", pair(2, 3)},
      {"PositionOffset", "2, 3", Value::list({2, 3})},
      {"Color3", "1,2,x", Value("1,2,x")},
      {"BoolList", "yes, no", Value::list({true, false})},
      {"StringList", "a, b ,c", Value::list({"a", "b", "c"})},
      {"StatList", "STR, 2, DEF, -1", Value::dict({{"STR", 2}, {"DEF", -1}})},
      {"StatList", "STR, 2, DEF", Value::dict()},
      {"StatList", "STR, two", Value("STR, two")},
      {"ArgList", "a, 1", Value::dict({{"a", "1"}})},
      {"PointList", "(1,2)-(3.5,4)", Value::list({pair(1.0, 2.0), pair(3.5, 4.0)})},
      // A negative coordinate splits at its sign: the text comes back.
      {"PointList", "(1,-2)-(3,4)", Value("(1,-2)-(3,4)")},
      {"OverworldLocation", "x 10.5, y -3", pair(10.5, -3.0)},
      {"OverworldLocation", "Harbour", Value("Harbour")},
      {"OverworldLocation", "x, 3", Value("x, 3")},
      {"Slide", "left", Value("left")},
      {"EvaluableString", "{e:1}", Value("{e:1}")},
      {"*String", "Hi", Value("Hi")},
      {"NoSuchType", "12", Value("12")},
      {"Integer", "", Value()},
      {"", "12", Value()},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the message names the type and text
  // that failed.
  for (const Case& c : cases) EXPECT_EQ(convert(c.type, c.text), c.expected) << c.type << " '" << c.text << "'";
}

TEST(ArgumentTypes, LookupByNameAndTag) {
  // A leading asterisk is not part of the name. The ASSERT stops the test before the next line
  // would dereference a null pointer.
  ASSERT_NE(get("*String"), nullptr);
  EXPECT_EQ(get("*String")->name, "String");
  ASSERT_NE(get("item"), nullptr);
  // Case matters: "item" is a tag that leads to ItemAttrValidator, while "Item" is the name of
  // another type.
  EXPECT_EQ(get("item")->name, "ItemAttrValidator");
  EXPECT_EQ(get("Item")->name, "Item");
  EXPECT_EQ(get("eval"), nullptr);
  EXPECT_EQ(get(""), nullptr);
  EXPECT_NE(get("EvalValidator"), nullptr);
  EXPECT_EQ(get("Validator"), nullptr);
  EXPECT_FALSE(get("EvaluableString")->can_preprocess);
  EXPECT_TRUE(get("String")->can_preprocess);
  EXPECT_TRUE(get("Speaker")->include_generic_completions);
  // Only the enumeration types convert in the code-flavoured wrappers.
  EXPECT_TRUE(get("HAlign")->is_enum());
  // Slide hands "left" back as plain text and Bool gives a bool, so neither yields an enumeration
  // member.
  EXPECT_FALSE(get("Slide")->is_enum());
  EXPECT_FALSE(get("Bool")->is_enum());
  // The size and the positions are both pinned, so adding an option or changing the order fails
  // here.
  EXPECT_EQ(get("HighlightType")->options.size(), 10u);
  EXPECT_EQ(get("HighlightType")->options[2], "lightred");
  EXPECT_EQ(get("RNGType")->options[1], "True Hit");
}

}  // namespace
}  // namespace qv
