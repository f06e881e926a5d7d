// The base menu as start-up wires it, pushed over the demo's first level:
// its entries by the switches, the party and the project's own entries,
// its place on the screen, where each entry leads, the events it starts,
// leaving it from a chapter and from the overworld, and what it draws.

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/core/input_manager.h"
#include "engine/core/map_state.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/core/memory_objects.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/base/base_main_state.h"
#include "engine/screens/title/title_input.h"
#include "engine/sound/sound_rig.h"
#include "engine/sound/sound_thread.h"
#include "harness/base_fixture.h"
#include "harness/golden_image.h"
#include "harness/test_support.h"
#include "startup/wiring.h"

namespace qv {
namespace {

using test::Names;
using test::entries;

// Wraps plain strings as the list value that the game variable for the project's entries holds.
Value texts(const Names& names) {
  Value list = Value::list();
  for (const std::string& name : names) list.push_back(Value(name));
  return list;
}

// Raw RGBA bytes of one part of a picture, so that two surfaces can be compared with ==. The area
// must lie within the picture.
std::vector<std::uint8_t> pixels(const Surface& picture, engine::Rect area) {
  return engine::surf_to_raw(engine::subsurface(picture, area), "RGBA");
}

// The overworld's view as its screens would install it.
class OverworldView final : public MapViewDrawer {
 public:
  // Nothing here looks at the overworld's picture, so an empty surface will do; only the answer of
  // shows_overworld matters.
  Surface draw(engine::Rect, std::optional<engine::Rect>) override { return Surface(); }
  bool shows_overworld() const override { return true; }
};

class BaseMenuTest : public test::BaseScreenFixture {
 protected:
  // The three lists run side by side: entry i takes its text, its greyed flag and its event from
  // place i of each. The flags and events may be shorter, even empty, and the entry is still
  // listed. Call it before the base opens, as the tests do.
  void set_project_entries(const Names& names, Value disabled, Value events) {
    g.game_vars.set("_base_additional_options", texts(names));
    g.game_vars.set("_base_options_disabled", std::move(disabled));
    g.game_vars.set("_base_options_events", std::move(events));
  }
};

// Opens the base anew for each row of the table, since the entries and the place of the menu are
// checked as they stand on opening.
TEST_F(BaseMenuTest, TheEntriesFollowTheSwitchesAndTheMenuCentresAtMostNineRows) {
  struct Case {
    std::string what;
    bool everything;
    std::int64_t debug;
    Names project;
    Names expected;
    int y;
  };
  // The y values centre the menu on a screen 160 high, with 16 for each row and 8 for the frame.
  // Five rows take 88, so y is (160 - 88) / 2 = 36, and six take 104, which gives 28. Nine rows
  // take 152 and give 4, and ten entries still give 4 because only nine rows are shown.
  const std::vector<Case> cases{
      {"all off", false, 0, {}, {"Manage", "Codex", "Options", "Save", "Continue"}, 36},
      {"project entry", false, 0, {"Convos"}, {"Manage", "Codex", "Convos", "Options", "Save", "Continue"}, 28},
      {"all on",
       true,
       0,
       {},
       {"Manage", "Market", "Codex", "Bonus EXP", "Supports", "Options", "Save", "Continue"},
       12},
      {"debug", true, 1, {}, {"Debug", "Manage", "Market", "Codex", "Bonus EXP", "Supports", "Options", "Save", "Continue"}, 4},
      {"ten entries",
       true,
       1,
       {"Convos"},
       {"Debug", "Manage", "Market", "Codex", "Bonus EXP", "Supports", "Convos", "Options", "Save", "Continue"},
       4},
  };
  // The order of the cases matters: nothing in the loop turns the switches off again, so the cases
  // without them have to come first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.everything) switch_everything_on();
    settings().set(setting::debug, c.debug);
    set_project_entries(c.project, Value::list(), Value::list());
    BaseMainState& base = open_base();
    EXPECT_EQ(entries(*base.menu()), c.expected);
    EXPECT_EQ(base.menu()->get_topleft(), (engine::Point{12, c.y}));
    EXPECT_EQ(base.menu()->get_current_index(), 0);
    // The pop is only a request until the next frame carries it out, so the frame is needed before
    // the following case opens its base.
    g.state().back();
    frame();
  }
  // Ten rows scroll within the nine shown.
  BaseMainState& base = open_base();
  // The switches, debug and Convos of the last case are still set, which is what makes ten entries
  // here.
  ASSERT_EQ(base.menu()->num_options(), 10);
  // Nine presses take the cursor from index 0 to index 9. The window first shows 0 to 8, so it has
  // to scroll by exactly one row.
  for (int i = 0; i < 9; ++i) frame("DOWN");
  EXPECT_EQ(current_text(*base.menu()), "Continue");
  EXPECT_EQ(base.menu()->scroll, 1);
}

TEST_F(BaseMenuTest, GreyedEntriesAreSkippedAndTheSupportsNeedAPairedLivingUnit) {
  switch_everything_on(false);
  // With the whole party dead, both Manage and Supports lose what they need. This is done before
  // opening, so the cursor already starts on the first entry that is not greyed.
  for (const auto& unit : g.get_units_in_party()) unit->dead = true;
  BaseMainState& base = open_base();
  const menus::Choice& menu = *base.menu();
  EXPECT_EQ(entries(menu), (Names{"Manage", "Market", "Codex", "Bonus EXP", "Supports", "Options", "Save", "Continue"}));
  EXPECT_EQ(current_text(menu), "Codex") << "Manage and the empty Market are greyed";
  // The first press goes from Codex to Bonus EXP, and the second jumps over the greyed Supports to
  // Options.
  for (int i = 0; i < 2; ++i) frame("DOWN");
  EXPECT_EQ(current_text(menu), "Options") << "no living unit is in a support pair";
}

TEST_F(BaseMenuTest, EachEntryLeadsToItsScreen) {
  switch_everything_on();
  settings().set(setting::debug, 1);
  struct Case {
    std::string entry;
    std::string next_state;  // empty: pushed directly
    std::string top;
  };
  // Codex is not in this table because it opens as a child beside the menu, without a fade, and
  // Continue is not because it leaves the base. Both have tests of their own.
  const std::vector<Case> cases{
      {"Debug", "", "debug"},
      {"Manage", "base_manage", "base_manage"},
      {"Market", "base_market_select", "base_market_select"},
      {"Bonus EXP", "base_bexp_select", "base_bexp_select"},
      {"Supports", "base_supports", "base_supports"},
      {"Options", "settings_menu", "settings_menu"},
      {"Save", "in_chapter_save", "in_chapter_save"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Emptied for each case, so that a next_state left by the case before cannot satisfy the check
    // below.
    g.memory() = Value::dict();
    BaseMainState& base = open_base();
    choose(*base.menu(), c.entry);
    if (!c.next_state.empty()) {
      EXPECT_TRUE(stacked("transition_to"));
      EXPECT_EQ(g.memory().get(Value("next_state")), Value(c.next_state));
    }
    EXPECT_TRUE(run_until_top(c.top));
    // The names run from the bottom of the stack to the top, so this shows that the level still
    // lies under the new screen.
    EXPECT_EQ(g.state().state_names().front(), "free");
    // Replaces the whole stack at once, so the case need not know how to close the screen it
    // opened.
    g.load_states({"free"});
    frame();
  }
  // Save is the last case and the memory is emptied only at the start of a case, so what Save left
  // there can still be read. Keep it last.
  EXPECT_EQ(g.memory().get(Value("save_kind")), Value("base"));
}

TEST_F(BaseMenuTest, SubmenusOpenBesideTheMenuAndProjectEntriesNamedLikeBuiltInsActAsThem) {
  g.base_convos.set("Camp Talk", false);  // an empty conversation list closes itself
  // The event does nothing but set a variable, which tells afterwards whether it ran.
  EventPrefab smith("Visit Smith");
  smith.set_source("game_var;visited;True");
  db().events.append(std::move(smith));
  // All four entries name the same event, so that Convos and the second Codex would set the
  // variable if they were treated as ordinary project entries. Only the fourth, Closed, is
  // disabled.
  set_project_entries({"Convos", "Codex", "Smith", "Closed"},
                      Value::list({Value(false), Value(false), Value(false), Value(true)}),
                      Value::list({Value("Visit Smith"), Value("Visit Smith"), Value("Visit Smith"), Value("Visit Smith")}));
  BaseMainState& base = open_base();
  EXPECT_EQ(entries(*base.menu()), (Names{"Manage", "Codex", "Convos", "Codex", "Smith", "Closed", "Options", "Save", "Continue"}));

  // Row 1 is the built-in Codex and row 3 the project's, and both must lead to the same child. The
  // menu stays open throughout and the cursor is only moved down, so the rows have to be in rising
  // order.
  for (const auto& [row, owner, child] : std::vector<std::tuple<int, std::string, std::string>>{
           {1, "Codex", "base_codex_child"}, {2, "Convos", "base_convos_child"}, {3, "Codex", "base_codex_child"}}) {
    SCOPED_TRACE(row);
    while (base.menu()->get_current_index() < row) frame("DOWN");
    frame("SELECT");
    EXPECT_EQ(g.state().current(), child);
    EXPECT_EQ(g.memory().get(Value("option_owner")), Value(owner));
    // Compares addresses: the child finds the very menu that is open, not a copy of it.
    EXPECT_EQ(g.memory_objects().get<menus::Simple>("option_menu").get(), base.menu());
    g.state().back();
    frame();
    ASSERT_EQ(g.state().current(), "base_main");
  }
  EXPECT_FALSE(g.game_vars.get("visited").truthy()) << "an entry named like a built-in starts no event";

  // From row 3, the project's Codex, to row 4, Smith, the one enabled entry whose name matches no
  // built-in.
  frame("DOWN");
  frame("SELECT");
  // The limit of 60 frames makes an event that never ends fail the checks below instead of hanging
  // the test.
  for (int i = 0; i < 60 && g.state().current() != "base_main"; ++i) frame();
  EXPECT_EQ(g.game_vars.get("visited"), Value(true)) << "the project entry's event ran";
  EXPECT_EQ(g.state().current(), "base_main") << "the menu stays open under the event";
  frame("DOWN");
  EXPECT_EQ(current_text(*base.menu()), "Options") << "the disabled project entry is greyed";
}

TEST_F(BaseMenuTest, TheStartEventsRunAboveTheMenuAfterTheFadeInAndTheSongPlays) {
  EventPrefab start("Camp Opens");
  start.trigger = "on_base_start";
  start.set_source("game_var;opened;True");
  db().events.append(std::move(start));
  g.game_vars.set("_base_music", Value("Main Theme"));
  // Pushed by hand, so that the stack can be looked at two frames later while the fade-in is still
  // on it.
  g.state().change("base_main");
  frame();
  frame();
  // The last name is the top: the fade runs first, the event follows once the fade is gone, and
  // the menu gets control last.
  EXPECT_EQ(g.state().state_names(), (Names{"free", "base_main", "event", "transition_in"}));
  // What played before fades out first.
  for (int i = 0; i < 60 && !sound->get_current_song(); ++i) frame();
  EXPECT_TRUE(run_until_top("base_main"));
  EXPECT_EQ(g.game_vars.get("opened"), Value(true));
  ASSERT_TRUE(sound->get_current_song());
  EXPECT_EQ(sound->get_current_song()->nid, "Main Theme");
}

TEST_F(BaseMenuTest, ContinueFadesOutAndHandsBackToTheStateBelow) {
  BaseMainState& base = open_base();
  EXPECT_FALSE(base.is_from_overworld());
  frame("BACK");
  EXPECT_EQ(g.state().current(), "base_main") << "BACK does nothing in a chapter";
  choose(*base.menu(), "Continue");
  EXPECT_TRUE(stacked("transition_pop"));
  // The fade takes both itself and the base off the stack, which leaves the level alone.
  EXPECT_TRUE(run_until_top("free"));
  EXPECT_EQ(g.state().state_names(), Names{"free"});
}

TEST_F(BaseMenuTest, OverTheOverworldContinueIsGreyedBackLeavesAtOnceAndSaveGoesToTheTitleSave) {
  OverworldView overworld;
  // Has to be in place before the base opens, since the greyed Continue is expected from the first
  // frame on.
  g.map_view = &overworld;
  BaseMainState& base = open_base();
  EXPECT_TRUE(base.is_from_overworld());
  // Forgets the stacks seen while the base opened, so that a fade found below could only come from
  // BACK.
  stacks.clear();
  frame("BACK");
  EXPECT_EQ(g.state().state_names(), Names{"free"});
  EXPECT_FALSE(stacked("transition_out") || stacked("transition_pop")) << "no fade";

  BaseMainState& again = open_base();
  // The switches are off, so the entries are Manage, Codex, Options, Save and Continue, and three
  // presses reach Save at index 3. The fourth skips index 4 and wraps round to the top.
  for (int i = 0; i < 3; ++i) frame("DOWN");
  EXPECT_EQ(current_text(*again.menu()), "Save");
  frame("DOWN");
  EXPECT_EQ(current_text(*again.menu()), "Manage") << "the cursor passes over the greyed Continue";
  choose(*again.menu(), "Save");
  EXPECT_EQ(g.memory().get(Value("next_state")), Value("title_save"));
  EXPECT_TRUE(run_until_top("title_save"));
}

TEST_F(BaseMenuTest, TheBackdropIsTheNamedPanoramaElseTheDefaultScrollingOrTheBattleMapWhenTransparent) {
  BaseMainState& fallback = open_base();
  ASSERT_TRUE(fallback.background());
  // The cast tells the two kinds of backdrop apart: it gives null for a panorama that stands
  // still.
  const auto* scrolling = dynamic_cast<const ScrollingBackground*>(fallback.background());
  ASSERT_TRUE(scrolling) << "no _base_bg_name: the default panorama scrolls";
  EXPECT_EQ(scrolling->scroll_speed, 50);
  EXPECT_EQ(g.memory_objects().get<PanoramaBackground>("base_bg").get(), fallback.background());
  g.state().back();
  frame();

  // The map shows at the right, where the menu does not reach, only when
  // the base is transparent.
  const engine::Rect right{120, 0, 120, 160};
  for (const bool transparent : {true, false}) {
    SCOPED_TRACE(transparent);
    g.game_vars.set("_base_transparent", Value(transparent));
    open_base();
    for (int i = 0; i < 60; ++i) frame();  // the camera reaches the cursor
    // Drawn apart from the base, at the same size as the screen, to serve as the reference for the
    // comparison.
    const Surface map = draw_battle_map(g, engine::create_surface({240, 160}));
    // One check serves both cases: the pixels must match when the base is transparent and must
    // differ when it is not.
    EXPECT_EQ(pixels(picture, right) == pixels(map, right), transparent);
    g.state().back();
    frame();
  }
}

TEST_F(BaseMenuTest, GoldenBaseMenuOverThePanorama) {
  switch_everything_on();
  // A backdrop that stands still keeps the picture the same however many frames opening the base
  // takes.
  g.game_vars.set("_base_bg_name", Value("default_background"));
  BaseMainState& base = open_base();
  EXPECT_FALSE(dynamic_cast<const ScrollingBackground*>(base.background())) << "a named panorama does not scroll";
  frame();
  EXPECT_GOLDEN(picture, "base_main_menu");
}

}  // namespace
}  // namespace qv
