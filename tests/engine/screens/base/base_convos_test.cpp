// The base conversation list beside the base menu: the nids it shows,
// choosing one (marked viewed, its event run above the list), viewed ones
// greyed, and the list closing itself once an event has emptied it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/game/controllers/event_queue.h"
#include "engine/screens/base/base_convos_child_state.h"
#include "events/event.h"
#include "harness/base_fixture.h"

namespace qv {
namespace {

using test::Names;

class BaseConvosTest : public test::BaseScreenFixture {
 protected:
  void SetUp() override {
    BaseScreenFixture::SetUp();
    g.game_vars.set("_base_additional_options", Value::list({Value("Convos")}));
  }
  // A global event of the conversation trigger running `source`.
  void add_convo_event(const std::string& name, const std::string& source) {
    EventPrefab event(name);
    event.trigger = "on_base_convo";
    event.set_source(source);
    db().events.append(std::move(event));
  }
  BaseConvosChildState& open_convos() {
    BaseMainState& base = open_base();
    choose(*base.menu(), "Convos");
    EXPECT_TRUE(arrive("base_convos_child"));
    return top<BaseConvosChildState>();
  }
  std::vector<bool> greyed(const menus::Simple& menu) const {
    std::vector<bool> flags;
    for (int i = 0; i < menu.num_options(); ++i) flags.push_back(menu.option(i).ignore);
    return flags;
  }
};

TEST_F(BaseConvosTest, ChoosingAConversationMarksItViewedAndRunsItsEventAboveTheList) {
  add_convo_event("Fireside", "game_var;talked;True");
  g.base_convos.set("Fireside", false);
  g.base_convos.set("Old Talk", true);
  BaseConvosChildState& convos = open_convos();
  EXPECT_EQ(test::entries(*convos.menu()), (Names{"Fireside", "Old Talk"})) << "the nids are the texts";
  EXPECT_EQ(greyed(*convos.menu()), (std::vector<bool>{false, true}));

  take_sounds();
  frame("SELECT");
  EXPECT_EQ(take_sounds(), Names{"Select 1"});
  EXPECT_TRUE(g.base_convos.get("Fireside"));
  EXPECT_TRUE(stacked("event"));
  ASSERT_TRUE(run_until_top("base_convos_child"));
  EXPECT_EQ(g.game_vars.get("talked"), Value(true));
  EXPECT_EQ(greyed(*top<BaseConvosChildState>().menu()), (std::vector<bool>{true, true}))
      << "on top again, the viewed one is greyed";

  g.game_vars.set("talked", Value(false));
  stacks.clear();
  frame("SELECT");
  EXPECT_EQ(take_sounds(), Names{}) << "every conversation viewed: SELECT does nothing";
  EXPECT_FALSE(stacked("event"));
  frame("BACK");
  EXPECT_EQ(g.state().current(), "base_main");
}

TEST_F(BaseConvosTest, AnEventThatRemovesTheLastConversationClosesTheList) {
  add_convo_event("Farewell", "remove_base_convo;Farewell");
  g.base_convos.set("Farewell", false);
  open_convos();
  frame("SELECT");
  EXPECT_TRUE(run_until_top("base_main"));
  EXPECT_TRUE(g.base_convos.empty());
  EXPECT_TRUE(stacked("base_convos_child"));
}

// The demo's Chapter 1 opens the base once its road is chosen and its
// squad named, before its preparations: the camp talk waits in the list,
// plays when chosen, and "Continue" hands back to the opening, which goes
// on to the preparation menu.
TEST_F(BaseConvosTest, TheDemosChapterOneOpensTheBaseWithItsCampTalkBeforeItsPreparations) {
  db().constants.get("bexp")->set_value(Value(true));  // as the demo has it
  g.clear();
  g.build_new();
  g.start_level("1");
  g.load_states({"free"});
  frame();
  ASSERT_TRUE(g.events->trigger(EventTrigger{"level_start"}));
  // Every 8th frame the screen on top is answered: the lines read on, the
  // first road taken, "A" typed, the name finished and confirmed.
  bool typed = false;
  const auto answer = [&typed](const std::string& screen) -> std::string {
    if (screen == "event" || screen == "player_choice" || screen == "text_confirm") return "SELECT";
    if (screen == "text_entry") return std::exchange(typed, true) ? "START" : "SELECT";
    return {};
  };
  for (int i = 1; i < 900 && g.state().current() != "base_main"; ++i)
    frame(i % 8 == 0 ? answer(g.state().current().value_or("")) : "");
  EXPECT_EQ(g.game_vars.get("route"), Value("Ford"));
  EXPECT_EQ(g.game_vars.get("squad"), Value("A")) << g.game_vars.get("squad").repr();
  ASSERT_TRUE(arrive("base_main"));
  BaseMainState& base = top<BaseMainState>();
  const Names rows = test::entries(*base.menu());
  const auto at = [&](const std::string& text) { return std::find(rows.begin(), rows.end(), text) - rows.begin(); };
  EXPECT_LT(at("Bonus EXP"), at("Convos"));
  EXPECT_EQ(at("Convos") + 1, at("Options")) << "the demo's own entry stands before Options";
  EXPECT_EQ(g.unlocked_lore, (Names{"Brisen", "Guide"}));

  choose(*base.menu(), "Convos");
  ASSERT_TRUE(arrive("base_convos_child"));
  ASSERT_EQ(test::entries(*top<BaseConvosChildState>().menu()), Names{"Camp Talk"});
  stacks.clear();
  frame("SELECT");
  EXPECT_TRUE(stacked("event")) << "the camp talk plays";
  for (int i = 1; i < 600 && g.state().current() != "base_convos_child"; ++i)
    frame(i % 8 == 0 && g.state().current() == "event" ? "SELECT" : "");
  ASSERT_EQ(g.state().current(), "base_convos_child");
  frame("BACK");
  choose(*top<BaseMainState>().menu(), "Continue");
  for (int i = 0; i < 600 && g.state().current() != "prep_main"; ++i) frame();
  EXPECT_EQ(g.state().current(), "prep_main") << "the opening went on to its preparations";
}

}  // namespace
}  // namespace qv
