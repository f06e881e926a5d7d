// The objective screen over the demo's Prologue: its conditions table with
// the headings, the team counts and the leader, how objective texts split
// into lines, the play time, quiet moves that do not scroll, and a golden.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/state_machine.h"
#include "utilities/cosmetic_random.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/text/text_render.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/map/menu_row_sprites.h"
#include "engine/menus/menu_seams.h"
#include "engine/menus/table_menu.h"
#include "engine/objects/level_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/info/objective_menu_state.h"
#include "engine/screens/screen_fixture.h"
#include "engine/platform/raw_event.h"
#include "harness/golden_image.h"
#include "harness/text_recorder.h"

namespace qv::test {
namespace {

class ObjectiveMenuTest : public ScreenTest {
 protected:
  void SetUp() override {
    rig.resources->add_sfx("Select 6");
    rig.resources->add_sfx("Select 4");
    ScreenTest::SetUp();
    load_fonts();
    install_map_unit_sprites();
    menu_seams().unit_row_sprites = std::make_shared<MapRowSprites>();
    seed_cosmetic_random(53);
    g.start_level("0");
  }
  void TearDown() override {
    screen.reset();
    ScreenTest::TearDown();
  }

  ObjectiveMenuState& open_screen() {
    screen = std::make_unique<ObjectiveMenuState>("objective_menu", g);
    EXPECT_EQ(screen->start(), HookResult::Repeat) << "the screen fades in first";
    screen->begin();
    return *screen;
  }
  std::unique_ptr<ObjectiveMenuState> screen;
};

TEST_F(ObjectiveMenuTest, ThePrologueShowsItsConditionsTeamsAndLeader) {
  ObjectiveMenuState& state = open_screen();
  EXPECT_EQ(g.state().temp_state(), std::vector<std::string>{"transition_in"});
  Surface surf = engine::create_surface({240, 160}, false);
  TextRecorder texts;
  state.draw(surf);
  ASSERT_TRUE(texts.find("Win Conditions"));
  EXPECT_EQ(texts.find("Win Conditions")->topleft, (engine::Point{8, 64}));
  ASSERT_TRUE(texts.find("Defeat Vesk"));
  // The whole condition fits its 120-pixel row, inside the table's frame.
  EXPECT_LE(text_width("text", "Defeat Vesk"), 120 - 2 * 8);
  ASSERT_TRUE(texts.find("Loss Conditions"));
  EXPECT_EQ(texts.find("Loss Conditions")->topleft, (engine::Point{8, 96}));
  EXPECT_TRUE(texts.find("Alden dies"));

  // The prepared pieces were written when the screen started: the turn and
  // money, then the counts of player, other, enemy and second enemy units,
  // then the leader's name and level.
  texts.clear();
  screen.reset();
  screen = std::make_unique<ObjectiveMenuState>("objective_menu", g);
  screen->start();
  std::vector<std::string> written = texts.texts();
  ASSERT_GE(written.size(), 9u);
  // The chapter name, turn, money and seed, with the seed's label, come
  // first.
  ASSERT_GE(written.size(), 10u);
  EXPECT_EQ(written[0], "Prologue");
  EXPECT_EQ(written[4], "Seed");
  const std::vector<std::string> counts(written.begin() + 5, written.begin() + 9);
  EXPECT_EQ(counts, (std::vector<std::string>{"2", "1", "4", "--"}));
  EXPECT_EQ(written[9], "Alden");
  EXPECT_EQ(objective_leader(g)->nid, "Alden");
}

TEST_F(ObjectiveMenuTest, TheLeaderIsThePartysNamedLeaderElseItsLordElseItsFirstLivingUnit) {
  PartyObject& party = g.get_party();
  const auto alden = g.get_unit("Alden");  // tagged "Lord"
  const auto brisa = g.get_unit("Brisa");
  ASSERT_TRUE(alden && brisa);
  party.leader_nid = "Brisa";
  EXPECT_EQ(objective_leader(g), brisa);
  party.leader_nid.reset();
  EXPECT_EQ(objective_leader(g), alden);
  alden->dead = true;
  EXPECT_EQ(objective_leader(g), brisa);
  brisa->dead = true;
  EXPECT_EQ(objective_leader(g), nullptr);

  // Without a leader the leader's pieces are left out; the rest shows, and
  // the player team, all dead, counts "--".
  TextRecorder texts;
  ObjectiveMenuState& state = open_screen();
  Surface surf = engine::create_surface({240, 160}, false);
  state.draw(surf);
  EXPECT_FALSE(texts.find("Alden"));
  EXPECT_FALSE(texts.find("Brisa"));
  EXPECT_TRUE(texts.find("Win Conditions"));
  const std::vector<std::string> written = texts.texts();
  ASSERT_GE(written.size(), 6u);
  EXPECT_EQ(written[4], "Seed");
  EXPECT_EQ(written[5], "--") << "the player count";
}

TEST_F(ObjectiveMenuTest, ObjectiveTextsSplitAtCommasButNotAtTheCommaPlaceholder) {
  EXPECT_EQ(condition_lines("A,B"), (std::vector<std::string>{"", "A", "B"}));
  EXPECT_EQ(condition_lines("Hold{comma} then flee"), (std::vector<std::string>{"", "Hold, then flee"}));
  EXPECT_EQ(condition_lines("<red>Vesk,falls</>"), (std::vector<std::string>{"", "<red>Vesk</>", "<red>falls</>"}));
  EXPECT_EQ(play_time_text(360'061'000), "99:01:01");
  EXPECT_EQ(play_time_text(3'723'000), "1:02:03");
}

TEST_F(ObjectiveMenuTest, AMoveThatKeepsTheScrollIsSilentAndBackFadesOut) {
  // Ten win conditions and one loss condition: twelve rows, six shown.
  g.level()->objective.win = "A,B,C,D,E,F,G,H,I,J";
  ObjectiveMenuState& state = open_screen();
  g.state().process_temp_state();
  frame(16, {engine::RawEvent::key_down(SDLK_DOWN)});
  state.take_input("DOWN");
  EXPECT_EQ(state.table()->get_current_index(), 5);
  EXPECT_EQ(state.table()->get_scroll(), 5);
  EXPECT_EQ(plays(), std::vector<std::string>{"Select 6"});

  g.level()->objective.win = "A";
  ObjectiveMenuState& short_list = open_screen();
  g.state().process_temp_state();
  frame(16, {engine::RawEvent::key_up(SDLK_DOWN)});
  frame(16, {engine::RawEvent::key_down(SDLK_DOWN)});
  rig.mixer->plays.clear();
  short_list.take_input("DOWN");
  EXPECT_EQ(short_list.table()->get_scroll(), 0);
  EXPECT_TRUE(plays().empty()) << "no scroll, no sound";

  short_list.take_input("BACK");
  EXPECT_EQ(plays(), std::vector<std::string>{"Select 4"});
  EXPECT_EQ(g.state().temp_state(), std::vector<std::string>{"transition_pop"});
}

TEST_F(ObjectiveMenuTest, GoldenPrologueObjectiveScreen) {
  g.game_vars.set("_random_seed", 53);  // a new game draws its seed
  ObjectiveMenuState& state = open_screen();
  Surface surf = engine::create_surface({240, 160}, false);
  state.update();
  EXPECT_GOLDEN(state.draw(surf), "objective_prologue");
}

}  // namespace
}  // namespace qv::test
