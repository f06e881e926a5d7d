/*
 * Draws single characters from a TrueType font through SDL_ttf and remembers the finished
 * surfaces. A face is opened once and gets a number of its own; plain and outlined drawing then
 * share one path, which looks the glyph up by face number, character, height and colours and
 * composes it only on a miss. The cache belongs to no single face, so clearing it drops the glyphs
 * of every face.
 */
#include "engine/graphics/text/true_type_face.h"

#include <SDL_ttf.h>

#include <atomic>
#include <optional>
#include <string>

#include "engine/platform/sdl_surface.h"
#include "engine/platform/surface_ops.h"
#include "utilities/logging.h"
#include "utilities/lru_cache.h"

namespace qv {

namespace {

constexpr std::size_t kCacheSize = 128;

struct GlyphKey {
  std::uint64_t face;
  std::string character;
  int height;
  std::uint32_t primary;
  std::optional<std::uint32_t> secondary;  // set for outlined glyphs
  friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& k) const {
    std::size_t h = std::hash<std::string>{}(k.character);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(k.face);
    mix(static_cast<std::size_t>(k.height));
    mix(k.primary);
    // A plain glyph mixes in 0 and an outlined one its colour plus 1, so an outline whose packed
    // colour is 0 still differs from no outline. The 64-bit 1 keeps 0xFFFFFFFF + 1 from wrapping
    // back to 0.
    mix(k.secondary ? *k.secondary + 1ULL : 0ULL);
    return h;
  }
};

LruCache<GlyphKey, Surface, GlyphKeyHash>& glyph_cache() {
  static LruCache<GlyphKey, Surface, GlyphKeyHash> cache(kCacheSize);
  return cache;
}

// Numbers start at 1 and are not handed out again, so a new face cannot pick up cached glyphs of
// one already destroyed, as could happen if its address were the key.
std::uint64_t next_face_id() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

}  // namespace

std::shared_ptr<const TrueTypeFace> TrueTypeFace::open(const std::filesystem::path& path, int size,
                                                       std::string_view font_nid) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    QV_ERROR("Font {}: TrueType text did not start: {}", font_nid, TTF_GetError());
    return nullptr;
  }
  engine::TtfFontPtr font(TTF_OpenFont(path.string().c_str(), size));
  if (!font) {
    QV_ERROR("Font {}: cannot open fallback face {}: {}", font_nid, path.string(), TTF_GetError());
    return nullptr;
  }
  return std::make_shared<const TrueTypeFace>(std::move(font), next_face_id());
}

int TrueTypeFace::advance(std::string_view character) const {
  int w = 0, h = 0;
  // A string_view need not end in a zero byte, which SDL_ttf expects, hence the copy. A character
  // that cannot be measured counts as 0 wide.
  if (TTF_SizeUTF8(font_.get(), std::string(character).c_str(), &w, &h) != 0) return 0;
  return w;
}

Surface TrueTypeFace::render(std::string_view character, int height, engine::Color primary) const {
  return render_glyphs(character, height, primary, nullptr);
}

Surface TrueTypeFace::render_outlined(std::string_view character, int height, engine::Color primary,
                                      engine::Color secondary) const {
  return render_glyphs(character, height, primary, &secondary);
}

void TrueTypeFace::clear_cache() { glyph_cache().clear(); }

Surface TrueTypeFace::solid(std::string_view character, engine::Color c) const {
  const SDL_Color colour{c.r, c.g, c.b, c.a};
  engine::SdlSurfacePtr rendered(TTF_RenderUTF8_Solid(font_.get(), std::string(character).c_str(), colour));
  if (!rendered) return {};
  return engine::from_sdl(rendered.get());
}

Surface TrueTypeFace::render_glyphs(std::string_view character, int height, engine::Color primary,
                                    const engine::Color* secondary) const {
  GlyphKey key{id_, std::string(character), height, Surface::pack(primary), std::nullopt};
  if (secondary) key.secondary = Surface::pack(*secondary);
  return glyph_cache().get_or_compute(key, [&] {
    // The outline needs one column on each side: an advance of 7 gives a surface 9 wide.
    const int width = advance(character) + (secondary ? 2 : 0);
    Surface out = engine::create_surface({width, height}, true);
    if (secondary) {
      const Surface edge = solid(character, *secondary);
      for (const engine::Point at : {engine::Point{0, 1}, engine::Point{2, 1}, engine::Point{1, 0},
                                     engine::Point{1, 2}})
        engine::blit(out, edge, at);
      // The primary glyph goes on last, since the four shifted edge copies also cover pixels of
      // its body; drawn earlier it would be painted over.
      engine::blit(out, solid(character, primary), {1, 1});
    } else {
      engine::blit(out, solid(character, primary), {0, 0});
    }
    return out;
  });
}

}  // namespace qv
