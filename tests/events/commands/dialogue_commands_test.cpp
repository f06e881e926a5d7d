// The dialogue commands: how a line's settings merge with named styles,
// who speaks, how many lines a box gets, inline commands that stop the box,
// lines that do not hold the event, and what skipping still records.

#include <gtest/gtest.h>

#include "engine/actions/action_log.h"
#include "events/commands/event_command_kind.h"
#include "events/commands/scene_command_fixture.h"

namespace qv {
namespace {

using DialogueCommandsTest = test::SceneCommandFixture;

// The style and the line disagree on colour and width, red and 160 against blue and 80, so the box
// shows which of them won.
TEST_F(DialogueCommandsTest, AStyleNamedFirstWinsOverTheLinesOwnSettings) {
  auto event = make("");
  run(*event, "speak_style;Crier;Speaker=Brisa;FontColor=red;Width=160;hold");
  run(*event, "speak;Crier;Hear ye.;FontColor=blue;Width=80");
  ASSERT_EQ(event->text_boxes.size(), 1u);
  const Dialog& box = *event->text_boxes.back();
  EXPECT_EQ(box.speaker(), "Brisa");
  EXPECT_EQ(box.font_color, "red");
  EXPECT_EQ(box.width(), 160);
  EXPECT_TRUE(box.hold);

  // A speaker given by name takes the line's own settings.
  run(*event, "speak;Alden;Hold.;FontColor=blue");
  EXPECT_EQ(event->text_boxes.back()->font_color, "blue");

  // Only the width changes; every other setting and flag stays.
  run(*event, "speak_style;Crier;Width=200");
  // The stored style is read back as a Value, where the script's FontColor appears as "font_color"
  // and the flags sit together under "flags".
  const Value stored = g.speak_styles->saved_style("Crier");
  EXPECT_EQ(stored.get("width"), Value(200));
  EXPECT_EQ(stored.get("speaker"), Value("Brisa"));
  EXPECT_EQ(stored.get("font_color"), Value("red"));
  EXPECT_TRUE(stored.get("flags").contains(Value("hold")));
}

TEST_F(DialogueCommandsTest, NoSpeakerMeansNoNameTag) {
  // Both words must leave the box without a speaker as well as without a tag position.
  for (const char* line : {"speak;None;The wind turns.", "speak;noir;The wind turns."}) {
    auto event = make("");
    run(*event, line);
    ASSERT_EQ(event->text_boxes.size(), 1u) << line;
    EXPECT_EQ(event->text_boxes.back()->speaker(), "") << line;
    EXPECT_FALSE(event->text_boxes.back()->name_tag_position()) << line;
  }
  // The counterpart with a real speaker, which shows that the missing tag above comes from the
  // name and not from the setup.
  auto named = make("");
  run(*named, "speak;Alden;Hold.");
  EXPECT_TRUE(named->text_boxes.back()->name_tag_position());
}

TEST_F(DialogueCommandsTest, ZeroLinesGivesOneOnlyForAShortLineBesideItsFace) {
  struct Case {
    bool face;
    const char* text;
    int lines;
  };
  // A single line needs both a portrait and a short text. A "|" or a {clear} gives two lines
  // however short the parts are, and so does a text too long for the space.
  const Case cases[] = {
      {true, "Go.", 1},
      {false, "Go.", 2},
      {true, "Go.|Now.", 2},
      {true, "Go.{clear}Now.", 2},
      {true, "This line runs on far too long to fit in half the screen.", 2},
  };
  for (const Case& c : cases) {
    auto event = make("");
    // "immediate" puts the portrait in place at once, so it is already there when the next command
    // works out the size of the box.
    if (c.face) run(*event, "add_portrait;Alden;Left;immediate");
    run(*event, std::string("speak;Alden;") + c.text + ";NumLines=0");
    ASSERT_FALSE(event->text_boxes.empty()) << c.text;
    EXPECT_EQ(event->text_boxes.back()->num_lines(), c.lines) << c.text;
  }
}

TEST_F(DialogueCommandsTest, InlineCommandsStopTheBoxAndRunFirst) {
  // The two spellings of an inline command, {c:...} and {command:...}, must behave alike. The last
  // script line must wait until the box is finished.
  auto event = make("speak;Alden;One{c:level_var;first;1} two{command:level_var;second;1} three.\nlevel_var;after;1");
  event->update();
  ASSERT_EQ(event->text_boxes.size(), 1u);
  // Each command runs while the box is stopped short of its end.
  std::vector<bool> box_unfinished;
  // Ends once all three commands have run; the limit of 400 keeps a box that never finishes from
  // hanging the test.
  for (int i = 0; i < 400 && ran.size() < 3; ++i) {
    frame();
    event->take_input("SELECT");
    const std::size_t before = ran.size();
    event->update();
    // The state of the box is noted in the same step in which an inline command ran. "after" is
    // left out, since it belongs to the script and not to the box, so two entries are expected.
    if (ran.size() > before && ran.back() != "after")
      box_unfinished.push_back(!event->text_boxes.empty() && !event->text_boxes.back()->is_done());
    Surface screen = engine::create_surface({240, 160});
    event->draw(screen);
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "after"}));
  EXPECT_EQ(box_unfinished, (std::vector<bool>{true, true}));
}

TEST_F(DialogueCommandsTest, NoBlockAndSkippingGoOnButTheBacklogKeepsTheLine) {
  auto quick = make("speak;Alden;Quick.;no_block\nlevel_var;after;1");
  // One update is enough: the script passes the spoken line and reaches the next command while the
  // box is still open.
  quick->update();
  EXPECT_EQ(ran, std::vector<std::string>{"after"});
  EXPECT_EQ(quick->text_boxes.size(), 1u);

  // The list of commands that ran is shared by the events of a test, so the entry from the first
  // event must go.
  ran.clear();
  auto skipped = make("speak;Alden;Unseen.\nspeak;Brisa;Kept.;hold\nlevel_var;after;1");
  // Skipping is switched on before the first update, so both spoken lines are met in that mode.
  skipped->skip(true);
  skipped->update();
  EXPECT_EQ(ran, std::vector<std::string>{"after"});
  ASSERT_EQ(skipped->text_boxes.size(), 1u) << "only the held line builds a box";
  EXPECT_EQ(skipped->text_boxes.back()->speaker(), "Brisa");
  EXPECT_TRUE(skipped->text_boxes.back()->is_done());
  const Value log = g.dialog_log->save();
  // The entries are the two skipped lines. "Quick." is not among them, although its box was opened
  // earlier in the test.
  ASSERT_EQ(log.items().size(), 2u);
  EXPECT_EQ(log.items()[0], Value::tuple({Value("Alden"), Value("Unseen.")}));
}

TEST_F(DialogueCommandsTest, SayJoinsItsTextsInOneBox) {
  auto event = make("");
  const EventCommandKind& say = *find_event_command("say");
  // The parameters are filled by hand so that the texts arrive as one list. The keywords are taken
  // in order: first the speaker, then the texts.
  EventParameters parameters;
  parameters.set(say.get_keywords()[0], Value("Alden"));
  parameters.set(say.get_keywords()[1], Value::list({Value("One."), Value("Two."), Value("Three.")}));
  get_catalog().run(*event, EventCommand(say, parameters));
  ASSERT_EQ(event->text_boxes.size(), 1u);
  EXPECT_EQ(event->text_boxes.back()->plain_text(), "One.{sub_break}Two.{sub_break}Three.");
  EXPECT_EQ(event->state, EventRunState::dialog);
}

TEST_F(DialogueCommandsTest, SpeakingBringsTheFaceForwardUnlessLowPriority) {
  auto event = make("");
  run(*event, "add_portrait;Alden;Left;immediate");
  run(*event, "add_portrait;Brisa;Right;immediate");
  // "no_block" lets the next command run on the same event without the box being read first.
  run(*event, "speak;Alden;Me.;no_block");
  EXPECT_GT(event->portraits.at("Alden")->priority(), event->portraits.at("Brisa")->priority());
  // Brisa speaks last, yet Alden stays in front because her line gives up its claim to the
  // foreground.
  run(*event, "speak;Brisa;Not me.;no_block;low_priority");
  EXPECT_GT(event->portraits.at("Alden")->priority(), event->portraits.at("Brisa")->priority());
  // Only "autogray" dims the others.
  EXPECT_GT(event->portraits.at("Alden")->saturation(), 0.0);
  run(*event, "speak;Brisa;Look.;no_block;autogray");
  // Dimming takes time, and the event itself is not updated here, so every portrait is advanced by
  // hand for 20 frames.
  for (int i = 0; i < 20; ++i) {
    frame();
    for (auto& [name, portrait] : event->portraits) portrait->update();
  }
  EXPECT_LT(event->portraits.at("Alden")->saturation(), 1.0);
  // The speaker keeps full colour while the other face fades.
  EXPECT_DOUBLE_EQ(event->portraits.at("Brisa")->saturation(), 1.0);
}

}  // namespace
}  // namespace qv
