// Goldens of the in-map HUD over the demo's Prologue, drawn by the real
// compositor with the engine's own images and the demo's fonts: the boxes
// for the cursor in each quarter of the view, the initiative bar, and the
// unit and terrain boxes with wide figures and a long terrain name.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/core/settings.h"
#include "utilities/cosmetic_random.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/hud/hud_text.h"
#include "engine/hud/kestrane_ui_view.h"
#include "engine/map/camera.h"
#include "engine/map/current_tilemap.h"
#include "engine/map/level_cursor.h"
#include "engine/map/map_overlay_fixture.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/map/map_view.h"
#include "engine/rules/equations.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/turn_order_fixture.h"
#include "engine/rules/combat_calcs.h"
#include "harness/golden_image.h"
#include "harness/table_combat_calcs.h"

namespace qv::test {
namespace {

class PrologueHudTest : public MapOverlayTest {
 protected:
  void SetUp() override {
    MapOverlayTest::SetUp();
    saved_settings = qv::settings();
    resource_seams().image_loader = &load_slot_image;
    resources().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    install_map_unit_sprites();
    sprites().reset();
    sprites().load_sprites(source_dir() / "assets" / "sprites");
    sprites().load_images();
    load_fonts();
    seed_cosmetic_random(41);
  }
  void TearDown() override {
    qv::settings() = saved_settings;
    view.reset();
    g.ui_view = nullptr;
    g.camera = nullptr;
    MapOverlayTest::TearDown();
  }

  // The Prologue on "free" with the game's cursor, the HUD, a camera at the
  // top-left corner and the compositor.
  void start_prologue() {
    g.start_level("0");
    install_current_tilemap_size([this] { return std::optional<TileSize>({g.tilemap()->width, g.tilemap()->height}); });
    g.camera = keep(std::make_unique<Camera>([this] {
      return std::optional<TileSize>({g.tilemap()->width, g.tilemap()->height});
    }));
    auto made_cursor = std::make_unique<LevelCursor>(g, static_cast<Camera*>(g.camera));
    cursor = made_cursor.get();
    g.cursor = keep(std::move(made_cursor));
    cursor->show();
    g.ui_view = keep(std::make_unique<hud::KestraneUIView>(g));
    g.load_states({"free"});
    view = std::make_unique<MapView>(g);
  }

  // The cursor at the tile with the camera's top-left tile at `camera`.
  void point_at(Point tile, Point camera) {
    cursor->set_pos(tile);
    auto& cam = static_cast<Camera&>(*g.camera);
    cam.current_x = cam.target_x = camera.x;
    cam.current_y = cam.target_y = camera.y;
  }

  // The frame after `frames` frames of 16 ms, time enough for every box
  // to finish sliding.
  Surface settled_frame(int frames = 14) {
    Surface surf;
    for (int k = 0; k < frames; ++k) {
      frame(16);
      surf = view->draw({static_cast<int>(g.camera->get_x() * 16), static_cast<int>(g.camera->get_y() * 16), 240, 160},
                        std::nullopt);
    }
    return engine::copy_surface(surf);
  }

  Settings saved_settings;
  LevelCursor* cursor = nullptr;
  std::unique_ptr<MapView> view;
};

// Alden is moved into each quarter of the view so every frame shows a unit
// box: top-left puts it at the bottom-left, the terrain box at the
// bottom-right and the objective at the top-right; top-right puts the unit
// box at the top-left, the terrain box at the bottom-left and the
// objective at the bottom-right.
TEST_F(PrologueHudTest, GoldenBoxesForTheCursorInEachQuarter) {
  struct Case {
    Point tile;
    const char* golden;
  };
  const std::vector<Case> cases{{{5, 3}, "hud_prologue_top_left"},
                                {{11, 2}, "hud_prologue_top_right"},
                                {{3, 7}, "hud_prologue_bottom_left"},
                                {{11, 7}, "hud_prologue_bottom_right"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    start_prologue();
    UnitObject& alden = *g.get_unit("Alden");
    g.leave(alden);
    g.arrive(alden, c.tile);
    point_at(c.tile, {0, 0});
    EXPECT_GOLDEN(settled_frame(), c.golden);
  }
}

// With `initiative` on, the line ordered from a table of initiative values
// and the fourth unit's turn: the band at the top (the cursor on Alden in
// the bottom half), its current unit lifted, and no unit or objective box.
TEST_F(PrologueHudTest, GoldenInitiativeBar) {
  db().constants.get("initiative")->set_value(true);
  start_prologue();
  ASSERT_TRUE(g.initiative);
  std::map<std::string, Value> values{{"Alden", Value(9)}, {"Brisa", Value(7)}, {"Vesk", Value(8)},
                                      {"101", Value(3)},   {"102", Value(5)},   {"103", Value(1)},
                                      {"201", Value(6)}};
  equations::install_parser(std::make_unique<TableInitiative>(values));
  g.initiative->start(g.get_all_units());
  equations::clear();
  g.initiative->current_idx = 3;
  g.initiative->draw_me = true;
  point_at(*g.get_unit("Alden")->position, {0, 4});
  EXPECT_GOLDEN(settled_frame(), "hud_prologue_initiative");
}

// Whether the box left its art's frame as it was: every figure and name
// written on it lies inside the frame.
::testing::AssertionResult frame_untouched(const Surface& box, const Surface& art) {
  if (box.get_width() != art.get_width() || box.get_height() != art.get_height())
    return ::testing::AssertionFailure() << "the box is not the size of its art";
  const int w = box.get_width(), h = box.get_height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool on_frame = x < hud::BOX_FRAME || y < hud::BOX_FRAME || x >= w - hud::BOX_FRAME || y >= h - hud::BOX_FRAME;
      if (on_frame && !(box.get_at(x, y) == art.get_at(x, y)))
        return ::testing::AssertionFailure() << "something is drawn on the frame at (" << x << ", " << y << ")";
    }
  return ::testing::AssertionSuccess();
}

// A unit whose four right-hand figures have two digits, and the terrain box
// of a tile whose terrain name is too wide for the box's large font.
TEST_F(PrologueHudTest, GoldenUnitAndTerrainBoxesKeepEveryFigureInsideTheFrame) {
  start_prologue();
  UnitObject& alden = *g.get_unit("Alden");
  ASSERT_TRUE(alden.get_weapon());
  auto calcs = std::make_unique<TableCombatCalcs>();
  calcs->items[alden.get_weapon()->nid] = {.damage = 17, .attack_speed = 14};
  install_combat_calcs(std::move(calcs));
  alden.stats.set("DEF", 12);
  alden.stats.set("MAG", 10);
  hud::KestraneUIView boxes(g);
  const Surface unit_box = boxes.create_unit_info(alden);
  EXPECT_TRUE(frame_untouched(unit_box, sprites().get("unit_info_bg")));
  EXPECT_GOLDEN(unit_box, "hud_unit_box_two_digit_figures");

  const Point tile{4, 4};
  g.tilemap()->layers.front()->terrain[tile] = "Mountain";
  ASSERT_EQ(db().terrain.get("Mountain")->name, "Mountain");
  const Surface terrain_box = boxes.create_tile_info(tile);
  EXPECT_TRUE(frame_untouched(terrain_box, image_mods::make_translucent(sprites().get("tile_info_quick_opaque"), 0.1)));
  EXPECT_GOLDEN(terrain_box, "hud_terrain_box_mountain");
}

}  // namespace
}  // namespace qv::test
