// Cost of full-screen drawing kernels on the 240x160 logical screen, and
// beside them the references they are judged by: SDL's own blended blit
// and a plain copy of the same surfaces.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "engine/platform/surface_ops.h"

namespace {

using namespace qv::engine;

void BM_BlitOpaque(benchmark::State& state) {
  qv::Surface screen = create_surface({240, 160});
  qv::Surface src = create_surface({240, 160});
  for (auto _ : state) blit(screen, src);
}
BENCHMARK(BM_BlitOpaque);

// A half-transparent colour over an opaque screen: the blended formula on
// every pixel.
qv::Surface half_transparent_source() {
  qv::Surface src = create_surface({240, 160}, true);
  fill(src, {200, 100, 50, 128});
  return src;
}

void BM_BlitAlpha(benchmark::State& state) {
  qv::Surface screen = create_surface({240, 160});
  const qv::Surface src = half_transparent_source();
  for (auto _ : state) blit(screen, src);
}
BENCHMARK(BM_BlitAlpha);

void BM_BlitFlag(benchmark::State& state) {
  qv::Surface screen = create_surface({240, 160});
  const qv::Surface src = half_transparent_source();
  const int flag = static_cast<int>(state.range(0));
  for (auto _ : state) blit(screen, src, {0, 0}, std::nullopt, flag);
}
BENCHMARK(BM_BlitFlag)->DenseRange(BLEND_RGB_ADD, BLEND_RGBA_MULT);

void BM_RotateFree(benchmark::State& state) {
  qv::Surface src = create_surface({240, 160}, true);
  for (auto _ : state) benchmark::DoNotOptimize(transform_rotate(src, 30));
}
BENCHMARK(BM_RotateFree);

// --- references ---------------------------------------------------------

struct SdlSurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SdlSurface = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;

// An SDL surface holding the same pixel words (the engine stores ARGB8888).
SdlSurface sdl_copy(const qv::Surface& surface) {
  SdlSurface out(SDL_CreateRGBSurfaceWithFormat(0, surface.get_width(), surface.get_height(), 32,
                                                SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < surface.get_height(); ++y)
    std::memcpy(static_cast<char*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch, surface.row(y),
                static_cast<std::size_t>(surface.get_width()) * 4);
  return out;
}

// SDL_BlitSurface with SDL_BLENDMODE_BLEND on the surfaces BM_BlitAlpha uses.
void BM_Reference_SdlBlendedBlit(benchmark::State& state) {
  SdlSurface screen = sdl_copy(create_surface({240, 160}));
  SdlSurface src = sdl_copy(half_transparent_source());
  SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
  for (auto _ : state) {
    SDL_Rect at{0, 0, 240, 160};
    SDL_BlitSurface(src.get(), nullptr, screen.get(), &at);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Reference_SdlBlendedBlit);

// The floor of any full-screen blit: copying the words.
void BM_Reference_Memcpy(benchmark::State& state) {
  qv::Surface screen = create_surface({240, 160});
  const qv::Surface src = half_transparent_source();
  for (auto _ : state) {
    for (int y = 0; y < 160; ++y) std::memcpy(screen.row(y), src.row(y), 240 * 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Reference_Memcpy);

}  // namespace

BENCHMARK_MAIN();
