// The base's market unit chooser: the order of the units it lists, the
// unit it hands to the market, the unit handed back on the way back,
// and the keys that do something and those that do not.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/sprites/panorama_background.h"
#include "engine/menus/table_menu.h"
#include "engine/screens/base/base_market_select_state.h"
#include "harness/base_fixture.h"

namespace qv {
namespace {

using test::Names;

class BaseMarketTest : public test::BaseScreenFixture {
 protected:
  BaseMarketSelectState& open_chooser() {
    switch_everything_on();
    choose(*open_base().menu(), "Market");
    EXPECT_TRUE(arrive("base_market_select"));
    return top<BaseMarketSelectState>();
  }
  static Names nids(const std::vector<std::shared_ptr<UnitObject>>& units) {
    Names out;
    for (const auto& unit : units) out.push_back(unit->nid);
    return out;
  }
};

TEST_F(BaseMarketTest, TheChosenUnitEntersTheMarketAndTheCursorTakesTheUnitHandedBack) {
  const auto party = g.get_units_in_party();
  ASSERT_EQ(party.size(), 2u);
  ASSERT_TRUE(party[1]->position);
  const std::optional<Point> kept = party[0]->position;
  party[0]->position.reset();  // off the map: listed after the deployed unit
  const Names expected{party[1]->nid, party[0]->nid};

  BaseMarketSelectState& chooser = open_chooser();
  EXPECT_EQ(nids(chooser.units()), expected) << "those on the map first";
  EXPECT_EQ(chooser.menu()->mode, "unit");
  EXPECT_EQ(g.memory_objects().get<PanoramaBackground>("prep_bg").get(), chooser.background());
  EXPECT_EQ(g.memory_objects().get<PanoramaBackground>("base_bg").get(), chooser.background())
      << "the base's backdrop, handed on to the market";

  frame("RIGHT");
  take_sounds();
  stacks.clear();
  frame("SELECT");
  EXPECT_EQ(take_sounds(), Names{"Select 1"});
  const std::string chosen = expected[1];
  EXPECT_EQ(g.memory().get(Value("current_unit")), g.get_unit(chosen)->memo_key());
  EXPECT_EQ(g.memory().get(Value("next_state")), Value("prep_market"));
  EXPECT_TRUE(stacked("transition_to"));
  ASSERT_TRUE(run_until_top("prep_market"));

  // What is on top hands a unit back (as the info screen does after
  // scrolling) and leaves as the market does.
  g.memory().set_item("current_unit", g.get_unit(expected[0])->memo_key());
  g.state().change("transition_pop");
  ASSERT_TRUE(run_until_top("base_market_select"));
  EXPECT_EQ(chooser.menu()->get_current_index(), 0) << "the cursor goes to the unit handed back";
  EXPECT_FALSE(g.memory().get(Value("current_unit")).truthy());
  party[0]->position = kept;
}

TEST_F(BaseMarketTest, StartAndAuxDoNothingInfoShowsTheUnitAndBackFadesToTheMenu) {
  BaseMarketSelectState& chooser = open_chooser();
  take_sounds();
  for (const char* key : {"START", "AUX"}) {
    SCOPED_TRACE(key);
    stacks.clear();
    frame(key);
    EXPECT_EQ(take_sounds(), Names{});
    EXPECT_EQ(g.state().current(), "base_market_select");
    EXPECT_EQ(stacks, std::vector<Names>{g.state().state_names()}) << "nothing pushed";
  }

  frame("INFO");
  EXPECT_EQ(take_sounds(), Names{"Select 1"});
  EXPECT_EQ(g.memory().get(Value("next_state")), Value("info_menu"));
  EXPECT_EQ(g.memory().get(Value("current_unit")), chooser.units().front()->memo_key());
  EXPECT_EQ(g.memory().get(Value("scroll_units")).size(), g.get_units_in_party().size());
  ASSERT_TRUE(run_until_top("info_menu"));
  g.state().change("transition_pop");
  ASSERT_TRUE(run_until_top("base_market_select"));

  stacks.clear();
  frame("BACK");
  EXPECT_EQ(take_sounds(), Names{"Select 4"});
  EXPECT_TRUE(stacked("transition_pop"));
  EXPECT_TRUE(run_until_top("base_main"));
}

}  // namespace
}  // namespace qv
