// The overworld's frame: which entities are updated and drawn, the flag on
// the node marked as the next level, hovering, and a view without a
// manager.

#include <gtest/gtest.h>

#include <memory>

#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/camera.h"
#include "engine/objects/overworld/overworld_node_object.h"
#include "engine/overworld/drawing/overworld_map_view.h"
#include "engine/overworld/drawing/overworld_road_sprite.h"
#include "engine/overworld/drawing/overworld_unit_sprite.h"
#include "engine/overworld/overworld_cursor.h"
#include "engine/overworld/overworld_fixture.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/platform/surface_ops.h"
#include "engine/graphics/text/font_registry.h"
#include "harness/golden_image.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

// Counts what the view asks of an entity's sprite.
class CountingAvatar final : public OverworldEntityAvatar {
 public:
  bool is_moving() const override { return false; }
  void set_moving(bool) override {}
  void face(Vec2) override {}
  std::optional<Vec2> fake_position() const override { return std::nullopt; }
  void play_footsteps() override {}
  void stop_footsteps() override {}
  bool draw_anyway() const override { return fading; }
  void update() override { ++updates; }
  void update_footsteps() override { ++footsteps; }
  void draw(Surface&, engine::Rect) override { ++draws; }

  bool fading = false;
  int updates = 0, footsteps = 0, draws = 0;
};

class OverworldMapViewTest : public test::OverworldFixture {
 protected:
  void SetUp() override {
    OverworldFixture::SetUp();
    sprites().load_sprites(test::source_dir() / "assets" / "sprites");
    sprites().load_images();
    brisen = fresh("brisen");
    camera = make_camera([] { return std::optional<TileSize>(TileSize{30, 20}); });
    cursor = std::make_unique<OverworldCursor>(camera.get(), sprites());
    manager = std::make_unique<OverworldManager>(game().services(), brisen, cursor.get(), std::nullopt, camera.get());
    view = std::make_unique<OverworldMapView>(sprites(), manager.get(), cursor.get());
    guard = brisen->overworld_entities.find("Eastern Guard")->get();
  }

  Surface frame() { return view->draw({view_left, view_top, 240, 160}, std::nullopt); }

  std::shared_ptr<OverworldObject> brisen;
  std::unique_ptr<Camera> camera;
  std::unique_ptr<OverworldCursor> cursor;
  std::unique_ptr<OverworldManager> manager;
  std::unique_ptr<OverworldMapView> view;
  OverworldEntityObject* guard = nullptr;
  int view_left = 160, view_top = 0;
};

TEST_F(OverworldMapViewTest, EntitiesBeyondTwoTilesOutsideTheViewStandStillUnlessFading) {
  auto avatar = std::make_unique<CountingAvatar>();
  CountingAvatar& counting = *avatar;
  guard->set_avatar(std::move(avatar));
  struct Case {
    double x;  // tiles; the view starts at tile 10
    bool fading;
    bool drawn;
  };
  const Case cases[] = {
      {10 - 1.9, false, true},
      {10 - 2.0, false, false},
      {10 - 2.0, true, true},
      {10 + 15 + 1.9, false, true},
      {10 + 15 + 2.0, false, false},
      {-20, true, true},
  };
  for (const Case& c : cases) {
    guard->set_display_position(Vec2(c.x, 3));
    counting.fading = c.fading;
    counting.updates = counting.footsteps = counting.draws = 0;
    frame();
    const int expected = c.drawn ? 1 : 0;
    EXPECT_EQ(counting.updates, expected) << c.x;
    EXPECT_EQ(counting.footsteps, expected) << c.x;
    EXPECT_EQ(counting.draws, expected) << c.x;
  }
}

TEST_F(OverworldMapViewTest, TheFlagFollowsTheNextLevelPropertyOnTheNextFrame) {
  manager->enable_node("hillpass");
  manager->enable_node("capital");
  // Pixels that differ from the bare frame above a node's tile.
  const auto changed_above = [&](const Surface& bare, const Surface& shot, Point tile) {
    const int x = tile.x * 16 - view_left, y = tile.y * 16 - view_top;
    int changed = 0;
    for (int dy = -40; dy < 0; ++dy)
      for (int dx = -16; dx < 48; ++dx) changed += !(bare.get_at(x + dx, y + dy) == shot.get_at(x + dx, y + dy));
    return changed;
  };
  const Surface bare = engine::copy_surface(frame());
  manager->set_node_property("hillpass", std::string(OverworldNodeProperty::IS_NEXT_LEVEL), true);
  const Surface on_pass = engine::copy_surface(frame());
  EXPECT_GT(changed_above(bare, on_pass, {12, 6}), 0);
  EXPECT_EQ(changed_above(bare, on_pass, {22, 8}), 0);
  manager->set_node_property("capital", std::string(OverworldNodeProperty::IS_NEXT_LEVEL), true);
  const Surface on_capital = engine::copy_surface(frame());
  EXPECT_EQ(changed_above(bare, on_capital, {12, 6}), 0);
  EXPECT_GT(changed_above(bare, on_capital, {22, 8}), 0);
}

TEST_F(OverworldMapViewTest, TheFirstFrameOfARoadToFarOffTheMapKeepsOnlyTheMapsPart) {
  // Not through the project's load, which drops such a road: a save or a
  // changed tilemap can still bring one to the screen.
  add_overworld(R"json({"nid": "far", "name": "Far", "tilemap": "brisen_world", "overworld_nodes": [
      {"nid": "home", "name": "Home", "pos": [3, 4]}, {"nid": "away", "name": "Away", "pos": [2000000000, 4]}],
    "map_paths": {"(3, 4)-(2000000000, 4)": [[3, 4], [2000000000, 4]]}})json");
  OverworldManager far(game().services(), fresh("far"), cursor.get(), std::nullopt, camera.get());
  far.enable_node("home");
  far.enable_node("away");
  far.enable_road("(3, 4)-(2000000000, 4)");
  OverworldMapView far_view(sprites(), &far, cursor.get());
  const Surface shot = far_view.draw({0, 0, 240, 160}, std::nullopt);
  const OverworldRoadSprite& road = *far.road_sprite("(3, 4)-(2000000000, 4)");
  EXPECT_FALSE(road.redraw());
  // The road's strip across the 30-tile map: 440 x 32 pixels, 56 kB.
  EXPECT_EQ(road.cached_rect(), (engine::Rect{40, 56, 440, 32}));
  EXPECT_EQ(road.cached_surf().get_size(), (engine::Size{440, 32}));
  // The road runs across the strip from the middle of its end tile (3, 4)
  // to the map's right edge: columns along it hold road pixels.
  for (int x = 16; x < 440; x += 37) {
    int opaque = 0;
    for (int y = 0; y < 32; ++y) opaque += road.cached_surf().get_at(x, y).a > 0;
    EXPECT_GT(opaque, 0) << x;
  }
  EXPECT_EQ(shot.get_size(), (engine::Size{240, 160}));
}

TEST_F(OverworldMapViewTest, HoveringSwitchesTheAnimationTheSameFrame) {
  manager->move_party_to_node("Eastern Guard", "hillpass");
  auto& sprite = static_cast<OverworldUnitSprite&>(*guard->avatar());
  frame();
  EXPECT_EQ(sprite.image_state, "passive");
  cursor->set_pos({12, 6});
  frame();
  EXPECT_EQ(sprite.image_state, "active");
  cursor->set_pos({13, 6});
  frame();
  EXPECT_EQ(sprite.image_state, "passive");
}

TEST_F(OverworldMapViewTest, WithoutAManagerTheFrameIsBlankAndTheFaultLogged) {
  OverworldMapView empty(sprites());
  EXPECT_TRUE(empty.shows_overworld());
  test::LogCapture log;
  const Surface shot = empty.draw({0, 0, 240, 160}, std::nullopt);
  EXPECT_TRUE(log.contains("OverworldMapView: draw() : no overworld to draw?"));
  ASSERT_EQ(shot.get_size(), (engine::Size{240, 160}));
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) ASSERT_EQ(shot.get_at(x, y).a, 0);
}

// Brisen with both roads and all nodes revealed, the flag on Hill Pass, the
// party walking the diagonal below it, the cursor on Hill Pass (its title
// on the right) and the minimap in the lower left.
TEST_F(OverworldMapViewTest, GoldenBrisenFrame) {
  load_fonts();
  for (const char* node : {"eastmarch", "hillpass", "capital"}) manager->enable_node(node);
  for (const auto& [key, points] : brisen->prefab().map_paths) manager->enable_road(key);
  manager->set_node_property("hillpass", std::string(OverworldNodeProperty::IS_NEXT_LEVEL), true);
  guard->on_node.reset();
  guard->set_display_position(Vec2(7, 7));
  guard->avatar()->set_moving(true);
  guard->avatar()->face(Vec2(1, -1));
  camera->current_x = camera->target_x = 2;
  camera->current_y = camera->target_y = 2;
  view_left = 2 * 16;
  view_top = 2 * 16;
  cursor->set_pos({12, 6});
  cursor->show();
  for (int i = 0; i < 20; ++i) {
    next_frame(16);
    frame();
  }
  EXPECT_GOLDEN(frame(), "overworld_brisen_frame");
}

}  // namespace
}  // namespace qv
