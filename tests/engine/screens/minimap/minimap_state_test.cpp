// The minimap screen: its sounds, the opening and closing progress, the
// closing buttons ignored while it turns, the cursor moving throughout, and
// the Prologue's minimap open and half open.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <memory>
#include <string>
#include <vector>

#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/core/state_machine.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/camera.h"
#include "engine/map/level_cursor.h"
#include "engine/map/map_overlay_fixture.h"
#include "engine/screens/minimap/minimap_state.h"
#include "engine/sound/sound_rig.h"
#include "engine/sound/sound_thread.h"
#include "engine/map/level_view_factory.h"
#include "harness/golden_image.h"

namespace qv::test {
namespace {

using engine::RawEvent;

class MinimapStateTest : public MapOverlayTest {
 protected:
  void SetUp() override {
    MapOverlayTest::SetUp();
    rig.resources->add_sfx("Map In");
    rig.resources->add_sfx("Map Out");
    saved_sound = replace_sound_thread(std::move(rig.controller));
    resource_seams().image_loader = &load_slot_image;
    resources().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    sprites().reset();
    sprites().load_sprites(source_dir() / "assets" / "sprites");
    sprites().load_images();
    install_controller_factory(std::make_unique<LevelViewFactory>());
    g.start_level("0");
    cursor = g.level_view()->cursor();
    cursor->show();
    cursor->set_pos({5, 5});
    state = std::make_unique<MinimapState>("minimap", g);
  }
  void TearDown() override {
    state.reset();
    replace_sound_thread(std::move(saved_sound));
    MapOverlayTest::TearDown();
  }

  std::vector<std::string> plays() const {
    std::vector<std::string> names;
    for (const auto& play : rig.mixer->plays) names.push_back(play.sample);
    return names;
  }
  // One frame `ms` later with the raw events and the frame's button.
  void step(std::int64_t ms, const std::string& button = "", const std::vector<RawEvent>& raw = {}) {
    frame(ms, raw);
    state->take_input(button);
    state->update();
  }

  SoundRig rig;
  std::unique_ptr<SoundController> saved_sound;
  LevelCursor* cursor = nullptr;
  std::unique_ptr<MinimapState> state;
};

TEST_F(MinimapStateTest, OpensWithMapInIgnoresClosingWhileTurningAndPopsAfterMapOut) {
  state->start();
  EXPECT_EQ(plays(), std::vector<std::string>{"Map In"});
  EXPECT_TRUE(state->arriving());

  step(100, "BACK");
  EXPECT_EQ(state->progress(), 100);
  EXPECT_FALSE(state->exiting()) << "closing buttons are ignored while it opens";
  step(100);
  EXPECT_EQ(state->progress(), 200) << "at 200 ms it is still opening, fully grown";
  EXPECT_TRUE(state->arriving());
  step(1);
  EXPECT_FALSE(state->arriving());

  step(16, "START");
  EXPECT_TRUE(state->exiting());
  EXPECT_EQ(plays(), (std::vector<std::string>{"Map In", "Map Out"}));
  const std::size_t queued = g.state().temp_state().size();
  step(50, "SELECT");
  EXPECT_EQ(state->progress(), 150);
  EXPECT_EQ(plays().size(), 2u) << "ignored while closing";
  step(150);
  EXPECT_EQ(state->progress(), 0);
  EXPECT_EQ(g.state().temp_state().size(), queued) << "not yet: 200 ms have not passed";
  step(1);
  step(16);
  EXPECT_EQ(g.state().temp_state().size(), queued + 1) << "one pop, asked for once";
}

TEST_F(MinimapStateTest, TheCursorMovesWhileItOpensAndCloses) {
  state->start();
  step(16, "RIGHT", {RawEvent::key_down(SDLK_RIGHT)});
  EXPECT_EQ(cursor->position.x, 6) << "while opening";
  step(16, "", {RawEvent::key_up(SDLK_RIGHT)});
  step(300);
  step(16, "BACK");
  ASSERT_TRUE(state->exiting());
  step(16, "DOWN", {RawEvent::key_down(SDLK_DOWN)});
  EXPECT_EQ(cursor->position, (Point{6, 6})) << "while closing";
}

TEST_F(MinimapStateTest, GoldenPrologueMinimapOpenAndHalfOpen) {
  state->start();
  step(250);
  ASSERT_EQ(state->progress(), 200);
  Surface open = engine::create_surface({240, 160});
  EXPECT_GOLDEN(state->draw(open), "minimap_prologue_open");
  state->start();
  step(100);
  ASSERT_EQ(state->progress(), 100);
  Surface half = engine::create_surface({240, 160});
  EXPECT_GOLDEN(state->draw(half), "minimap_prologue_half");
}

}  // namespace
}  // namespace qv::test
