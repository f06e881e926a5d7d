// textbox, table and remove_table over the Prologue: the settings a box
// takes from its keywords, style and the text default, fixed and live
// texts, the nid a table refuses to share, removal by nid, what a skip
// keeps, and failing expressions logged once rather than every frame.

#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/help/speak_style.h"
#include "events/commands/scene_command_fixture.h"
#include "events/dialog_cards.h"
#include "events/event_boxes.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using TextBox = EventBoxOf<DynamicDialogWrapper>;

// Tests run one command line on an event, then look at the boxes it holds in other_boxes. What a
// box does over time shows after frames(), which moves the clock and draws.
class TextboxCommandsTest : public test::SceneCommandFixture {
 protected:
  // The event's box of that nid as a text box, or null.
  static DynamicDialogWrapper* text_box(Event& event, const std::string& nid) {
    // A table with the same nid is passed over, since the cast fails for it and the search goes
    // on. The card returned belongs to the event's box, so the pointer is good just as long as
    // that box stays.
    for (const OtherBox& other : event.other_boxes)
      if (other.nid == nid)
        if (auto* box = dynamic_cast<TextBox*>(other.box.get())) return &box->card();
    return nullptr;
  }
  static int boxes_named(const Event& event, const std::string& nid) {
    int count = 0;
    for (const OtherBox& other : event.other_boxes) count += other.nid == nid;
    return count;
  }
  // `count` frames, 16 ms apart, in which the event draws (and so
  // updates) its boxes.
  void frames(Event& event, int count) {
    for (int i = 0; i < count; ++i) {
      // The clock moves before the drawing, so the boxes update with the new time. Without the
      // draw a live text would keep its old value however many frames passed.
      frame(16);
      event.draw(screen);
    }
  }
  Surface screen = engine::create_surface({240, 160});
};

TEST_F(TextboxCommandsTest, SettingsComeFromTheKeywordsThenTheStyleThenTheTextDefault) {
  // The style leaves its speed and font unset, so the second case still expects 0.5 and "text"
  // beside the style's own background, transparency and line count.
  SpeakStyle solid;
  solid.transparency = 0.0;
  solid.background = "menu_bg_white";
  solid.num_lines = 3;
  g.speak_styles->define_saved("solid", solid.save());

  struct Case {
    std::string line;
    double speed;
    std::string font;
    std::optional<std::string> background;
    double transparency;
    int lines;
  };
  const Case cases[] = {
      {"textbox;t;Hello|world", 0.5, "text", "menu_bg_base", 0.05, 1},
      {"textbox;t;Hi;StyleNid=solid", 0.5, "text", "menu_bg_white", 0.0, 3},
      // Keywords beat the style; zero counts as not given.
      {"textbox;t;Hi;StyleNid=solid;NumLines=2;BG=menu_bg_dark;TextSpeed=0", 0.5, "text", "menu_bg_dark", 0.0, 2},
      {"textbox;t;Hi;TextSpeed=2;FontType=convo", 2.0, "convo", "menu_bg_base", 0.05, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new event for each case leaves the nid "t" free, so text_box() can't return the box of an
    // earlier line.
    auto event = make("");
    run(*event, c.line);
    EXPECT_NE(event->state, EventRunState::dialog) << "the event does not wait for a box";
    const DynamicDialogWrapper* box = text_box(*event, "t");
    ASSERT_TRUE(box);
    const DialogOptions& o = box->options();
    EXPECT_DOUBLE_EQ(o.speed, c.speed);
    EXPECT_EQ(o.font_type, c.font);
    EXPECT_EQ(o.background, c.background);
    EXPECT_DOUBLE_EQ(o.transparency, c.transparency);
    EXPECT_EQ(o.num_lines, c.lines);
    EXPECT_FALSE(o.draw_cursor);
  }
}

TEST_F(TextboxCommandsTest, AFixedTextTypesItsLinesWithoutWaiting) {
  auto event = make("");
  // The bar turns into {br} and the {w} is dropped, giving "Hello{br}world", so nothing in the
  // text can hold the typing.
  run(*event, "textbox;t;Hello|wor{w}ld");
  DynamicDialogWrapper* box = text_box(*event, "t");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->resolved_text(), "Hello{br}world");
  // 200 frames of 16 ms are 3.2 seconds, time enough for both lines to be typed at the default
  // speed.
  frames(*event, 200);
  EXPECT_EQ(box->dialog()->line_count(), 2u);
  EXPECT_TRUE(box->dialog()->is_done_or_wait());
}

TEST_F(TextboxCommandsTest, ALiveTextFollowsItsExpressionAndLogsAFailureOnce) {
  auto event = make("");
  // The evaluator answers from this table by the exact text of the expression, so the key must
  // match the script's spelling, spaces included.
  conditions_table->values["gold * 2"] = Value(10);
  run(*event, "textbox;t;gold * 2;expression");
  DynamicDialogWrapper* box = text_box(*event, "t");
  ASSERT_TRUE(box);
  frames(*event, 1);
  EXPECT_EQ(box->resolved_text(), "10");
  // The box is not told of the change; the next draw evaluates the expression again and turns 10
  // into 14.
  conditions_table->values["gold * 2"] = Value(14);
  frames(*event, 1);
  EXPECT_EQ(box->resolved_text(), "14");

  // Box t is still drawn and evaluated below, but its expression has a value, so the single error
  // counted belongs to box u.
  test::LogCapture log;
  run(*event, "textbox;u;missing_gold;expression");
  frames(*event, 60);
  ASSERT_TRUE(text_box(*event, "u"));
  EXPECT_EQ(text_box(*event, "u")->resolved_text(), "");
  EXPECT_EQ(log.count(LogLevel::Error), 1u) << "not once a frame";
  EXPECT_TRUE(log.contains("textbox: failed to eval missing_gold"));

  // The error count is checked before this line because a malformed expression logs an error of
  // its own. No frames pass before the check, so the message comes from the command, not from
  // drawing.
  run(*event, "textbox;v;(1 +;expression");
  EXPECT_TRUE(log.contains("textbox: (1 + is not a valid python expression"));
  ASSERT_TRUE(text_box(*event, "v"));
  EXPECT_EQ(text_box(*event, "v")->resolved_text(), "");
}

TEST_F(TextboxCommandsTest, TablesKeepTheirNidRemovalTakesAnyBoxAndASkipKeepsNamedOnes) {
  auto event = make("");
  test::LogCapture log;
  run(*event, "table;t;Ford,Bridge");
  // The second table is refused and the first stays, which leaves one box named t.
  run(*event, "table;t;Other");
  EXPECT_TRUE(log.contains("table: UI element with nid t already exists"));
  ASSERT_EQ(boxes_named(*event, "t"), 1);
  // A text box may share a nid; removal takes every box of it.
  run(*event, "textbox;t;Hello");
  run(*event, "textbox;note;Hello");
  EXPECT_EQ(boxes_named(*event, "t"), 2);
  run(*event, "rmtable;t");
  EXPECT_EQ(boxes_named(*event, "t"), 0);
  // An nid that no box has removes nothing, so the note is still there.
  run(*event, "remove_table;nothing");
  EXPECT_EQ(boxes_named(*event, "note"), 1);

  run(*event, "location_card;Eastmarch Border");
  ASSERT_EQ(event->other_boxes.size(), 2u);
  // The card was given no nid on its line and goes with the skip; the note has one and stays.
  event->skip(false);
  ASSERT_EQ(event->other_boxes.size(), 1u);
  EXPECT_EQ(event->other_boxes[0].nid, "note");
}

TEST_F(TextboxCommandsTest, ALiveTableLogsAFailingExpressionOnce) {
  auto event = make("");
  conditions_table->values["roads"] = Value::list({Value("Ford"), Value("Bridge")});
  test::LogCapture log;
  run(*event, "table;t;roads;expression");
  // Drawing several times shows that a list which evaluates well stays quiet on later frames too.
  frames(*event, 5);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);

  // The good table is still drawn beside this one, so the total of one error covers 60 frames of
  // both.
  run(*event, "table;u;missing_roads;expression");
  frames(*event, 60);
  EXPECT_EQ(log.count(LogLevel::Error), 1u) << "not once a frame";
  EXPECT_TRUE(log.contains("Failed to evaluate expression missing_roads"));
  EXPECT_EQ(boxes_named(*event, "u"), 1) << "the table stays, empty";
}

}  // namespace
}  // namespace qv
