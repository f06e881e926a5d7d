// The base conversation list beside the base menu: the nids it shows,
// choosing one (marked viewed, its event run above the list), viewed ones
// greyed, and the list closing itself once an event has emptied it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/screens/base/base_convos_child_state.h"
#include "events/event.h"
#include "startup/base_fixture.h"

namespace qv {
namespace {

using test::Names;

// Conversations live in `g.base_convos` as a nid with a viewed flag, and the list is opened from
// the base menu's "Convos" entry. A test registers an event under the conversation's nid, chooses
// the entry with SELECT, and lets frames run while the event plays above the list. Control then
// returns to the list, or to the base when no conversation is left.
class BaseConvosTest : public test::BaseScreenFixture {
 protected:
  void SetUp() override {
    BaseScreenFixture::SetUp();
    // The base menu offers "Convos" because of this variable, so it is set before `open_convos`
    // opens the base.
    g.game_vars.set("_base_additional_options", Value::list({Value("Convos")}));
  }
  // A global event of the conversation trigger running `source`.
  void add_convo_event(const std::string& name, const std::string& source) {
    // The event's name has to equal the conversation's nid, since choosing the entry finds the
    // event by it.
    EventPrefab event(name);
    event.trigger = "on_base_convo";
    event.set_source(source);
    db().events.append(std::move(event));
  }
  BaseConvosChildState& open_convos() {
    BaseMainState& base = open_base();
    choose(*base.menu(), "Convos");
    return top<BaseConvosChildState>();
  }
  // Reads the `ignore` flags in option order, so the result lines up with the entries shown.
  std::vector<bool> greyed(const menus::Simple& menu) const {
    std::vector<bool> flags;
    for (int i = 0; i < menu.num_options(); ++i) flags.push_back(menu.option(i).ignore);
    return flags;
  }
};

TEST_F(BaseConvosTest, ChoosingAConversationMarksItViewedAndRunsItsEventAboveTheList) {
  add_convo_event("Camp Talk", "game_var;talked;True");
  g.base_convos.set("Camp Talk", false);
  // Needs no event of its own: it is viewed from the start and so cannot be chosen.
  g.base_convos.set("Old Talk", true);
  BaseConvosChildState& convos = open_convos();
  EXPECT_EQ(test::entries(*convos.menu()), (Names{"Camp Talk", "Old Talk"})) << "the nids are the texts";
  EXPECT_EQ(greyed(*convos.menu()), (std::vector<bool>{false, true}));

  // Drops the sounds made while opening, leaving the next call with those of this SELECT alone.
  take_sounds();
  frame("SELECT");
  EXPECT_EQ(take_sounds(), Names{"Select 1"});
  EXPECT_TRUE(g.base_convos.get("Camp Talk"));
  EXPECT_TRUE(stacked("event"));
  ASSERT_TRUE(run_until_top("base_convos_child"));
  EXPECT_EQ(g.game_vars.get("talked"), Value(true));
  EXPECT_EQ(greyed(*top<BaseConvosChildState>().menu()), (std::vector<bool>{true, true}))
      << "on top again, the viewed one is greyed";

  g.game_vars.set("talked", Value(false));
  // `stacked` looks through the recorded stacks, so the first conversation's "event" must be
  // cleared or the check below would find it.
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
  // No BACK is pressed: reaching the base shows that the list closed by itself.
  EXPECT_TRUE(run_until_top("base_main"));
  EXPECT_TRUE(g.base_convos.empty());
  // Proves the list really had been open, so the base on top is not just the base never left.
  EXPECT_TRUE(stacked("base_convos_child"));
}

}  // namespace
}  // namespace qv
