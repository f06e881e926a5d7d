// The preparation menu as start-up wires it over the demo's Chapter 1: the
// entries the `prep` command and the settings give, the deployment check
// of "Fight" with its banners, the Required units put on the formation,
// the closing fade and the preparation song brought back.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/core/memory_objects.h"
#include "engine/core/settings.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/graphics/sprites/sprite_background.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/prep/prep_funcs.h"
#include "engine/screens/prep/prep_main_state.h"
#include "engine/sound/null_sound_controller.h"
#include "engine/sound/sound_thread.h"
#include "harness/battle_scenario.h"
#include "harness/golden_image.h"

namespace qv {
namespace {

using Rows = std::vector<std::string>;

// Keeps the songs asked to fade in and the effects played.
class SongRecorder final : public NullSoundController {
 public:
  SongPtr fade_in(std::string_view song, FadeInOptions = {}) override {
    // The name arrives as a view, so it is stored as a string of its own that stays valid after
    // the call.
    songs.emplace_back(song);
    return nullptr;
  }
  SamplePtr play_sfx(std::string_view sound, SfxOptions = {}) override {
    effects.emplace_back(sound);
    return nullptr;
  }
  std::vector<std::string> songs;
  std::vector<std::string> effects;
};

// Keeps the triggers fired and the events started by nid.
class StartRecorder final : public EventQueue {
 public:
  Value save() const override { return Value::list(); }
  // Triggers and specific events are only noted down and nothing runs, so a test can check the
  // request without the event changing the screen.
  bool trigger(const EventTrigger& t) override {
    fired.push_back(t.nid);
    return false;
  }
  bool trigger_specific_event(std::string_view nid, Value, std::shared_ptr<UnitObject>, std::shared_ptr<UnitObject>,
                              std::optional<Point>, bool) override {
    started.emplace_back(nid);
    return true;
  }
  std::vector<std::string> fired;
  std::vector<std::string> started;
};

// The helpers build on each other: chapter_one() rebuilds the game and must come first, off_map()
// and direct changes to units then shape the party, open_menu() starts the screen on that state,
// and select() needs the menu to be open. entries() and greyed() ask populate_options() directly
// and need no open menu.
class PrepMainTest : public test::BattleScenario {
 protected:
  void TearDown() override {
    // Some cases switch debug on, and resetting it here keeps the "Debug" entry out of later tests
    // even when a case stops early.
    settings().set(setting::debug, 0);
    BattleScenario::TearDown();
  }
  // Chapter 1 after its opening's `prep` line has run, the menu not yet
  // built.
  StartRecorder& chapter_one(const std::string& prep_line) {
    g.clear();
    g.build_new();
    g.start_level("1");
    // The command runs before the recorder is installed, so the recorder holds only what is
    // triggered afterwards.
    make(prep_line)->update();
    auto owned = std::make_unique<StartRecorder>();
    // The reference is taken before the move, which leaves `owned` null. From then on g.events
    // owns the recorder, so the reference is good only until the next chapter_one() call replaces
    // it.
    StartRecorder& recording = *owned;
    g.events = std::move(owned);
    g.phase->current = 0;
    return recording;
  }
  Rows entries() { return PrepMainState::populate_options(g).names; }
  std::vector<bool> greyed() { return PrepMainState::populate_options(g).disabled; }
  const PrepMainState& menu_state() { return stacked<PrepMainState>("prep_main"); }
  // The menu the `prep` line asked for, opened over the free cursor (the
  // line's own push dropped).
  void open_menu() {
    const std::vector<std::string> stack{"free", "prep_main"};
    g.state().load_states(stack, std::vector<std::string>{});
    frame();
    frame();
    // A failed ASSERT returns from this helper only, and the calling test carries on. The same
    // holds for the checks in select().
    ASSERT_EQ(g.state().state_names(), (Rows{"free", "prep_main"}));
  }
  // Moves the cursor onto the entry and selects it.
  void select(const std::string& entry) {
    menus::Choice* menu = menu_state().menu();
    ASSERT_NE(menu, nullptr);
    menu->set_selection(MenuValue(entry));
    // Confirms that the cursor really landed on the entry, so that a missing or misspelled name
    // fails here and SELECT does not open something else.
    ASSERT_EQ(menu->get_current(), MenuValue(entry));
    frame("SELECT");
  }
  void off_map(const std::vector<std::string>& nids) {
    for (const auto& nid : nids) action::apply(std::make_shared<LeaveMap>(g.get_unit(nid)));
  }
  // The fields are, in order, whether units may be picked, the song (empty here), the extra
  // entries, their enabled flags, their events and their descriptions. Several extras are
  // separated by commas inside a field, as in "Scout,Rest" with "true,false".
  static constexpr const char* kChapterOnePrep = "prep;true;;Scout;true;Scout Report;Hear the scouts";
};

TEST_F(PrepMainTest, EntriesFollowTheSettingThePartyAndTheExtraOptions) {
  struct Case {
    std::string what;
    const char* prep;
    bool debug;
    bool empty_party;
    Rows rows;
    std::vector<bool> disabled;
  };
  // The rows expect an empty party to grey the first entry, whichever that is: "Debug" in one
  // case, "Manage" in the other. The flags are the reverse of the command's: "Rest" is given false
  // and appears as true at index 3.
  const std::vector<Case> cases{
      {"the chapter's own",
       kChapterOnePrep,
       false,
       false,
       {"Pick Units", "Manage", "Formation", "Scout", "Options", "Save", "Fight"},
       {false, false, false, false, false, false, false}},
      {"debug",
       kChapterOnePrep,
       true,
       false,
       {"Debug", "Pick Units", "Manage", "Formation", "Scout", "Options", "Save", "Fight"},
       {false, false, false, false, false, false, false, false}},
      {"debug, empty party",
       kChapterOnePrep,
       true,
       true,
       {"Debug", "Pick Units", "Manage", "Formation", "Scout", "Options", "Save", "Fight"},
       {true, false, false, false, false, false, false, false}},
      {"two extras, no picking",
       "prep;false;;Scout,Rest;true,false",
       false,
       false,
       {"Manage", "Formation", "Scout", "Rest", "Options", "Save", "Fight"},
       {false, false, false, true, false, false, false}},
      {"no picking, empty party",
       "prep",
       false,
       true,
       {"Manage", "Formation", "Options", "Save", "Fight"},
       {true, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings().set(setting::debug, c.debug ? 1 : 0);
    chapter_one(c.prep);
    // This has to follow chapter_one(), which rebuilds the party and so also undoes the deaths of
    // the previous case.
    if (c.empty_party)
      for (const auto& unit : g.get_units_in_party()) unit->dead = true;
    EXPECT_EQ(entries(), c.rows);
    EXPECT_EQ(greyed(), c.disabled);
  }
}

TEST_F(PrepMainTest, FightChecksTheDeployment) {
  struct Case {
    std::string what;
    int minimum;  // -1: not set
    std::vector<std::string> off_map;
    std::vector<std::string> fallen;
    const char* refusal;  // "" when accepted
  };
  // The minimum is capped by the number of living units: with three wanted and three of five
  // fallen, two deployed are enough. The fallen are marked dead without being taken off the map,
  // yet they do not count as deployed, so withdrawing Brisa leaves one and is refused. The message
  // still quotes the 3 that was set, not the cap of 2. A minimum of 0 still requires somebody on
  // the map.
  const std::vector<Case> cases{
      {"three wanted, two living, both out", 3, {}, {"Corvin", "Dara", "Edric"}, ""},
      {"three wanted, two living, one out", 3, {"Brisa"}, {"Corvin", "Dara", "Edric"}, "Must select at least 3 units!"},
      {"one wanted, nobody out", 1, {"Alden", "Brisa", "Corvin", "Dara", "Edric"}, {}, "Must select at least 1 unit!"},
      {"two wanted, nobody out", 2, {"Alden", "Brisa", "Corvin", "Dara", "Edric"}, {}, "Must select at least 2 units!"},
      {"none wanted, nobody out", 0, {"Alden", "Brisa", "Corvin", "Dara", "Edric"}, {}, "Must select at least one unit!"},
      {"not set, one out", -1, {"Brisa", "Corvin", "Dara"}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chapter_one(kChapterOnePrep);
    if (c.minimum >= 0) g.level_vars.set("_minimum_deployment", Value(c.minimum));
    off_map(c.off_map);
    for (const auto& nid : c.fallen) g.get_unit(nid)->dead = true;
    const auto refusal = PrepMainState::deployment_refusal(g);
    EXPECT_EQ(refusal.value_or(""), c.refusal);
  }

  // Refused on the screen: the banner and "alert" over the open menu.
  chapter_one(kChapterOnePrep);
  off_map({"Alden", "Brisa", "Corvin", "Dara", "Edric"});
  open_menu();
  // Emptied first, so that the last alert can only come from this "Fight".
  g.alerts = Value::list();
  select("Fight");
  ASSERT_FALSE(g.alerts.items().empty());
  EXPECT_EQ(g.alerts.items().back().as_record().payload->get("text").str(), "Must select at least one unit!");
  EXPECT_EQ(g.state().state_names(), (Rows{"free", "prep_main", "alert"}));
}

TEST_F(PrepMainTest, FightClosesTheMenuAfterThreeHundredMilliseconds) {
  chapter_one(kChapterOnePrep);
  open_menu();
  select("Fight");
  EXPECT_TRUE(menu_state().leaving());
  // The menu is dropped as soon as closing starts, so select() cannot be used from here on.
  EXPECT_EQ(menu_state().menu(), nullptr);
  frame("SELECT", 150);  // input is ignored while closing
  // The two frames add up to exactly 300 ms and the menu is still open: the delay must be
  // exceeded, not merely reached. The next 16 ms make 316 and close it.
  frame({}, 150);
  EXPECT_EQ(g.state().current(), "prep_main") << "300 ms are not yet past";
  frame({}, 16);
  EXPECT_EQ(g.state().current(), "free");
}

TEST_F(PrepMainTest, StartingPlacesRequiredUnitsFiresOnPrepStartAndScoutStartsItsEvent) {
  auto& events = chapter_one(kChapterOnePrep);
  // Brisa is taken off so that opening the menu has a Required unit to place, while Alden covers
  // the one already standing on the map.
  off_map({"Brisa"});
  const auto alden_at = g.get_unit("Alden")->position;
  g.get_unit("Alden")->_tags.push_back("Required");
  g.get_unit("Brisa")->_tags.push_back("Required");
  // The spot must be read before the menu opens, because Brisa then occupies it and the next free
  // one would be different.
  const auto spot = g.get_next_formation_spot();
  open_menu();
  EXPECT_EQ(g.get_unit("Alden")->position, alden_at) << "a Required unit on the map stays";
  EXPECT_EQ(g.get_unit("Brisa")->position, spot);
  EXPECT_NE(std::find(events.fired.begin(), events.fired.end(), "on_prep_start"), events.fired.end());

  // "Scout" names the global event "Scout Report".
  select("Scout");
  // The event is started under its name with "Global " in front. As the recorder runs nothing, the
  // menu is still on top for the next selection.
  EXPECT_EQ(events.started, (Rows{"Global Scout Report"}));
  select("Options");
  // The chosen screen is not on top yet at this point; its name waits in the game memory under
  // "next_state".
  EXPECT_EQ(g.memory().get("next_state").str(), "settings_menu");
}

TEST_F(PrepMainTest, TheMenuOpensItsScreensAndReturningBringsThePreparationSongBack) {
  auto recorder = std::make_unique<SongRecorder>();
  SongRecorder& songs = *recorder;
  // The previous controller is kept and put back at the end. `songs` refers into the installed
  // recorder, so it must not be used after that.
  auto saved = replace_sound_thread(std::move(recorder));
  chapter_one("prep;true;Chapter Sound");
  open_menu();
  ASSERT_FALSE(songs.songs.empty());
  EXPECT_EQ(songs.songs.back(), "Chapter Sound");

  select("Formation");
  EXPECT_EQ(g.state().current(), "prep_formation") << "opened at once, without a fade";
  EXPECT_TRUE(g.memory_objects().get<SpriteBackground>("_prep_outline"));
  // Cleared so that the song found below can only have been requested on the return to the menu
  // and not when it first opened.
  songs.songs.clear();
  frame("BACK");  // the stand-in screen leaves; the menu is on top again
  frame();
  EXPECT_EQ(g.state().current(), "prep_main");
  ASSERT_FALSE(songs.songs.empty()) << "the song is asked for again";
  EXPECT_EQ(songs.songs.back(), "Chapter Sound");

  select("Manage");
  EXPECT_EQ(g.memory().get("next_state").str(), "prep_manage");
  replace_sound_thread(std::move(saved));
}

TEST_F(PrepMainTest, GoldenMenuOverChapterOne) {
  // The image shows the menu without a "Debug" row, so the setting has to be off before the menu
  // is built.
  settings().set(setting::debug, 0);
  chapter_one(kChapterOnePrep);
  open_menu();
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_GOLDEN(picture, "prep_main_menu");
}

}  // namespace
}  // namespace qv
