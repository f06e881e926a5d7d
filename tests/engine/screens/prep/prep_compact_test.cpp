// The compact preparation screen over Chapter 1: its entries and
// descriptions, START fighting after its delay, BACK opening the map menu
// and the map menu's own way out.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/prep_compact.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/prep/prep_compact_main_state.h"
#include "engine/screens/prep/prep_compact_map_state.h"
#include "harness/prep_screens.h"

namespace qv {
namespace {

// Every test starts from a freshly loaded Chapter 1 with picking allowed and debug off. `events`
// keeps pointing at the recorder returned by the chapter_one() call in SetUp, so a test that loads
// the chapter again must store the new return value before it relies on fired().
class PrepCompactTest : public test::PrepScreens {
 protected:
  void SetUp() override {
    PrepScreens::SetUp();
    settings().set(setting::debug, 0);  // no "Debug" entries
    events = &chapter_one();
    g.level_vars.set("_prep_pick", Value(true));
  }
  void open_compact() { open({"free", "prep_compact_main"}); }
  PrepCompactMainState::Options options() { return PrepCompactMainState::populate_options(g); }
  // The loop counts each frame() as 16 ms and rounds up: run_for(300) makes 19 frames, 304 ms by
  // that count. Checks placed just before or after a delay depend on this rounding.
  void run_for(std::int64_t ms) {
    for (std::int64_t t = 0; t < ms; t += 16) frame();
  }
  bool fired(const std::string& nid) const {
    return std::find(events->fired.begin(), events->fired.end(), nid) != events->fired.end();
  }
  Names played() const { return sound->played; }

  test::RecordingEvents* events = nullptr;
};

TEST_F(PrepCompactTest, EntriesFollowThePartyTheSwitchesAndTheExtras) {
  g.game_vars.set("_supports", Value(true));
  EXPECT_EQ(options().names, (Names{"Pick Units", "Items", "Support", "Check Map", "Save"}));
  EXPECT_EQ(options().disabled, (std::vector<bool>{false, false, false, false, false}));
  // Each switch greys one entry, "Pick Units" at index 0 and "Support" at index 2, while the list
  // of names keeps its length.
  g.level_vars.set("_prep_pick", Value(false));
  g.game_vars.set("_supports", Value(false));
  EXPECT_EQ(options().disabled, (std::vector<bool>{true, false, true, false, false}));

  // An empty party greys both whatever the switches say.
  g.level_vars.set("_prep_pick", Value(true));
  g.game_vars.set("_supports", Value(true));
  for (const auto& unit : g.get_units_in_party()) unit->dead = true;
  EXPECT_EQ(options().disabled, (std::vector<bool>{true, false, true, false, false}));
}

TEST_F(PrepCompactTest, ExtrasComeBeforeSaveWithTheirDescriptions) {
  // The four lists are parallel: position i in each describes the same extra. "Rest" is second, so
  // its false in the enabled list comes out as true in `disabled` at index 5, and it has no event.
  g.game_vars.set("_prep_additional_options", Value::list({Value("Scout"), Value("Rest")}));
  g.game_vars.set("_prep_options_enabled", Value::list({Value(true), Value(false)}));
  g.game_vars.set("_prep_options_events", Value::list({Value("Scout Report"), Value()}));
  g.game_vars.set("_prep_options_info_descs", Value::list({Value("Hear the scouts"), Value("Sleep")}));
  const auto o = options();
  EXPECT_EQ(o.names, (Names{"Pick Units", "Items", "Support", "Check Map", "Scout", "Rest", "Save"}));
  EXPECT_EQ(o.disabled, (std::vector<bool>{false, false, true, false, false, true, false}));
  // No translation in the demo: each built-in entry shows its key.
  EXPECT_EQ(o.descriptions, (Names{"prep_compact_pick_units_desc", "prep_compact_items_desc",
                                   "prep_compact_support_desc", "prep_compact_check_map_desc", "Hear the scouts",
                                   "Sleep", "prep_compact_save_desc"}));
  // Events are indexed by menu entry and not by extra, so "Scout", behind four built-in entries,
  // is found at index 4.
  EXPECT_EQ(o.events[4], "Scout Report");

  open_compact();
  EXPECT_TRUE(fired("on_prep_start"));
  EXPECT_EQ(top<PrepCompactMainState>().menu()->info, o.descriptions);
}

TEST_F(PrepCompactTest, StartFightsAfterEightHundredMillisecondsIgnoringASecondPress) {
  open_compact();
  frame("START");
  EXPECT_EQ(played(), (Names{"Select 1"}));
  EXPECT_TRUE(top<PrepCompactMainState>().pending());
  run_for(400);
  frame("START");
  EXPECT_EQ(played(), (Names{"Select 1"})) << "the second press is ignored";
  run_for(300);
  // By the 16 ms count 400 + 16 + 304 = 720 ms have passed since the first press, still under 800.
  // The next run adds 160 and makes 880. Had the second press restarted the delay, only 464 ms
  // would count by then and the screen would stay.
  EXPECT_EQ(g.state().current(), "prep_compact_main");
  run_for(150);
  run_while_top("transition_pop");
  EXPECT_EQ(g.state().state_names(), (Names{"free"}));

  // With nobody deployed START is refused with the menu's banner.
  chapter_one();
  withdraw({"Alden", "Brisa", "Corvin", "Dara", "Edric"});
  open_compact();
  frame("START");
  EXPECT_EQ(played(), (Names{"Select 4"}));
  ASSERT_EQ(g.state().current(), "alert");
  // The alert is on top, so the compact screen is looked up below it. A refused START must not
  // leave the countdown running.
  EXPECT_FALSE(static_cast<PrepCompactMainState&>(*g.state().get_prev_state()).pending());
}

TEST_F(PrepCompactTest, BackOpensTheMapMenuWhichReturnsOrFightsForBoth) {
  open_compact();
  // This reference is used again after the map menu closes, which works only because the compact
  // screen stays on the stack underneath.
  auto& compact = top<PrepCompactMainState>();
  compact.menu()->move_to(3);  // "Check Map"
  frame("BACK");
  // This makes 16 frames, 256 ms. The 100 ms that follow make 7 more, 368 in all, which passes the
  // 300 ms limit.
  run_for(250);
  EXPECT_EQ(g.state().current(), "prep_compact_main") << "300 ms are not yet past";
  run_for(100);
  run_while_top("transition_to");
  ASSERT_EQ(g.state().current(), "prep_compact_map");
  frame();
  auto& map_menu = top<PrepCompactMapState>();
  ASSERT_NE(map_menu.menu(), nullptr);
  std::vector<std::string> entries;
  for (int i = 0; i < map_menu.menu()->num_options(); ++i)
    entries.push_back(std::get<std::string>(map_menu.menu()->option(i).get()));
  EXPECT_EQ(entries, (Names{"Formation", "Options", "Save", "Fight"}));

  // BACK returns to the compact screen, its cursor where it was.
  frame("BACK");
  run_while_top("transition_pop");
  EXPECT_EQ(g.state().current(), "prep_compact_main");
  EXPECT_EQ(compact.menu()->get_current_index(), 3);

  // "Fight" on the map menu closes both screens 300 ms later.
  compact.menu()->move_to(3);
  frame("SELECT");
  run_while_top("transition_to");
  frame();
  ASSERT_EQ(g.state().current(), "prep_compact_map");
  top<PrepCompactMapState>().menu()->set_selection(MenuValue(std::string("Fight")));
  frame("SELECT");
  EXPECT_TRUE(top<PrepCompactMapState>().leaving());
  // Twenty frames make 320 ms, just past the delay. The whole stack is compared, since checking
  // the top alone would not show that nothing else remained above or below "free".
  run_for(320);
  EXPECT_EQ(g.state().state_names(), (Names{"free"}));
}

}  // namespace
}  // namespace qv
