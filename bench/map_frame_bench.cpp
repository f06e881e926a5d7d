// Per-frame cost of the map presentation pieces: the camera's update, and
// the weather's update and draw over a 15 x 10 map (prefilled, seeded).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/graphics/sprites/decoration_random.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/camera.h"
#include "engine/map/current_tilemap.h"
#include "engine/map/named_particle_systems.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "support/frame_clock.h"

namespace {

using namespace qv;
using qv::bench::FrameClock;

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
  sprites().load_sprites(std::string(QV_SOURCE_DIR) + "/assets/sprites");
  sprites().load_images();
  install_current_tilemap_size([] { return std::optional<TileSize>(TileSize{15, 10}); });
  seed_decoration_random(38);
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

}  // namespace

BENCHMARK_MAIN();
