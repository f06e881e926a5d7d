#pragma once
// The row kernel of the commonest blit: source words blended over an opaque
// destination with the source's per-pixel alpha (or none), its surface
// alpha and its colour key.
//
// Per colour channel the result is div255(s * a + d * (255 - a)), with a
// the source alpha scaled by the surface alpha (div255(alpha * mod)), 0 for
// a keyed pixel; the result is opaque. The formula is exact at both ends (a
// = 255 gives the source, a = 0 keeps the destination), so every kernel
// computes it as a whole and they all give the same words: a plain one, an
// SSE2 one (every x86-64 processor) and an AVX2 one, chosen at run time
// where the processor has it.

#include <cstdint>
#include <span>

namespace qv::engine::alpha_rows {

struct RowParams {
  // The colour-key RGB a masked pixel has; without a key 0xFFFFFFFF, which
  // no RGB equals.
  std::uint32_t key = 0xFFFFFFFFu;
  // 0 when the source has per-pixel alpha; 255 when it is opaque.
  std::uint32_t alpha_fill = 0;
  // The surface alpha, 255 without one.
  std::uint32_t mod = 255;
};

enum class Kernel { plain, sse2, avx2 };

// One source word over one destination word: the formula itself.
std::uint32_t blend_pixel(std::uint32_t source, std::uint32_t dest, const RowParams& params);

// Blends n source words over n destination words with the fastest kernel.
void blend_row(const std::uint32_t* source, std::uint32_t* dest, int n, const RowParams& params);
// With the given kernel, which must be available.
void blend_row(Kernel kernel, const std::uint32_t* source, std::uint32_t* dest, int n, const RowParams& params);

// The kernels this processor runs, the plain one first; blend_row uses the last.
std::span<const Kernel> available_kernels();

}  // namespace qv::engine::alpha_rows
