// The map compositor: a shake moves everything but the tiles and tile
// animations, tile animations under and over the units, the parallax
// background, the grid and the bounds border, which unit is drawn last,
// fog, the sub-rectangle that limits units, region countdowns and the
// whole-map screenshot.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/resources/map_animation_prefab.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/core/settings.h"
#include "utilities/cosmetic_random.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/bmp_font.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/map/boundary_interface.h"
#include "engine/map/camera.h"
#include "engine/map/highlight_controller.h"
#include "engine/map/level_cursor.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/map/map_view.h"
#include "engine/map/tilemap_effects.h"
#include "engine/map/unit_sprite_context.h"
#include "engine/sound/sound_rig.h"
#include "engine/sound/sound_thread.h"
#include "harness/golden_image.h"
#include "map_overlay_fixture.h"

namespace qv::test {
namespace {

// A cursor that points where the test says.
class PointingCursor final : public MapCursor {
 public:
  // The overrides from here to the turnwheel one do nothing, so nothing the engine calls can move
  // this cursor. The selection it reports is exactly what a test wrote into the two fields below.
  void set_pos(Point) override {}
  void autocursor() override {}
  void hide() override {}
  void set_turnwheel_sprite() override {}
  std::shared_ptr<UnitObject> cur_unit() const override { return commanded; }
  UnitObject* get_hover() const override { return hovered; }

  // This field shares ownership of the unit, while the hover below is a bare pointer. A hovered
  // unit must therefore stay alive for as long as frames are drawn.
  std::shared_ptr<UnitObject> commanded;
  UnitObject* hovered = nullptr;
};

// Shared setup for the compositor tests. A test opens a map with open_painted(), or opens one
// itself and then calls finish_open(). It takes frames with shot() and compares pixels between
// frames that differ in one thing, so few checks depend on what a sprite looks like.
class MapViewTest : public MapOverlayTest {
 protected:
  void SetUp() override {
    MapOverlayTest::SetUp();
    resource_seams().image_loader = &load_slot_image;
    resources().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    install_map_unit_sprites();
    // The copy is taken once the resources are loaded and written back in TearDown(), so a grid
    // opacity or HP bar rule set by one test does not reach the next.
    saved_settings = qv::settings();
  }
  void TearDown() override {
    qv::settings() = saved_settings;
    // The view was built on g, so it goes before the base class takes the map down.
    view.reset();
    g.camera = nullptr;
    MapOverlayTest::TearDown();
  }

  // A level of width x height plain tiles, each tile painted by `paint`
  // (or the whole map white), with a camera at (0, 0), a pointing cursor
  // and the view.
  void open_painted(int width, int height, std::vector<Region> regions = {}) {
    // One string per row, one character per tile: width 20 and height 12 give twelve rows of
    // twenty dots, and a picture of 320 x 192 pixels below.
    open(std::vector<std::string>(height, std::string(width, '.')), std::move(regions));
    Surface picture = engine::create_surface({width * 16, height * 16});
    for (int x = 0; x < width; ++x)
      for (int y = 0; y < height; ++y)
        engine::fill(picture, tile_colour(x, y), engine::Rect{x * 16, y * 16, 16, 16});
    LayerObject& base = *g.tilemap()->layers.front();
    base.image = picture;
    // The bounds are replaced together with the image and must span all of it, since both describe
    // the same layer.
    base.pixel_bounds = std::array<int, 4>{0, 0, width * 16, height * 16};
    finish_open();
  }
  // Kept apart from open_painted() for tests that open a level in another way, such as
  // start_level(). Call it once the level exists. Each call makes a new camera, cursor and view,
  // so a loop over cases carries no shake or selection from one case to the next.
  void finish_open() {
    // The size is asked for through a callback that reads g.tilemap() at the time of the call, so
    // the camera follows whichever map is current.
    g.camera = keep(std::make_unique<Camera>([this] {
      return std::optional<TileSize>({g.tilemap()->width, g.tilemap()->height});
    }));
    auto made = std::make_unique<PointingCursor>();
    // The bare pointer is taken before ownership moves on, so tests can still steer the cursor. It
    // has no effect on the view once a test puts another cursor into g.cursor.
    cursor = made.get();
    g.cursor = keep(std::move(made));
    view = std::make_unique<MapView>(g);
  }
  // White by default, so that red alone tells how strongly something dark was laid over a tile.
  // darker() and shade() rely on this.
  virtual engine::Color tile_colour(int, int) const { return {255, 255, 255, 255}; }

  Surface shot(engine::Rect cull = {0, 0, 240, 160}, std::optional<engine::Rect> sub = std::nullopt) {
    // The frame is copied so that later draws cannot change a picture a test still compares with.
    // Each call is a real draw with its effects: highlights grow and footsteps advance, so the
    // number of shots matters.
    return engine::copy_surface(view->draw(cull, sub));
  }
  // The cast holds only after finish_open(), which puts a Camera there.
  Camera& camera() { return static_cast<Camera&>(*g.camera); }

  // Which of two placed units shows where both draw: "a", "b", or "mixed".
  std::string on_top(UnitObject& a, Point at_a, UnitObject& b, Point at_b) {
    // Four frames are taken: neither unit, a alone, b alone, and both. The single frames tell
    // which colour each unit gives a pixel, and the last one tells which colour won. Both units
    // are still on the map at the end, so the caller has to take them off.
    g.leave(a);
    g.leave(b);
    const Surface bare = shot();
    g.arrive(a, at_a);
    const Surface only_a = shot();
    g.leave(a);
    g.arrive(b, at_b);
    const Surface only_b = shot();
    g.arrive(a, at_a);
    const Surface both = shot();
    int a_wins = 0, b_wins = 0;
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 240; ++x) {
        const engine::Color pa = only_a.get_at(x, y), pb = only_b.get_at(x, y), pn = bare.get_at(x, y);
        // A pixel counts only where both units draw and their colours differ. Where a draws red
        // and b leaves the background, nothing can be learnt about the order.
        if (pa == pn || pb == pn || pa == pb) continue;
        const engine::Color pc = both.get_at(x, y);
        if (pc == pa) ++a_wins;
        if (pc == pb) ++b_wins;
      }
    // Without a contested pixel the answer matches neither "a" nor "b", so a test whose units do
    // not overlap fails instead of passing by chance.
    if (a_wins == 0 && b_wins == 0) return "no overlap";
    return b_wins == 0 ? "a" : a_wins == 0 ? "b" : "mixed";
  }

  // Five levels of slack: red from 250 to 255 still counts as the white tile.
  static bool darker(engine::Color c) { return c.r < 250; }
  // Black of opacity n over white leaves red at about 255 - n, so this gives the opacity back: at
  // 102, red is 153 and the shade 102.
  static int shade(engine::Color c) { return 255 - c.r; }

  Settings saved_settings;
  PointingCursor* cursor = nullptr;
  std::unique_ptr<MapView> view;
};

// Gives each tile a colour that names it, so a test can tell which tile a pixel came from. Tile
// (10, 6) is (140, 100, 200). Red fits its byte up to x 21, where it is 250; a wider map would
// wrap round.
class PatternedMapViewTest : public MapViewTest {
 protected:
  engine::Color tile_colour(int x, int y) const override {
    return {static_cast<std::uint8_t>(40 + x * 10), static_cast<std::uint8_t>(40 + y * 10), 200, 255};
  }
};

// Three frames are taken with the same cull at (32, 16): without the hero, with him, and with him
// under a shake of (3, 0). Screen pixel (x, y) shows map pixel (x + 32, y + 16), so (136, 88) is
// map (168, 104), in the middle of tile (10, 6).
TEST_F(PatternedMapViewTest, AShakeMovesEverythingButTheTilesAndBaresAStrip) {
  open_painted(20, 12);
  // Full opacity makes the lines pure black, so they can be compared exactly.
  qv::settings().set(setting::grid_opacity, 255);
  auto hero = add_unit("Hero", "player", Point{6, 4});
  // On screen this tile covers 32..47 in both directions. The check below reads 34..45, which
  // keeps clear of the grid lines at its edges.
  highlight->add_highlight({4, 3}, HighlightKind::move);
  const engine::Rect cull{32, 16, 240, 160};
  // The highlight grows to the full tile over its first draws.
  for (int i = 0; i < 8; ++i) shot(cull);
  // The hero steps off for one frame, so the difference between bare and still is his pixels and
  // nothing else.
  g.leave(*hero);
  const Surface bare = shot(cull);
  g.arrive(*hero, Point{6, 4});
  const Surface still = shot(cull);
  camera().set_shake({{3, 0}});
  const Surface shaken = shot(cull);

  // An interior tile keeps its screen place.
  EXPECT_EQ(shaken.get_at(136, 88), still.get_at(136, 88));
  EXPECT_EQ(shaken.get_at(136, 88), tile_colour(10, 6));
  // The highlight of tile (4, 3) moves 3 px left with its cull rectangle.
  for (int y = 34; y < 46; ++y)
    for (int x = 34; x < 46; ++x) ASSERT_EQ(shaken.get_at(x - 3, y), still.get_at(x, y)) << x << ", " << y;
  // So does every pixel the unit draws.
  int unit_pixels = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 3; x < 240; ++x) {
      // A pixel the hero leaves unchanged says nothing about him and is skipped. The loop starts
      // at x 3 because a pixel there ends up at x 0, the last place still inside the frame.
      if (still.get_at(x, y) == bare.get_at(x, y)) continue;
      ++unit_pixels;
      ASSERT_EQ(shaken.get_at(x - 3, y), still.get_at(x, y)) << x << ", " << y;
    }
  // Without this, a hero who drew nothing would let the loop above pass with no comparison made.
  EXPECT_GT(unit_pixels, 50);
  // The grid moves too: its vertical lines sit one pixel left of each tile
  // edge (map x 16 k - 1), horizontal ones on the edge.
  const engine::Color line{0, 0, 0, 255};
  EXPECT_EQ(still.get_at(15, 100), line) << "map x 47";
  // Screen (15, 100) is map (47, 116), which lies in tile (2, 7), so that tile's own colour
  // returns once the line has moved away.
  EXPECT_EQ(shaken.get_at(15, 100), tile_colour(2, 7)) << "the line left x 15";
  EXPECT_EQ(shaken.get_at(12, 100), line) << "and is at x 12 now";
  EXPECT_EQ(still.get_at(100, 96), line) << "map y 112";
  EXPECT_EQ(shaken.get_at(100, 96), line) << "a sideways shake keeps the rows";
  // A strip as wide as the shake shows black.
  for (int x = 0; x < 3; ++x) {
    // The black here cannot be a grid line: on the shaken frame the leftmost vertical line is at x
    // 12, and row 100 is map y 116, which is no tile edge.
    EXPECT_EQ(shaken.get_at(x, 100), (engine::Color{0, 0, 0, 255}));
    EXPECT_NE(still.get_at(x, 100), (engine::Color{0, 0, 0, 255}));
  }
}

// The threat, the roof and the cursor are hidden for one pair of frames and shown for another,
// each pair being one still and one shaken frame. Comparing frames of equal shake removes the
// enemy unit, which moves as well, and leaves the three overlays.
TEST_F(PatternedMapViewTest, AShakeMovesTheThreatOverlayTheForegroundAndTheCursorToo) {
  open_painted(20, 12);
  qv::settings().set(setting::grid_opacity, 0);
  armed("Foe", "enemy", Point{12, 8}, 1);
  boundary->reset();
  // This gathers the threat, which shows only after boundary->show() further down. The bare frames
  // depend on that gap.
  boundary->show_all_enemy_attacks();
  auto roof = std::make_unique<LayerObject>("roof", true, *g.tilemap());
  // Created with an alpha channel and filled on one tile, (4, 8), so the rest of the map shows
  // through. With this cull the tile covers screen x 32..47 and y 112..127.
  roof->image = engine::create_surface({320, 192}, true);
  engine::fill(roof->image, {10, 250, 10, 255}, engine::Rect{4 * 16, 8 * 16, 16, 16});
  roof->pixel_bounds = std::array<int, 4>{0, 0, 320, 192};
  roof->quick_show();
  // The reference is taken before the move into the layer list, because roof is null afterwards.
  // The cursor below is handled in the same way.
  LayerObject& foreground = *roof;
  g.tilemap()->layers.push_back(std::move(roof));
  auto made_cursor = std::make_unique<LevelCursor>(g);
  LevelCursor& level_cursor = *made_cursor;
  // A real LevelCursor takes the place of the pointing one, since this test needs a cursor that
  // draws.
  g.cursor = keep(std::move(made_cursor));
  level_cursor.set_pos({8, 3});
  const engine::Rect cull{32, 16, 240, 160};

  foreground.quick_hide();
  level_cursor.hide();
  const Surface bare = shot(cull);
  camera().set_shake({{3, 0}});
  const Surface bare_shaken = shot(cull);
  // The shake is taken off again, or the next frame would not be a still one.
  camera().reset_shake();
  foreground.quick_show();
  level_cursor.show();
  boundary->show();
  const Surface still = shot(cull);
  camera().set_shake({{3, 0}});
  const Surface shaken = shot(cull);

  // The pixels the three change move 3 px left; with cull x 32, one at
  // x mod 16 >= 3 lands on the same tile, so even a translucent one keeps
  // its colour.
  int moved = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x + 3 < 240; ++x) {
      const bool was = still.get_at(x + 3, y) != bare.get_at(x + 3, y);
      const bool now = shaken.get_at(x, y) != bare_shaken.get_at(x, y);
      // Whether a pixel changed must match everywhere, including pixels that did not change, so a
      // stray mark on the shaken frame fails too.
      ASSERT_EQ(now, was) << x << ", " << y;
      if (!was) continue;
      ++moved;
      // The cull's x is a multiple of 16, so screen x mod 16 equals map x mod 16. A pixel from 40
      // (8 mod 16) to 37 stays in its tile. One from 33 to 30 crosses into the next tile, whose
      // different colour would show through a translucent overlay.
      if ((x + 3) % 16 >= 3) {
        ASSERT_EQ(shaken.get_at(x, y), still.get_at(x + 3, y)) << x << ", " << y;
      }
    }
  EXPECT_GT(moved, 500);
  // Each of them drew: the roof over map (64, 128), the cursor, the threat.
  const engine::Color roof_green{10, 250, 10, 255};
  EXPECT_EQ(still.get_at(40, 120), roof_green);
  EXPECT_EQ(shaken.get_at(37, 120), roof_green);
  // The shaken roof covers x 29..44, so 45 is the first pixel past its right edge.
  EXPECT_NE(shaken.get_at(45, 120), roof_green);
  const auto differs_in = [&](engine::Rect r) {
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x)
        if (still.get_at(x, y) != bare.get_at(x, y)) return true;
    return false;
  };
  EXPECT_TRUE(differs_in({8 * 16 - 32, 3 * 16 - 16, 16, 16})) << "the cursor";
  // Tile (11, 8), next to the enemy at range 1. Four pixels are left out on each side, so the test
  // reads the middle 8 x 8 of the tile.
  EXPECT_TRUE(differs_in({11 * 16 - 32 + 4, 8 * 16 - 16 + 4, 8, 8})) << "the threat beside the enemy";
}

// Runs the same steps for the low and the high list: a looping animation over a unit, the same
// animation in a shake, then a run that ends. The animation fills its tile with one colour, so
// counting that colour shows how much of it is visible, 256 pixels at most.
TEST_F(MapViewTest, TileAnimationsDrawUnderOrOverTheUnitsHoldStillInAShakeAndLeaveWhenDone) {
  // A one-frame 16 x 16 animation of a colour no tile or unit has.
  const engine::Color glow{250, 0, 250, 255};
  Surface sheet = engine::create_surface({16, 16}, true);
  engine::fill(sheet, glow);
  ScratchDir folder;
  const std::filesystem::path sheet_file = folder.path() / "Glow.png";
  // The prefab takes a path and not a surface, so the picture has to exist as a file. The folder
  // is declared outside the loop and lasts for both cases.
  engine::save_surface(sheet, sheet_file);
  MapAnimationPrefab prefab = MapAnimationPrefab::restore(
      Value::dict({{"nid", "Glow"}, {"frame_x", 1}, {"frame_y", 1}, {"num_frames", 1}, {"speed", 50}}));
  prefab.full_path = sheet_file;
  resources().animations.append(std::move(prefab));
  // An entry carries the nid, the tile and the loop flag. The looping form stays for as long as
  // the test needs it, while the other form ends by itself.
  const auto entry = [](bool loop) {
    return Value::dict({{"nid", "Glow"}, {"pos", Value::tuple({5, 5})}, {"loop", loop}});
  };
  // The tile (5, 5) covers frame pixels 80..95 in x and y.
  const auto glowing = [&](const Surface& frame, int dx) {
    int n = 0;
    for (int y = 80; y < 96; ++y)
      for (int x = 80; x < 96; ++x) n += frame.get_at(x + dx, y) == glow;
    return n;
  };

  struct Case {
    bool high;
    const char* list;
  };
  for (const Case& c : {Case{false, "animations"}, Case{true, "high_animations"}}) {
    SCOPED_TRACE(c.list);
    open_painted(15, 10);
    TileMapObject& map = *g.tilemap();
    // A reference into the current map's list. It is taken after open_painted(), which replaces
    // the map on each pass.
    Value& list = c.high ? map.high_animations : map.animations;
    // The list's name is part of the unit's, so the two passes do not add the same unit twice.
    auto unit = add_unit(std::string("Walker") + c.list, "player", Point{5, 5});
    const Surface with_unit = shot();
    list.push_back(entry(true));
    const Surface both = shot();
    int unit_pixels = 0, unit_on_top = 0;
    for (int y = 80; y < 96; ++y)
      for (int x = 80; x < 96; ++x) {
        // White means the unit left this pixel bare, so the glow must show there whichever list it
        // is in. The remaining pixels belong to the unit and decide the order.
        if (with_unit.get_at(x, y) == engine::Color{255, 255, 255, 255}) {
          EXPECT_EQ(both.get_at(x, y), glow) << x << ", " << y;
          continue;
        }
        ++unit_pixels;
        unit_on_top += both.get_at(x, y) == with_unit.get_at(x, y);
      }
    ASSERT_GT(unit_pixels, 20);
    // All or nothing: a single unit pixel on the wrong side fails.
    EXPECT_EQ(unit_on_top, c.high ? 0 : unit_pixels) << "the unit is drawn over the low list, under the high one";

    // A shake moves the unit but not the animation, which stays with the tiles.
    g.leave(*unit);
    camera().set_shake({{3, 0}});
    const Surface shaken = shot();
    // Had the animation moved with the shake, it would cover x 77..92. The count would then be 13
    // columns of 16, or 208, and pixel (79, 88) would glow.
    EXPECT_EQ(glowing(shaken, 0), 256);
    EXPECT_EQ(shaken.get_at(79, 88), (engine::Color{255, 255, 255, 255}));
    camera().reset_shake();

    // A run that is over leaves the saved list and the picture.
    list.items().clear();
    list.push_back(entry(false));
    EXPECT_EQ(glowing(shot(), 0), 256);
    frame(100);
    EXPECT_EQ(glowing(shot(), 0), 0);
    // Checked after the draw, as the entry is expected to be gone by the time a finished run is no
    // longer shown.
    EXPECT_TRUE(list.items().empty());
  }
}

// The background's x is the cull's x times the background's spare width over the map's spare
// width. For a 320 px map and a 400 px background in a 240 px window, that is 80 * 160 / 80 = 160,
// and 40 gives 80. The last case has no spare width to divide by, and its shake leaves the
// background at 0.
TEST_F(MapViewTest, TheParallaxBackgroundScrollsByTheCamerasShareOfTheMap) {
  struct Case {
    int map_width;
    engine::Rect cull;
    Point shake;
    int background_x;
  };
  const std::vector<Case> cases{
      {20, {80, 0, 240, 160}, {0, 0}, 160},  // the end of a 320 px map: the end of a 400 px background
      {20, {40, 0, 240, 160}, {0, 0}, 80},
      {15, {0, 0, 240, 160}, {3, 0}, 0},  // a map no wider than the window keeps x 0
  };
  for (const Case& c : cases) {
    // Plain open() is used and not open_painted(), because a painted base layer would cover the
    // background.
    open(std::vector<std::string>(10, std::string(c.map_width, '.')));
    // A background whose pixel columns name their x: red x mod 256, green x / 256.
    auto bg = std::make_shared<TileMapObject>();
    bg->nid = "bg";
    bg->width = 25;
    bg->height = 10;
    auto layer = std::make_unique<LayerObject>("base", false, *bg);
    layer->image = engine::create_surface({400, 160});
    // Two channels are needed because a column can lie past 255: x 300 is stored as red 44, green
    // 1, and is read back as 44 + 256.
    for (int x = 0; x < 400; ++x)
      engine::fill(layer->image, {static_cast<std::uint8_t>(x % 256), static_cast<std::uint8_t>(x / 256), 7, 255},
                   engine::Rect{x, 0, 1, 160});
    layer->pixel_bounds = std::array<int, 4>{0, 0, 400, 160};
    bg->layers.push_back(std::move(layer));
    g.level()->bg_tilemap = bg;
    finish_open();
    camera().set_shake({c.shake});
    // The level map has no tiles drawn, so the whole frame is background.
    const Surface frame = shot(c.cull);
    const engine::Color left = frame.get_at(0, 50);
    EXPECT_EQ(left.r + 256 * left.g, c.background_x) << "map width " << c.map_width << ", cull x " << c.cull.x;
    // The blue value is the same in every column, so it confirms that the pixel came from the
    // background at all.
    EXPECT_EQ(left.b, 7);
    g.level()->bg_tilemap.reset();
  }
}

// Each case sets the opacity, the bounds setting and whether the board is narrowed. Opacity 0 and
// 25 draw no lines, 102 does. The border needs both the setting and narrowed bounds, and its shade
// is the opacity plus 56: 0 gives 56, 25 gives 81 and 102 gives 158.
TEST_F(MapViewTest, GridLinesFollowTheOpacityAndTheBoundsBorderShowsWhenNarrowed) {
  struct Case {
    int opacity;
    bool show_bounds;
    bool narrowed;
    bool grid;
    std::optional<int> border;  // the border's shade
  };
  const std::vector<Case> cases{
      {0, true, true, false, 56},      {25, true, true, false, 81},      {102, false, true, true, std::nullopt},
      {102, true, false, true, std::nullopt}, {102, true, true, true, 158}, {0, false, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    open_painted(20, 12);
    // The bounds start at tile (2, 2), so their top edge is at pixel y 32, and the grid probes in
    // tile (4, 4) and beside it lie inside them.
    if (c.narrowed) g.board->set_bounds(2, 2, 10, 8);
    qv::settings().set(setting::grid_opacity, c.opacity);
    qv::settings().set(setting::show_bounds, c.show_bounds ? 1 : 0);
    const Surface frame = shot();
    SCOPED_TRACE(testing::Message() << "opacity " << c.opacity << ", show_bounds " << c.show_bounds << ", narrowed "
                                    << c.narrowed);
    // Inside the narrowed bounds: a vertical line at x 63 (one left of the
    // edge 64) and a horizontal one on y 64.
    EXPECT_EQ(darker(frame.get_at(63, 72)), c.grid);
    EXPECT_EQ(darker(frame.get_at(72, 64)), c.grid);
    // These two are the neighbours of the probes above, on the other side of the edge. They catch
    // a line that is one pixel off or two pixels thick.
    EXPECT_FALSE(darker(frame.get_at(64, 72)));
    EXPECT_FALSE(darker(frame.get_at(72, 63)));
    if (c.grid) {
      // Two levels of tolerance leave room for rounding in the blend.
      EXPECT_NEAR(shade(frame.get_at(63, 72)), c.opacity, 2);
    }
    // The top border: 3 px centred on y 31, from x 30 on.
    for (int y : {30, 31, 32}) {
      if (c.border) {
        EXPECT_NEAR(shade(frame.get_at(100, y)), *c.border, 2) << "y " << y;
      } else if (y != 32) {
        // Row 32 is left out because it is a tile edge, where the grid draws its own line even
        // without a border.
        EXPECT_FALSE(darker(frame.get_at(100, y))) << "y " << y;
      }
    }
    EXPECT_FALSE(darker(frame.get_at(100, 28)));
  }
}

// The upper unit stands one tile above the lower, and by default the lower one covers it, giving
// "b". An answer of "a" therefore shows that the selection lifted the upper unit. A finished
// player unit and an enemy are not lifted, even under the cursor.
TEST_F(MapViewTest, TheSelectedPlayerUnitIsDrawnLastAndNoOtherIsEverSelected) {
  struct Case {
    const char* name;
    std::string upper_team;
    bool upper_finished;
    bool commanded;  // through the cursor's unit rather than the hover
    const char* on_top;
  };
  const std::vector<Case> cases{
      {"hovered player unit", "player", false, false, "a"},
      {"commanded player unit", "player", false, true, "a"},
      {"finished player unit", "player", true, false, "b"},
      {"hovered enemy", "enemy", false, false, "b"},
  };
  open_painted(15, 10);
  for (const Case& c : cases) {
    // Both units start off the map, since on_top() places them. The case name in their own keeps
    // them distinct between passes.
    auto upper = add_unit(std::string("Upper") + c.name, c.upper_team, std::nullopt);
    auto lower = add_unit(std::string("Lower") + c.name, c.upper_team == "player" ? "enemy" : "player", std::nullopt);
    upper->set_finished(c.upper_finished);
    // One of the two fields is set and the other cleared, so a unit left over from the previous
    // case cannot count as selected.
    cursor->hovered = c.commanded ? nullptr : upper.get();
    cursor->commanded = c.commanded ? upper : nullptr;
    EXPECT_EQ(on_top(*upper, {5, 4}, *lower, {5, 5}), c.on_top) << c.name;
    // on_top() leaves both standing, and the next case uses the same tiles.
    g.leave(*upper);
    g.leave(*lower);
  }
}

// The fog covers tiles 4 to 6 in both directions, so (5, 5) is inside it and (9, 5) is not. The
// same unit is tried on both.
TEST_F(MapViewTest, AUnitInFogIsNotDrawnEvenWhileATransitionRuns) {
  open_painted(15, 10, {region("fog", RegionType::FOG, {4, 4}, {3, 3})});
  const Surface bare = shot();
  auto hidden = add_unit("Hidden", "enemy", Point{5, 5});
  auto& sprite = dynamic_cast<MapUnitSprite&>(hidden->sprite());
  sprite.set_transition("fade_in");
  // A precondition: the sprite itself asks to be drawn regardless, so an unchanged frame shows
  // that the fog has the final say.
  ASSERT_TRUE(sprite.draw_anyway());
  const Surface fogged = shot();
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) ASSERT_EQ(fogged.get_at(x, y), bare.get_at(x, y)) << x << ", " << y;
  g.leave(*hidden);
  g.arrive(*hidden, Point{9, 5});
  const Surface seen = shot();
  // The probe is in the middle of the tile's width and two pixels above its top edge, where a
  // figure taller than its tile shows.
  EXPECT_NE(seen.get_at(9 * 16 + 8, 5 * 16 - 2), bare.get_at(9 * 16 + 8, 5 * 16 - 2)) << "outside the fog it shows";
}

// The footstep counter stands in for being processed: it goes up by one with each draw that
// includes the unit. This tells a unit that was skipped from one that was processed but painted
// nothing.
TEST_F(MapViewTest, ASubRectangleLimitsUnitsAndAZeroWidthOneAdvancesNothing) {
  open_painted(15, 10);
  const Surface bare = shot();
  auto left = add_unit("Left", "player", Point{2, 5});
  auto right = add_unit("Right", "player", Point{12, 5});
  left->sound().play();
  const int frame_before = left->sound().frame();

  // No unit lies inside a rectangle of width 0, so the frame must equal the one taken before the
  // units were added.
  const Surface none = shot({0, 0, 240, 160}, engine::Rect{0, 0, 0, 160});
  EXPECT_EQ(left->sound().frame(), frame_before) << "no footstep advanced";
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) ASSERT_EQ(none.get_at(x, y), bare.get_at(x, y));

  // The left half ends at x 120. The left unit's tile begins at x 32 and the right one's at 192,
  // so one is in and the other out.
  const Surface half = shot({0, 0, 240, 160}, engine::Rect{0, 0, 120, 160});
  EXPECT_EQ(left->sound().frame(), frame_before + 1);
  const Point left_probe{2 * 16 + 8, 5 * 16 - 2}, right_probe{12 * 16 + 8, 5 * 16 - 2};
  EXPECT_NE(half.get_at(left_probe.x, left_probe.y), bare.get_at(left_probe.x, left_probe.y));
  EXPECT_EQ(half.get_at(right_probe.x, right_probe.y), bare.get_at(right_probe.x, right_probe.y));
  const Surface whole = shot();
  // Shows that the right probe is a pixel the unit does paint, without which the equality above
  // would prove nothing.
  EXPECT_NE(whole.get_at(right_probe.x, right_probe.y), bare.get_at(right_probe.x, right_probe.y));
}

// The walker at tile 20 is 12.5 tiles from the centre and falls silent in free roam, while the one
// at tile 7, half a tile away, keeps 0.96. Outside free roam the far walker plays at full volume.
TEST_F(MapViewTest, FootstepsFadeWithDistanceFromTheViewCentreOnlyInFreeRoam) {
  SoundRig rig;
  rig.resources->add_sfx("Map_Step_Infantry1");
  // The previous sound thread is kept and put back at the end, because the installed one plays
  // through the rig, which lives only as long as this test.
  auto saved_sound = replace_sound_thread(std::move(rig.controller));
  // Tile 20 begins at x 320, outside the 240 px view, and its step is still expected to play. The
  // map has to be wide enough to hold it.
  open_painted(22, 10);
  struct Case {
    bool roam;
    Point at;
    double volume;
  };
  // The view (0, 0, 240, 160) is centred on tile (7.5, 5).
  for (const Case& c : {Case{true, {20, 5}, 0.0}, Case{true, {7, 5}, 0.96}, Case{false, {20, 5}, 1.0}}) {
    g.set_roam(c.roam);
    // Two cases use tile 20, so the suffix keeps their walkers apart.
    auto walker = add_unit("Walker" + std::to_string(c.at.x) + (c.roam ? "r" : ""), "player", c.at);
    walker->sound().play();
    const std::size_t before = rig.mixer->plays.size();
    shot();
    // Exactly one new play is required before back() is read, so the channel below belongs to this
    // walker.
    ASSERT_EQ(rig.mixer->plays.size(), before + 1);
    const int channel = rig.mixer->plays.back().channel;
    EXPECT_NEAR(rig.mixer->sample_volume(rig.mixer->sample_on(channel)), c.volume, 1e-9)
        << "roam " << c.roam << " at " << c.at.x;
    // The walker is silenced and removed, or its steps would add to the next case's count.
    walker->sound().stop();
    g.leave(*walker);
  }
  g.set_roam(false);
  replace_sound_thread(std::move(saved_sound));
}

// The Prologue with the engine's own images and the demo's fonts.
class PrologueMapViewTest : public MapViewTest {
 protected:
  // The base setup runs first, then its sprites are replaced by the engine's own. The seed is set
  // before the level starts, so random choices from there on repeat from run to run.
  void SetUp() override {
    MapViewTest::SetUp();
    sprites().reset();
    sprites().load_sprites(source_dir() / "assets" / "sprites");
    sprites().load_images();
    load_fonts();
    seed_cosmetic_random(40);
    g.start_level("0");
    // Must follow start_level(), as the new camera and view need the Prologue's map.
    finish_open();
    // Weather leaves by the current map's edges.
    install_current_tilemap_size([this] { return std::optional<TileSize>({g.tilemap()->width, g.tilemap()->height}); });
  }
  void TearDown() override {
    MapViewTest::TearDown();
  }
  RegionObject& ford() { return *g.get_region("Ford"); }
  // Alden selected with his ranges shown light, every enemy's threat shown
  // and the camera on him, after the frames the highlights take to grow;
  // answers the camera's cull rectangle.
  engine::Rect show_alden_ranges_and_every_threat() {
    auto made_boundary = std::make_unique<BoundaryInterface>(g, g.tilemap()->width, g.tilemap()->height);
    // The threat is reset, gathered and shown before the interface is handed to g, so the first
    // frame already has it.
    made_boundary->reset();
    made_boundary->show_all_enemy_attacks();
    made_boundary->show();
    g.boundary = keep(std::move(made_boundary));
    UnitObject& alden = *g.get_unit("Alden");
    auto made_highlight = std::make_unique<HighlightController>(g);
    made_highlight->display_highlights(alden, true);
    g.highlight = keep(std::move(made_highlight));
    // Hovering a player unit that has not finished counts as selecting it.
    cursor->hovered = &alden;
    camera().force_center(alden.position->x, alden.position->y);
    // The camera's position is in tiles and the cull in pixels, hence the factor 16; a fraction of
    // a pixel is cut off.
    const engine::Rect cull{static_cast<int>(camera().get_x() * 16), static_cast<int>(camera().get_y() * 16), 240,
                            160};
    for (int i = 0; i < 8; ++i) {
      // Time moves first, then the highlight, then the draw. Hidden and drawn frames in the later
      // test follow the same order.
      frame(16);
      g.highlight->update();
      shot(cull);
    }
    return cull;
  }
  // A picture of the text alone at the point.
  static Surface text_at(const std::string& text, Point at) {
    Surface expected = engine::create_surface({240, 160}, true);
    fonts().get("text-yellow")->blit(text, expected, at);
    return expected;
  }
  // Compares over the size of a and reads b at the same places, so b must be at least as large.
  static bool same(const Surface& a, const Surface& b) {
    for (int y = 0; y < a.get_height(); ++y)
      for (int x = 0; x < a.get_width(); ++x)
        if (a.get_at(x, y) != b.get_at(x, y)) return false;
    return true;
  }
};

// At 11000 ms the sine of 22 is about -0.009, so the height is 107.98 and becomes 107, where
// rounding would give 108. At 10000 ms, 2 sin(20) is about 1.83, which gives 109.
TEST_F(PrologueMapViewTest, TheFordCountdownHopsEvery500MsAndShowsZeroButNeedsAPosition) {
  const int width = fonts().get("text-yellow")->width("5");
  // Ford at (12, 7): its centre (200, 120); the height is
  // 108 + 2 sin(time / 500), cut to whole pixels.
  struct Case {
    std::int64_t time;
    int y;
  };
  for (const Case& c : {Case{10000, 109}, Case{10499, 109}, Case{11000, 107}, Case{11500, 106}}) {
    // The clock is set and then taken over by update_time(); without the second step the view
    // would still work with the earlier time.
    clock->set(c.time);
    engine::update_time();
    Surface surf = engine::create_surface({240, 160}, true);
    view->time_region_text(surf, {0, 0, 240, 160});
    EXPECT_TRUE(same(surf, text_at("5", {200 - width / 2 - 1, c.y}))) << "at " << c.time << " ms";
  }
  clock->set(11000);
  engine::update_time();
  // Zero turns left is a value and is drawn as "0". An absent time_left, tried below, draws
  // nothing. The cull here starts at x 16, so the text is expected 16 px further left.
  ford().time_left = 0;
  Surface zero = engine::create_surface({240, 160}, true);
  view->time_region_text(zero, {16, 0, 240, 160});
  EXPECT_TRUE(same(zero, text_at("0", {200 - 16 - fonts().get("text-yellow")->width("0") / 2 - 1, 107})));

  // Three reasons for no text, tried one at a time. The unary plus turns each lambda into a plain
  // function pointer, giving the list the single element type it needs.
  for (auto hide : {+[](RegionObject& r) { r.position.reset(); }, +[](RegionObject& r) { r.hide_time = true; },
                    +[](RegionObject& r) { r.time_left.reset(); }}) {
    // The region is copied and put back after each pass, so that each one tests its own reason
    // alone.
    RegionObject saved = ford();
    hide(ford());
    Surface nothing = engine::create_surface({240, 160}, true);
    view->time_region_text(nothing, {0, 0, 240, 160});
    EXPECT_TRUE(same(nothing, engine::create_surface({240, 160}, true)));
    ford() = saved;
  }
}

// The units are at full health, so "Wounded" gives a frame without bars. With "All" set again, the
// bars would return if it were not for the event state, so the last frame must equal the one
// without bars.
TEST_F(PrologueMapViewTest, NoHpBarWhileAnEventStateIsOnTheStack) {
  auto alden = g.get_unit("Alden");
  cursor->hovered = alden.get();
  const Surface plain = shot();
  qv::settings().set(setting::hp_map_cull, std::string("Wounded"));
  const Surface no_bars = shot();
  qv::settings().set(setting::hp_map_cull, std::string("All"));
  // If the bars made no difference here, the final comparison would pass whatever the event state
  // did.
  ASSERT_FALSE(same(plain, no_bars)) << "the Prologue's units show HP bars";
  g.load_states({"free", "event"});
  // The new stack is put through before the draw, so the view meets the event state on it.
  g.state().process_temp_state();
  const Surface in_event = shot();
  EXPECT_TRUE(same(in_event, no_bars));
}

// The free screen's rules with every unit offering a talk to the one
// under the cursor, so every unit on the map shows a marker.
class TalkMarkerContext final : public UnitSpriteContext {
 public:
  explicit TalkMarkerContext(const UnitObject* hovered) : hovered_(hovered) {}
  // Answers "free" even while the tests put an event on the game's own stack, so this object
  // cannot be what hides a marker there.
  std::string top_state() const override { return "free"; }
  const UnitObject* unit_under_cursor() const override { return hovered_; }
  bool talk_option(std::string_view, std::string_view) const override { return true; }

 private:
  // A bare pointer: the unit must outlive the context.
  const UnitObject* hovered_;
};

// Three frames: without markers, with markers, and with markers during an event. In the event,
// Alden's surroundings must equal the first frame and the other unit's must equal the second.
TEST_F(PrologueMapViewTest, InAnEventTheSelectedUnitShowsNoMarkersWhileOthersKeepTheirs) {
  qv::settings().set(setting::hp_map_cull, std::string("Wounded"));  // no HP bars at full health
  for (const char* nid : {"Brisa", "201"}) g.leave(*g.get_unit(nid));
  auto alden = g.get_unit("Alden");
  auto other = g.get_unit("101");
  // The cull and the counting windows rest on these places. Alden's tile starts at screen y 12 *
  // 16 - 64 = 128, so his window is y 96..143 and x 24..55.
  ASSERT_EQ(alden->position, (Point{2, 12}));
  ASSERT_EQ(other->position, (Point{10, 5}));
  cursor->hovered = alden.get();
  const engine::Rect cull{0, 64, 240, 160};
  // Pixels that differ between two frames around a unit and above it.
  const auto changed_around = [&](const Surface& a, const Surface& b, Point tile) {
    int n = 0;
    for (int y = tile.y * 16 - cull.y - 32; y < tile.y * 16 - cull.y + 16; ++y)
      for (int x = tile.x * 16 - 8; x < tile.x * 16 + 24; ++x) n += a.get_at(x, y) != b.get_at(x, y);
    return n;
  };

  const Surface plain = shot(cull);
  // Installed after the plain frame, which must stay free of markers.
  install_unit_sprite_context(std::make_shared<TalkMarkerContext>(alden.get()));
  const Surface marked = shot(cull);
  EXPECT_GT(changed_around(marked, plain, *alden->position), 10) << "the selected unit's marker";
  EXPECT_GT(changed_around(marked, plain, *other->position), 10) << "another unit's marker";

  g.load_states({"free", "event"});
  g.state().process_temp_state();
  const Surface in_event = shot(cull);
  EXPECT_EQ(changed_around(in_event, plain, *alden->position), 0) << "no marker on the selected unit";
  EXPECT_EQ(changed_around(in_event, marked, *other->position), 0) << "the other unit keeps its marker";
}

TEST_F(PrologueMapViewTest, WeatherOfTheMapsSavedListIsMadeOnceAndDrawnEachFrame) {
  g.tilemap()->weather.push_back(TilemapEffects::weather_entry({"rain", std::nullopt}));
  // A name no weather has. The rain beside it must still be drawn, so an unknown entry may not
  // stop the frame.
  g.tilemap()->weather.push_back(Value::tuple({Value("no such weather"), Value()}));
  // A second view draws with an empty weather list, and the list is restored before the tested
  // view draws for the first time. That view therefore meets the rain entry on its first frame.
  const Surface bare = [&] {
    MapView plain(g);
    Value saved = g.tilemap()->weather;
    g.tilemap()->weather = Value::list();
    Surface s = engine::copy_surface(plain.draw({0, 0, 240, 160}, std::nullopt));
    g.tilemap()->weather = saved;
    return s;
  }();
  const Surface rainy = shot();
  int changed = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) changed += rainy.get_at(x, y) != bare.get_at(x, y);
  EXPECT_GT(changed, 20) << "raindrops";
  // Emptying the map's list is enough: the next frame must show no drop, although the same view
  // was drawing rain a moment ago.
  g.tilemap()->weather = Value::list();
  const Surface cleared = shot();
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) ASSERT_EQ(cleared.get_at(x, y), bare.get_at(x, y));
}

// Four frames: with and without rain, still and shaken. Each rainy frame is compared with the bare
// one of the same shake, which cancels the units' movement and leaves the drops.
TEST_F(PrologueMapViewTest, AShakeMovesTheWeatherWithTheUnits) {
  // The same rain, made from the same seed, drawn still and shaken by (3, 0):
  // the pixels it changes move 3 px left.
  const auto frame_with = [&](bool rain, Point shake) {
    g.tilemap()->weather = Value::list();
    if (rain) g.tilemap()->weather.push_back(TilemapEffects::weather_entry({"rain", std::nullopt}));
    camera().set_shake({shake});
    // Seeded again before each new view, so every call makes the same drops. A view that had
    // already drawn would have moved its rain on.
    seed_cosmetic_random(40);
    MapView fresh(g);
    return engine::copy_surface(fresh.draw({16, 0, 240, 160}, std::nullopt));
  };
  const Surface still_bare = frame_with(false, {0, 0}), still = frame_with(true, {0, 0});
  const Surface shaken_bare = frame_with(false, {3, 0}), shaken = frame_with(true, {3, 0});
  int drops = 0, followed = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 3; x < 240; ++x) {
      if (still.get_at(x, y) == still_bare.get_at(x, y)) continue;
      ++drops;
      followed += shaken.get_at(x - 3, y) != shaken_bare.get_at(x - 3, y);
    }
  EXPECT_GT(drops, 20);
  // At least 95 in 100 must follow, so 200 drop pixels need 190. A moved drop that lands on a
  // pixel of its own colour changes nothing and cannot be counted.
  EXPECT_GE(followed, drops * 95 / 100);
}

// Draws the Prologue in five looks and compares each with a stored picture. The settings, seed,
// overlays, level, camera and view are renewed for each look, so the pictures do not depend on the
// order of the cases.
TEST_F(PrologueMapViewTest, GoldenPrologueFrames) {
  enum class Look { Plain, GridAndBounds, Shaken, Rain, RangesAndThreats };
  const std::vector<std::pair<Look, const char*>> cases{{Look::Plain, "map_view_prologue"},
                                                        {Look::GridAndBounds, "map_view_prologue_grid_bounds"},
                                                        {Look::Shaken, "map_view_prologue_shaken"},
                                                        {Look::Rain, "map_view_prologue_rain"},
                                                        {Look::RangesAndThreats, "map_view_prologue_threats"}};
  for (const auto& [look, golden] : cases) {
    qv::settings() = saved_settings;
    seed_cosmetic_random(40);
    g.highlight = nullptr;
    g.boundary = nullptr;
    g.start_level("0");
    finish_open();
    engine::Rect cull{0, 0, 240, 160};
    switch (look) {
      case Look::Plain: break;
      case Look::GridAndBounds:
        qv::settings().set(setting::grid_opacity, 102);
        qv::settings().set(setting::show_bounds, 1);
        // The bounds belong to the board of the level just started, so they have to be set after
        // start_level().
        g.board->set_bounds(1, 1, 12, 8);
        break;
      case Look::Shaken: camera().set_shake({{3, 0}}); break;
      case Look::Rain: g.tilemap()->weather.push_back(TilemapEffects::weather_entry({"rain", std::nullopt})); break;
      // This look centres the camera on Alden, so it supplies its own cull.
      case Look::RangesAndThreats: cull = show_alden_ranges_and_every_threat(); break;
    }
    EXPECT_GOLDEN(shot(cull), golden);
  }
}

// A frame that a screen above hides moves the map on as a drawn frame does:
// after the same frames, drawn or hidden, the next picture is the same
// (a vibrating unit's jolt, the highlights growing in, the rain).
TEST_F(PrologueMapViewTest, HiddenFramesMoveTheMapOnAsDrawnOnesDo) {
  const auto picture_after = [&](bool hidden) {
    // Both runs start from the same time and the same seed. Otherwise the jolt, the rain and the
    // growth of the highlights could differ for reasons unrelated to hiding.
    clock->set(20000);
    engine::update_time();
    seed_cosmetic_random(40);
    g.highlight = nullptr;
    g.boundary = nullptr;
    g.start_level("0");
    finish_open();
    g.tilemap()->weather.push_back(TilemapEffects::weather_entry({"rain", std::nullopt}));
    UnitObject& alden = *g.get_unit("Alden");
    auto made_highlight = std::make_unique<HighlightController>(g);
    made_highlight->display_highlights(alden, true);
    g.highlight = keep(std::move(made_highlight));
    alden.sprite().start_vibrate(0, 1000);
    camera().force_center(alden.position->x, alden.position->y);
    const engine::Rect cull{static_cast<int>(camera().get_x() * 16), static_cast<int>(camera().get_y() * 16), 240,
                            160};
    for (int i = 0; i < 5; ++i) {
      frame(16);
      g.highlight->update();
      if (hidden)
        view->advance(cull, std::nullopt);
      else
        shot(cull);
    }
    frame(16);
    // This sixth frame is drawn in both runs. If a hidden frame left out a step, the picture here
    // would lag behind the other.
    return shot(cull);
  };
  const Surface drawn = picture_after(false);
  const Surface hidden = picture_after(true);
  EXPECT_TRUE(same(drawn, hidden));
}

// Covers three things: the file names, the picture as a whole, and each unit's presence on it.
TEST_F(PrologueMapViewTest, TheScreenshotShowsTheWholeMapWithEveryUnitAndNeverOverwrites) {
  ScratchDir folder;
  // Declared after the folder and so destroyed before it, which takes the process out of the
  // directory before the folder object goes.
  WorkingDir cwd(folder.path());
  // One moment for both calls makes their names collide, which is the case under test: the second
  // file gets "_2" before its extension.
  const auto moment = std::chrono::system_clock::now();
  const std::filesystem::path first = view->save_screenshot(moment);
  const std::filesystem::path second = view->save_screenshot(moment);
  EXPECT_EQ(first.parent_path(), "screenshots");
  EXPECT_TRUE(first.filename().string().starts_with("QV_"));
  EXPECT_TRUE(first.filename().string().ends_with("_map_view.png")) << first;
  EXPECT_EQ(second.string(), first.string().substr(0, first.string().size() - 4) + "_2.png");
  // The returned paths are relative to the working directory, so they are joined to the folder
  // here.
  ASSERT_TRUE(std::filesystem::exists(folder.path() / first));
  ASSERT_TRUE(std::filesystem::exists(folder.path() / second));
  const Surface image = engine::image_load(folder.path() / first);
  // The whole map of 20 x 14 tiles, and not the 240 x 160 of a frame.
  EXPECT_EQ(image.get_size(), (engine::Size{320, 224}));
  EXPECT_GOLDEN(image, "map_view_prologue_screenshot");
  // Every placed unit drew over its tile.
  const Surface tiles = g.tilemap()->get_full_image({0, 0, 320, 224});
  for (const auto& unit : g.get_all_units()) {
    int changed = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const Point p{unit->position->x * 16 + x, unit->position->y * 16 + y};
        const engine::Color a = image.get_at(p.x, p.y), b = tiles.get_at(p.x, p.y);
        // Alpha is left out of the comparison, as the two pictures may differ in it without
        // looking different.
        changed += a.r != b.r || a.g != b.g || a.b != b.b;
      }
    EXPECT_GT(changed, 10) << unit->nid;
  }
}

}  // namespace
}  // namespace qv::test
