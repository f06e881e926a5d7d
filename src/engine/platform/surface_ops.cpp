/*
 * Draws, transforms, loads and saves pictures on the CPU, working on packed ARGB words. A blit is
 * clipped to one span, then a row routine chosen by the blend mode runs over it; a fill does the
 * same with a clipped rectangle and one constant colour. The row routines rely on what comes
 * before them: spans inside both pictures and, for blits, no shared storage. Transforms write into
 * a new picture that takes over the alpha kind, surface alpha and colour key. The SSE2 branches
 * speed up the start of a row, and the per-pixel loops finish it.
 */
#include "engine/platform/surface_ops.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/platform/alpha_rows.h"
#include "engine/platform/image_prefetch.h"
#include "engine/platform/platform_seams.h"
#include "engine/platform/sdl_surface.h"
#include "utilities/constants.h"

namespace qv::engine {
namespace {

constexpr std::uint32_t kAlpha = Surface::ALPHA_MASK;
constexpr std::uint32_t kRgb = Surface::RGB_MASK;

inline std::uint32_t ch(std::uint32_t p, int shift) { return (p >> shift) & 0xFFu; }

// x / 255 rounded to nearest, exact for x up to 255 * 255.
inline std::uint32_t div255(std::uint32_t x) {
  // Adding 128 rounds instead of truncating, and the x >> 8 term makes up for dividing by 256: 200
  // * 100 = 20000 becomes 20128, plus 78 is 20206, and the shift gives 78 (20000 / 255 is 78.4).
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Source word p with effective alpha a (1..254) over word q of a surface
// with per-pixel alpha.
inline std::uint32_t blend_over_alpha(std::uint32_t q, std::uint32_t p, std::uint32_t a) {
  // Porter-Duff "over" on straight alpha: a transparent destination takes
  // the source colour unchanged instead of darkening it towards black.
  const std::uint32_t da = q >> 24;
  // The weights of the two colours, both scaled by 255 to stay whole. As a is at least 1, their
  // sum is never 0, and it is at most 255 * 255, which div255 handles exactly. With a = 128 over
  // an opaque pixel they are 32640 and 32385, so the sum is 65025 and the new alpha 255; a channel
  // of 200 over 100 becomes 150.
  const std::uint32_t ws = a * 255;
  const std::uint32_t wd = da * (255 - a);
  const std::uint32_t den = ws + wd;
  const auto mix = [&](int shift) { return (ch(p, shift) * ws + ch(q, shift) * wd + den / 2) / den; };
  const std::uint32_t out_a = div255(den);
  return (out_a << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
}

// Each operation per channel, the channel value that leaves a destination
// channel as it is, and (where the processor allows) the same formula on
// sixteen channels at once.
struct AddOp {
  static constexpr std::uint32_t identity = 0;
  static std::uint8_t apply(std::uint8_t d, std::uint8_t s) { return blend_add(d, s); }
#if defined(__SSE2__)
  // The saturating form stops at 255: 200 + 100 gives 255, not 44.
  static __m128i apply16(__m128i d, __m128i s) { return _mm_adds_epu8(d, s); }
#endif
};
struct SubOp {
  static constexpr std::uint32_t identity = 0;
  static std::uint8_t apply(std::uint8_t d, std::uint8_t s) { return blend_sub(d, s); }
#if defined(__SSE2__)
  static __m128i apply16(__m128i d, __m128i s) { return _mm_subs_epu8(d, s); }
#endif
};
struct MultOp {
  // With 255 the formula gives the channel back: for d = 200, (200 * 255 + 255) >> 8 is 200.
  static constexpr std::uint32_t identity = 255;
  static std::uint8_t apply(std::uint8_t d, std::uint8_t s) { return blend_mult(d, s); }
#if defined(__SSE2__)
  // (d * s + 255) >> 8 in sixteen-bit lanes: at most 65280, so nothing
  // overflows, and the result fits a byte again.
  static __m128i apply16(__m128i d, __m128i s) {
    // SSE2 has no byte multiply, so the bytes are widened to sixteen bits in a low and a high
    // half, multiplied there and packed together again.
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi16(255);
    const auto half = [&](__m128i dh, __m128i sh) {
      return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dh, sh), bias), 8);
    };
    return _mm_packus_epi16(half(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero)),
                            half(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero)));
  }
#endif
};

// Combines destination q with source channels by Op; alpha changes only
// with the RGBA forms on a destination that has alpha.
template <typename Op>
inline std::uint32_t combine(std::uint32_t q, std::uint32_t p, bool with_alpha) {
  const std::uint32_t r = Op::apply(static_cast<std::uint8_t>(ch(q, 16)), static_cast<std::uint8_t>(ch(p, 16)));
  const std::uint32_t g = Op::apply(static_cast<std::uint8_t>(ch(q, 8)), static_cast<std::uint8_t>(ch(p, 8)));
  const std::uint32_t b = Op::apply(static_cast<std::uint8_t>(ch(q, 0)), static_cast<std::uint8_t>(ch(p, 0)));
  // Without alpha the destination's own top byte goes back unchanged, which keeps an opaque
  // surface's alpha at 255.
  const std::uint32_t a =
      with_alpha ? Op::apply(static_cast<std::uint8_t>(q >> 24), static_cast<std::uint8_t>(p >> 24)) : (q >> 24);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Source and destination rectangles of a blit after clipping both.
struct BlitSpan {
  int sx, sy, dx, dy, w, h;
};

// Works out which pixels a blit really touches. A cut at the left or top moves the corner in the
// other picture by the same amount, so the remaining pixels keep their places; nothing is returned
// when no pixel is left. A source 32 wide drawn at x = -10 on a wider target gives dx = 0, sx = 10
// and w = 22.
std::optional<BlitSpan> clip_blit(const Surface& dest, const Surface& source, Point pos,
                                  std::optional<Rect> area) {
  Rect src = area.value_or(Rect{0, 0, source.get_width(), source.get_height()});
  int dx = pos.x, dy = pos.y;
  // Clip the area to the source, moving the destination along with it.
  if (src.x < 0) { src.w += src.x; dx -= src.x; src.x = 0; }
  if (src.y < 0) { src.h += src.y; dy -= src.y; src.y = 0; }
  src.w = std::min(src.w, source.get_width() - src.x);
  src.h = std::min(src.h, source.get_height() - src.y);
  // Clip to the destination.
  if (dx < 0) { src.x -= dx; src.w += dx; dx = 0; }
  if (dy < 0) { src.y -= dy; src.h += dy; dy = 0; }
  // Cutting at the right and bottom only shrinks the size, so the span stays inside the source.
  src.w = std::min(src.w, dest.get_width() - dx);
  src.h = std::min(src.h, dest.get_height() - dy);
  if (src.w <= 0 || src.h <= 0) return std::nullopt;
  return BlitSpan{src.x, src.y, dx, dy, src.w, src.h};
}

// A colour key as the value a masked pixel is compared with; without a key,
// a value no masked pixel can have.
std::uint32_t key_word(const Surface& source) {
  const std::optional<Color> key_colour = source.get_colorkey();
  return key_colour ? (Surface::pack(*key_colour) & kRgb) : 0xFFFFFFFFu;
}

// The rows are combined without a branch per pixel: a skipped pixel (the
// colour key, or no alpha) selects the destination word unchanged.
template <typename Op>
void blit_blend_rows(Surface& dest, const Surface& source, const BlitSpan& s, bool rgba) {
  // The RGBA forms act like the RGB ones on an opaque destination, whose stored alpha must stay
  // 255.
  const bool with_alpha = rgba && dest.has_per_pixel_alpha();
  const std::uint32_t key = key_word(source);
  // An opaque source counts as alpha 255 everywhere.
  const std::uint32_t alpha_fill = source.has_per_pixel_alpha() ? 0 : kAlpha;
  for (int y = 0; y < s.h; ++y) {
    // The __restrict promise holds because blit() copies the source first when both pictures share
    // storage; a caller without that check would break it.
    const std::uint32_t* __restrict sp = source.row(s.sy + y) + s.sx;
    std::uint32_t* __restrict dp = dest.row(s.dy + y) + s.dx;
    for (int x = 0; x < s.w; ++x) {
      // Alpha only decides whether a pixel counts, it does not scale the colours: a pixel with
      // alpha 1 adds as much as one with alpha 255. The source's surface alpha is not read in
      // these modes.
      const std::uint32_t p = sp[x] | alpha_fill;
      const std::uint32_t q = dp[x];
      const bool skip = (p & kRgb) == key || (p >> 24) == 0;
      const std::uint32_t combined = combine<Op>(q, p, with_alpha);
      dp[x] = skip ? q : combined;
    }
  }
}

// Ordinary drawing, by three routes: a straight copy when the source is opaque with no key and
// full surface alpha, a row blend when the destination is opaque, and a blend that also works out
// the new alpha when the destination has alpha of its own.
void blit_plain_rows(Surface& dest, const Surface& source, const BlitSpan& s) {
  const bool src_alpha = source.has_per_pixel_alpha();
  const bool dest_alpha = dest.has_per_pixel_alpha();
  const std::optional<std::uint8_t> surface_alpha = source.get_alpha();
  const std::optional<Color> key_colour = source.get_colorkey();
  const std::uint32_t key = key_colour ? (Surface::pack(*key_colour) & kRgb) : 0;
  // Words of an opaque source already hold alpha 255, so they can be copied as they are even onto
  // a destination with alpha.
  if (!src_alpha && !key_colour && (!surface_alpha || *surface_alpha == 255)) {
    for (int y = 0; y < s.h; ++y)
      std::memmove(dest.row(s.dy + y) + s.dx, source.row(s.sy + y) + s.sx,
                   static_cast<std::size_t>(s.w) * sizeof(std::uint32_t));
    return;
  }
  const std::uint32_t mod = surface_alpha.value_or(255);
  if (!dest_alpha) {
    // Onto an opaque surface every pixel takes the same exact formula (a
    // keyed or transparent pixel has alpha 0 and leaves the destination),
    // whole rows at a time.
    const alpha_rows::RowParams params{key_word(source), src_alpha ? 0u : 255u, mod};
    for (int y = 0; y < s.h; ++y)
      alpha_rows::blend_row(source.row(s.sy + y) + s.sx, dest.row(s.dy + y) + s.dx, s.w, params);
    return;
  }
  // Leaves d for a keyed or fully transparent pixel, stores an opaque one directly, and passes on
  // only alphas from 1 to 254, the range blend_over_alpha needs. Pixel alpha 128 with surface
  // alpha 128 gives an effective alpha of 64.
  const auto one_pixel = [&](std::uint32_t p, std::uint32_t& d) {
    if (key_colour && (p & kRgb) == key) return;
    std::uint32_t a = src_alpha ? (p >> 24) : 255;
    if (mod != 255) a = div255(a * mod);
    if (a == 0) return;
    d = a == 255 ? p | kAlpha : blend_over_alpha(d, p, a);
  };
  for (int y = 0; y < s.h; ++y) {
    const std::uint32_t* sp = source.row(s.sy + y) + s.sx;
    std::uint32_t* dp = dest.row(s.dy + y) + s.dx;
    int x = 0;
#if defined(__SSE2__)
    // With a lower surface alpha an opaque pixel would need blending too, so the shortcut holds
    // only at 255.
    if (mod == 255) {
      // Four pixels at a time where each is keyed, transparent or opaque
      // (most of a sprite or a cut-out cell): such a pixel leaves the
      // destination or is copied with full alpha, as one_pixel does.
      const __m128i rgb = _mm_set1_epi32(static_cast<int>(kRgb));
      const __m128i opaque = _mm_set1_epi32(static_cast<int>(kAlpha));
      const __m128i keyed = _mm_set1_epi32(static_cast<int>(key));
      const __m128i zero = _mm_setzero_si128();
      for (; x + 4 <= s.w; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + x));
        const __m128i alpha = src_alpha ? _mm_and_si128(p, opaque) : opaque;
        // A lane of this mask is all ones where the destination pixel is to stay.
        __m128i leave = _mm_cmpeq_epi32(alpha, zero);
        if (key_colour) leave = _mm_or_si128(leave, _mm_cmpeq_epi32(_mm_and_si128(p, rgb), keyed));
        // The mask has one bit per byte, so 0xFFFF means that all four pixels are either skipped
        // or opaque. A single pixel in between, say with alpha 128, sends the whole group through
        // one_pixel.
        if (_mm_movemask_epi8(_mm_or_si128(leave, _mm_cmpeq_epi32(alpha, opaque))) != 0xFFFF) {
          for (int i = 0; i < 4; ++i) one_pixel(sp[x + i], dp[x + i]);
          continue;
        }
        auto* at = reinterpret_cast<__m128i*>(dp + x);
        const __m128i q = _mm_loadu_si128(at);
        // Picks q where leave is set, and p with full alpha elsewhere.
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(leave, q), _mm_andnot_si128(leave, _mm_or_si128(p, opaque))));
      }
    }
#endif
    // Takes the last zero to three pixels after the SSE2 loop, or the whole row when that loop did
    // not run.
    for (; x < s.w; ++x) one_pixel(sp[x], dp[x]);
  }
}

// Cuts a rectangle to the picture; one that is negative or fully outside ends with zero size, not
// a negative one. Here x = -5 with w = 20 keeps only 15 columns, whereas Surface::view() keeps 20.
Rect clip_rect(Rect r, Size size) {
  const int left = std::max(r.x, 0), top = std::max(r.y, 0);
  const int right = std::min(r.x + r.w, size.w), bottom = std::min(r.y + r.h, size.h);
  return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// Sets n words from p to the colour. Frames clear whole screens several
// times over, so the stores go sixteen bytes at a time where the processor
// allows rather than one word at a time.
void fill_row(std::uint32_t* p, int n, std::uint32_t word) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32(static_cast<int>(word));
  for (; x + 4 <= n; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + x), four);
#endif
  for (; x < n; ++x) p[x] = word;
}

// Combines one constant colour with every pixel of r, which must already lie inside the surface.
// Unlike a blit it skips nothing: a colour with alpha 0 is still combined, and the surface's
// colour key is not looked at.
template <typename Op>
void fill_blend_rows(Surface& surface, Rect r, std::uint32_t colour, bool rgba) {
  const bool with_alpha = rgba && surface.has_per_pixel_alpha();
#if defined(__SSE2__)
  // Alpha left alone is alpha combined with the operation's identity, so
  // four whole pixels go through one formula.
  const std::uint32_t lanes = with_alpha ? colour : (colour & kRgb) | (Op::identity << 24);
  const __m128i source = _mm_set1_epi32(static_cast<int>(lanes));
#endif
  for (int y = r.y; y < r.y + r.h; ++y) {
    std::uint32_t* dp = surface.row(y) + r.x;
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= r.w; x += 4) {
      auto* at = reinterpret_cast<__m128i*>(dp + x);
      _mm_storeu_si128(at, Op::apply16(_mm_loadu_si128(at), source));
    }
#endif
    for (; x < r.w; ++x) dp[x] = combine<Op>(dp[x], colour, with_alpha);
  }
}

}  // namespace

Surface create_surface(Size size, bool transparent) { return Surface(size.w, size.h, transparent); }

Surface create_simple_surface(Size size) { return Surface(size.w, size.h, false); }

// Makes an independent picture with storage of its own. It goes row by row because the rows of a
// view can lie further apart than they are wide, while those of the new picture are packed.
Surface copy_surface(const Surface& surface) {
  Surface out(surface.get_width(), surface.get_height(), surface.has_per_pixel_alpha());
  for (int y = 0; y < surface.get_height(); ++y)
    std::memcpy(out.row(y), surface.row(y), static_cast<std::size_t>(surface.get_width()) * 4);
  out.set_alpha(surface.get_alpha());
  out.set_colorkey(surface.get_colorkey());
  return out;
}

// Reports a copy to the observer in the form of a plain blit of the whole source at (0, 0);
// nothing is drawn here.
void note_copied(const Surface& copy, const Surface& source) {
  if (const BlitObserver& observer = platform_seams().blit_observer) observer(copy, source, {0, 0}, std::nullopt, 0);
}

// Has a picture of its own, unlike a default-made Surface, so an alpha or key set on it is kept.
Surface empty_surf() { return Surface(0, 0, true); }

// Clamps each edge on its own and then puts the edges in order, so a negative size reaches left or
// up: x = 50 with w = -20 gives left 30 and width 20 in a picture at least 50 wide. A rectangle
// fully outside collapses to zero size at the border.
Rect bound_subsurface(Size size, Rect rect) {
  int left = std::clamp(rect.x, 0, size.w);
  int top = std::clamp(rect.y, 0, size.h);
  int right = std::clamp(rect.x + rect.w, 0, size.w);
  int bottom = std::clamp(rect.y + rect.h, 0, size.h);
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return {left, top, right - left, bottom - top};
}

Surface subsurface(const Surface& surface, Rect rect) {
  const Rect r = bound_subsurface(surface.get_size(), rect);
  // A picture of its own: an alpha or colour key set on it reaches no other.
  if (r.w == 0 || r.h == 0) return empty_surf();
  return surface.view(r);
}

// Draws the chosen area of source with its corner at pos. The observer gets the arguments as
// given, before clipping, so it also hears of a blit that turns out to lie outside; only those
// with an empty picture are dropped earlier.
void blit(Surface& dest, const Surface& source, Point pos, std::optional<Rect> area, int blend) {
  if (dest.empty() || source.empty()) return;
  if (const BlitObserver& observer = platform_seams().blit_observer) observer(dest, source, pos, area, blend);
  const auto span = clip_blit(dest, source, pos, area);
  if (!span) return;
  // Storage is compared, not overlap, so two separate cells of one sheet take this way too.
  if (dest.shares_pixels_with(source)) {
    // Drawing a picture onto itself (or a view of it): read from a copy.
    const Surface copy = copy_surface(source.view({span->sx, span->sy, span->w, span->h}));
    // The copy is already cut to the span, so it is drawn whole; with storage of its own it cannot
    // enter this branch again.
    blit(dest, copy, {span->dx, span->dy}, std::nullopt, blend);
    return;
  }
  switch (blend) {
    case BLEND_RGB_ADD: blit_blend_rows<AddOp>(dest, source, *span, false); break;
    case BLEND_RGB_SUB: blit_blend_rows<SubOp>(dest, source, *span, false); break;
    case BLEND_RGB_MULT: blit_blend_rows<MultOp>(dest, source, *span, false); break;
    case BLEND_RGBA_ADD: blit_blend_rows<AddOp>(dest, source, *span, true); break;
    case BLEND_RGBA_SUB: blit_blend_rows<SubOp>(dest, source, *span, true); break;
    case BLEND_RGBA_MULT: blit_blend_rows<MultOp>(dest, source, *span, true); break;
    default: blit_plain_rows(dest, source, *span); break;
  }
}

void blit_center(Surface& dest, const Surface& source, Point pos, std::optional<Rect> area,
                 int blend) {
  // Halves rounding down, also for negatives: -5 gives -3, where plain division gives -2. A
  // picture 5 wide centred at x = 10 starts at 8 and covers 8 to 12.
  const auto half_down = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
  // The offset comes from the whole source, even when an area narrows what is drawn.
  blit(dest, source, {pos.x - half_down(source.get_width()), pos.y - half_down(source.get_height())},
       area, blend);
}

// Without a blend mode the pixels are replaced, not blended, so a colour with alpha 0 clears a
// surface that has per-pixel alpha.
void fill(Surface& surface, Color colour, std::optional<Rect> area, int blend) {
  if (surface.empty()) return;
  const Rect r = clip_rect(area.value_or(Rect{0, 0, surface.get_width(), surface.get_height()}),
                           surface.get_size());
  if (r.w == 0 || r.h == 0) return;
  // The blend forms get the colour's own alpha, which the RGBA ones may use; the plain fill below
  // goes through map_rgb instead, which forces alpha to 255 on an opaque surface.
  const std::uint32_t word = Surface::pack(colour);
  switch (blend) {
    case BLEND_RGB_ADD: fill_blend_rows<AddOp>(surface, r, word, false); return;
    case BLEND_RGB_SUB: fill_blend_rows<SubOp>(surface, r, word, false); return;
    case BLEND_RGB_MULT: fill_blend_rows<MultOp>(surface, r, word, false); return;
    case BLEND_RGBA_ADD: fill_blend_rows<AddOp>(surface, r, word, true); return;
    case BLEND_RGBA_SUB: fill_blend_rows<SubOp>(surface, r, word, true); return;
    case BLEND_RGBA_MULT: fill_blend_rows<MultOp>(surface, r, word, true); return;
    default: break;
  }
  const std::uint32_t stored = surface.map_rgb(colour);
  for (int y = r.y; y < r.y + r.h; ++y) fill_row(surface.row(y) + r.x, r.w, stored);
}

void set_alpha(Surface& surface, std::optional<int> alpha, bool /*rle*/) {
  // Clamped before the cast, so 300 becomes 255 rather than wrapping to 44.
  if (alpha)
    surface.set_alpha(static_cast<std::uint8_t>(std::clamp(*alpha, 0, 255)));
  else
    surface.set_alpha(std::nullopt);
}

void set_colorkey(Surface& surface, std::optional<Color> colour, bool /*rle*/) {
  surface.set_colorkey(colour);
}

// Bresenham's algorithm: err tracks how far the path has strayed from the true line, and each
// round steps along x, y or both until the end point, which is drawn as well. Points outside the
// surface are walked over but not set. From (0, 0) to (4, 2) it goes on through (1, 1), (2, 1) and
// (3, 2).
void draw_line(Surface& surface, Color colour, Point start, Point end, int width) {
  if (width < 1 || surface.empty()) return;
  const std::uint32_t word = surface.map_rgb(colour);
  const int w = surface.get_width(), h = surface.get_height();
  const auto plot = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < w && y < h) surface.row(y)[x] = word;
  };
  const int dx = std::abs(end.x - start.x), dy = -std::abs(end.y - start.y);
  const int sx = start.x < end.x ? 1 : -1, sy = start.y < end.y ? 1 : -1;
  // A thick line is the thin line repeated across its minor axis.
  const bool mostly_horizontal = dx >= -dy;
  // Together lo and hi span exactly width pixels, with the extra one of an even width on the
  // higher side: 3 gives -1 to 1, 4 gives -1 to 2.
  const int lo = -(width - 1) / 2, hi = width / 2;
  int x = start.x, y = start.y, err = dx + dy;
  while (true) {
    for (int k = lo; k <= hi; ++k) mostly_horizontal ? plot(x, y + k) : plot(x + k, y);
    if (x == end.x && y == end.y) break;
    // Taken before either step so that both tests judge the same error, which is what allows a
    // diagonal step.
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
}

namespace {
Surface blank_like(const Surface& surface, int w, int h) {
  Surface out(w, h, surface.has_per_pixel_alpha());
  out.set_alpha(surface.get_alpha());
  out.set_colorkey(surface.get_colorkey());
  return out;
}
}  // namespace

Surface flip_horiz(const Surface& surface) {
  const int w = surface.get_width(), h = surface.get_height();
  Surface out = blank_like(surface, w, h);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* sp = surface.row(y);
    std::uint32_t* dp = out.row(y);
    for (int x = 0; x < w; ++x) dp[x] = sp[w - 1 - x];
  }
  return out;
}

Surface flip_vert(const Surface& surface) {
  const int w = surface.get_width(), h = surface.get_height();
  Surface out = blank_like(surface, w, h);
  for (int y = 0; y < h; ++y)
    std::memcpy(out.row(y), surface.row(h - 1 - y), static_cast<std::size_t>(w) * 4);
  return out;
}

// Picks one source pixel for each new one, without smoothing, so no colour arises that the source
// lacks and a colour key still matches. Going from 4 to 8 columns, x = 5 reads column 5 * 4 / 8 =
// 2.
Surface transform_scale(const Surface& surface, Size size) {
  const int nw = std::max(size.w, 0), nh = std::max(size.h, 0);
  Surface out = blank_like(surface, nw, nh);
  const int w = surface.get_width(), h = surface.get_height();
  // An empty source has no pixel to read, so the result stays as blank_like made it.
  if (w == 0 || h == 0) return out;
  for (int y = 0; y < nh; ++y) {
    // The product is formed in 64 bits so that it cannot overflow; as y is below nh, the row stays
    // below h.
    const std::uint32_t* sp = surface.row(static_cast<int>(static_cast<std::int64_t>(y) * h / nh));
    std::uint32_t* dp = out.row(y);
    for (int x = 0; x < nw; ++x) dp[x] = sp[static_cast<std::int64_t>(x) * w / nw];
  }
  return out;
}

// Turns counterclockwise for positive angles. Right angles move pixels exactly; other angles
// sample the source into a picture sized to hold the turned one, with background where no source
// pixel falls.
Surface transform_rotate(const Surface& surface, double degrees) {
  const int w = surface.get_width(), h = surface.get_height();
  double turn = std::fmod(degrees, 360.0);
  // fmod keeps the sign, so -90 is still -90 here and becomes 270, which then meets the exact case
  // below.
  if (turn < 0) turn += 360.0;
  if (turn == 0.0) return copy_surface(surface);
  if (turn == 90.0 || turn == 180.0 || turn == 270.0) {
    const bool quarter = turn != 180.0;
    // A quarter turn swaps width and height. At 90 degrees the source's top right pixel, row 0 and
    // column w - 1, lands at the top left.
    Surface out = blank_like(surface, quarter ? h : w, quarter ? w : h);
    for (int y = 0; y < out.get_height(); ++y) {
      std::uint32_t* dp = out.row(y);
      for (int x = 0; x < out.get_width(); ++x) {
        if (turn == 90.0)
          dp[x] = surface.row(x)[w - 1 - y];
        else if (turn == 180.0)
          dp[x] = surface.row(h - 1 - y)[w - 1 - x];
        else
          dp[x] = surface.row(h - 1 - x)[y];
      }
    }
    return out;
  }
  const double rad = turn * M_PI / 180.0;
  const double c = std::cos(rad), s = std::sin(rad);
  // The box around the turned picture, cut to whole pixels: 10 x 10 at 45 degrees gives 14 x 14.
  const int nw = static_cast<int>(std::fabs(c) * w + std::fabs(s) * h);
  const int nh = static_cast<int>(std::fabs(s) * w + std::fabs(c) * h);
  Surface out = blank_like(surface, nw, nh);
  std::uint32_t background = 0;
  if (!surface.has_per_pixel_alpha()) {
    // An opaque picture cannot hold transparent corners, so they are filled with its key colour,
    // and a picture without a key is given one first.
    if (!surface.get_colorkey()) out.set_colorkey(Color{COLORKEY[0], COLORKEY[1], COLORKEY[2]});
    background = Surface::pack(*out.get_colorkey()) | kAlpha;
  }
  // Each destination pixel's centre, turned back onto the source.
  for (int y = 0; y < nh; ++y) {
    std::uint32_t* dp = out.row(y);
    const double v = y + 0.5 - nh / 2.0;
    for (int x = 0; x < nw; ++x) {
      const double u = x + 0.5 - nw / 2.0;
      const double su = u * c - v * s + w / 2.0;
      const double sv = u * s + v * c + h / 2.0;
      // Needs floor rather than a plain cast: -0.3 has to become -1 and fall outside, where a cast
      // would give 0 and smear the edge.
      const int ix = static_cast<int>(std::floor(su)), iy = static_cast<int>(std::floor(sv));
      dp[x] = (ix >= 0 && iy >= 0 && ix < w && iy < h) ? surface.row(iy)[ix] : background;
    }
  }
  return out;
}

std::uint32_t PixelArray::get(int x, int y) const {
  if (x < 0 || y < 0 || x >= surface_.get_width() || y >= surface_.get_height()) return 0;
  return surface_.row(y)[x];
}

void PixelArray::set(int x, int y, std::uint32_t word) {
  if (x < 0 || y < 0 || x >= surface_.get_width() || y >= surface_.get_height()) return;
  // Keeps the rule that an opaque surface stores alpha 255, whatever word comes in.
  if (!surface_.has_per_pixel_alpha()) word |= kAlpha;
  surface_.row(y)[x] = word;
}

void PixelArray::replace(Color old_colour, Color new_colour) {
  // Whole words are compared, so with per-pixel alpha a pixel must match in alpha as well; on an
  // opaque surface map_rgb gives both words alpha 255.
  const std::uint32_t from = surface_.map_rgb(old_colour);
  const std::uint32_t to = surface_.map_rgb(new_colour);
  for (int y = 0; y < surface_.get_height(); ++y) {
    std::uint32_t* dp = surface_.row(y);
    for (int x = 0; x < surface_.get_width(); ++x)
      if (dp[x] == from) dp[x] = to;
  }
}

PixelArray make_pixel_array(const Surface& surface) { return PixelArray(surface); }

Surface decode_image_file(const std::filesystem::path& file) {
  SdlSurfacePtr loaded(IMG_Load(file.string().c_str()));
  if (!loaded) throw PlatformError("cannot load image " + file.string() + ": " + SDL_GetError());
  // from_sdl copies the pixels, so the SDL surface can be freed on return.
  return from_sdl(loaded.get());
}

Surface image_load(const std::filesystem::path& file, bool convert, bool convert_alpha) {
  // A picture decoded ahead is used first, and the file is decoded here only when there is none.
  // If both flags are set, convert wins.
  std::optional<Surface> decoded = take_prefetched_image(file);
  Surface surface = decoded ? std::move(*decoded) : decode_image_file(file);
  if (convert) return surface.convert();
  if (convert_alpha) return surface.convert_alpha();
  return surface;
}

void save_surface(const Surface& surface, const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  // Lets ".PNG" pass as ".png"; the unsigned char parameter keeps bytes above 127 in the range
  // tolower accepts.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext != ".png" && ext != ".bmp")
    throw PlatformError("cannot save " + file.string() + ": only .png and .bmp are written");
  if (surface.empty()) throw PlatformError("cannot save " + file.string() + ": the picture is empty");
  // The view borrows the pixels, so surface must live until the file is written.
  const SdlSurfacePtr view = sdl_view(surface);
  const int rc = ext == ".png" ? IMG_SavePNG(view.get(), file.string().c_str())
                               : SDL_SaveBMP(view.get(), file.string().c_str());
  if (rc != 0) throw PlatformError("cannot save " + file.string() + ": " + SDL_GetError());
}

namespace {
// Byte offsets of R, G, B and A in one pixel of a layout; -1 when absent.
struct Layout {
  int r = -1, g = -1, b = -1, a = -1, size = 0;
};
// Reads one letter per byte, in either case: "BGRX" gives b = 0, g = 1, r = 2, a = -1 and size 4.
// X takes up a byte without naming a channel. An unknown letter, a channel given twice or a
// missing R, G or B throws; A may be absent.
Layout parse_layout(std::string_view layout) {
  Layout out;
  for (char c : layout) {
    int* slot = nullptr;
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'R': slot = &out.r; break;
      case 'G': slot = &out.g; break;
      case 'B': slot = &out.b; break;
      case 'A': slot = &out.a; break;
      case 'X': break;
      default: throw PlatformError("unknown pixel layout " + std::string(layout));
    }
    if (slot) {
      if (*slot >= 0) throw PlatformError("unknown pixel layout " + std::string(layout));
      *slot = out.size;
    }
    ++out.size;
  }
  if (out.r < 0 || out.g < 0 || out.b < 0) throw PlatformError("unknown pixel layout " + std::string(layout));
  return out;
}
}  // namespace

std::vector<std::uint8_t> surf_to_raw(const Surface& surface, std::string_view layout) {
  const Layout l = parse_layout(layout);
  // Starts as zeros, and the X bytes of the layout stay so.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(surface.get_width()) * surface.get_height() * l.size);
  std::size_t i = 0;
  for (int y = 0; y < surface.get_height(); ++y)
    for (int x = 0; x < surface.get_width(); ++x, i += l.size) {
      const Color c = Surface::unmap_rgb(surface.row(y)[x]);
      bytes[i + l.r] = c.r;
      bytes[i + l.g] = c.g;
      bytes[i + l.b] = c.b;
      if (l.a >= 0) bytes[i + l.a] = c.a;
    }
  return bytes;
}

Surface raw_to_surf(const std::vector<std::uint8_t>& bytes, Size size, std::string_view layout) {
  const Layout l = parse_layout(layout);
  const std::size_t w = static_cast<std::size_t>(std::max(size.w, 0));
  const std::size_t h = static_cast<std::size_t>(std::max(size.h, 0));
  // Checked before any byte is read, so the loop below cannot run past the end: 2 x 2 in "RGB"
  // must be exactly 12 bytes.
  if (bytes.size() != w * h * l.size)
    throw PlatformError("raw picture of " + std::to_string(bytes.size()) + " bytes does not fit " +
                        std::to_string(w) + "x" + std::to_string(h) + " " + std::string(layout));
  // The layout decides the kind of picture: with an A it has per-pixel alpha, otherwise it is
  // opaque.
  Surface out(size.w, size.h, l.a >= 0);
  std::size_t i = 0;
  for (int y = 0; y < out.get_height(); ++y)
    for (int x = 0; x < out.get_width(); ++x, i += l.size)
      out.set_at(x, y, {bytes[i + l.r], bytes[i + l.g], bytes[i + l.b],
                        l.a >= 0 ? bytes[i + l.a] : std::uint8_t{255}});
  return out;
}

}  // namespace qv::engine
