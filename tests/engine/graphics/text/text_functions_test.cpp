#include "engine/graphics/text/text_functions.h"

#include <gtest/gtest.h>

#include "data/database/database.h"
#include "engine/graphics/text/font_fixture.h"
#include "engine/graphics/text/text_evaluator.h"
#include "engine/graphics/text/text_render.h"
#include "utilities/errors.h"

namespace qv {
namespace {

using test::FontTest;

// The fixture font: letters 5 pixels wide, the space 3.
using LineBreaks = FontTest;

TEST_F(LineBreaks, GreedyWrapFillsLinesUpToTheWidth) {
  struct Case {
    std::string text;
    int width;
    bool pad;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"ab cd ef", 23, false, {"ab cd", "ef"}},
      {"ab cd ef", 22, false, {"ab", "cd", "ef"}},
      {"ab cd ef", 23, true, {"ab cd ", "ef "}},
      {"abcdefgh", 23, false, {"abcdefgh"}},
      {"ab abcdefgh cd", 23, true, {"ab ", "abcdefgh", "cd "}},
      {"  ab   cd  ", 100, false, {"ab cd"}},
      {"", 10, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " @" + std::to_string(c.width));
    EXPECT_EQ(line_wrap("fixture", c.text, c.width, c.pad), c.lines);
  }
  EXPECT_THROW(line_wrap("fixture", "ab", 0), ValueError);
  EXPECT_EQ(line_chunk(" a  b\tc "), (std::vector<std::string>{"a", "b\tc"}));
}

TEST_F(LineBreaks, EvenSplitBreaksAtTheFirstSpaceAfterTheShare) {
  // 16 letters and 4 spaces: 92 pixels; half less 5 is 41, reached at the
  // "g" of "ghij", so the line ends at the space after that word.
  const std::string text = "abc def ghij klm nop";
  EXPECT_EQ(text_width("fixture", text), 92);
  EXPECT_EQ(split("fixture", text, 2, 1000), (std::vector<std::string>{"abc def ghij", "klm nop"}));
  // One line is only cut by max_width; what follows the last line is dropped.
  EXPECT_EQ(split("fixture", text, 1, 30), (std::vector<std::string>{"abc def"}));
  EXPECT_EQ(split("fixture", text, 1, 1000), (std::vector<std::string>{text}));
  // Lines never reached stay empty.
  EXPECT_EQ(split("fixture", "ab", 3, 1000), (std::vector<std::string>{"ab", "", ""}));
  EXPECT_EQ(split("fixture", "", 0, 10), (std::vector<std::string>{}));
  EXPECT_EQ(split("fixture", "ab cd", 0, 5), (std::vector<std::string>{"ab"}));
  EXPECT_EQ(get_max_width("fixture", {"a", "abc", "ab"}), 15);
}

TEST_F(LineBreaks, TagsCountNothingOnceClosed) {
  // The tag's characters count until its ">" arrives.
  EXPECT_EQ(split("fixture", "<blue>abcdef</> ghi", 2, 1000), (std::vector<std::string>{"<blue>abcdef</>", "ghi"}));
}

// A stand-in for the event evaluator: "{name}" becomes the local argument
// of that name, anything else in braces "??".
std::string fake_evaluate(std::string_view text, const ValueDict& args) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      out += text.substr(at);
      break;
    }
    out += text.substr(at, open - at);
    const std::string name(text.substr(open + 1, close - open - 1));
    std::string value = "??";
    for (const auto& [key, v] : args.entries)
      if (key == Value(name)) value = v.is_string() ? v.as_string() : v.str();
    out += value;
    at = close + 1;
  }
  return out;
}

class Translation : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_db();
    for (const auto& [nid, text] : {std::pair{"Sword_desc", "A blade for {unit}."}, std::pair{"Hello", "Bonjour"}}) {
      qv::Translation entry;
      entry.nid = nid;
      entry.text = text;
      db().translations.append(entry);
    }
    set_text_evaluator(fake_evaluate);
  }
  void TearDown() override {
    reset_db();
  }
};

TEST_F(Translation, EvaluatesTranslatesAndEvaluatesAgain) {
  EXPECT_EQ(translate("Hello"), "Bonjour");
  EXPECT_EQ(translate("Hello there"), "Hello there");

  const Value unit("Ada");
  ValueDict args;
  args.entries.emplace_back(Value("which"), Value("Sword"));
  EXPECT_EQ(translate_and_text_evaluate("{which}_desc", &unit, nullptr, &args), "A blade for Ada.");
  // The given map received "unit".
  ASSERT_EQ(args.entries.size(), 2u);
  EXPECT_EQ(args.entries[1].first, Value("unit"));
  EXPECT_EQ(translate_and_text_evaluate("{self} and {nobody}", nullptr, &unit), "Ada and ??");

  set_text_evaluator({});
  EXPECT_EQ(text_evaluate("{which}"), "{which}");
}

}  // namespace
}  // namespace qv
