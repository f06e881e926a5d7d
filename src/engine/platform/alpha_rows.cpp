/*
 * Blends a row of 32-bit pixels in blocks, handing what is left over to the next narrower kernel:
 * AVX2 to SSE2, SSE2 to the plain loop, which calls blend_pixel. All of them round through the
 * same div255 steps, so a pixel's result does not depend on where in the row it falls. The kernels
 * keep no state between calls, and the processor check in blend_row decides where a row enters the
 * chain.
 */
#include "engine/platform/alpha_rows.h"

#include <immintrin.h>

namespace qv::engine::alpha_rows {
namespace {

constexpr std::uint32_t kAlpha = 0xFF000000u;
constexpr std::uint32_t kRgb = 0x00FFFFFFu;

// x / 255 rounded to nearest, exact for x up to 255 * 255; every step fits
// 16 bits, as the vector kernels compute it.
inline std::uint16_t div255(std::uint16_t x) {
  // Adding 128 makes the division round: 127 gives 255 >> 8 = 0, while 128 gives (256 + 1) >> 8 =
  // 1. At the top, 65025 becomes 65153, plus 254 is 65407, still below 65536, and >> 8 is 255.
  x = static_cast<std::uint16_t>(x + 128);
  return static_cast<std::uint16_t>((x + (x >> 8)) >> 8);
}

inline std::uint32_t channel(std::uint32_t word, int shift) { return (word >> shift) & 0xFFu; }

// `__restrict` promises that the two rows do not overlap; overlapping rows would be undefined
// behaviour here and in the vector kernels.
void plain_row(const std::uint32_t* __restrict source, std::uint32_t* __restrict dest, int n, const RowParams& params) {
  for (int x = 0; x < n; ++x) dest[x] = blend_pixel(source[x], dest[x], params);
}

// Each kernel works on the 16-bit channels of its words: the source alpha
// of each pixel (scaled, zero where keyed) spread over its four channels,
// then s * a + d * (255 - a) and div255 lane by lane. The alpha channel's
// own result is replaced by 255.

__m128i div255_epi16(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  // The shifts are logical, so lanes above 32767 count as unsigned; an arithmetic shift would drag
  // the sign bit in.
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

void sse2_row(const std::uint32_t* __restrict source, std::uint32_t* __restrict dest, int n, const RowParams& params) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kAlpha));
  const __m128i rgb = _mm_set1_epi32(static_cast<int>(kRgb));
  // Compared with words whose top byte is masked to 0, so the no-key value 0xFFFFFFFF matches
  // nothing and needs no branch of its own.
  const __m128i key = _mm_set1_epi32(static_cast<int>(params.key));
  const __m128i fill = _mm_set1_epi32(static_cast<int>(params.alpha_fill));
  const __m128i mod = _mm_set1_epi32(static_cast<int>(params.mod));
  // Scaling by 255 gives every alpha back unchanged, so it can be skipped.
  const bool scaled = params.mod != 255;
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + x));
    __m128i a = _mm_or_si128(_mm_srli_epi32(p, 24), fill);
    if (scaled) a = div255_epi16(_mm_mullo_epi16(a, mod));  // high halves stay 0
    // The comparison gives all ones for a keyed pixel, and andnot clears its alpha. This follows
    // the scaling and precedes the two shortcuts, which need the final alpha.
    a = _mm_andnot_si128(_mm_cmpeq_epi32(_mm_and_si128(p, rgb), key), a);
    // Runs of fully transparent or fully opaque pixels (most of a layer)
    // come out of the formula as the destination or the source.
    const int none = _mm_movemask_epi8(_mm_cmpeq_epi32(a, zero));
    // The mask has one bit per byte, so 0xFFFF means all four pixels agree; a mixed block takes
    // the full formula.
    if (none == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + x), _mm_or_si128(q, opaque));
      continue;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_set1_epi32(255))) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + x), _mm_or_si128(p, opaque));
      continue;
    }
    // Copies the alpha into the upper 16 bits too: 0x00000080 becomes 0x00800080. Unpacking the
    // word with itself then gives each pixel four equal lanes.
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i a_lo = _mm_unpacklo_epi32(a, a);
    const __m128i a_hi = _mm_unpackhi_epi32(a, a);
    // The weights add up to 255, so the sum is at most 255 * 255 = 65025 and no unsigned 16-bit
    // lane wraps. `lo` holds the first two pixels, `hi` the last two.
    const __m128i lo = div255_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), a_lo),
                                                  _mm_mullo_epi16(_mm_unpacklo_epi8(q, zero), _mm_sub_epi16(full, a_lo))));
    const __m128i hi = div255_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), a_hi),
                                                  _mm_mullo_epi16(_mm_unpackhi_epi8(q, zero), _mm_sub_epi16(full, a_hi))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + x), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
  }
  plain_row(source + x, dest + x, n - x, params);
}

// The attribute allows AVX2 instructions in this function alone, whatever the build targets, so it
// may run only where has_avx2 holds.
__attribute__((target("avx2"))) __m256i div255_epi16_avx2(__m256i x) {
  x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// As sse2_row, eight words at a time (the unpacking and packing work within
// each 128-bit half, so the words keep their places).
__attribute__((target("avx2"))) void avx2_row(const std::uint32_t* __restrict source, std::uint32_t* __restrict dest,
                                              int n, const RowParams& params) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kAlpha));
  const __m256i rgb = _mm256_set1_epi32(static_cast<int>(kRgb));
  const __m256i key = _mm256_set1_epi32(static_cast<int>(params.key));
  const __m256i fill = _mm256_set1_epi32(static_cast<int>(params.alpha_fill));
  const __m256i mod = _mm256_set1_epi32(static_cast<int>(params.mod));
  const bool scaled = params.mod != 255;
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + x));
    const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + x));
    __m256i a = _mm256_or_si256(_mm256_srli_epi32(p, 24), fill);
    if (scaled) a = div255_epi16_avx2(_mm256_mullo_epi16(a, mod));
    a = _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_and_si256(p, rgb), key), a);
    // The 32-bit mask comes back as a signed int, -1 when all bits are set, hence the cast.
    if (static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero))) == 0xFFFFFFFFu) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + x), _mm256_or_si256(q, opaque));
      continue;
    }
    if (static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, _mm256_set1_epi32(255)))) == 0xFFFFFFFFu) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + x), _mm256_or_si256(p, opaque));
      continue;
    }
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    // `a_lo` covers pixels 0, 1, 4, 5 and `a_hi` 2, 3, 6, 7; the pack below restores the order 0
    // to 7.
    const __m256i a_lo = _mm256_unpacklo_epi32(a, a);
    const __m256i a_hi = _mm256_unpackhi_epi32(a, a);
    const __m256i lo = div255_epi16_avx2(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), a_lo),
                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(q, zero), _mm256_sub_epi16(full, a_lo))));
    const __m256i hi = div255_epi16_avx2(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), a_hi),
                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(q, zero), _mm256_sub_epi16(full, a_hi))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + x), _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
  }
  // At most seven pixels remain: a row of 15 goes as 8 here, 4 in SSE2 and 3 in the plain loop.
  sse2_row(source + x, dest + x, n - x, params);
}

// AVX2 must stay last, since available_kernels returns a leading part of this array.
constexpr Kernel kKernels[] = {Kernel::plain, Kernel::sse2, Kernel::avx2};

// The processor's features are read once by the runtime before main; asking
// is a load and a bit test.
bool has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

}  // namespace

std::uint32_t blend_pixel(std::uint32_t source, std::uint32_t dest, const RowParams& params) {
  // With the surface alpha at most 255 the product fits 16 bits. Alpha 128 under surface alpha 128
  // gives 16384, scaled to 64.
  const std::uint16_t scaled = div255(static_cast<std::uint16_t>(((source >> 24) | params.alpha_fill) * params.mod));
  const std::uint16_t a = (source & kRgb) == params.key ? 0 : scaled;
  const std::uint16_t na = static_cast<std::uint16_t>(255 - a);
  const auto mix = [&](int shift) {
    // For s = 200, d = 100 and a = 128: 25600 + 12700 = 38300, which div255 turns into 150.
    return std::uint32_t{div255(static_cast<std::uint16_t>(channel(source, shift) * a + channel(dest, shift) * na))};
  };
  return kAlpha | (mix(16) << 16) | (mix(8) << 8) | mix(0);
}

void blend_row(Kernel kernel, const std::uint32_t* source, std::uint32_t* dest, int n, const RowParams& params) {
  switch (kernel) {
    case Kernel::plain: plain_row(source, dest, n, params); return;
    case Kernel::sse2: sse2_row(source, dest, n, params); return;
    // Without AVX2 in the processor this would stop on an illegal instruction; no check is made
    // here.
    case Kernel::avx2: avx2_row(source, dest, n, params); return;
  }
}

void blend_row(const std::uint32_t* source, std::uint32_t* dest, int n, const RowParams& params) {
  if (has_avx2())
    avx2_row(source, dest, n, params);
  else
    sse2_row(source, dest, n, params);
}

// The span views a static array, so it stays valid for the whole run.
std::span<const Kernel> available_kernels() { return {kKernels, has_avx2() ? 3u : 2u}; }

}  // namespace qv::engine::alpha_rows
