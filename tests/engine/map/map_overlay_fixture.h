#pragma once
// A small hand-drawn level (the board fixture) with a hand-stepped clock,
// shown through the engine's level view (the real highlight and threat
// controllers), and engine images made for reading back: every highlight frame pixel (px, py)
// of frame f is red f x 16 + px, green py; every threat cell i is filled
// with red i x 16 (so a drawn tile names its cell); fog tiles are grey
// (terrain known) or black; each cursor cell and arrow cell has its own
// colour. Input is scripted and the platform settings fixed (scale 1).

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/database/component_registry.h"
#include "engine/board/board_fixture.h"
#include "engine/board/game_board.h"
#include "engine/component_system/native_components.h"
#include "engine/core/input_manager.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/boundary_interface.h"
#include "engine/map/highlight_controller.h"
#include "engine/map/level_view_factory.h"
#include "engine/objects/item_object.h"
#include "engine/platform/events.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/scripted_event_source.h"
#include "engine/platform/surface_ops.h"
#include "engine/platform/time_source.h"
#include "harness/test_support.h"

namespace qv::test {

class MapOverlayTest : public BoardTest {
 protected:
  static constexpr engine::Color FOW{90, 90, 90, 255};
  static constexpr engine::Color BLACK{0, 0, 0, 255};

  void SetUp() override {
    BoardTest::SetUp();
    clock = std::make_shared<engine::ManualTimeSource>(10000);
    events = std::make_shared<engine::ScriptedEventSource>();
    settings = std::make_shared<engine::FixedPlatformSettings>();
    settings->screen_scale = 1;
    engine::set_time_source(clock);
    engine::set_event_source(events);
    engine::set_platform_settings(settings);
    engine::update_time();
    get_input_manager().update();
    get_input_manager().reset_keys_pressed();
    get_input_manager().process_input({});
    make_images();
  }
  void TearDown() override {
    g.cursor = nullptr;
    g.boundary = nullptr;
    g.highlight = nullptr;
    sprites().reset();
    get_input_manager().reset_keys_pressed();
    BoardTest::TearDown();
  }

  // The level, shown through the engine's level view: the game's own
  // highlight and threat controllers. (A level started otherwise gets the
  // installed factory's pieces, the stand-ins unless a test installs more.)
  void open(const std::vector<std::string>& rows, std::vector<Region> regions = {}) {
    install_controller_factory(std::make_unique<LevelViewFactory>());
    make_level(rows, std::move(regions));
    highlight = g.level_view()->highlight();
    boundary = g.level_view()->boundary();
  }

  // A carried, equipped weapon reaching from `minimum` to `maximum` tiles.
  std::shared_ptr<ItemObject> weapon(UnitObject& unit, int minimum, int maximum) {
    auto item = carry(unit, {{"weapon", {}}, {"target_enemy", {}}, {"min_range", minimum}, {"max_range", maximum}},
                      "test_weapon", "Test Weapon");
    unit.equip(item);
    g.on_alter_game_state();
    return item;
  }

  // An armed unit of the team at the tile (registered; arrives when placed).
  std::shared_ptr<UnitObject> armed(const std::string& nid, const std::string& team, Point pos, int movement,
                                    int reach = 1) {
    auto unit = add_unit(nid, team, std::nullopt, movement);
    weapon(*unit, 1, reach);
    g.arrive(*unit, pos);
    return unit;
  }

  // A transparent picture of the whole map.
  Surface map_picture() const {
    return engine::create_surface({g.board->width() * 16, g.board->height() * 16}, true);
  }

  // The threat cell drawn on the tile, or -1 when the tile is empty.
  static int cell_at(const Surface& surf, Point tile) {
    const engine::Color c = surf.get_at(tile.x * 16 + 8, tile.y * 16 + 8);
    return c.a == 0 ? -1 : c.r / 16;
  }

  // Moves the clock, starts a frame and reads the events.
  void frame(std::int64_t ms, const std::vector<engine::RawEvent>& raw = {}) {
    clock->advance(ms);
    engine::update_time();
    get_input_manager().process_input(raw);
  }

  // The cursor sheet's cell (column, row) as drawn: red column x 40, green row x 40.
  static std::pair<int, int> cursor_cell(const Surface& image) {
    const engine::Color c = image.get_at(16, 16);
    return {c.r / 40, c.g / 40};
  }

  std::shared_ptr<engine::ManualTimeSource> clock;
  std::shared_ptr<engine::ScriptedEventSource> events;
  std::shared_ptr<engine::FixedPlatformSettings> settings;
  HighlightController* highlight = nullptr;
  BoundaryInterface* boundary = nullptr;

 private:
  void make_images() {
    const std::filesystem::path dir = scratch.path() / "sprites";
    std::filesystem::create_directories(dir);
    for (const HighlightKindInfo& info : HIGHLIGHT_KINDS) save(dir, std::string(info.image), highlight_strip());
    for (const char* colour : {"red", "yellow", "lightyellow", "blue", "lightblue", "lightred", "green", "lightgreen"})
      save(dir, std::string("highlight_") + colour, highlight_strip());
    for (const char* name : {"boundary_red", "boundary_purple", "boundary_green", "boundary_blue"})
      save(dir, name, boundary_strip(name));
    save(dir, "bg_fow_tile", solid(FOW));
    Surface cursor = engine::create_surface({128, 128}, true);
    for (int column = 0; column < 4; ++column)
      for (int row = 0; row < 4; ++row)
        engine::fill(cursor, {static_cast<std::uint8_t>(column * 40), static_cast<std::uint8_t>(row * 40), 200, 255},
                     engine::Rect{column * 32, row * 32, 32, 32});
    save(dir, "cursor", cursor);
    Surface arrows = engine::create_surface({128, 32}, true);
    for (int column = 0; column < 8; ++column)
      for (int row = 0; row < 2; ++row)
        engine::fill(arrows, {static_cast<std::uint8_t>(column * 20), static_cast<std::uint8_t>(row * 100), 100, 255},
                     engine::Rect{column * 16, row * 16, 16, 16});
    save(dir, "movement_arrows", arrows);
    save(dir, "bg_black_tile", solid(BLACK));
    sprites().reset();
    sprites().load_sprites(dir);
    sprites().load_images();
  }
 protected:
  // Image makers the fixtures' own sprite folders use too.
  static void save(const std::filesystem::path& dir, const std::string& name, const Surface& image) {
    engine::save_surface(image, dir / (name + ".png"));
  }
  static Surface highlight_strip() {
    Surface s = engine::create_surface({256, 16}, true);
    for (int f = 0; f < 16; ++f)
      for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
          s.set_at(f * 16 + x, y, {static_cast<std::uint8_t>(f * 16 + x), static_cast<std::uint8_t>(y), 0, 255});
    return s;
  }
  // Cells told apart by red; the layers by green.
  static Surface boundary_strip(const std::string& name) {
    Surface s = engine::create_surface({256, 16}, true);
    const std::uint8_t layer = static_cast<std::uint8_t>(name.size() * 10);
    for (int i = 0; i < 16; ++i)
      engine::fill(s, {static_cast<std::uint8_t>(i * 16), layer, 0, 255}, engine::Rect{i * 16, 0, 16, 16});
    return s;
  }
  static Surface solid(engine::Size size, engine::Color colour) {
    Surface s = engine::create_surface(size, true);
    engine::fill(s, colour);
    return s;
  }
  static Surface solid(engine::Color colour) { return solid({16, 16}, colour); }

 private:
  ScratchDir scratch;
};

}  // namespace qv::test
