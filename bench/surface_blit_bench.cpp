// Cost of full-screen drawing kernels on the 240x160 logical screen.
#include <benchmark/benchmark.h>

#include "engine/platform/surface_ops.h"

namespace {

using namespace qv::engine;

void BM_BlitOpaque(benchmark::State& state) {
  qv::Surface screen = create_surface({240, 160});
  qv::Surface src = create_surface({240, 160});
  for (auto _ : state) blit(screen, src);
}
BENCHMARK(BM_BlitOpaque);

void BM_BlitAlpha(benchmark::State& state) {
  qv::Surface screen = create_surface({240, 160});
  qv::Surface src = create_surface({240, 160}, true);
  fill(src, {200, 100, 50, 128});
  for (auto _ : state) blit(screen, src);
}
BENCHMARK(BM_BlitAlpha);

void BM_BlitFlag(benchmark::State& state) {
  qv::Surface screen = create_surface({240, 160});
  qv::Surface src = create_surface({240, 160}, true);
  fill(src, {200, 100, 50, 128});
  const int flag = static_cast<int>(state.range(0));
  for (auto _ : state) blit(screen, src, {0, 0}, std::nullopt, flag);
}
BENCHMARK(BM_BlitFlag)->DenseRange(BLEND_RGB_ADD, BLEND_RGBA_MULT);

void BM_RotateFree(benchmark::State& state) {
  qv::Surface src = create_surface({240, 160}, true);
  for (auto _ : state) benchmark::DoNotOptimize(transform_rotate(src, 30));
}
BENCHMARK(BM_RotateFree);

}  // namespace

BENCHMARK_MAIN();
