// The travel overlay: the location title's side and text, the minimap's
// marks and corner, the shimmering marker, and hiding under a menu.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/ui/plain_text_line.h"
#include "engine/graphics/ui/ui_component.h"
#include "engine/map/camera.h"
#include "engine/overworld/drawing/overworld_minimap.h"
#include "engine/overworld/drawing/overworld_travel_ui.h"
#include "engine/overworld/drawing/shimmering_minimap_marker.h"
#include "engine/overworld/overworld_cursor.h"
#include "engine/overworld/overworld_fixture.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/platform/surface_ops.h"

namespace qv {
namespace {

// A 30 x 20 world (Brisen's map) with three nodes in the top half.
constexpr const char* kRow = R"json({
  "nid": "row", "name": "Row", "tilemap": "brisen_world", "music": null,
  "overworld_nodes": [
    {"nid": "six", "name": "Six", "pos": [6, 3], "icon": "village"},
    {"nid": "seven", "name": "Seven", "pos": [7, 3], "icon": "village"},
    {"nid": "eight", "name": "Eight", "pos": [8, 3], "icon": "village"}],
  "map_paths": {}})json";

// Each test calls open() for the world it needs, then moves the cursor or changes `top`, steps
// time with frame() and reads the overlay back through `ui`. The overlay is handed plain pointers
// to the manager and cursor, so `ui` is declared after both: members are destroyed in reverse
// order, and the overlay goes before what it points to.
class OverworldTravelUITest : public test::OverworldFixture {
 protected:
  // The sprites have to be loaded before open() runs, because the cursor and the overlay are both
  // built from sprites(). Adding the world here lets open("row") find it in the database.
  void SetUp() override {
    OverworldFixture::SetUp();
    sprites().load_sprites(test::source_dir() / "assets" / "sprites");
    sprites().load_images();
    add_overworld(kRow);
  }

  // Builds the objects in the order they depend on each other: the camera, the cursor on it, the
  // manager on the world and cursor, then the overlay. The last lambda captures `this` and reads
  // `top` when called, so a test can change the state on top after opening.
  void open(const std::string& overworld_nid) {
    world = fresh(overworld_nid);
    camera = make_camera([] { return std::optional<TileSize>(TileSize{30, 20}); });
    cursor = std::make_unique<OverworldCursor>(camera.get(), sprites());
    manager = std::make_unique<OverworldManager>(game().services(), world, cursor.get(), std::nullopt, camera.get());
    ui = std::make_unique<OverworldTravelUI>(sprites(), manager.get(), cursor.get(), [this] { return top; });
  }

  // Moves the clock on by `ms`, then draws once onto a new transparent surface, so that no pixels
  // are left from the frame before. Tests wait for an animation by calling this repeatedly: 12
  // frames of 16 ms are 192 ms, 30 are 480 ms.
  void frame(std::int64_t ms = 16) {
    next_frame(ms);
    surf = engine::create_surface({240, 160}, true);
    ui->draw(surf);
  }

  std::shared_ptr<OverworldObject> world;
  std::unique_ptr<Camera> camera;
  std::unique_ptr<OverworldCursor> cursor;
  std::unique_ptr<OverworldManager> manager;
  std::unique_ptr<OverworldTravelUI> ui;
  std::string top = "overworld";
  Surface surf;
};

TEST_F(OverworldTravelUITest, TheTitleEntersFromTheCursorsSide) {
  open("row");
  for (const char* node : {"six", "seven", "eight"}) manager->enable_node(node);
  struct Case {
    Point tile;
    HAlignment side;
  };
  // Tiles 6 and 7 are neighbours on either side of the switch: x = 7 gives the right side and x =
  // 6 the left, which pins the boundary exactly.
  for (const Case& c : {Case{{7, 3}, HAlignment::RIGHT}, Case{{6, 3}, HAlignment::LEFT}}) {
    // Opened again for each case, so the second title also enters from nothing instead of crossing
    // over from the first one's side.
    open("row");
    for (const char* node : {"six", "seven", "eight"}) manager->enable_node(node);
    cursor->set_pos(c.tile);
    // After two short frames the title is enabled but still sliding, which is what lets the sign
    // of its offset show the side it comes from.
    frame();
    frame();
    auto& title = ui->location_title();
    ASSERT_TRUE(title.enabled());
    EXPECT_EQ(title.props().h_alignment, c.side);
    // Part way in, it still lies off towards its own side.
    if (c.side == HAlignment::RIGHT) EXPECT_GT(title.offset().x, 0);
    else EXPECT_LT(title.offset().x, 0);
    // A long frame takes the slide past its end, and the offset has to settle at exactly 0.
    frame(200);
    EXPECT_EQ(title.offset().x, 0);
  }
}

TEST_F(OverworldTravelUITest, FromNodeToNodeInOneHalfTheTitleStaysAndOnlyItsTextChanges) {
  open("row");
  for (const char* node : {"six", "seven", "eight"}) manager->enable_node(node);
  cursor->set_pos({7, 3});
  frame();
  frame(200);
  EXPECT_EQ(ui->location_title_text().text(), "Seven");
  // Nodes at x = 7 and x = 8 both put the title on the right, so there is no side to change and
  // one frame is enough for the new text.
  cursor->set_pos({8, 3});
  frame();
  EXPECT_TRUE(ui->location_title().enabled());
  EXPECT_FALSE(ui->location_title().is_animating());
  EXPECT_EQ(ui->location_title().offset().x, 0);
  EXPECT_EQ(ui->location_title_text().text(), "Eight");
  // Crossing to the other half: out, then in from the left.
  cursor->set_pos({6, 3});
  frame();
  EXPECT_TRUE(ui->location_title().is_animating());
  // Long enough for both halves of the crossing, the way out and the way in. Side and text are
  // read only once it has ended.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_TRUE(ui->location_title().enabled());
  EXPECT_EQ(ui->location_title().props().h_alignment, HAlignment::LEFT);
  EXPECT_EQ(ui->location_title_text().text(), "Six");
  // Off every node: it leaves.
  cursor->set_pos({6, 8});
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_FALSE(ui->location_title().enabled());
}

// Checks the conversion at the world's origin and at the middle of the 30 x 20 map, then uses that
// same conversion to say where a party's mark must lie.
TEST_F(OverworldTravelUITest, TilesMapOntoTheWorldAreaOfTheMinimap) {
  open("brisen");
  OverworldMinimap* minimap = ui->minimap();
  ASSERT_NE(minimap, nullptr);
  // Brisen's marker is 8 x 8.
  EXPECT_EQ(minimap->convert_overworld_pos_to_minimap_pos(Vec2(15, 10)), (Point{28, 30}));
  EXPECT_EQ(minimap->convert_overworld_pos_to_minimap_pos(Vec2(0, 0)), (Point{0, 13}));
  // Only entities standing on a node are marked.
  manager->move_party_to_node("Eastern Guard", "eastmarch");
  const auto marks = minimap->get_entity_positions();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_TRUE(marks[0].first);
  EXPECT_EQ(marks[0].second, minimap->convert_overworld_pos_to_minimap_pos(Vec2(4, 14)));
  // Takes the party off its node but still shows it between tiles, at (4.5, 13). Having a display
  // position must not be enough to earn a mark.
  world->overworld_entities.find("Eastern Guard")->get()->on_node.reset();
  world->overworld_entities.find("Eastern Guard")->get()->set_display_position(Vec2(4.5, 13));
  EXPECT_TRUE(minimap->get_entity_positions().empty());
}

TEST_F(OverworldTravelUITest, ASmallerMarkerLeavesMoreRoom) {
  // Replaced before open(), which builds the overlay from sprites(). The strip is 4 pixels high
  // instead of 8, and both coordinates grow by 2, half the difference: (28, 30) becomes (30, 32).
  sprites()["player_minimap_marker"] = BasicSprite{{}, engine::create_surface({64, 4}, true)};
  open("brisen");
  EXPECT_EQ(ui->minimap()->convert_overworld_pos_to_minimap_pos(Vec2(15, 10)), (Point{30, 32}));
}

TEST_F(OverworldTravelUITest, TheMarkerWrapsWithTheSharedCounter) {
  // Count 359 and count 0 are the two sides of the wrap, checked without drawing because the
  // function needs no marker object.
  EXPECT_EQ(ShimmeringMinimapMarker::frame_for_count(359), 7);
  EXPECT_EQ(ShimmeringMinimapMarker::frame_for_count(0), 0);
}

TEST_F(OverworldTravelUITest, TheMinimapMovesOutOfTheCursorsWayInTheLowerHalf) {
  open("brisen");
  frame();
  // Lets the minimap's own entrance finish first; otherwise the animations counted below could
  // include it.
  for (int i = 0; i < 12; ++i) frame();
  OverworldMinimap& minimap = *ui->minimap();
  EXPECT_EQ(minimap.props().h_alignment, HAlignment::LEFT);
  EXPECT_EQ(minimap.offset().y, 0);
  // Lower left: it drops, moves right and rises.
  cursor->set_pos({3, 8});
  frame();
  // One frame after the cursor's move the whole sequence is queued, before any of its steps has
  // finished.
  EXPECT_EQ(minimap.queued_animations().size(), 3u);
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(minimap.props().h_alignment, HAlignment::RIGHT);
  EXPECT_EQ(minimap.offset().y, 0);
  // The upper half leaves it be.
  cursor->set_pos({12, 2});
  frame();
  EXPECT_FALSE(minimap.is_animating());
}

TEST_F(OverworldTravelUITest, AMenuOnTopHidesTheOverlayAtOnceAndClosingItSlidesTheMinimapBack) {
  open("brisen");
  manager->enable_node("hillpass");
  // This is the tile of hillpass, revealed just above, so the title is up as well and the menu has
  // two things to hide.
  cursor->set_pos({12, 6});
  for (int i = 0; i < 12; ++i) frame();
  ASSERT_TRUE(ui->location_title().enabled());
  ASSERT_TRUE(ui->minimap()->enabled());
  // A name other than "overworld" on top hides both components within a single frame, with no
  // slide out.
  top = "overworld_game_option_menu";
  frame();
  EXPECT_FALSE(ui->location_title().enabled());
  EXPECT_FALSE(ui->minimap()->enabled());
  // frame() started from a transparent surface, so an alpha of 0 everywhere proves that nothing
  // was drawn, which the enabled() flags alone would not.
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) ASSERT_EQ(surf.get_at(x, y).a, 0);
  top = "overworld";
  frame();
  EXPECT_TRUE(ui->minimap()->enabled());
  // On the first frame back the minimap is already enabled but still below its resting place, so
  // it slides up instead of appearing there.
  EXPECT_GT(ui->minimap()->offset().y, 0);
  for (int i = 0; i < 12; ++i) frame();
  EXPECT_EQ(ui->minimap()->offset().y, 0);
}

}  // namespace
}  // namespace qv
