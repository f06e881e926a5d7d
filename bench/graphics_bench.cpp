// Per-frame cost of the drawing base: a sheet animation's update and draw,
// flickering tints on a map sprite, a scrolling backdrop, a window frame
// and an icon cut.
#include <benchmark/benchmark.h>

#include <memory>

#include "data/resources/icon_sheet.h"
#include "data/resources/map_animation_prefab.h"
#include "data/resources/panorama.h"
#include "data/resources/resources.h"
#include "engine/graphics/sprites/animation.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "support/frame_clock.h"
#include "support/source_dir.h"

namespace {

using namespace qv;
using qv::bench::FrameClock;

void BM_MapAnimationFrame(benchmark::State& state) {
  FrameClock clock;
  MapAnimationPrefab prefab;
  prefab.nid = "Spark";
  prefab.frame_x = 5;
  prefab.frame_y = 2;
  prefab.num_frames = 10;
  prefab.speed = 50;
  prefab.image.set(engine::create_surface({160, 64}, true));
  MapAnimation anim(prefab, {7, 5}, {.loop = true});
  Surface screen = engine::create_surface({240, 160});
  for (auto _ : state) {
    clock.step();
    anim.update();
    anim.draw(screen, Vec2(-2, -1));
  }
}
BENCHMARK(BM_MapAnimationFrame);

void BM_FlickerTints(benchmark::State& state) {
  FrameClock clock;
  Surface sprite = engine::create_surface({64, 48}, true);
  engine::fill(sprite, {120, 80, 60, 255});
  const std::vector<FlickerTint> tints = {{{200, 100, 0}, 1000, 400, true}, {{0, 0, 200}, 1000, 400, false}};
  for (auto _ : state) {
    clock.step();
    benchmark::DoNotOptimize(image_mods::draw_flicker_tint(sprite, engine::get_time(), tints));
  }
}
BENCHMARK(BM_FlickerTints);

void BM_ScrollingBackgroundDraw(benchmark::State& state) {
  FrameClock clock;
  auto panorama = std::make_shared<Panorama>();
  panorama->nid = "settings_background";
  panorama->num_frames = 1;
  panorama->images.emplace_back(engine::create_surface({320, 160}));
  ScrollingBackground background(panorama);
  background.scroll_speed = 50;
  Surface screen = engine::create_surface({240, 160});
  for (auto _ : state) {
    clock.step();
    background.draw(screen);
  }
}
BENCHMARK(BM_ScrollingBackgroundDraw);

void BM_CreateBaseSurfFullScreen(benchmark::State& state) {
  sprites().load_sprites(std::filesystem::path(bench_source_dir()) / "assets" / "sprites");
  sprites().load_images();
  for (auto _ : state) benchmark::DoNotOptimize(create_base_surf(240, 160, "menu_bg_parchment"));
}
BENCHMARK(BM_CreateBaseSurfFullScreen);

void BM_IconCut(benchmark::State& state) {
  IconSheet sheet = IconSheet::restore(Value("Items"));
  sheet.image.set(engine::create_surface({256, 256}));
  resources().icons16.append(std::move(sheet));
  for (auto _ : state) benchmark::DoNotOptimize(get_icon_by_nid("Items", 3, 2));
  reset_resources();
}
BENCHMARK(BM_IconCut);

}  // namespace

BENCHMARK_MAIN();
