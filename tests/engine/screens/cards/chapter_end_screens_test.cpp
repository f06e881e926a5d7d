// The screens at the end of a chapter as start-up wires them on the demo:
// the save screen a won Prologue opens (the chosen slot renamed, coloured
// and written 1250 ms later, then Chapter 1), declined, skipped, or saved
// mid-chapter; the chapter title, victory and game-over cards.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/core/state_machine.h"
#include "engine/game/save_slots.h"
#include "engine/game/save_writer.h"
#include "utilities/cosmetic_random.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/menus/title_menus.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/recordkeeper.h"
#include "engine/screens/cards/chapter_title_state.h"
#include "engine/screens/cards/game_over_state.h"
#include "engine/screens/cards/victory_state.h"
#include "engine/screens/title/title_save_state.h"
#include "engine/sound/sound_rig.h"
#include "engine/sound/sound_thread.h"
#include "harness/golden_image.h"
#include "harness/test_support.h"
#include "utilities/save_format.h"
#include "harness/wired_prologue.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The next level's loading screen, without its song-loading worker: these
// tests end where it would begin.
class LoadingStandIn final : public State {
 public:
  using State::State;
};

class ChapterEndScreensTest : public test::WiredPrologue {
 protected:
  void SetUp() override {
    WiredPrologue::SetUp();
    for (const char* sfx : {"Save", "Select 4", "Select 6", "Error", "StageClear", "Fanfare"})
      rig.resources->add_sfx(sfx);
    rig.resources->add_song("Chapter Sound");
    rig.resources->add_song("Prologue Theme");
    sound = rig.controller.get();
    saved_sound = replace_sound_thread(std::move(rig.controller));
    fs::create_directories("saves");
    // The demo's Prologue leads to its overworld when the project has one
    // switched on; these tests follow it straight on to Chapter 1.
    db().constants.get("overworld")->set_value(Value(false));
    // In the game's table and in the running stack's copy of it.
    g.state_registry().register_class<LoadingStandIn>("LoadingState");
    g.state().all_states().register_class<LoadingStandIn>("LoadingState");
    g.load_states({"free"});
  }
  void TearDown() override {
    wait_for_saves();
    replace_sound_thread(std::move(saved_sound));
    WiredPrologue::TearDown();
  }

  void frame(const std::string& button = {}, std::int64_t ms = 16) {
    EventFixture::frame(ms);
    rig.now += ms;
    sound->update(rig.mixer->take_events());
    StateMachine::UpdateResult result = g.state().update(button, surface);
    for (int i = 0; result.repeat && i < 50; ++i) result = g.state().update({}, surface);
    picture = result.surface;
  }
  // Frames until the top state is `name` and has started, its fade in
  // over (at most n); true when it is.
  bool run_until(const std::string& name, int n = 200) {
    const auto there = [&] { return g.state().current() == name && g.state().current_state()->started; };
    for (int i = 0; i < n && !there(); ++i) frame();
    return there();
  }
  // Pushes the card and lets it start.
  void open(const std::string& name) {
    g.state().change(name);
    ASSERT_TRUE(run_until(name));
  }
  template <typename T>
  T& top() {
    auto* state = dynamic_cast<T*>(g.state().current_state());
    if (!state) throw std::runtime_error("unexpected top state " + g.state().current().value_or("none"));
    return *state;
  }
  // The event runs on the Prologue's map until the save screen rests.
  TitleSaveState& win_prologue() {
    events()._add_event_from_script("Won", "win_game", generic_trigger());
    EXPECT_TRUE(run_until("title_save"));
    return top<TitleSaveState>();
  }
  Names take_sounds() {
    Names names;
    for (std::size_t i = sounds_seen; i < rig.mixer->plays.size(); ++i) names.push_back(rig.mixer->plays[i].sample);
    sounds_seen = rig.mixer->plays.size();
    return names;
  }
  static std::string row_text(const menus::Simple& menu, int index) {
    const MenuValue value = menu.option(index).get();
    const std::string* text = std::get_if<std::string>(&value);
    return text ? *text : std::string();
  }
  // Pixels of the last picture in the colour of the green flicker box's
  // middle row (the chosen banner while it flickers).
  int flicker_pixels() const {
    const Surface box = sprites().get("chapter_select_green_flicker");
    const engine::Color colour = box.get_at(box.get_width() / 2, box.get_height() / 2);
    int count = 0;
    for (int y = 0; y < picture.get_height(); ++y)
      for (int x = 0; x < picture.get_width(); ++x) count += picture.get_at(x, y) == colour;
    return count;
  }
  static bool exists(const std::string& name) { return fs::exists(fs::path("saves") / name); }
  static bool any_slot_save() {
    for (const auto& entry : fs::directory_iterator("saves"))
      if (const std::string name = entry.path().filename().string();
          name.starts_with("quorvane_demo-") && name.ends_with(".p") && name != "quorvane_demo-persistent_records.p")
        return true;
    return false;
  }
  // Frames until Chapter 1 is started and its loading screen is what the
  // stack holds (at most n).
  bool chapter_one_loads(int n = 300) {
    for (int i = 0; i < n; ++i) {
      if (g.level_nid() == "1" && g.state().state_names() == Names{"start_level_asset_loading"}) return true;
      frame();
    }
    ADD_FAILURE() << "level " << g.level_nid().value_or("none") << ", top " << g.state().current().value_or("none");
    return false;
  }

  test::ScenarioFolder folder;
  test::SoundRig rig;
  DefaultSoundController* sound = nullptr;
  std::unique_ptr<SoundController> saved_sound;
  std::size_t sounds_seen = 0;
  Surface surface = engine::create_surface({240, 160});
  Surface picture;
};

TEST_F(ChapterEndScreensTest, AWonPrologueSavesTheChosenSlotAfterTheWaitThenChapterOneBegins) {
  TitleSaveState& screen = win_prologue();
  frame();
  const int slot = screen.menu()->get_current_index();
  ASSERT_EQ(slot, 0) << "no save yet: the first slot";
  frame("DOWN");
  frame("SELECT");
  const int chosen = screen.menu()->get_current_index();
  EXPECT_EQ(row_text(*screen.menu(), chosen), "Chapter 1: Into the Hills");
  EXPECT_EQ(screen.menu()->colors[static_cast<std::size_t>(chosen)], "green");
  Names heard = take_sounds();
  EXPECT_NE(std::find(heard.begin(), heard.end(), "Save"), heard.end());

  // The chosen banner flickers between 100 and 200 ms after the choice.
  std::vector<int> flickering;
  for (const std::int64_t step : {50, 100, 100}) {
    frame({}, step);
    flickering.push_back(flicker_pixels());
  }
  EXPECT_EQ(flickering[0], 0) << "at 50 ms";
  EXPECT_GT(flickering[1], 20) << "at 150 ms";
  EXPECT_EQ(flickering[2], 0) << "at 250 ms";

  // Nothing is written until the wait is over; input is ignored meanwhile.
  frame("BACK", 1000);
  wait_for_saves();
  EXPECT_FALSE(exists(fmt::format("quorvane_demo-{}.p", chosen)));
  frame({}, 300);
  wait_for_saves();
  for (const std::string& name : {fmt::format("quorvane_demo-{}.p", chosen), fmt::format("quorvane_demo-{}.pmeta", chosen),
                                  fmt::format("quorvane_demo-restart{}.p", chosen)})
    EXPECT_TRUE(exists(name)) << name;
  SaveSlot written(fs::path("saves") / fmt::format("quorvane_demo-{}.pmeta", chosen), chosen);
  written.read();
  EXPECT_EQ(written.kind, std::optional<std::string>("start"));
  const Value summary = read_save_file(written.meta_loc, g.save_types());
  EXPECT_EQ(summary.get("level_nid"), Value("1"));
  EXPECT_TRUE(chapter_one_loads());
}

TEST_F(ChapterEndScreensTest, DecliningOrSkippingWritesNothingAndChapterOneBeginsAllTheSame) {
  win_prologue();
  frame();
  frame("BACK");
  EXPECT_TRUE(chapter_one_loads());
  wait_for_saves();
  EXPECT_FALSE(any_slot_save());

  // Skipped: the screen never takes the top for a frame of its own.
  g.clear();
  g.build_new();
  g.start_level("0");
  g.load_states({"free"});
  events()._add_event_from_script("Won", "skip_save;true\nwin_game", generic_trigger());
  bool shown = false;
  for (int i = 0; i < 200 && !(g.level_nid() == "1" && g.state().state_names() == Names{"start_level_asset_loading"}); ++i) {
    frame();
    if (auto* screen = dynamic_cast<TitleSaveState*>(g.state().current_state())) shown |= screen->menu() != nullptr;
  }
  EXPECT_FALSE(shown);
  EXPECT_EQ(g.level_nid(), "1");
  wait_for_saves();
  EXPECT_FALSE(any_slot_save());
}

TEST_F(ChapterEndScreensTest, AForcedSaveMidChapterResumesBeneathTheScreenWhenLoaded) {
  events()._add_event_from_script("Save now", "battle_save;Gate;immediately\ngame_var;after;1", generic_trigger());
  ASSERT_TRUE(run_until("in_chapter_save"));
  auto& screen = top<TitleSaveState>();
  for (int i = 0; i < 10; ++i) frame();
  take_sounds();
  frame("BACK");
  EXPECT_EQ(take_sounds(), Names{"Error"});
  EXPECT_EQ(g.state().current(), "in_chapter_save");
  frame("SELECT");
  const int chosen = screen.menu()->get_current_index();
  EXPECT_EQ(row_text(*screen.menu(), chosen), "Gate");
  EXPECT_FALSE(g.memory().get("force_save").truthy());
  frame({}, 1300);
  // The event goes on after the screen.
  for (int i = 0; i < 60 && !g.game_vars.contains("after"); ++i) frame();
  EXPECT_EQ(g.game_vars.get("after"), Value(1));
  wait_for_saves();

  SaveSlot slot(fs::path("saves") / fmt::format("quorvane_demo-{}.pmeta", chosen), chosen);
  slot.read();
  EXPECT_EQ(slot.kind, std::optional<std::string>("battle"));
  ASSERT_TRUE(load_game(g, slot));
  const Names resumed = g.state().state_names();
  EXPECT_EQ(std::find(resumed.begin(), resumed.end(), "in_chapter_save"), resumed.end());
  EXPECT_EQ(resumed.front(), "free");
}

// A slot that holds a save is saved over only once the player confirms
// "Overwrite"; "Back" or BACK returns to the list with the save untouched.
TEST_F(ChapterEndScreensTest, SavingOverAUsedSlotAsksFirst) {
  ASSERT_TRUE(suspend_game(g, "battle", 0));
  wait_for_saves();
  g.memory().set_item(Value("save_kind"), Value("prep"));
  g.state().change("in_chapter_save");
  ASSERT_TRUE(run_until("in_chapter_save"));
  auto& screen = top<TitleSaveState>();
  for (int i = 0; i < 10; ++i) frame();
  ASSERT_EQ(screen.menu()->get_current_index(), 0) << "the newest save is highlighted";
  for (const std::vector<std::string>& declined : {std::vector<std::string>{"BACK"}, {"RIGHT", "SELECT"}}) {
    frame("SELECT");
    EXPECT_TRUE(screen.confirming());
    for (const std::string& button : declined) frame(button);
    EXPECT_FALSE(screen.confirming());
    EXPECT_EQ(screen.wait_time(), 0) << "nothing chosen";
    EXPECT_EQ(g.state().current(), "in_chapter_save");
  }
  frame("SELECT");
  frame("SELECT");  // "Overwrite"
  EXPECT_GT(screen.wait_time(), 0);
  frame({}, 1300);
  wait_for_saves();
  SaveSlot slot(fs::path("saves") / "quorvane_demo-0.pmeta", 0);
  slot.read();
  EXPECT_EQ(slot.kind, std::optional<std::string>("prep"));
}

// A save screen with no next level, in a game begun on the overworld: BACK
// goes on to the named overworld, or to the title when the project has none.
// Each case starts from a fresh game: the overworld's scene points into the
// database's overworld, which must outlive it.
class SaveScreenFallbackTest : public ChapterEndScreensTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveScreenFallbackTest, ASaveScreenWithNowhereToGoFallsBackOnTheOverworldOrTheTitle) {
  const bool overworld = GetParam();
  if (!overworld) db().overworlds.restore(Value::list());
  g.state().refresh();
  g.game_vars.set("_next_level_nid", Value("nope"));
  g.game_vars.set("_should_go_to_overworld", Value(false));
  // As in a game begun on the overworld: it names the overworld it shows.
  g.game_vars.set("_next_overworld_nid", Value("brisen"));
  g.memory().set_item(Value("save_kind"), Value("overworld"));
  g.state().change("title_save");
  ASSERT_TRUE(run_until("title_save"));
  frame();
  frame("BACK");
  const std::string expected = overworld ? "overworld" : "title_start";
  bool reached = false;
  for (int i = 0; i < 60 && !reached; ++i) {
    frame();
    const Names names = g.state().state_names();
    reached = std::find(names.begin(), names.end(), expected) != names.end();
  }
  EXPECT_TRUE(reached) << expected;
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAnOverworld, SaveScreenFallbackTest, ::testing::Bool());

TEST_F(ChapterEndScreensTest, GoldenSaveScreenWithARenamedBanner) {
  seed_cosmetic_random(72);  // the smoke drifts the same way every run
  win_prologue();
  frame();
  frame("SELECT");
  frame({}, 300);
  EXPECT_GOLDEN(picture, "save_screen_renamed_banner");
}

TEST_F(ChapterEndScreensTest, AChapterTitleShowsTheLevelsNameAndBackStopsItsMusicAtOnce) {
  open("chapter_title");
  auto& card = top<ChapterTitleState>();
  EXPECT_EQ(card.title(), "Prologue");
  EXPECT_TRUE(card.music_started());
  for (int i = 0; i < 60; ++i) frame();
  ASSERT_EQ(card.phase(), ChapterTitleState::Phase::sigil);
  // The fade is the card's own: the shared sigils stay opaque.
  for (const char* sigil : {"chapter_title_sigil", "chapter_title_sigil2"})
    EXPECT_FALSE(sprites().get(sigil).get_alpha().has_value()) << sigil;
  ASSERT_TRUE(sound->is_playing());
  ASSERT_TRUE(sound->get_current_song());
  EXPECT_EQ(sound->get_current_song()->nid, "Chapter Sound") << "the fallback song";
  frame("BACK");
  EXPECT_EQ(card.phase(), ChapterTitleState::Phase::end);
  EXPECT_FALSE(sound->is_playing());
  EXPECT_EQ(g.state().temp_state().empty() ? g.state().current().value_or("") : g.state().temp_state().back(),
            "transition_pop");
  EXPECT_TRUE(run_until("free"));
}

TEST_F(ChapterEndScreensTest, GoldenChapterTitleInItsWait) {
  g.memory().set_item(Value("chapter_title_title"), Value("Into the Hills"));
  open("chapter_title");
  auto& card = top<ChapterTitleState>();
  EXPECT_EQ(card.title(), "Into the Hills");
  for (int i = 0; i < 400 && card.phase() != ChapterTitleState::Phase::wait; ++i) frame();
  ASSERT_EQ(card.phase(), ChapterTitleState::Phase::wait);
  frame();
  EXPECT_GOLDEN(picture, "chapter_title_wait");
  // It closes by itself after its wait.
  EXPECT_TRUE(run_until("free", 800));
}

TEST_F(ChapterEndScreensTest, TheVictoryCardTakesInputOnlyAfterItsArrivalAndPlaysItsSoundOnce) {
  g.turncount = 7;
  g.records->append("kill", Value::tuple({Value("Alden"), Value("Vesk")}));
  for (const std::string& given : {std::string(), std::string("Fanfare")}) {
    SCOPED_TRACE(given);
    g.memory().set_item(Value("victory_screen_sound"), given.empty() ? Value() : Value(given));
    take_sounds();
    open("victory");
    auto& card = top<VictoryState>();
    const Names heard = take_sounds();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), given.empty() ? "StageClear" : given), 1);
    EXPECT_TRUE(g.memory().get("victory_screen_sound").is_none());
    for (int i = 0; i < 10; ++i) frame("BACK");
    EXPECT_EQ(g.state().current(), "victory") << "no input before frame 20";
    while (card.phase() == VictoryState::Phase::init) frame();
    EXPECT_EQ(card.num_frame(), 20);
    if (given.empty()) EXPECT_GOLDEN(picture, "victory_frame_20");
    frame("SELECT");
    EXPECT_EQ(g.state().current(), "free");
  }
}

TEST_F(ChapterEndScreensTest, ALostChapterEndsOnTheGameOverCardThenAnyButtonReturnsToTheTitle) {
  events()._add_event_from_script("Lost", "lose_game", generic_trigger());
  ASSERT_TRUE(run_until("game_over"));
  auto& card = top<GameOverState>();
  while (card.phase() != GameOverState::Phase::stasis) {
    frame("SELECT");
    ASSERT_EQ(g.state().current(), "game_over") << "input is ignored before the stasis";
  }
  EXPECT_GOLDEN(picture, "game_over_stasis");
  frame("INFO");
  EXPECT_TRUE(run_until("title_start"));
}

TEST_F(ChapterEndScreensTest, ThePrologueIsWonWhenVeskFallsOrTheThroneIsSeizedAndLostWithAlden) {
  struct Case {
    const char* what;
    EventTrigger trigger;
    const char* opens;
    bool victory_card;
  };
  auto throne = g.get_region("Throne");
  ASSERT_TRUE(throne);
  const Case cases[] = {
      {"Vesk falls", EventTrigger{.nid = "unit_death", .unit1 = g.get_unit("Vesk")}, "title_save", true},
      {"the throne", EventTrigger{.nid = "Seize", .unit1 = g.get_unit("Alden"), .position = throne->position, .region = throne},
       "title_save", false},
      {"Alden falls", EventTrigger{.nid = "unit_death", .unit1 = g.get_unit("Alden")}, "game_over", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.clear();
    g.build_new();
    g.start_level("0");
    g.load_states({"free"});
    // Brisa's fall starts none of them.
    EXPECT_FALSE(events().should_trigger(EventTrigger{.nid = "unit_death", .unit1 = g.get_unit("Brisa")}));
    ASSERT_TRUE(events().trigger(c.trigger));
    bool reached = false;
    bool victory_card = false;
    for (int i = 0; i < 400 && !reached; ++i) {
      // The victory screen waits for a press as the dialog does.
      const bool waiting = g.state().current() == "event" || g.state().current() == "victory";
      frame(i % 3 == 0 && waiting ? "SELECT" : "");
      victory_card = victory_card || g.state().current() == "victory";
      reached = g.state().current() == c.opens;
    }
    EXPECT_TRUE(reached) << "top: " << g.state().current().value_or("none");
    EXPECT_EQ(victory_card, c.victory_card);
  }
}

}  // namespace
}  // namespace qv
