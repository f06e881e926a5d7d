// Per-frame cost of the map presentation pieces: the camera's update, the
// weather's update and draw over a 15 x 10 map (prefilled, seeded), a
// unit map sprite's update and draws (the demo's "Lord" sheets), resting,
// fading out and paired up; and a whole battle-map frame of the demo's
// first level: the cursor on Alden with his ranges shown light, every
// enemy's threat shown, one compositor draw per 16 ms frame, without and
// with the HUD (unit, terrain and objective boxes on the "free" screen),
// and the frame drawn right after an enemy moves (it leaves its tile and
// arrives again, and the fog is reset, as a move does), which redraws the
// threat and fog overlays; only that frame is timed, every iteration. The
// frame after a full reset of the threat grids (every enemy's reach
// recomputed, both overlays checked tile by tile) is timed the same way.
// The same level on its map scaled up to 64 x 64 and 256 x 256 tiles gives
// the steady frame and the frames after a move or a reset on large maps.
// Each frame's heap allocations are counted (allocs_per_frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/serialization/serialization_version.h"
#include "engine/component_system/native_components.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/hud/kestrane_ui_view.h"
#include "engine/map/boundary_interface.h"
#include "engine/map/highlight_controller.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/map/map_view.h"
#include "engine/objects/tilemap_object.h"
#include "utilities/logging.h"
#include "data/resources/map_sprite_prefab.h"
#include "data/resources/resources.h"
#include "utilities/cosmetic_random.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/objects/unit_object.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/camera.h"
#include "engine/map/current_tilemap.h"
#include "engine/game/controller_factory.h"
#include "engine/game/game_state.h"
#include "engine/map/named_particle_systems.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "support/allocation_count.h"
#include "support/demo_presentation.h"
#include "support/large_prologue.h"
#include "support/frame_clock.h"
#include "support/source_dir.h"

namespace {

using namespace qv;
using qv::bench::FrameClock;
using qv::bench::load_demo_presentation;

void BM_CameraUpdate(benchmark::State& state) {
  FrameClock clock;
  Camera camera([] { return std::optional<TileSize>(TileSize{30, 20}); });
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 60 == 0) camera.set_center(frame % 30, frame % 20);
    clock.step();
    camera.update();
    benchmark::DoNotOptimize(camera.get_x());
  }
}
BENCHMARK(BM_CameraUpdate);

void BM_WeatherFrame(benchmark::State& state, const char* nid) {
  FrameClock clock;
  sprites().load_sprites(std::string(bench_source_dir()) + "/assets/sprites");
  sprites().load_images();
  install_current_tilemap_size([] { return std::optional<TileSize>(TileSize{15, 10}); });
  seed_cosmetic_random(38);
  std::unique_ptr<SimpleParticleSystem> system = create_system(nid, 15, 10);
  Surface frame = engine::create_surface({240, 160}, false);
  for (auto _ : state) {
    clock.step();
    system->update();
    system->draw(frame, 0, 0);
  }
  install_current_tilemap_size(nullptr);
}
BENCHMARK_CAPTURE(BM_WeatherFrame, rain, "rain");
BENCHMARK_CAPTURE(BM_WeatherFrame, snow, "snow");
BENCHMARK_CAPTURE(BM_WeatherFrame, night, "night");

// The demo's "Lord" sprite as the class "Lord", once per program.
void use_demo_lord() {
  static const bool done = [] {
    sprites().load_sprites(std::string(bench_source_dir()) + "/assets/sprites");
    sprites().load_images();
    const std::string folder = std::string(bench_source_dir()) + "/demo.qvproj/resources/map_sprites/";
    MapSpritePrefab lord;
    lord.nid = "Lord";
    lord.set_stand_full_path(folder + "Lord-stand.png");
    lord.set_move_full_path(folder + "Lord-move.png");
    resources().map_sprites.append(std::move(lord));
    Klass klass;
    klass.nid = "Lord";
    klass.map_sprite_nid = "Lord";
    db().classes.append(std::move(klass));
    return true;
  }();
  (void)done;
}

enum class UnitPose { Resting, FadingOut, PairedUp };

void BM_UnitSpriteFrame(benchmark::State& state, UnitPose pose) {
  FrameClock clock;
  use_demo_lord();
  install_map_unit_sprites();
  auto unit = std::make_shared<UnitObject>("Bench");
  unit->klass = "Lord";
  unit->position = Point{5, 5};
  unit->current_hp = 10;
  auto rider = std::make_shared<UnitObject>("Rider");
  rider->klass = "Lord";
  if (pose == UnitPose::PairedUp) {
    db().constants.get("pairup")->set_value(true);
    game().register_unit(rider);
    unit->traveler = "Rider";
  }
  MapUnitSprite sprite(*unit);
  Surface frame = engine::create_surface({240, 160}, false);
  int n = 0;
  for (auto _ : state) {
    clock.step();
    // A fade restarted every 400 ms keeps it fading without chaining on.
    if (pose == UnitPose::FadingOut && n++ % 25 == 0) sprite.set_transition("fade_out");
    sprite.update();
    sprite.draw(frame, {0, 0});
    sprite.draw_hp(frame, {0, 0});
  }
  if (pose == UnitPose::PairedUp) {
    db().constants.get("pairup")->set_value(false);
    game().unregister_unit(*rider);
  }
  install_unit_sprite_factory(nullptr);
}
BENCHMARK_CAPTURE(BM_UnitSpriteFrame, resting, UnitPose::Resting);
BENCHMARK_CAPTURE(BM_UnitSpriteFrame, fading_out, UnitPose::FadingOut);
BENCHMARK_CAPTURE(BM_UnitSpriteFrame, paired_up, UnitPose::PairedUp);

enum class Hud { Off, On, OnAfterMove, OnAfterReset };

class LevelViewControllers final : public ControllerFactory {
 public:
  std::unique_ptr<LevelPresentation> make_level_presentation(GameState& game) override {
    return std::make_unique<LevelView>(game);
  }
};

// `side`: the Prologue's map scaled up to side x side tiles; 0 for its own.
void BM_PrologueFrame(benchmark::State& state, Hud hud, int side) {
  FrameClock clock;
  load_demo_presentation();
  if (side > 0) qv::bench::use_large_prologue_map(side);
  const LogSink previous = set_log_sink([](const LogRecord&) {});
  // The level shown through the engine's level view, as in the program:
  // its camera, threat grids, highlights, cursor and HUD.
  install_controller_factory(std::make_unique<LevelViewControllers>());
  GameState& g = game();
  g.build_new();
  g.start_level("0");
  const TileMapObject& map = *g.tilemap();
  install_current_tilemap_size([&map] { return std::optional<TileSize>(TileSize{map.width, map.height}); });
  LevelView& level = *g.level_view();
  Camera& cam = *level.camera();
  BoundaryInterface& boundary = *level.boundary();
  boundary.reset();
  boundary.show_all_enemy_attacks();
  boundary.show();
  UnitObject& alden = *g.get_unit("Alden");
  level.highlight()->display_highlights(alden, true);
  LevelCursor& cursor = *level.cursor();
  cursor.show();
  cursor.set_pos(*alden.position);
  cam.force_center(alden.position->x, alden.position->y);
  if (hud == Hud::Off)
    g.ui_view = nullptr;
  else
    g.load_states({"free"});
  MapView view(g);
  UnitObject& mover = *g.get_unit("103");
  const Point home = *mover.position;
  // The level's first frame draws every overlay whole; it is not timed.
  benchmark::DoNotOptimize(view.draw({0, 0, 240, 160}, std::nullopt));
  long long allocations = 0;
  for (auto _ : state) {
    // The frame after a move or a reset is timed whole, with the move or
    // the reset itself: the player waits for all of it.
    const long long before = qv::bench::allocations();
    if (hud == Hud::OnAfterMove) {
      g.leave(mover);
      g.arrive(mover, home);
      g.boundary->reset_fog_of_war();
    } else if (hud == Hud::OnAfterReset) {
      boundary.reset();
    }
    clock.step();
    // As the map screen does each frame.
    g.camera->update();
    g.highlight->update();
    const engine::Rect cull{static_cast<int>(g.camera->get_x() * 16), static_cast<int>(g.camera->get_y() * 16), 240,
                            160};
    benchmark::DoNotOptimize(view.draw(cull, std::nullopt));
    allocations += qv::bench::allocations() - before;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  set_log_sink(previous);
  g.clear();
  install_controller_factory(nullptr);
  install_current_tilemap_size(nullptr);
  install_unit_sprite_factory(nullptr);
}
BENCHMARK_CAPTURE(BM_PrologueFrame, map_only, Hud::Off, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PrologueFrame, with_hud, Hud::On, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PrologueFrame, with_hud_after_move, Hud::OnAfterMove, 0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PrologueFrame, with_hud_after_reset, Hud::OnAfterReset, 0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PrologueFrame, map_64_with_hud, Hud::On, 64)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PrologueFrame, map_64_with_hud_after_move, Hud::OnAfterMove, 64)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PrologueFrame, map_64_with_hud_after_reset, Hud::OnAfterReset, 64)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PrologueFrame, map_256_with_hud, Hud::On, 256)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PrologueFrame, map_256_with_hud_after_move, Hud::OnAfterMove, 256)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PrologueFrame, map_256_with_hud_after_reset, Hud::OnAfterReset, 256)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
