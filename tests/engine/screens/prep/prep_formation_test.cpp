// Arranging the deployed units on Chapter 1's formation tiles: picking a
// unit up, dropping it on a tile, a unit or a pair, the pair menus, the
// refusals with their sounds, START, and the bobbing marker.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/rescue_pairup_actions.h"
#include "engine/map/level_view.h"
#include "engine/menus/choice_menu.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/screens/prep/prep_formation_menu_state.h"
#include "engine/screens/prep/prep_formation_select_state.h"
#include "harness/prep_screens.h"

namespace qv {
namespace {

// Chapter 1's party stands at Alden (2, 12), Brisa (3, 12), Corvin (2, 11),
// Dara (3, 11) and Edric (2, 13); the "Start" tiles run from (1, 11) to
// (4, 13). Enemy 302 waits at (14, 5).
class PrepFormationTest : public test::PrepScreens {
 protected:
  void open_formation() { open({"free", "prep_formation"}); }
  // From the free formation cursor: SELECT on `from`, then on `to`.
  void move(Point from, Point to) {
    cursor_to(from);
    frame("SELECT");
    ASSERT_EQ(g.state().current(), "prep_formation_select");
    cursor_to(to);
    sound->played.clear();
    frame("SELECT");
  }
  void cursor_to(Point tile) { g.cursor->set_pos(tile); }
  void pair(const std::string& partner, const std::string& carrier) {
    action::apply(std::make_shared<PairUp>(g.get_unit(partner), g.get_unit(carrier)));
  }
  // Chooses an entry of the pair menu on top (once it has started).
  void choose(const std::string& entry) {
    frame();
    menus::Choice* menu = top<PrepFormationMenuState>().menu();
    ASSERT_NE(menu, nullptr);
    menu->set_selection(MenuValue(entry));
    frame("SELECT");
  }
  Names played() const { return sound->played; }
  std::optional<std::string> carried_by(const std::string& carrier) { return g.get_unit(carrier)->traveler; }
};

TEST_F(PrepFormationTest, IllegalDropsPlayErrorAndChangeNothing) {
  struct Case {
    std::string what;
    Point target;
    Names played;
  };
  const std::vector<Case> cases{
      {"a formation tile held by an enemy", {1, 11}, {"FormationSelect", "Error"}},
      {"the moved unit's own tile", {2, 12}, {"FormationSelect", "Error"}},
      {"a tile outside the formation", {6, 12}, {"Error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chapter_one();
    withdraw({"302"});
    place("302", {1, 11});
    open_formation();
    move({2, 12}, c.target);
    EXPECT_EQ(played(), c.played);
    EXPECT_EQ(g.state().current(), "prep_formation_select") << "the choice stays open";
    EXPECT_EQ(at("Alden"), (Point{2, 12}));
    EXPECT_EQ(at("302"), (Point{1, 11}));
  }
}

TEST_F(PrepFormationTest, SelectOutsideTheFormationTogglesAnEnemysRangeOnly) {
  chapter_one();
  formation_size(4, 2);  // Edric at (2, 13) now stands outside
  open_formation();
  BoundaryInterface& boundary = *g.level_view()->boundary();
  cursor_to({14, 5});
  frame("SELECT");
  EXPECT_EQ(played(), (Names{"Select 2", "Select 3"}));
  EXPECT_TRUE(boundary.displaying_units.contains("302"));
  frame("SELECT");
  EXPECT_FALSE(boundary.displaying_units.contains("302"));

  sound->played.clear();
  cursor_to({2, 13});
  frame("SELECT");
  EXPECT_EQ(played(), (Names{"Select 2", "Error"}));
  EXPECT_EQ(g.state().current(), "prep_formation") << "a unit outside the formation is not picked up";
}

TEST_F(PrepFormationTest, UnitsMoveToFreeTilesAndTradeTilesWithoutPairUp) {
  chapter_one();
  open_formation();
  move({2, 12}, {4, 13});
  EXPECT_EQ(played(), (Names{"FormationSelect"}));
  EXPECT_EQ(at("Alden"), (Point{4, 13}));
  EXPECT_EQ(g.state().current(), "prep_formation");

  move({4, 13}, {3, 12});
  EXPECT_EQ(at("Alden"), (Point{3, 12}));
  EXPECT_EQ(at("Brisa"), (Point{4, 13}));

  // BACK from the choice keeps everything, BACK from the cursor leaves.
  cursor_to({3, 12});
  frame("SELECT");
  frame("BACK");
  EXPECT_EQ(g.state().current(), "prep_formation");
  frame("BACK");
  frame();
  EXPECT_EQ(g.state().current(), "free");
}

TEST_F(PrepFormationTest, ACarriedPartnerDroppedOnADeployedUnitWithdrawsItUnlessItIsRequired) {
  struct Case {
    bool required;
    Names played;
  };
  for (const Case& c : {Case{false, {"FormationSelect"}}, Case{true, {"FormationSelect", "Error"}}}) {
    SCOPED_TRACE(c.required ? "Required" : "free to go");
    chapter_one();
    pair("Corvin", "Alden");
    if (c.required) g.get_unit("Brisa")->_tags.push_back("Required");
    open_formation();
    // The carrier opens its pair menu; "Separate" leads to choosing a tile
    // for the partner.
    cursor_to({2, 12});
    frame("SELECT");
    ASSERT_EQ(g.state().current(), "prep_formation_menu");
    choose("Separate");
    frame();
    ASSERT_EQ(g.state().current(), "prep_formation_select");
    EXPECT_EQ(top<PrepFormationSelectState>().unit()->nid, "Corvin");
    cursor_to({3, 12});
    sound->played.clear();
    frame("SELECT");
    EXPECT_EQ(played(), c.played);
    EXPECT_EQ(at("Brisa").has_value(), c.required);
    EXPECT_EQ(at("Corvin").has_value(), !c.required);
    EXPECT_EQ(carried_by("Alden").has_value(), c.required);
  }
}

TEST_F(PrepFormationTest, PairsFormSwitchAndTradePartners) {
  set_constant("pairup", true);
  chapter_one();
  open_formation();
  // Alden dropped on Brisa: "Pair Up" makes Brisa carry him.
  move({2, 12}, {3, 12});
  ASSERT_EQ(g.state().current(), "prep_formation_menu");
  choose("Pair Up");
  frame();
  EXPECT_EQ(g.state().current(), "prep_formation") << "both screens close";
  EXPECT_EQ(carried_by("Brisa"), "Alden");
  EXPECT_FALSE(at("Alden"));

  // "Switch": Alden takes the tile and carries Brisa.
  cursor_to({3, 12});
  frame("SELECT");
  choose("Switch");
  EXPECT_EQ(at("Alden"), (Point{3, 12}));
  EXPECT_EQ(carried_by("Alden"), "Brisa");

  // Corvin dropped on the pair: he joins Alden, Brisa takes his tile.
  move({2, 11}, {3, 12});
  EXPECT_EQ(carried_by("Alden"), "Corvin");
  EXPECT_EQ(at("Brisa"), (Point{2, 11}));

  // Dara dropped on Edric and "Swap": they trade tiles.
  move({3, 11}, {2, 13});
  choose("Swap");
  frame();
  EXPECT_EQ(at("Dara"), (Point{2, 13}));
  EXPECT_EQ(at("Edric"), (Point{3, 11}));
  EXPECT_EQ(g.state().current(), "prep_formation");
}

TEST_F(PrepFormationTest, StartTogglesTheInitiativeBarWhenThereIsOneElseOpensTheMinimap) {
  chapter_one();
  open_formation();
  frame("START");
  EXPECT_EQ(g.state().current(), "minimap");

  set_constant("initiative", true);
  chapter_one();
  ASSERT_TRUE(g.initiative);
  open_formation();
  const bool shown = g.initiative->draw_me;
  frame("START");
  EXPECT_EQ(played(), (Names{"Select 5"}));
  EXPECT_NE(g.initiative->draw_me, shown);
  EXPECT_EQ(g.state().current(), "prep_formation");
}

TEST_F(PrepFormationTest, TheSecondMarkerBobsThroughTenOffsetsEveryFiftyMilliseconds) {
  chapter_one();
  open_formation();
  cursor_to({2, 12});
  frame("SELECT");
  frame();  // the choice starts
  const auto& select = top<PrepFormationSelectState>();
  std::vector<int> offsets{select.bob()};
  for (int i = 0; i < 10; ++i) {
    frame({}, 50);
    offsets.push_back(select.bob());
  }
  EXPECT_EQ(offsets, (std::vector<int>{0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0}));
  // At 60 frames a second it steps on engine time: twice in 112 ms.
  std::vector<int> sixty;
  for (int i = 0; i < 7; ++i) {
    frame({}, 16);
    sixty.push_back(select.bob());
  }
  EXPECT_EQ(sixty, (std::vector<int>{0, 0, 0, 1, 1, 1, 2}));
}

}  // namespace
}  // namespace qv
