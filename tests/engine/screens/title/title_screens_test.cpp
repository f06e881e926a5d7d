// The title screens as start-up wires them on the demo: the main menu's
// entries by the saves present and its suspend warnings, the new game's
// questions and slot list down to the Prologue's free cursor, loading and
// restarting from the slot lists, the extras, the title's own events and
// music, and continuing a suspend.

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/database/database.h"
#include "engine/core/input_manager.h"
#include "engine/core/memory_objects.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_save.h"
#include "engine/game/persistent_records.h"
#include "engine/game/save_slots.h"
#include "engine/game/save_writer.h"
#include "engine/graphics/help/dialog_box.h"
#include "utilities/cosmetic_random.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/menus/title_menus.h"
#include "engine/map/particle_system.h"
#include "engine/objects/level_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/title/build_new_game.h"
#include "engine/screens/title/title_extras_state.h"
#include "engine/screens/title/title_input.h"
#include "engine/screens/title/title_load_state.h"
#include "engine/screens/title/title_main_state.h"
#include "engine/screens/title/title_mode_state.h"
#include "engine/screens/title/title_wait_state.h"
#include "engine/sound/sound_rig.h"
#include "engine/sound/sound_thread.h"
#include "events/event_fixture.h"
#include "harness/golden_image.h"
#include "harness/log_capture.h"
#include "harness/test_support.h"
#include "startup/wiring.h"

namespace qv {
namespace {

using Names = std::vector<std::string>;
namespace fs = std::filesystem;

const std::map<std::string, std::int32_t>& keys() {
  static const std::map<std::string, std::int32_t> table = {
      {"UP", SDLK_UP},    {"DOWN", SDLK_DOWN}, {"LEFT", SDLK_LEFT}, {"RIGHT", SDLK_RIGHT},
      {"SELECT", SDLK_x}, {"BACK", SDLK_z},    {"START", SDLK_s}};
  return table;
}

// The rows' texts of a menu.
Names entries(const menus::Simple& menu) {
  Names texts;
  for (int i = 0; i < menu.num_options(); ++i) {
    const MenuValue value = menu.option(i).get();
    const std::string* text = std::get_if<std::string>(&value);
    texts.push_back(text ? *text : std::string());
  }
  return texts;
}

class TitleScreensTest : public test::EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    startup::wire_engine();
    settings().set(setting::debug, 0);
    for (const char* sfx : {"Start", "Select 1", "Select 4", "Select 6", "Save", "Error"}) rig.resources->add_sfx(sfx);
    rig.resources->add_song("Main Theme");
    sound = rig.controller.get();
    saved_sound = replace_sound_thread(std::move(rig.controller));
    get_input_manager().update();
    get_input_manager().reset_keys_pressed();
    fs::create_directories("saves");
  }
  void TearDown() override {
    wait_for_saves();
    replace_sound_thread(std::move(saved_sound));
    EventFixture::TearDown();
  }

  // One frame `ms` later, pressing the button (empty: none); the stack is
  // updated again at once while a state asks, and each stack seen noted.
  void frame(const std::string& button = {}, std::int64_t ms = 16) {
    EventFixture::frame(ms);
    rig.now += ms;
    sound->update(rig.mixer->take_events());
    std::vector<engine::RawEvent> down;
    if (!button.empty()) down.push_back(engine::RawEvent::key_down(keys().at(button)));
    const std::string event = get_input_manager().process_input(down).value_or("");
    StateMachine::UpdateResult result = g.state().update(event, surface);
    note_stack();
    for (int i = 0; result.repeat && i < 50; ++i) {
      result = g.state().update({}, surface);
      note_stack();
    }
    picture = result.surface;
    if (!button.empty()) get_input_manager().process_input({engine::RawEvent::key_up(keys().at(button))});
  }
  void note_stack() {
    Names names = g.state().state_names();
    if (stacks.empty() || stacks.back() != names) stacks.push_back(std::move(names));
  }
  // Frames until the top state is `name` and `ready` holds (at most n).
  template <typename Ready>
  bool run_until(const std::string& name, Ready ready, int n = 600) {
    for (int i = 0; i < n; ++i) {
      if (g.state().current() == name && ready()) return true;
      frame();
    }
    return g.state().current() == name && ready();
  }
  template <typename T>
  T& top() {
    auto* state = dynamic_cast<T*>(g.state().current_state());
    if (!state) throw std::runtime_error("unexpected top state " + g.state().current().value_or("none"));
    return *state;
  }

  // The engine's opening: the title start alone.
  void open_title() {
    g.clear();
    g.load_states({"title_start"});
    frame();
  }
  // The title, then START, then the main menu once it rests.
  TitleMainState& open_main_menu() {
    open_title();
    frame("START");
    EXPECT_TRUE(run_until("title_main", [&] {
      return top<TitleMainState>().sub_state() == TitleMainState::SubState::normal;
    }));
    return top<TitleMainState>();
  }
  // The main menu's entry chosen with the keys, then the frames until the
  // top state is `target` and at rest.
  void choose(TitleMainState& menu, const std::string& entry) {
    const Names rows = entries(*menu.menu());
    const auto at = std::find(rows.begin(), rows.end(), entry) - rows.begin();
    while (menu.menu()->get_current_index() < at) frame("DOWN");
    frame("SELECT");
  }
  template <typename Screen>
  Screen& settle(const std::string& name) {
    EXPECT_TRUE(run_until(name, [&] {
      auto* screen = dynamic_cast<Screen*>(g.state().current_state());
      return screen && screen->sub_state() == Screen::SubState::normal;
    })) << "top: " << g.state().current().value_or("none");
    return top<Screen>();
  }

  // A save of `kind` in the numbered slot, of the Prologue at turn `turn`.
  void make_slot_save(int slot, const std::string& kind, int turn = 1) {
    g.clear();
    g.build_new();
    g.current_mode = DifficultyModeObject::from_prefab(db().difficulty_modes[0]);
    g.start_level("0");
    g.turncount = turn;
    g.game_vars.set("_next_level_nid", Value("0"));
    g.load_states({"free"});
    ASSERT_TRUE(suspend_game(g, kind, slot));
    wait_for_saves();
  }
  void make_suspend() {
    g.clear();
    g.build_new();
    g.start_level("0");
    g.load_states({"free"});
    ASSERT_TRUE(suspend_game(g, "suspend"));
    wait_for_saves();
  }

  Names take_sounds() {
    Names names;
    for (std::size_t i = sounds_seen; i < rig.mixer->plays.size(); ++i) names.push_back(rig.mixer->plays[i].sample);
    sounds_seen = rig.mixer->plays.size();
    return names;
  }
  bool played(const std::string& sample) {
    const Names sounds = take_sounds();
    return std::find(sounds.begin(), sounds.end(), sample) != sounds.end();
  }
  Names alert_texts() const {
    Names texts;
    for (const Value& alert : g.alerts.items()) texts.push_back(alert.as_record().payload->get(Value("text")).as_string());
    return texts;
  }

  test::ScenarioFolder folder;
  test::SoundRig rig;
  DefaultSoundController* sound = nullptr;
  std::unique_ptr<SoundController> saved_sound;
  std::size_t sounds_seen = 0;
  Surface surface = engine::create_surface({240, 160});
  Surface picture;
  std::vector<Names> stacks;
};

TEST_F(TitleScreensTest, TheMainMenuOffersWhatTheSavesPresentAllow) {
  struct Case {
    bool suspend;
    bool slot_save;
    Names expected;
  };
  const std::vector<Case> cases{
      {false, false, {"New Game", "Extras"}},
      {true, false, {"Continue", "New Game", "Extras"}},
      {true, true, {"Continue", "Load Game", "Restart Level", "New Game", "Extras"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "suspend " << c.suspend << ", slot save " << c.slot_save);
    fs::remove_all("saves");
    fs::create_directories("saves");
    if (c.slot_save) make_slot_save(1, "start");
    if (c.suspend) make_suspend();
    TitleMainState& menu = open_main_menu();
    EXPECT_EQ(entries(*menu.menu()), c.expected);
    EXPECT_EQ(menu.position_x(), 120);
  }
}

TEST_F(TitleScreensTest, TheSuspendWarningShowsForTheFirstChoiceOfEachMenuOnly) {
  make_slot_save(0, "start");
  make_suspend();
  {
    TitleMainState& menu = open_main_menu();
    choose(menu, "Load Game");
    EXPECT_EQ(g.state().current(), "alert");
    EXPECT_EQ(alert_texts(), Names{"Loading a game will remove suspend!"});
    g.alerts = Value::list();
    frame("BACK");  // dismisses the banner
    settle<TitleLoadState>("title_load");
    frame("BACK");
    TitleMainState& again = settle<TitleMainState>("title_main");
    choose(again, "Load Game");
    EXPECT_TRUE(run_until("title_load", [] { return true; }, 60)) << "no second warning in the same menu";
    EXPECT_TRUE(g.alerts.items().empty());
  }
  const std::vector<std::pair<std::string, std::string>> fresh{
      {"Restart Level", "Restarting a game will remove suspend!"},
      {"New Game", "Starting a new game will remove suspend!"}};
  for (const auto& [entry, warning] : fresh) {
    SCOPED_TRACE(entry);
    g.alerts = Value::list();
    TitleMainState& menu = open_main_menu();
    choose(menu, entry);
    EXPECT_EQ(g.state().current(), "alert");
    EXPECT_EQ(alert_texts(), Names{warning});
  }
}

TEST_F(TitleScreensTest, NewGameAsksTheOpenQuestionsWithAFadeAtEachStep) {
  TitleMainState& menu = open_main_menu();
  choose(menu, "New Game");
  TitleModeState* modes = nullptr;
  ASSERT_TRUE(run_until("title_mode", [&] { return true; }));
  modes = &top<TitleModeState>();
  EXPECT_EQ(modes->sub_state(), TitleModeState::SubState::difficulty_wait);
  EXPECT_EQ(entries(*modes->menu()), (Names{"Normal", "Dynamic", "Lucky", "Bexp", "Custom"})) << "Hard is locked";
  ASSERT_TRUE(modes->description());
  EXPECT_EQ(modes->description()->plain_text(), translate_and_text_evaluate("Normal_desc"));

  // Normal leaves permadeath open and fixes the growths.
  run_until("title_mode", [&] { return g.state().state_names().back() == "title_mode"; });
  frame("SELECT");
  stacks.clear();
  ASSERT_TRUE(run_until("title_mode", [&] { return modes->sub_state() == TitleModeState::SubState::death_wait; }));
  EXPECT_EQ(entries(*modes->menu()), (Names{"Classic", "Casual"}));
  EXPECT_EQ(current_text(*modes->menu()), "Casual");
  EXPECT_TRUE(std::ranges::any_of(stacks, [](const Names& names) { return names.back() == "transition_out"; }))
      << "a fade to black before the permadeath list";
  ASSERT_TRUE(g.current_mode);
  EXPECT_EQ(g.current_mode->nid, "Normal");
  run_until("title_mode", [&] { return g.state().state_names().back() == "title_mode"; });
  frame("SELECT");
  ASSERT_TRUE(run_until("title_new", [] { return true; }));
  EXPECT_FALSE(g.current_mode->permadeath);
  EXPECT_EQ(g.current_mode->growths, "Fixed");
}

TEST_F(TitleScreensTest, BackFromEachQuestionOfCustomFadesToTheQuestionBeforeThenTheMainMenu) {
  TitleMainState& menu = open_main_menu();
  choose(menu, "New Game");
  ASSERT_TRUE(run_until("title_mode", [] { return true; }));
  TitleModeState& modes = top<TitleModeState>();
  const auto at_rest = [&] { return g.state().state_names().back() == "title_mode"; };
  run_until("title_mode", at_rest);
  for (int i = 0; i < 4; ++i) frame("DOWN");
  EXPECT_EQ(current_text(*modes.menu()), "Custom");
  frame("SELECT");
  run_until("title_mode", [&] { return at_rest() && modes.sub_state() == TitleModeState::SubState::death_wait; });
  frame("SELECT");  // Casual
  ASSERT_TRUE(run_until("title_mode", [&] { return at_rest() && modes.sub_state() == TitleModeState::SubState::growth_wait; }));
  EXPECT_EQ(entries(*modes.menu()), (Names{"Random", "Fixed", "Dynamic", "Lucky", "Bexp"}));
  for (const auto expected : {TitleModeState::SubState::death_wait, TitleModeState::SubState::difficulty_wait}) {
    stacks.clear();
    frame("BACK");
    ASSERT_TRUE(run_until("title_mode", [&] { return at_rest() && modes.sub_state() == expected; }));
    EXPECT_TRUE(std::ranges::any_of(stacks, [](const Names& names) { return names.back() == "transition_out"; }));
  }
  frame("BACK");
  settle<TitleMainState>("title_main");
  EXPECT_EQ(g.state().state_names(), (Names{"title_start", "title_main"}));
}

TEST_F(TitleScreensTest, HardJoinsTheModesOnceTheRecordsUnlockIt) {
  RECORDS().unlock_difficulty("Hard");
  TitleMainState& menu = open_main_menu();
  choose(menu, "New Game");
  ASSERT_TRUE(run_until("title_mode", [] { return true; }));
  EXPECT_EQ(entries(*top<TitleModeState>().menu()), (Names{"Normal", "Hard", "Dynamic", "Lucky", "Bexp", "Custom"}));
}

TEST_F(TitleScreensTest, SelectOnAnEmptySlotSavesTheStartAndPlaysThePrologueToItsFreeCursor) {
  TitleMainState& menu = open_main_menu();
  choose(menu, "New Game");
  const auto mode_at_rest = [&] { return g.state().state_names().back() == "title_mode"; };
  ASSERT_TRUE(run_until("title_mode", mode_at_rest));
  frame("SELECT");  // Normal
  ASSERT_TRUE(run_until("title_mode", [&] {
    return mode_at_rest() && top<TitleModeState>().sub_state() == TitleModeState::SubState::death_wait;
  }));
  frame("SELECT");  // Casual
  TitleLoadState& slots = settle<TitleLoadState>("title_new");
  EXPECT_EQ(slots.menu()->get_current_index(), 0) << "all slots empty: the first";
  take_sounds();
  frame("SELECT");
  EXPECT_EQ(take_sounds(), Names{"Save"});
  for (const char* file : {"quorvane_demo-0.p", "quorvane_demo-0.pmeta", "quorvane_demo-restart0.p",
                           "quorvane_demo-restart0.pmeta", "quorvane_demo-preload-0-0.p",
                           "quorvane_demo-preload-0-0.pmeta"})
    EXPECT_TRUE(fs::exists(fs::path("saves") / file)) << file;
  const SaveSlot saved(fs::path("saves") / "quorvane_demo-0.pmeta", 0);
  EXPECT_EQ(saved.kind, "start");
  EXPECT_EQ(saved.mode, "Normal");
  EXPECT_EQ(g.game_vars.get("_next_level_nid"), Value("0"));
  ASSERT_TRUE(g.level());
  EXPECT_EQ(g.level()->nid, "0");
  EXPECT_EQ(g.state().state_names(), (Names{"start_level_asset_loading", "title_wait"}));

  // The wait screen: its banner flickers from 100 to 200 ms, and it fades
  // out after 750 ms.
  frame({}, 0);  // the wait screen starts
  TitleWaitState& wait = top<TitleWaitState>();
  std::vector<std::pair<int, bool>> flicker;
  int elapsed = 0;
  while (g.state().current() == "title_wait" && elapsed < 1000) {
    flicker.emplace_back(elapsed, wait.flickering());
    frame({}, 50);
    elapsed += 50;
  }
  const std::vector<std::pair<int, bool>> first{{0, false}, {50, false}, {100, false}, {150, true}, {200, false}};
  EXPECT_EQ(std::vector(flicker.begin(), flicker.begin() + 5), first);
  EXPECT_EQ(elapsed, 800) << "the fade starts once more than 750 ms have passed";
  EXPECT_EQ(g.state().current(), "transition_pop");

  stacks.clear();
  for (int i = 0; i < 1000000 && g.state().current() != "free"; ++i)
    frame(g.state().current() == "event" && i % 20 == 0 ? "SELECT" : "");
  EXPECT_EQ(g.state().state_names(), Names{"free"});
  EXPECT_EQ(g.turncount, 1);
}

TEST_F(TitleScreensTest, AFirstLevelNamedDebugIsPassedOverUnlessItIsTheOnlyLevel) {
  db().levels.change_key("0", "DEBUG");
  db().levels.remove_key("2");  // the Prologue and Chapter 1 only
  for (const auto& [removed, expected] : std::vector<std::pair<std::string, std::string>>{{"", "1"}, {"1", "DEBUG"}}) {
    SCOPED_TRACE(expected);
    if (!removed.empty()) db().levels.remove_key(removed);
    g.clear();
    build_new_game(g, 1);
    wait_for_saves();
    EXPECT_EQ(g.game_vars.get("_next_level_nid"), Value(expected));
    ASSERT_TRUE(g.level());
    EXPECT_EQ(g.level()->nid, expected);
    EXPECT_EQ(g.state().state_names(), Names{"start_level_asset_loading"});
    EXPECT_EQ(g.current_save_slot, 1);
  }
}

TEST_F(TitleScreensTest, AGameBegunOnTheOverworldIsSavedThereAndLoadsThereOnce) {
  ASSERT_FALSE(db().overworlds.empty());
  db().constants.get("overworld_start")->set_value(Value(true));
  g.clear();
  build_new_game(g, 0);
  wait_for_saves();
  EXPECT_EQ(g.state().state_names(), Names{"overworld"});
  EXPECT_EQ(g.game_vars.get("_next_overworld_nid"), Value(db().overworlds[0].nid));
  EXPECT_FALSE(g.level());
  EXPECT_TRUE(g.game_vars.get("_next_level_nid").is_none());
  EXPECT_EQ(SaveSlot(fs::path("saves") / "quorvane_demo-0.pmeta", 0).kind, "start");

  // Its "start" save names no level: loading or restarting it goes on on
  // the overworld it was saved on, never a second one pushed over it.
  for (const std::string screen : {"Load Game", "Restart Level"}) {
    SCOPED_TRACE(screen);
    TitleMainState& menu = open_main_menu();
    choose(menu, screen);
    settle<TitleLoadState>(screen == "Load Game" ? "title_load" : "title_restart");
    frame("SELECT");
    const Names stack = g.state().state_names();
    EXPECT_EQ(std::count(stack.begin(), stack.end(), "overworld"), 1);
    EXPECT_EQ(stack.end()[-2], "overworld") << "the overworld under the wait screen";
    EXPECT_FALSE(g.level());
  }
}

TEST_F(TitleScreensTest, AUsedSlotAsksBeforeOverwritingAndBackChangesNothing) {
  make_slot_save(0, "battle", 3);
  const auto stamp = fs::last_write_time(fs::path("saves") / "quorvane_demo-0.p");
  for (const std::string leave : {"Back", "BACK"}) {
    SCOPED_TRACE(leave);
    TitleMainState& menu = open_main_menu();
    choose(menu, "New Game");
    const auto mode_at_rest = [&] { return g.state().state_names().back() == "title_mode"; };
    ASSERT_TRUE(run_until("title_mode", mode_at_rest));
    frame("SELECT");
    ASSERT_TRUE(run_until("title_mode", [&] {
      return mode_at_rest() && top<TitleModeState>().sub_state() == TitleModeState::SubState::death_wait;
    }));
    frame("SELECT");
    settle<TitleLoadState>("title_new");
    frame("SELECT");
    ASSERT_EQ(g.state().current(), "title_new_child");
    if (leave == "Back") {
      frame("RIGHT");
      frame("SELECT");
    } else {
      frame("BACK");
    }
    EXPECT_EQ(g.state().current(), "title_new");
    EXPECT_EQ(fs::last_write_time(fs::path("saves") / "quorvane_demo-0.p"), stamp);
  }
  frame("SELECT");
  frame("SELECT");  // Overwrite
  EXPECT_EQ(g.state().state_names(), (Names{"start_level_asset_loading", "title_wait"}));
  EXPECT_EQ(SaveSlot(fs::path("saves") / "quorvane_demo-0.pmeta", 0).kind, "start");
}

TEST_F(TitleScreensTest, TheLoadListHighlightsTheNewestSlotRefusesEmptyOnesAndLoadsByKind) {
  make_slot_save(2, "start");
  TitleMainState& menu = open_main_menu();
  choose(menu, "Load Game");
  TitleLoadState& list = settle<TitleLoadState>("title_load");
  EXPECT_EQ(list.menu()->get_current_index(), 2);
  frame("DOWN");  // wraps to slot 0
  take_sounds();
  frame("SELECT");
  EXPECT_EQ(take_sounds(), (Names{"Error"}));
  EXPECT_EQ(g.state().current(), "title_load");
  frame("UP");
  frame("SELECT");
  EXPECT_EQ(g.state().state_names(), (Names{"free", "start_level_asset_loading", "title_wait"}))
      << "a start save begins its level afresh behind the loading screen";
  ASSERT_TRUE(g.level());
  EXPECT_EQ(g.level()->nid, "0");
  EXPECT_EQ(g.game_state().current_save_slot, 2);
}

TEST_F(TitleScreensTest, ABattleSaveResumesAsSaved) {
  make_slot_save(1, "battle", 3);
  TitleMainState& menu = open_main_menu();
  choose(menu, "Load Game");
  settle<TitleLoadState>("title_load");
  frame("SELECT");
  EXPECT_EQ(g.state().state_names(), (Names{"free", "title_wait"}));
  EXPECT_EQ(g.turncount, 3);
}

TEST_F(TitleScreensTest, RestartReplaysTheLevelOrOpensTheOverworldOfANumberedOverworldSave) {
  make_slot_save(0, "start");
  make_slot_save(0, "battle", 3);
  {
    TitleMainState& menu = open_main_menu();
    choose(menu, "Restart Level");
    settle<TitleLoadState>("title_restart");
    frame("SELECT");
    // The title screens stay beneath the restarted level ...
    EXPECT_EQ(g.state().state_names(), (Names{"title_start", "title_main", "title_restart", "free",
                                              "start_level_asset_loading", "title_wait"}));
    EXPECT_EQ(g.turncount, 1) << "the level's start, not the battle save";
    // ... until its first turn change drops them.
    for (int i = 0; i < 1000000 && g.state().current() != "free"; ++i)
      frame(g.state().current() == "event" && i % 20 == 0 ? "SELECT" : "");
    EXPECT_EQ(g.state().state_names(), Names{"free"});
  }
  make_slot_save(0, "overworld");
  TitleMainState& menu = open_main_menu();
  choose(menu, "Restart Level");
  settle<TitleLoadState>("title_restart");
  frame("SELECT");
  EXPECT_EQ(g.state().state_names(),
            (Names{"title_start", "title_main", "title_restart", "free", "overworld", "title_wait"}));
}

TEST_F(TitleScreensTest, ExtrasListTheirEntriesAndAllSavesShowsTurnSavesWithDebug) {
  {
    TitleMainState& menu = open_main_menu();
    choose(menu, "Extras");
    TitleLoadState& extras = settle<TitleLoadState>("title_extras");
    // The demo's start-up event has created its achievement.
    EXPECT_EQ(entries(*extras.menu()), (Names{"Options", "Achievements", "Credits", "Sound Room"}));
    // Without a "Global Credits" event the credits screen opens.
    frame("DOWN");
    frame("DOWN");
    frame("SELECT");
    EXPECT_TRUE(run_until("credit", [] { return true; }, 60));
    EXPECT_EQ(g.state().state_names(), (Names{"title_start", "title_main", "title_extras", "credit"}));
  }
  make_slot_save(0, "start", 3);
  g.clear();
  g.build_new();
  g.start_level("0");
  g.turncount = 3;
  g.load_states({"free"});
  ASSERT_TRUE(suspend_game(g, "turn_change", std::nullopt, "quorvane_demo-turn_change-0-3"));
  wait_for_saves();
  settings().set(setting::debug, 1);
  TitleMainState& menu = open_main_menu();
  choose(menu, "Extras");
  TitleLoadState& extras = settle<TitleLoadState>("title_extras");
  EXPECT_EQ(entries(*extras.menu()), (Names{"All Saves", "Options", "Achievements", "Credits", "Sound Room"}));
  frame("SELECT");
  TitleLoadState& all = settle<TitleLoadState>("title_all_saves");
  EXPECT_EQ(entries(*all.menu()), Names{"Prologue - Turn 3"});
}

TEST_F(TitleScreensTest, TheTitleEventsRunOncePerRunAndTheSongWaitsForThem) {
  EventPrefab intro("Title Intro");
  intro.trigger = "on_title_screen";
  intro.set_source("wait;500");
  db().events.append(std::move(intro));
  std::shared_ptr<PanoramaBackground> first_bg;
  std::shared_ptr<SimpleParticleSystem> first_smoke;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first start" : "after a soft reset");
    if (run == 0) {
      open_title();
      first_bg = g.memory_objects().get<PanoramaBackground>("title_bg");
      first_smoke = g.memory_objects().get<SimpleParticleSystem>("title_particles");
      ASSERT_TRUE(first_bg && first_smoke);
      // A slot menu a load left behind for the wait screen.
      g.memory_objects().set("title_menu", std::make_shared<int>(1));
    } else {
      // What a soft reset does: the memory's values and objects emptied, a
      // fresh title pushed.
      g.memory() = Value::dict();
      g.memory_objects().clear();
      g.state().change("title_start");
      frame();  // pushed
      frame();  // started
      // The fresh title stored its own picture; nothing of the last run
      // is left to read.
      const auto bg = g.memory_objects().get<PanoramaBackground>("title_bg");
      const auto smoke = g.memory_objects().get<SimpleParticleSystem>("title_particles");
      EXPECT_TRUE(bg && bg != first_bg);
      EXPECT_TRUE(smoke && smoke != first_smoke);
      EXPECT_FALSE(g.memory_objects().contains("title_menu"));
    }
    EXPECT_EQ(g.state().current(), "event");
    EXPECT_FALSE(sound->get_current_song()) << "the song waits for the event";
    for (int i = 0; i < 100 && g.state().current() == "event"; ++i) frame({}, 50);
    ASSERT_EQ(g.state().current(), "title_start");
    // The song is decoded on a worker once the event is over.
    for (int i = 0; i < 5000 && !sound->get_current_song(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      frame();
    }
    ASSERT_TRUE(sound->get_current_song());
    EXPECT_EQ(sound->get_current_song()->nid, "Main Theme");
    sound->clear();
  }
  // A later return to the title runs no event.
  g.state().change("title_start");
  frame();
  EXPECT_EQ(g.state().current(), "title_start");
}

// Holds the mixer's loads on a thread of its own until released, or ten
// seconds at most: a title that decoded its song on the main thread then
// fails the test instead of hanging it.
class LoadGate {
 public:
  explicit LoadGate(std::mutex& loads) {
    std::promise<void> held;
    std::future<void> holding = held.get_future();
    holder_ = std::thread([this, &loads, held = std::move(held)]() mutable {
      const std::lock_guard hold(loads);
      held.set_value();
      std::unique_lock lock(mutex_);
      opened_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
    });
    holding.wait();
  }
  ~LoadGate() { release(); }
  LoadGate(const LoadGate&) = delete;
  LoadGate& operator=(const LoadGate&) = delete;

  void release() {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
    if (holder_.joinable()) holder_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  std::thread holder_;
};

// The song is decoded beside the drawn title, at once or after the title
// events: the title's frames never wait for it, it starts on the first
// frame after it is in, and START pressed meanwhile waits for it so the
// menus keep it.
TEST_F(TitleScreensTest, TheTitleSongDecodesBesideTheTitleFramesAndPlaysOnceIn) {
  db().events.remove_key("Global Achievements");  // the demo's one start-up event
  struct Case {
    bool title_event;
    bool press_start;
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.title_event ? "after a title event, " : "no title event, ") +
                 (c.press_start ? "START pressed while it decodes" : "left alone"));
    if (c.title_event && !db().events.contains("Title Intro")) {
      EventPrefab intro("Title Intro");
      intro.trigger = "on_title_screen";
      intro.set_source("wait;100");
      db().events.append(std::move(intro));
    }
    sound->clear();
    sound->flush();
    g.memory() = Value::dict();  // the title events run again
    LoadGate decoding(rig.mixer->load_mutex);
    open_title();
    for (int i = 0; i < 100 && g.state().current() == "event"; ++i) frame({}, 50);
    frame();
    frame();
    EXPECT_EQ(g.state().current(), "title_start");
    EXPECT_FALSE(sound->get_current_song()) << "the song is still decoding";
    decoding.release();
    if (c.press_start) {
      frame("START");
    } else {
      for (int i = 0; i < 5000 && !sound->get_current_song(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        frame();
      }
    }
    ASSERT_TRUE(sound->get_current_song());
    EXPECT_EQ(sound->get_current_song()->nid, "Main Theme");
  }
}

TEST_F(TitleScreensTest, ContinueResumesTheSuspendAndRemovesItUnlessDebugKeepsIt) {
  for (const int debug : {0, 1}) {
    SCOPED_TRACE(debug);
    settings().set(setting::debug, debug);
    make_suspend();
    test::LogCapture log;
    TitleMainState& menu = open_main_menu();
    ASSERT_EQ(current_text(*menu.menu()), "Continue");
    frame("SELECT");
    EXPECT_EQ(menu.sub_state(), TitleMainState::SubState::wait);
    for (int i = 0; i < 30 && g.state().current() != "free"; ++i) frame();
    EXPECT_EQ(g.state().state_names(), Names{"free"});
    EXPECT_TRUE(log.contains("Loading suspend..."));
    EXPECT_EQ(fs::exists(SUSPEND_LOC()), debug == 1);
  }
}

TEST_F(TitleScreensTest, ASuspendThatDoesNotLoadLeavesTheTitleAsItWasAndKeepsItsFiles) {
  make_suspend();
  fs::path state_file = SUSPEND_LOC();
  state_file.replace_extension(".p");
  ASSERT_TRUE(fs::exists(state_file));
  std::ofstream(state_file, std::ios::binary | std::ios::trunc) << "not a save";
  TitleMainState& menu = open_main_menu();
  ASSERT_EQ(current_text(*menu.menu()), "Continue");
  frame("SELECT");
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(g.state().state_names(), (Names{"title_start", "title_main"}));
  EXPECT_EQ(menu.sub_state(), TitleMainState::SubState::normal);
  ASSERT_TRUE(menu.menu());
  EXPECT_EQ(current_text(*menu.menu()), "Continue") << "the player may try again or choose another entry";
  EXPECT_TRUE(fs::exists(SUSPEND_LOC()));
  EXPECT_TRUE(fs::exists(state_file));
}

TEST_F(TitleScreensTest, GoldenTitleMainMenuModeAndSlotScreens) {
  seed_cosmetic_random(70);  // the smoke drifts the same way every run
  open_title();
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_GOLDEN(picture, "title_start");
  frame("START");
  TitleMainState& menu = settle<TitleMainState>("title_main");
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_GOLDEN(picture, "title_main_menu");
  choose(menu, "New Game");
  ASSERT_TRUE(run_until("title_mode", [&] { return g.state().state_names().back() == "title_mode"; }));
  for (int i = 0; i < 120; ++i) frame();  // the description typed out
  EXPECT_GOLDEN(picture, "title_mode_description");
  frame("SELECT");
  ASSERT_TRUE(run_until("title_mode", [&] {
    return g.state().state_names().back() == "title_mode" &&
           top<TitleModeState>().sub_state() == TitleModeState::SubState::death_wait;
  }));
  frame("SELECT");
  settle<TitleLoadState>("title_new");
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_GOLDEN(picture, "title_slot_list");
}

}  // namespace
}  // namespace qv
