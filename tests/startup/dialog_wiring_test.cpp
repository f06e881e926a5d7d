// What start-up wires for dialog: menu texts evaluated through the
// interpreter, help boxes styled from the game's speak style library, the
// game's dialog log behind LogDialog and its save.

#include <gtest/gtest.h>

#include "engine/actions/record_actions.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/game/controllers/speak_style_table.h"
#include "engine/graphics/help/help_queries.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/text/text_evaluator.h"
#include "harness/demo_game.h"
#include "harness/log_capture.h"
#include "startup/wiring.h"

namespace qv {
namespace {

class DialogWiringTest : public test::DemoFixture {
 protected:
  // The engine is wired before the new game is built, and each test then asks through the engine's
  // own entry points, text_evaluate and help_queries, rather than calling the wiring.
  void SetUp() override {
    DemoFixture::SetUp();
    load_fonts();
    startup::wire_engine();
    g.clear();
    g.build_new();
  }
};

TEST_F(DialogWiringTest, MenuTextsRunExpressionsInTheInterpreter) {
  g.level_vars.set("x", Value(1));
  test::LogCapture log;
  // The division fails, so the text after its comma, 7, takes its place and one error is logged.
  // The comma inside the quotes of 'a,b' does not split the expression.
  EXPECT_EQ(text_evaluate("{e:1/0,7} {v:x} {e:'a,b'}"), "7 1 a,b");
  ASSERT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_EQ(log.lines()[0].message.rfind("Could not evaluate 1/0 (", 0), 0u);
  // Two draws within one text must come out equal, so the halves around the slash are compared.
  const std::string two = text_evaluate("{e:random.random()}/{e:random.random()}");
  EXPECT_EQ(two.substr(0, two.find('/')), two.substr(two.find('/') + 1));
  // The local names a caller gives reach expressions and local names.
  const Value args = Value::dict({{"n", Value(4)}});
  EXPECT_EQ(text_evaluate("{e:n*2} {n}", &args.as_dict()), "8 4");
}

TEST_F(DialogWiringTest, HelpBoxesTakeTheirStyleFromTheGame) {
  EXPECT_EQ(help_queries().help_speak_style().speed, 0.5);
  Value saved = g.speak_styles->save();
  Value help = *saved.find_text("__default_help");
  help.set_item(Value("font_color"), Value("blue"));
  saved.set_item(Value("__default_help"), help);
  g.speak_styles->restore(saved);
  // The style is asked for again after the restore, so an answer kept from before would fail.
  EXPECT_EQ(help_queries().help_speak_style().font_color, "blue");
}

TEST_F(DialogWiringTest, LogDialogReachesTheGamesLogAndTheSave) {
  LogDialog line("Alden", "Hold|the ford.");
  line.apply(game());
  // The bar in the spoken line is stored as {br}, beside the speaker's name.
  const Value expected = Value::list({Value::tuple({Value("Alden"), Value("Hold{br}the ford.")})});
  EXPECT_EQ(g.dialog_log->save(), expected);
  const Value state = g.save().first;
  g.build_new();
  // The new game must empty the log first; otherwise the load below would prove nothing.
  EXPECT_EQ(g.dialog_log->save(), Value::list());
  g.load(state);
  EXPECT_EQ(g.dialog_log->save(), expected);
  EXPECT_NE(g.dialog_log->view(), nullptr);
}

}  // namespace
}  // namespace qv
