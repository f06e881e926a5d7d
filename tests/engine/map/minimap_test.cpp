// The minimap picture: terrain cells from the sheet, fog, unit pins, the
// scroll with the camera and the open and close mask.

#include "engine/map/minimap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/board/board_fixture.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/camera.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/platform/time_source.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

// The colour of sheet cell (x, y) in the stand-in tile sheet.
engine::Color cell_colour(int x, int y) {
  return {static_cast<std::uint8_t>(40 + 10 * x), static_cast<std::uint8_t>(40 + 10 * y), 200, 255};
}
constexpr engine::Color kPins[4] = {{0, 0, 255, 255}, {255, 0, 0, 255}, {160, 0, 160, 255}, {0, 255, 0, 255}};

class MinimapTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    clock = std::make_shared<engine::ManualTimeSource>(0);
    engine::set_time_source(clock);
    engine::update_time();
    cwd = std::make_unique<WorkingDir>(scratch.path());
    sprites().reset();
    Surface tiles = engine::create_surface({64, 64});
    for (int x = 0; x < 16; ++x)
      for (int y = 0; y < 16; ++y) engine::fill(tiles, cell_colour(x, y), engine::Rect{4 * x, 4 * y, 4, 4});
    Surface pins = engine::create_surface({16, 4});
    for (int i = 0; i < 4; ++i) engine::fill(pins, kPins[i], engine::Rect{4 * i, 0, 4, 4});
    Surface marker = engine::create_surface({8, 8});
    engine::fill(marker, {250, 250, 250, 255});
    const std::filesystem::path folder = scratch.path() / "sprites";
    std::filesystem::create_directories(folder);
    engine::save_surface(tiles, folder / "Minimap_Tiles.png");
    engine::save_surface(pins, folder / "Minimap_Sprites.png");
    engine::save_surface(marker, folder / "Minimap_Cursor.png");
    sprites().load_sprites(folder);
    sprites().load_images();
  }
  void TearDown() override {
    sprites().reset();
    cwd.reset();
    BoardTest::TearDown();
  }

  // The colour of the minimap picture at tile (x, y), its top-left pixel.
  static engine::Color at(const Surface& s, int x, int y) { return s.get_at(4 * x + 1, 4 * y + 1); }

  std::vector<std::shared_ptr<UnitObject>> units() const { return g.units(); }

  ScratchDir scratch;
  std::unique_ptr<WorkingDir> cwd;
  std::shared_ptr<engine::ManualTimeSource> clock;
};

TEST_F(MinimapTest, TilesTakeTheirCellsAndFogDarkensWhatThePlayerCannotSee) {
  // Plains is "Grass" (1, 0), Mountain (4, 1); River is a shaped key.
  make_level({"..M", "V..", "..."}, {region("mist", RegionType::FOG, {0, 2}, {3, 1}, "")});
  add_unit("ally", "player", Point{0, 0});
  add_unit("raider", "enemy", Point{2, 0});
  add_unit("hidden", "enemy", Point{1, 2});
  MiniMap minimap(*g.tilemap(), units());

  EXPECT_EQ(minimap.surf.get_size(), (engine::Size{12, 12}));
  EXPECT_EQ(at(minimap.surf, 1, 0), cell_colour(1, 0));
  EXPECT_EQ(at(minimap.surf, 2, 0), cell_colour(4, 1));
  // River at the left edge, land elsewhere: joins only the edge (1), row 3.
  EXPECT_EQ(at(minimap.surf, 0, 1), cell_colour(1, 3));
  // The fog row: terrain still known under the classic mode, so halved.
  const engine::Color grass = cell_colour(1, 0);
  EXPECT_EQ(at(minimap.surf, 1, 2).r, grass.r * 128 / 255);
  EXPECT_EQ(at(minimap.surf, 1, 2).b, grass.b * 128 / 255);

  // Pins by team order; none for the unit in fog.
  EXPECT_EQ(at(minimap.pin_surf, 0, 0), kPins[0]);
  EXPECT_EQ(at(minimap.pin_surf, 2, 0), kPins[1]);
  EXPECT_EQ(at(minimap.pin_surf, 1, 2).a, 0);

  // Strict fog: what the player cannot see is nearly black.
  g.level_vars.set("_fog_of_war_type", static_cast<int>(FogOfWarType::STRICT));
  MiniMap strict(*g.tilemap(), units());
  EXPECT_EQ(at(strict.surf, 1, 2), (engine::Color{12, 12, 12, 255}));
  EXPECT_EQ(at(strict.surf, 1, 1), grass) << "outside the fog region";
}

TEST_F(MinimapTest, AUnitOfAnUnknownTeamGetsTheFirstPinAndAnError) {
  make_level({"..."});
  add_unit("stray", "bandits", Point{1, 0});
  LogCapture log;
  MiniMap minimap(*g.tilemap(), units());
  EXPECT_EQ(at(minimap.pin_surf, 1, 0), kPins[0]);
  EXPECT_TRUE(log.contains("bandits"));
}

TEST_F(MinimapTest, SmallMapsAreCentredAndWideOnesScrollToTheirEnd) {
  Camera camera([&] { return std::optional<TileSize>(TileSize{g.tilemap()->width, g.tilemap()->height}); });

  make_level(std::vector<std::string>(10, std::string(15, '.')));
  MiniMap small(*g.tilemap(), units());
  Surface screen = engine::create_surface({240, 160}, true);
  small.draw(screen, camera, 1.0, false);
  // 60 x 40 pixels centred: from (90, 60).
  EXPECT_EQ(screen.get_at(89, 70).a, 0);
  EXPECT_NE(screen.get_at(90 + 20, 60 + 20).a, 0);
  EXPECT_EQ(screen.get_at(150 + 1, 70).a, 0);

  // 70 tiles wide, the camera at its right end (x = 55): the cut ends at
  // the picture's right edge, so the last column shows at the right.
  std::vector<std::string> rows(10, std::string(70, '.'));
  for (auto& row : rows) row.back() = 'M';
  make_level(rows);
  camera.current_x = 55;
  MiniMap wide(*g.tilemap(), units());
  Surface wide_screen = engine::create_surface({240, 160}, true);
  wide.draw(wide_screen, camera, 1.0, false);
  const engine::Color last = wide_screen.get_at(4 + 232 - 2, 80);
  const engine::Color before = wide_screen.get_at(4 + 232 - 6, 80);
  EXPECT_GT(last.r, before.r) << "the mountain column is the cut's last";
}

TEST_F(MinimapTest, TheMaskHidesAllButATurnedRectangleWhileOpening) {
  Camera camera([&] { return std::optional<TileSize>(TileSize{g.tilemap()->width, g.tilemap()->height}); });
  make_level(std::vector<std::string>(10, std::string(15, '.')));
  MiniMap minimap(*g.tilemap(), units());
  const auto shown = [&](double progress) {
    Surface screen = engine::create_surface({240, 160}, true);
    minimap.draw(screen, camera, progress, false);
    // Counted over the picture's place (60 x 40 from (90, 60)).
    int n = 0;
    for (int y = 60; y < 100; ++y)
      for (int x = 90; x < 150; ++x) n += screen.get_at(x, y).a != 0;
    return n;
  };
  const int open = shown(1.0), half = shown(0.5), start = shown(0.0);
  EXPECT_EQ(open, 60 * 40);
  EXPECT_LT(half, open);
  EXPECT_LT(start, half);
  EXPECT_GT(start, 0);
}

}  // namespace
}  // namespace qv::test
