// One overworld frame of the demo's Brisen: both roads and the three nodes
// revealed, the flag on Hill Pass, two entities walking, the cursor, snow
// falling, the title and the minimap; one draw per 16 ms frame. And the
// first draw of each of its roads, which renders the road from its pieces.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/serialization/serialization_version.h"
#include "engine/component_system/native_components.h"
#include "engine/game/game_state.h"
#include "engine/game/services.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/map/camera.h"
#include "engine/map/tilemap_effects.h"
#include "engine/objects/overworld/overworld_node_object.h"
#include "engine/objects/overworld/overworld_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/overworld/drawing/overworld_map_view.h"
#include "engine/overworld/overworld_cursor.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/platform/surface_ops.h"
#include "support/frame_clock.h"
#include "utilities/logging.h"
#include "support/source_dir.h"

namespace {

using namespace qv;
using qv::bench::FrameClock;

// Builds a complete overworld scene from the demo project and times drawing it. The constructor
// fills the process-wide resources, database and sprites first, then makes the party registry,
// world, camera, cursor, manager and view in that order, as each is built from earlier ones. Both
// benchmarks create a stepped clock and then a fresh scene. One draws the whole view repeatedly
// after a warm-up, the other goes around the view and draws a single road sprite that is new in
// each iteration.
struct Brisen {
  Brisen() {
    set_log_sink([](const LogRecord&) {});
    const std::string project = std::string(bench_source_dir()) + "/demo.qvproj";
    register_native_components();
    resource_seams().image_loader = &load_slot_image;
    resources().load(project, CURRENT_SERIALIZATION_VERSION);
    db().load(project, CURRENT_SERIALIZATION_VERSION);
    install_sprite_service(&sprites);
    // Google Benchmark may call a benchmark function several times while settling on an iteration
    // count, and each call builds a new scene, so the shared sprites are reset before they are
    // loaded again.
    sprites().reset();
    sprites().load_sprites(std::string(bench_source_dir()) + "/assets/sprites");
    sprites().load_images();
    load_fonts();
    // The registry must hold this party before the world is built from it: the lookup of "Eastern
    // Guard" further down is dereferenced without a check.
    parties.put("Eastern Guard", std::make_shared<PartyObject>("Eastern Guard", "Eastern Guard", NID("Alden")));
    world = OverworldObject::from_prefab(*db().overworlds.get("brisen"), parties, &units);
    camera = std::make_unique<Camera>([] { return std::optional<TileSize>(TileSize{30, 20}); });
    cursor = std::make_unique<OverworldCursor>(camera.get(), sprites());
    manager = std::make_unique<OverworldManager>(game().services(), world, cursor.get(), std::nullopt, camera.get());
    for (const char* node : {"eastmarch", "hillpass", "capital"}) manager->enable_node(node);
    for (const auto& [key, points] : world->prefab().map_paths) manager->enable_road(key);
    manager->set_node_property("hillpass", std::string(OverworldNodeProperty::IS_NEXT_LEVEL), true);
    // Two walkers: the party and a second token of Alden's.
    OverworldEntityObject& guard = *world->overworld_entities.find("Eastern Guard")->get();
    guard.set_display_position(Vec2(7, 7));
    manager->add_entity(OverworldEntityObject::from_unit_prefab("scout", Vec2(10, 6), "Alden", "player"));
    // Runs after the second token is added, so that both walkers are set moving.
    for (const auto& [nid, entity] : manager->entities()) {
      entity->avatar()->set_moving(true);
      entity->avatar()->face(Vec2(1, -1));
    }
    manager->tilemap()->weather.push_back(TilemapEffects::weather_entry({"snow", std::nullopt}));
    // Current and target are set alike, leaving the camera no distance to scroll. Tile 2 matches
    // the cull origin of 2 * 16 = 32 pixels used by the benchmarks.
    camera->current_x = camera->target_x = 2;
    camera->current_y = camera->target_y = 2;
    cursor->set_pos({12, 6});
    cursor->show();
    view = std::make_unique<OverworldMapView>(sprites(), manager.get(), cursor.get());
  }

  KeyedRegistry<NID, std::shared_ptr<PartyObject>> parties;
  KeyedRegistry<NID, std::shared_ptr<UnitObject>> units;
  std::shared_ptr<OverworldObject> world;
  // The cursor, manager and view are handed raw pointers to members declared above them. Members
  // are destroyed in reverse order, so the view goes first and the camera outlives its users; keep
  // this order.
  std::unique_ptr<Camera> camera;
  std::unique_ptr<OverworldCursor> cursor;
  std::unique_ptr<OverworldManager> manager;
  std::unique_ptr<OverworldMapView> view;
};

void BM_OverworldFrame(benchmark::State& state) {
  FrameClock clock;
  Brisen brisen;
  // In 16-pixel tiles this is 15 by 10, columns 2 to 16 and rows 2 to 11, which takes in the
  // cursor at (12, 6) and the walkers placed at (7, 7) and (10, 6).
  const engine::Rect cull{2 * 16, 2 * 16, 240, 160};
  for (int i = 0; i < 30; ++i) {  // roads rendered, title and minimap in place
    clock.step();
    brisen.view->draw(cull, std::nullopt);
  }
  for (auto _ : state) {
    clock.step();
    benchmark::DoNotOptimize(brisen.view->draw(cull, std::nullopt));
  }
}
BENCHMARK(BM_OverworldFrame)->Unit(benchmark::kMicrosecond);

// The first draw of a fresh sprite of each road: its rendering plus one cut.
void BM_RoadFirstDraw(benchmark::State& state) {
  FrameClock clock;
  Brisen brisen;
  // The benchmark argument is used directly as an index, so each Arg registered below needs a
  // road: 0 and 1 for the two roads.
  const RoadObject& road = brisen.manager->roads()[state.range(0)];
  const engine::Size full{30 * 16, 20 * 16};
  Surface frame = engine::create_surface({240, 160}, true);
  for (auto _ : state) {
    // Constructed inside the timed loop because a sprite kept between iterations would no longer
    // be on its first draw.
    OverworldRoadSprite sprite(road, sprites());
    sprite.draw(frame, full, {2 * 16, 2 * 16, 240, 160});
    benchmark::DoNotOptimize(frame);
  }
  state.SetLabel(road.nid);
}
BENCHMARK(BM_RoadFirstDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
