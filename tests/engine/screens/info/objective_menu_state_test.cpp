// The objective screen over the demo's Prologue: its conditions table with
// the headings, the team counts and the leader, how objective texts split
// into lines, the play time, quiet moves that do not scroll, and a golden.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <memory>
#include <string>
#include <vector>

#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/core/state_machine.h"
#include "engine/graphics/sprites/decoration_random.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/map/map_overlay_fixture.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/map/menu_row_sprites.h"
#include "engine/menus/menu_seams.h"
#include "engine/menus/table_menu.h"
#include "engine/objects/level_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/info/objective_menu_state.h"
#include "engine/platform/raw_event.h"
#include "engine/sound/sound_rig.h"
#include "engine/sound/sound_thread.h"
#include "harness/golden_image.h"
#include "harness/text_recorder.h"

namespace qv::test {
namespace {

class ObjectiveMenuTest : public MapOverlayTest {
 protected:
  void SetUp() override {
    MapOverlayTest::SetUp();
    rig.resources->add_sfx("Select 6");
    rig.resources->add_sfx("Select 4");
    saved_sound = replace_sound_thread(std::move(rig.controller));
    resource_seams().image_loader = &load_slot_image;
    resources().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    sprites().reset();
    sprites().load_sprites(source_dir() / "assets" / "sprites");
    sprites().load_images();
    load_fonts();
    install_map_unit_sprites();
    menu_seams().unit_row_sprites = std::make_shared<MapRowSprites>();
    seed_decoration_random(53);
    g.start_level("0");
  }
  void TearDown() override {
    screen.reset();
    replace_sound_thread(std::move(saved_sound));
    MapOverlayTest::TearDown();
  }

  ObjectiveMenuState& open_screen() {
    screen = std::make_unique<ObjectiveMenuState>("objective_menu", g);
    EXPECT_EQ(screen->start(), HookResult::Repeat) << "the screen fades in first";
    screen->begin();
    return *screen;
  }
  std::vector<std::string> plays() const {
    std::vector<std::string> names;
    for (const auto& play : rig.mixer->plays) names.push_back(play.sample);
    return names;
  }

  SoundRig rig;
  std::unique_ptr<SoundController> saved_sound;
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
  EXPECT_TRUE(texts.find("Defeat the bandit leader Vesk"));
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
  // The chapter name, turn, money and seed come first.
  EXPECT_EQ(written[0], "Prologue");
  const std::vector<std::string> counts(written.begin() + 4, written.begin() + 8);
  EXPECT_EQ(counts, (std::vector<std::string>{"2", "1", "4", "--"}));
  EXPECT_EQ(written[8], "Alden");
  EXPECT_EQ(objective_leader(g)->nid, "Alden");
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
