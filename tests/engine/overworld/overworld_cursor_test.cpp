// The overworld cursor on the demo's Brisen: its bounds, its speed-up, its
// automatic placement and what it hovers.

#include <gtest/gtest.h>

#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/camera.h"
#include "engine/overworld/overworld_cursor.h"
#include "engine/overworld/overworld_fixture.h"
#include "engine/overworld/overworld_manager.h"

namespace qv {
namespace {

// A cursor on Brisen's 30 x 20 map. The cursor is built without a world and the manager receives
// both, so the manager has to exist before a test asks what the cursor hovers.
class OverworldCursorTest : public test::OverworldFixture {
 protected:
  void SetUp() override {
    OverworldFixture::SetUp();
    sprites().load_sprites(test::source_dir() / "assets" / "sprites");
    sprites().load_images();
    brisen = fresh("brisen");
    camera = make_camera([] { return std::optional<TileSize>(TileSize{30, 20}); });
    cursor = std::make_unique<OverworldCursor>(camera.get(), sprites());
    manager = std::make_unique<OverworldManager>(game().services(), brisen, cursor.get());
  }

  std::shared_ptr<OverworldObject> brisen;
  std::unique_ptr<Camera> camera;
  std::unique_ptr<OverworldCursor> cursor;
  std::unique_ptr<OverworldManager> manager;
};

// With a border of 2 the 30 x 20 map leaves x from 2 to 30 - 1 - 2 = 27 and y from 2 to 20 - 1 - 2
// = 17, both ends included. (27, 17) is therefore reachable, while (28, 17) leaves the cursor
// where it was.
TEST_F(OverworldCursorTest, ItStartsAtTheTopLeftOfTheBoundsAndStaysWithinThem) {
  EXPECT_EQ(cursor->position, (Point{2, 2}));
  EXPECT_EQ(cursor->get_bounds(), (Bounds{2, 2, 27, 17}));
  cursor->set_pos({1, 1});
  EXPECT_EQ(cursor->position, (Point{2, 2}));
  cursor->set_pos({27, 17});
  EXPECT_EQ(cursor->position, (Point{27, 17}));
  cursor->set_pos({28, 17});
  EXPECT_EQ(cursor->position, (Point{27, 17}));
}

TEST_F(OverworldCursorTest, HoldingBackHalvesTheSlide) {
  const int normal = cursor->transition_duration();
  cursor->set_speed_state(true);
  EXPECT_EQ(cursor->transition_duration(), normal / 2);
  cursor->set_speed_state(false);
  EXPECT_EQ(cursor->transition_duration(), normal);
}

TEST_F(OverworldCursorTest, AutocursorMovesOnlyWithThePartyOnANode) {
  // No party stands on a node yet, so the cursor stays at its starting tile.
  cursor->autocursor();
  EXPECT_EQ(cursor->position, (Point{2, 2}));
  // The camera's target is compared, not its current place, since a plain autocursor() may leave
  // the camera still on its way.
  const Vec2 camera_before{camera->target_x, camera->target_y};
  manager->move_party_to_node("Eastern Guard", "hillpass");
  cursor->autocursor();
  EXPECT_EQ(cursor->position, (Point{12, 6}));
  EXPECT_NE((Vec2{camera->target_x, camera->target_y}), camera_before);
  cursor->set_pos({3, 3});
  // With true the camera must also arrive at once: its current place equals its target without a
  // frame in between.
  cursor->autocursor(true);
  EXPECT_EQ(cursor->position, (Point{12, 6}));
  EXPECT_EQ((Vec2{camera->current_x, camera->current_y}), (Vec2{camera->target_x, camera->target_y}));
}

TEST_F(OverworldCursorTest, HoverReportsTheEntityAndOnlyARevealedNode) {
  manager->move_party_to_node("Eastern Guard", "hillpass");
  cursor->set_pos({12, 6});
  OverworldHover hover = cursor->get_overworld_hover();
  EXPECT_EQ(hover.entity, brisen->overworld_entities.find("Eastern Guard")->get());
  // The party stands on hillpass, but the node is not revealed, so the hover reports the entity
  // alone. Revealing it below adds the node.
  EXPECT_EQ(hover.node, nullptr);
  manager->enable_node("hillpass");
  hover = cursor->get_overworld_hover();
  ASSERT_NE(hover.node, nullptr);
  EXPECT_EQ(hover.node->nid(), "hillpass");
  // This is eastmarch, a node that is neither revealed nor occupied, so both pointers are null.
  cursor->set_pos({4, 14});
  hover = cursor->get_overworld_hover();
  EXPECT_EQ(hover.entity, nullptr);
  EXPECT_EQ(hover.node, nullptr);
}

TEST_F(OverworldCursorTest, ItsPictureIsAFrameOfTheSheetChosenByTheSharedCounter) {
  const Surface first = cursor->get_image();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.get_width(), 32);
  EXPECT_EQ(first.get_height(), 32);
  // The picture follows the clock, so stepping 96 ms without moving the cursor is enough to change
  // it.
  next_frame(6 * 16);  // one step of the six-frame counter
  EXPECT_NE(cursor->get_image().row(0), first.row(0));
}

}  // namespace
}  // namespace qv
