// The run-time tilemap: terrain under layers, fades and animated tiles on
// the frame clock, pictures, save and restore, and the demo's screenshot.

#include "engine/objects/tilemap_object.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/resources/tilemap_prefab.h"
#include "data/resources/tileset.h"
#include "data/serialization/serialization_version.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/platform/surface_ops.h"
#include "harness/platform_fixture.h"
#include "harness/singletons.h"
#include "harness/test_support.h"

namespace qv::test {
namespace {

// A 6 x 6 map over a tileset "tiles" of two plain tiles, red at (0, 0) and
// blue at (1, 0), and one animated tile at (2, 0) whose 16 frames are grey
// levels 0, 16, ... 240. Layers: "base" (grass everywhere, red tiles),
// "bridge" (tile (3, 4) only, blue, terrain "Bridge"), "roof" (foreground,
// animated tile at (1, 1)) and "empty" (terrain but no tiles).
class TilemapObjectTest : public PlatformFixture {
 protected:
  // Builds the tileset, the four layers and the map on a test-controlled clock. Afterwards the map
  // is whole but only "base" is showing.
  void SetUp() override {
    reset_singletons();
    PlatformFixture::SetUp();
    TileSet tiles;
    tiles.nid = "tiles";
    tiles.full_path = "tiles.png";
    tiles.autotile_full_path = "tiles_autotiles.png";
    tiles.autotiles[{2, 0}] = 0;
    Surface sheet = engine::create_surface({48, 16});
    engine::fill(sheet, {255, 0, 0, 255}, engine::Rect{0, 0, 16, 16});
    engine::fill(sheet, {0, 0, 255, 255}, engine::Rect{16, 0, 16, 16});
    tiles.image.set(sheet);
    // The 16 frames lie one below the other, frame i at y = i * 16 with grey level i * 16. A
    // pixel's grey thus tells which frame was drawn: 48 is frame 3, and the last, 240, still fits
    // a byte.
    Surface frames = engine::create_surface({16, 256});
    for (int i = 0; i < 16; ++i) {
      const auto grey = static_cast<std::uint8_t>(i * 16);
      engine::fill(frames, {grey, grey, grey, 255}, engine::Rect{0, i * 16, 16, 16});
    }
    tiles.autotile_image.set(frames);
    resources().tilesets.append(std::move(tiles));

    TileMapPrefab prefab("keep");
    prefab.width = 6;
    prefab.height = 6;
    // With this speed an animated tile changes every 483 ms, the step the tests below count in.
    prefab.autotile_fps = 29;
    // Leaves the map with just the four layers appended below.
    prefab.layers.clear();
    LayerGrid base;
    base.nid = "base";
    for (int x = 0; x < 6; ++x)
      for (int y = 0; y < 6; ++y) base.set({x, y}, "Grass", TileSprite{"tiles", {0, 0}});
    LayerGrid bridge;
    bridge.nid = "bridge";
    bridge.set({3, 4}, "Bridge", TileSprite{"tiles", {1, 0}});
    LayerGrid roof;
    roof.nid = "roof";
    roof.foreground = true;
    roof.set_sprite({1, 1}, "tiles", {2, 0});
    LayerGrid empty;
    empty.nid = "empty";
    // Sets the terrain grid directly, with no sprite, so this layer covers a tile without having
    // anything to draw.
    empty.terrain_grid.set({0, 0}, "Void");
    prefab.layers.append(std::move(base));
    prefab.layers.append(std::move(bridge));
    prefab.layers.append(std::move(roof));
    prefab.layers.append(std::move(empty));
    resources().tilemaps.append(std::move(prefab));
    // The clock is set before the map is built. Fades in the tests therefore start at 1000 ms, and
    // at(1166) means 166 ms into one.
    at(1000);
    map = TileMapObject::from_prefab(*resources().tilemaps.get("keep"));
  }
  void TearDown() override {
    // The tilesets hold surfaces, so they are released while the platform is still set up.
    reset_singletons();
    PlatformFixture::TearDown();
  }
  // Moving the clock is not enough: engine::get_time() gives the time of the current frame, which
  // update_time() refreshes.
  void at(std::int64_t ms) {
    clock->set(ms);
    engine::update_time();
  }
  // For nids the map has; the result of the lookup is dereferenced directly.
  LayerObject& layer(const char* nid) { return *map->get_layer_object(nid); }

  std::unique_ptr<TileMapObject> map;
};

TEST_F(TilemapObjectTest, OnlyBaseShowsAfterBuildingAndTheTopVisibleLayerGivesTheTerrain) {
  EXPECT_TRUE(layer("base").visible);
  EXPECT_FALSE(layer("bridge").visible);
  EXPECT_FALSE(layer("roof").visible);
  EXPECT_EQ(map->get_terrain({3, 4}), "Grass");
  // The map is 6 wide, so x = 6 is the first column outside it. The answer there is the terrain
  // "0", not an error.
  EXPECT_EQ(map->get_terrain({6, 0}), "0") << "off the map no layer covers the tile";

  // The fade starts here at 1000 ms. The terrain changes in the same moment, without waiting for
  // an update.
  layer("bridge").show();
  EXPECT_EQ(map->get_terrain({3, 4}), "Bridge") << "a layer fading in already gives its terrain";
  EXPECT_EQ(map->get_layer({3, 4}), "bridge");
  // 400 ms after the start, so the 333 ms fade is over when the map updates.
  at(1400);
  map->update();
  EXPECT_EQ(map->get_terrain({3, 4}), "Bridge");

  layer("bridge").hide();
  EXPECT_EQ(map->get_terrain({3, 4}), "Grass") << "a layer fading out no longer gives its terrain";
  // Terrain and drawing part ways during a fade-out: the layer is already gone for the rules of
  // the map but still seen on it.
  EXPECT_EQ(layer("bridge").state, LayerFade::FADE_OUT);
  EXPECT_TRUE(layer("bridge").is_drawn()) << "but it is drawn until the fade ends";
}

TEST_F(TilemapObjectTest, FadesRunOnTheFrameClockAndQuickSwitchesActAtOnce) {
  LayerObject& bridge = layer("bridge");
  bridge.show();
  at(1166);
  EXPECT_TRUE(bridge.update(engine::get_time()));
  // The pixels of tile (3, 4): 3 * 16 = 48 and 4 * 16 = 64.
  const engine::Rect tile{48, 64, 16, 16};
  EXPECT_EQ(bridge.get_image(tile).get_alpha(), 128) << "166 ms into a 333 ms fade-in";
  // Exactly 333 ms after show(), the first moment at which the fade counts as finished.
  at(1333);
  bridge.update(engine::get_time());
  EXPECT_EQ(bridge.state, LayerFade::NONE);
  EXPECT_EQ(map->get_full_image(tile).get_at(8, 8), (engine::Color{0, 0, 255, 255})) << "opaque once faded in";

  bridge.show();
  EXPECT_EQ(bridge.state, LayerFade::NONE) << "showing a visible layer does nothing";
  // quick_hide leaves no fade behind, so the hide() that follows finds a hidden layer and must not
  // start one.
  bridge.quick_hide();
  bridge.hide();
  EXPECT_EQ(bridge.state, LayerFade::NONE) << "hiding a hidden layer does nothing";

  // Starts a new fade-in and breaks it off before any update. Terrain, visibility and drawing all
  // have to follow at once.
  bridge.show();
  bridge.quick_hide();
  EXPECT_FALSE(bridge.visible) << "quick_hide during a fade-in hides at once";
  EXPECT_EQ(map->get_terrain({3, 4}), "Grass");
  EXPECT_FALSE(bridge.is_drawn());
}

// The frame is the time divided by 483, rounded down, modulo 16. It depends on the time passed in
// and not on when the layer was shown.
TEST_F(TilemapObjectTest, AnimatedTilesChangeEvery483MsAndRepeatAfterSixteenFrames) {
  LayerObject& roof = layer("roof");
  ASSERT_TRUE(roof.animated());
  EXPECT_FALSE(layer("base").animated()) << "a layer without animated tiles keeps no frames";
  struct Case {
    std::int64_t ms;
    int frame;
  };
  // The pairs sit on both sides of each step: 965 / 483 rounds down to 1 and 966 / 483 is 2. At
  // 483 * 16 the quotient 16 wraps to frame 0, and at 483 * 17 to frame 1.
  for (const Case& c : {Case{0, 0}, Case{482, 0}, Case{483, 1}, Case{965, 1}, Case{966, 2}, Case{483 * 15, 15},
                        Case{483 * 16, 0}, Case{483 * 17, 1}}) {
    roof.update(c.ms);
    EXPECT_EQ(roof.autotile_frame, c.frame) << c.ms << " ms";
  }
  // The roof starts hidden, and a hidden layer would leave the foreground picture empty.
  roof.quick_show();
  roof.update(483 * 3);
  const Surface front = map->get_foreground_image({0, 0, 96, 96});
  // Pixel (20, 20) lies in tile (1, 1), where the roof has its only tile; 3 * 16 gives the grey
  // 48. Pixel (40, 40) lies in tile (2, 2), where it has none.
  EXPECT_EQ(front.get_at(20, 20), (engine::Color{48, 48, 48, 255})) << "frame 3 drawn in the foreground";
  EXPECT_EQ(front.get_at(40, 40).a, 0) << "the foreground is transparent where it has no tiles";

  // Changed on the map, yet it acts on the layer, which takes its speed from there. At the old
  // speed 99999 ms would give 207 modulo 16, frame 15, so staying at 0 shows that the new value is
  // used.
  map->autotile_fps = 0;
  roof.autotile_frame = 0;
  EXPECT_FALSE(roof.update(99999)) << "speed 0 keeps frame 0 without dividing by zero";
  EXPECT_EQ(roof.autotile_frame, 0);
}

// Each layer keeps one picture spanning its own tiles, not one of the whole
// map per layer and frame, and draws the same into any view rectangle,
// animated tiles included.
TEST_F(TilemapObjectTest, ALayerPictureSpansItsTilesAndDrawsTheSameIntoAnyView) {
  // The base fills all 6 x 6 tiles, 96 pixels each way, while the bridge keeps just one tile and
  // remembers in image_origin where it belongs.
  EXPECT_EQ(layer("base").image.get_size(), (engine::Size{96, 96}));
  EXPECT_EQ(layer("bridge").image.get_size(), (engine::Size{16, 16}));
  EXPECT_EQ(layer("bridge").image_origin, (engine::Point{48, 64}));
  EXPECT_FALSE(layer("roof").image) << "a layer of animated tiles only has no picture";
  EXPECT_FALSE(layer("empty").image) << "a layer without tiles has no picture";

  layer("bridge").quick_show();
  layer("roof").quick_show();
  layer("roof").update(483 * 5);
  const Surface whole = map->get_full_image({0, 0, 96, 96});
  const Surface whole_front = map->get_foreground_image({0, 0, 96, 96});
  struct Case {
    engine::Rect view;
  };
  // The views cover different cuts: one holds the whole bridge, one starts outside the map, one
  // slices both the animated tile and the bridge, and one is the full map as a control.
  for (const Case& c : {Case{{40, 60, 30, 30}}, Case{{-8, -8, 40, 40}}, Case{{17, 17, 50, 50}}, Case{{0, 0, 96, 96}}}) {
    SCOPED_TRACE(testing::Message() << c.view.x << "," << c.view.y << " " << c.view.w << "x" << c.view.h);
    const Surface part = map->get_full_image(c.view);
    const Surface front = map->get_foreground_image(c.view);
    ASSERT_EQ(part.get_size(), (engine::Size{c.view.w, c.view.h}));
    for (int y = 0; y < c.view.h; ++y)
      for (int x = 0; x < c.view.w; ++x) {
        const int mx = c.view.x + x, my = c.view.y + y;
        // A view may reach past the map, where the full picture has no pixel to compare with.
        if (mx < 0 || my < 0 || mx >= 96 || my >= 96) continue;
        ASSERT_EQ(part.get_at(x, y), whole.get_at(mx, my)) << "at map pixel " << mx << "," << my;
        ASSERT_EQ(front.get_at(x, y), whole_front.get_at(mx, my)) << "at map pixel " << mx << "," << my;
      }
  }
  EXPECT_EQ(whole.get_at(50, 70), (engine::Color{0, 0, 255, 255})) << "the bridge in place";
  EXPECT_EQ(whole_front.get_at(20, 20), (engine::Color{80, 80, 80, 255})) << "frame 5 of the animated tile";
}

// A layer whose static tiles fill little of the rectangle they span keeps
// no picture and draws them from their sheets, as a picture would show
// them: any view cuts them alike, a pixel of the colour key stays
// see-through, and a fade makes them as translucent as a picture's.
TEST_F(TilemapObjectTest, ASparseLayerDrawsItsTilesFromTheSheetsAsAPictureWould) {
  TileSet posts;
  posts.nid = "posts";
  posts.full_path = "posts.png";
  Surface sheet = engine::create_surface({16, 16});
  engine::fill(sheet, {0, 0, 255, 255});
  // A single pixel in the corner of the sheet has the key colour, so one place per drawn tile
  // tells whether the key is respected.
  engine::fill(sheet, NO_TILE_COLOR, engine::Rect{0, 0, 1, 1});
  posts.image.set(sheet);
  resources().tilesets.append(std::move(posts));
  TileMapPrefab prefab("sparse");
  prefab.width = prefab.height = 6;
  prefab.layers.clear();
  LayerGrid base;
  base.nid = "base";
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 6; ++y) base.set({x, y}, "Grass", TileSprite{"tiles", {0, 0}});
  LayerGrid corners;
  corners.nid = "corners";
  // Opposite corners make the spanned rectangle as large as possible for two tiles: 2 of 36 cells
  // are filled.
  corners.set_sprite({0, 5}, "posts", {0, 0});
  corners.set_sprite({5, 0}, "posts", {0, 0});
  prefab.layers.append(std::move(base));
  prefab.layers.append(std::move(corners));
  resources().tilemaps.append(std::move(prefab));
  const auto sparse = TileMapObject::from_prefab(*resources().tilemaps.get("sparse"));
  LayerObject& posts_layer = *sparse->get_layer_object("corners");
  EXPECT_FALSE(posts_layer.image) << "two tiles spanning 6 x 6 keep no picture";
  EXPECT_FALSE(posts_layer.animated());

  posts_layer.quick_show();
  const engine::Color red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  const Surface whole = sparse->get_full_image({0, 0, 96, 96});
  EXPECT_EQ(whole.get_at(8, 88), blue);
  EXPECT_EQ(whole.get_at(88, 8), blue);
  // Pixel (80, 0) is the top left of tile (5, 0), where the key-coloured pixel of the sheet lands.
  EXPECT_EQ(whole.get_at(80, 0), red) << "the key-coloured pixel shows the base through";
  EXPECT_EQ(whole.get_at(40, 40), red);
  // The first view reaches past the top and right edges of the map, the second cuts tile (0, 5) on
  // its left side, and the third lies wholly inside tile (5, 0).
  for (const engine::Rect view : {engine::Rect{70, -5, 30, 30}, engine::Rect{3, 75, 20, 21}, engine::Rect{81, 1, 7, 7}}) {
    SCOPED_TRACE(testing::Message() << view.x << "," << view.y << " " << view.w << "x" << view.h);
    const Surface part = sparse->get_full_image(view);
    for (int y = 0; y < view.h; ++y)
      for (int x = 0; x < view.w; ++x) {
        const int mx = view.x + x, my = view.y + y;
        if (mx >= 0 && my >= 0 && mx < 96 && my < 96) ASSERT_EQ(part.get_at(x, y), whole.get_at(mx, my)) << mx << "," << my;
      }
  }

  // Half-way through a fade-in, the same blend as the bridge, a blue tile
  // kept in a picture, fading over the same red.
  posts_layer.quick_hide();
  // Both layers start their fades at the same clock time, one drawn from its sheet and one from
  // its picture, so at 1166 ms they must have the same strength.
  posts_layer.show();
  layer("bridge").show();
  at(1166);
  posts_layer.update(engine::get_time());
  layer("bridge").update(engine::get_time());
  const engine::Color half_blue = map->get_full_image({48, 64, 16, 16}).get_at(8, 8);
  // Guards the comparison below: two layers that were both fully opaque would agree as well and
  // prove nothing about the fade.
  EXPECT_NE(half_blue, blue);
  EXPECT_EQ(sparse->get_full_image({80, 0, 16, 16}).get_at(8, 8), half_blue);
  // The translucency is a property of the returned surface as a whole; the pixel in it keeps its
  // full blue, as the next check shows.
  EXPECT_EQ(posts_layer.get_image({80, 0, 16, 16}).get_alpha(), 128);
  EXPECT_EQ(posts_layer.get_image({80, 0, 16, 16}).get_at(8, 8), blue);
}

TEST_F(TilemapObjectTest, LayersDrawOnlyWhereTheyHaveTiles) {
  // Terrain alone gives a layer no bounds, and without bounds it is not drawn into any view.
  EXPECT_FALSE(layer("empty").pixel_bounds.has_value());
  EXPECT_FALSE(layer("empty").should_draw({0, 0, 96, 96}));
  ASSERT_TRUE(layer("bridge").pixel_bounds.has_value());
  // The four numbers are left, top, right and bottom in pixels, the last two just past the tile:
  // 48 + 16 = 64 and 64 + 16 = 80.
  EXPECT_EQ(*layer("bridge").pixel_bounds, (std::array<int, 4>{48, 64, 64, 80}));
  EXPECT_TRUE(layer("bridge").should_draw({60, 70, 10, 10}));
  // This view begins at x = 64, where the bridge ends. Touching edges do not count as overlap,
  // while the view from x = 60 above shares four columns with it.
  EXPECT_FALSE(layer("bridge").should_draw({64, 64, 10, 10}));
  const Surface full = map->get_full_image({0, 0, 96, 96});
  EXPECT_EQ(full.get_size(), (engine::Size{96, 96}));
  EXPECT_EQ(full.get_at(50, 70), (engine::Color{255, 0, 0, 255})) << "the hidden bridge is not drawn";
}

TEST_F(TilemapObjectTest, ARestoredMapShowsExactlyTheSavedLayersWithNoFadeAndKeepsWeather) {
  // Both layers are saved in the middle of a fade, as the clock does not move in this test. The
  // save keeps whether a layer is visible, and the restored one is in that state at once.
  layer("bridge").show();
  layer("base").hide();
  map->weather = Value::list({Value::tuple({"rain", Value()})});
  map->animations = Value::list({Value::dict({{"nid", "Torch"}, {"pos", Value::tuple({1, 2})}})});
  const Value saved = map->save();
  // Hidden layers and the one without tiles are saved too.
  EXPECT_EQ(saved.find_text("layers")->items().size(), 4u);

  const auto restored = TileMapObject::restore(saved);
  ASSERT_TRUE(restored);
  for (const auto& restored_layer : restored->layers) {
    EXPECT_EQ(restored_layer->visible, layer(restored_layer->nid.c_str()).visible) << restored_layer->nid;
    EXPECT_EQ(restored_layer->state, LayerFade::NONE) << restored_layer->nid;
  }
  EXPECT_EQ(restored->save(), saved) << "weather and animations are written back as they were";

  // The map is rebuilt from the prefab that the saved nid names. When there is none the result is
  // a null pointer and no exception, so callers have to test it.
  Value unknown = saved;
  unknown.set_item("nid", "gone");
  EXPECT_EQ(TileMapObject::restore(unknown), nullptr);
}

TEST(DemoTilemapTest, SaveScreenshotWritesTheWholeMapAsOnePng) {
  reset_singletons();
  const ScratchDir dir;
  // The screenshot path is relative, so the working directory is moved to the scratch folder to
  // keep the picture out of the source tree.
  const WorkingDir cwd(dir.path());
  // Set after the reset and before the load, so that the demo's images are read through this
  // loader.
  resource_seams().image_loader = &load_slot_image;
  resources().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
  const auto map = TileMapObject::from_prefab(*resources().tilemaps.get("chapter_1"));
  const std::filesystem::path file = map->save_screenshot();

  std::vector<std::filesystem::path> written;
  // Counts every entry in the folder, so one picture per layer or a leftover file would fail the
  // test.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "screenshots"))
    written.push_back(entry.path());
  ASSERT_EQ(written.size(), 1u);
  // The name carries the date and time; the six-digit fraction of a second may be absent.
  EXPECT_TRUE(std::regex_match(file.generic_string(),
                               std::regex(R"(screenshots/QV_\d{4}-\d\d-\d\d_\d\d\.\d\d\.\d\d(\.\d{6})?_tilemap\.png)")))
      << file;
  const Surface picture = engine::image_load(written[0]);
  // The size is that of the whole map, 20 x 14 tiles of 16 pixels.
  EXPECT_EQ(picture.get_size(), (engine::Size{320, 224}));
  reset_singletons();
}

}  // namespace
}  // namespace qv::test
