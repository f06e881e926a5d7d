// Picking the units that deploy, over the demo's Chapter 1: the slot card,
// the SELECT rules (locked, blocked, full, pair-up deployment and
// withdrawal), fatigue, and the party order stored on leaving.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/menus/table_menu.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/prep/prep_pick_units_state.h"
#include "harness/text_recorder.h"
#include "harness/prep_screens.h"

namespace qv {
namespace {

using test::TextRecorder;

class PrepPickUnitsTest : public test::PrepScreens {
 protected:
  PrepPickUnitsState& picking() { return top<PrepPickUnitsState>(); }
  void open_picking() { open({"free", "prep_main", "prep_pick_units"}); }
  // SELECT on the listed unit of that nid (an empty text: the first cell).
  void pick(const std::string& nid) {
    const UnitList& units = picking().units();
    int index = 0;
    while (index < static_cast<int>(units.size()) && units[static_cast<std::size_t>(index)]->nid != nid) ++index;
    ASSERT_TRUE(nid.empty() || index < static_cast<int>(units.size())) << nid << " is not listed";
    picking().menu()->move_to(nid.empty() ? 0 : index);
    sound->played.clear();
    frame("SELECT");
  }
  // The pick card as drawn this frame.
  std::string card() {
    TextRecorder texts;
    frame();
    for (const auto& draw : texts.draws)
      if (!draw.texts.empty() && draw.texts.front() == "Pick ")
        return std::accumulate(draw.texts.begin(), draw.texts.end(), std::string());
    return "<no card>";
  }
  Names listed() {
    Names nids;
    for (const auto& unit : picking().units()) nids.push_back(unit->nid);
    return nids;
  }
  Names played() const { return sound->played; }
};

TEST_F(PrepPickUnitsTest, TheCardCountsFreeTakenAndAllSlots) {
  // A level of six formation tiles, no "_prep_slots", nobody deployed.
  chapter_one();
  formation_size(3, 2);
  withdraw({"Alden", "Brisa", "Corvin", "Dara", "Edric"});
  open_picking();
  EXPECT_EQ(card(), "Pick 6 units  0/6");

  // Chapter 1 as it is: twelve "Start" tiles, the party of five on them.
  chapter_one();
  open_picking();
  EXPECT_EQ(card(), "Pick 7 units  5/12");
  g.level_vars.set("_prep_slots", Value(6));
  EXPECT_EQ(card(), "Pick 1 units  5/6");
}

TEST_F(PrepPickUnitsTest, SelectFollowsTheLocksTheBlacklistAndTheSlots) {
  struct Case {
    std::string what;
    std::string nid;
    Names played;
    bool on_map_after;
  };
  // Edric stands outside the shrunk formation; Corvin is Required; Dara
  // is blacklisted off the map; Alden is free to go; Brisa waits off the
  // map.
  const std::vector<Case> cases{
      {"placed by the level", "Edric", {"Select 4"}, true},
      {"Required", "Corvin", {"Select 4"}, true},
      {"blacklisted", "Dara", {"Select 4"}, false},
      {"withdrawn", "Alden", {"Select 1"}, false},
      {"deployed", "Brisa", {"Select 1"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chapter_one();
    formation_size(4, 2);
    withdraw({"Brisa", "Dara"});
    g.get_unit("Corvin")->_tags.push_back("Required");
    g.get_unit("Dara")->_tags.push_back("Blacklist");
    open_picking();
    pick(c.nid);
    EXPECT_EQ(played(), c.played);
    EXPECT_EQ(at(c.nid).has_value(), c.on_map_after);
  }

  // Brisa takes the first open tile in (x, y) order: the column x 1 is
  // free, (1, 11) taken by Alden.
  chapter_one();
  withdraw({"Brisa", "Alden"});
  place("Alden", {1, 11});
  open_picking();
  pick("Brisa");
  EXPECT_EQ(at("Brisa"), (Point{1, 12}));

  // Full slots: nothing happens and nothing plays.
  chapter_one();
  g.level_vars.set("_prep_slots", Value(4));
  withdraw({"Edric"});
  open_picking();
  pick("Edric");
  EXPECT_TRUE(played().empty());
  EXPECT_FALSE(at("Edric"));

  // An empty party lists one empty cell.
  chapter_one();
  for (const auto& unit : g.get_units_in_party()) unit->dead = true;
  open_picking();
  pick("");
  EXPECT_EQ(played(), (Names{"Error"}));
}

TEST_F(PrepPickUnitsTest, WithPairUpPicksJoinDeployedUnitsOnceTheTilesAreTaken) {
  set_constant("pairup", true);
  chapter_one();
  formation_size(2, 1);  // (1, 11) and (2, 11)
  g.level_vars.set("_prep_slots", Value(4));
  withdraw({"Alden", "Brisa", "Corvin", "Dara", "Edric"});
  open_picking();
  for (const char* nid : {"Alden", "Brisa", "Corvin", "Dara"}) pick(nid);
  EXPECT_EQ(at("Alden"), (Point{1, 11}));
  EXPECT_EQ(at("Brisa"), (Point{2, 11}));
  EXPECT_EQ(g.get_unit("Alden")->traveler, "Corvin") << "the first deployed unit that carries nobody";
  EXPECT_EQ(g.get_unit("Brisa")->traveler, "Dara");
  EXPECT_EQ(picking().slot_counts().occupied, 4);
  pick("Edric");
  EXPECT_FALSE(at("Edric")) << "the slots are full";

  // Withdrawing a carrier lets its partner go first; neither counts.
  pick("Alden");
  EXPECT_FALSE(at("Alden"));
  EXPECT_FALSE(g.get_unit("Alden")->traveler);
  EXPECT_FALSE(g.get_rescuer(*g.get_unit("Corvin")));
  EXPECT_EQ(picking().slot_counts().occupied, 2);
  // Picking a carried partner separates it, which withdraws it.
  pick("Dara");
  EXPECT_EQ(played(), (Names{"Select 1"}));
  EXPECT_FALSE(g.get_unit("Brisa")->traveler);
  EXPECT_FALSE(at("Dara"));
  EXPECT_EQ(picking().slot_counts().occupied, 1);
}

TEST_F(PrepPickUnitsTest, FatigueBlocksOnlyUnderItsPickingRuleButTheCardShowsEitherWay) {
  struct Case {
    int fatigue_rule;
    Names played;
    bool deployed;
  };
  for (const Case& c : {Case{1, {"Select 4"}, false}, Case{2, {"Select 1"}, true}}) {
    SCOPED_TRACE(c.fatigue_rule);
    set_constant("fatigue", true);
    chapter_one();
    g.game_vars.set("_fatigue", Value(c.fatigue_rule));
    withdraw({"Brisa"});
    UnitObject& brisa = *g.get_unit("Brisa");
    brisa.current_fatigue = brisa.get_max_fatigue();
    open_picking();
    pick("Brisa");
    EXPECT_EQ(played(), c.played);
    EXPECT_EQ(at("Brisa").has_value(), c.deployed);
    TextRecorder texts;
    frame();
    EXPECT_TRUE(texts.find("Fatigued")) << "the fatigue card";
  }
}

TEST_F(PrepPickUnitsTest, LeavingPutsDeployedUnitsFirstInEveryPartyList) {
  chapter_one();
  withdraw({"Alden", "Brisa"});
  open_picking();
  EXPECT_EQ(listed(), (Names{"Corvin", "Dara", "Edric", "Alden", "Brisa"})) << "deployed ones first";
  pick("Brisa");
  frame("BACK");
  run_while_top("transition_pop");
  EXPECT_EQ(g.state().current(), "prep_main");
  Names order;
  for (const auto& unit : g.get_units_in_party()) order.push_back(unit->nid);
  EXPECT_EQ(order, (Names{"Corvin", "Dara", "Edric", "Brisa", "Alden"}));

  // INFO hands the unit under the cursor over; coming back from the info
  // screen puts the cursor on the unit shown last.
  g.state().change("prep_pick_units");
  frame();  // the menu below starts, the picking screen goes on top
  frame();  // which starts and fades in
  run_while_top("transition_in");
  ASSERT_EQ(g.state().current(), "prep_pick_units");
  picking().menu()->move_to(0);
  frame("INFO");
  EXPECT_EQ(g.memory().get("next_state").str(), "info_menu");
  EXPECT_EQ(g.memory().get("current_unit"), g.get_unit("Corvin")->memo_key());
  EXPECT_EQ(g.memory().get("scroll_units").items().size(), 5u);
  g.memory().set_item(Value("current_unit"), g.get_unit("Edric")->memo_key());
  g.state().back();  // the fade leaves before opening the info screen
  frame();
  frame();
  EXPECT_EQ(listed()[static_cast<std::size_t>(picking().menu()->get_current_index())], "Edric");
  EXPECT_TRUE(g.memory().get("current_unit").is_none());
}

}  // namespace
}  // namespace qv
