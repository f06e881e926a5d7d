// The action menu of a player unit on the demo's Prologue: the list built
// from what the unit can do where it stands, the regions under it, and
// BACK taking the move back.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/options/menu_row.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/screens/battle/menu_state.h"
#include "harness/log_capture.h"
#include "startup/command_fixture.h"

namespace qv {
namespace {

// Each test starts from the free cursor, brings a unit of the demo map to a chosen tile through
// the command fixture and opens its action menu. The list is then read back from the `MenuState`
// as labels, with colours or logged messages where they matter. The later tests go on with SELECT,
// BACK or an entry and judge the result by the state stack, the unit's position, the recorded
// triggers and the action log.
class ActionMenuTest : public test::CommandTest {
 protected:
  // Puts the region straight into the level's list without going through an action. The returned
  // pointer is the very object the level holds, so a test can compare it with the region a trigger
  // carries.
  std::shared_ptr<RegionObject> add_event_region(const std::string& nid, Point pos, const std::string& sub_nid,
                                                 const std::string& condition = "True") {
    Region prefab(nid);
    prefab.region_type = RegionType::EVENT;
    prefab.position = pos;
    prefab.sub_nid = sub_nid;
    prefab.condition = condition;
    auto region = RegionObject::from_prefab(prefab);
    g.level()->regions.push_back(region);
    return region;
  }
  // Relies on `labels()` and the menu's options sharing one order, so the index of the label found
  // is also the option's. A missing label gives nullopt, which fails the comparison with a colour
  // name.
  static std::optional<std::string> colour(const MenuState& screen, const std::string& label) {
    const std::vector<std::string> labels = screen.labels();
    for (std::size_t i = 0; i < labels.size(); ++i)
      if (labels[i] == label) return screen.menu()->option(int(i)).color;
    return std::nullopt;
  }
};

TEST_F(ActionMenuTest, TheListShowsWhatTheUnitCanDoWhereItStands) {
  on_free_cursor();
  alone("Alden");
  EXPECT_EQ(menu_of("Alden").labels(), (std::vector<std::string>{"Wait"}));

  // On the Village beside Brisa, with a conversation to have: Talk first
  // (green), the Village's "Visit" (plain), then the rest.
  on_free_cursor();
  // The tiles (1, 10) and (1, 11) differ by one in y, so the two units are neighbours.
  place("Alden", Point{1, 10});
  place("Brisa", Point{1, 11});
  g.talk_options.emplace_back("Alden", "Brisa");
  const MenuState& screen = menu_of("Alden");
  const std::vector<std::string> labels = screen.labels();
  // Guards the fixed indexes below; other entries may stand between "Visit" and "Wait".
  ASSERT_GE(labels.size(), 3U);
  EXPECT_EQ(labels[0], "Talk");
  EXPECT_EQ(labels[1], "Visit");
  EXPECT_EQ(labels.back(), "Wait");
  EXPECT_EQ(colour(screen, "Talk"), "green");
  EXPECT_EQ(colour(screen, "Visit"), "white");
  EXPECT_EQ(colour(screen, "Wait"), "white");
}

TEST_F(ActionMenuTest, RegionsOfOneNameGiveOneEntryAndABrokenConditionNone) {
  test::RecordingEvents& recording = on_free_cursor();
  alone("Alden");
  // Read once the unit stands where it will act, so all four regions lie under it.
  const Point pos = at("Alden");
  const auto first = add_event_region("Well A", pos, "Drink");
  add_event_region("Well B", pos, "Drink");
  add_event_region("Empty", pos, "Look", "");
  add_event_region("Broken", pos, "Dig", "undefined_name +");
  // Conditions are evaluated while the menu is built, so the capture has to be in place before
  // `menu_of`.
  test::LogCapture log;
  const MenuState& screen = menu_of("Alden");
  EXPECT_EQ(screen.labels(), (std::vector<std::string>{"Drink", "Wait"}));
  EXPECT_TRUE(log.contains("Region condition {} could not be evaluated"));
  EXPECT_TRUE(log.contains("Region condition {undefined_name +} could not be evaluated"));

  press("SELECT");
  ASSERT_FALSE(recording.records.empty());
  // The region's own trigger, then (nothing started) the generic one.
  EXPECT_EQ(recording.records[recording.records.size() - 2].nid, "Drink");
  // Two regions share "Drink"; the one added first is the one the entry stands for.
  EXPECT_EQ(recording.records[recording.records.size() - 2].region, first);
  EXPECT_EQ(recording.records.back().nid, "on_region_interact");
  EXPECT_EQ(g.state().current(), "menu") << "nothing started: the menu stays";
}

TEST_F(ActionMenuTest, BackTakesTheMoveBack) {
  on_free_cursor();
  walk("Brisa", Point{5, 12});
  ASSERT_EQ(g.state().current(), "menu");
  ASSERT_EQ(unit("Brisa")->position, (Point{5, 12}));
  press("BACK");
  // BACK returns to choosing a destination: a second "move" lies above the menu, and Brisa is two
  // tiles back, from x 5 to x 3.
  EXPECT_EQ(g.state().state_names(), (Stack{"free", "move", "menu", "move"}));
  EXPECT_EQ(unit("Brisa")->position, (Point{3, 12}));
  EXPECT_FALSE(unit("Brisa")->finished());
  // The walk is taken out of the log, not answered by an opposite action, so neither the move nor
  // its group marker remains.
  EXPECT_EQ(count_logged("Move"), 0U);
  EXPECT_EQ(count_logged("MarkActionGroupStart"), 0U);
}

TEST_F(ActionMenuTest, WhenBothPrologueUnitsHaveWaitedThePhaseEnds) {
  on_free_cursor();
  choose(menu_of("Alden"), "Wait");
  EXPECT_TRUE(unit("Alden")->finished());
  EXPECT_EQ(g.state().state_names(), (Stack{"free"}));
  choose(menu_of("Brisa"), "Wait");
  const Stack ended{"free", "turn_change", "status_endstep", "ai"};
  // Searches the recorded stacks because the phase may already have gone further by the time
  // `choose` returns.
  EXPECT_NE(std::find(stacks.begin(), stacks.end(), ended), stacks.end());
}

}  // namespace
}  // namespace qv
