/*
 * Draws and measures text in bitmap fonts. Each character is looked up in the font's index and cut
 * from the sheet of the asked colour, or rendered by a TrueType face when the index lacks it.
 * Glyphs and advances sit in caches shared by the fonts and told apart by font id; drawing and ink
 * measuring go through glyph(), plain widths through advance(). An index or sheet that cannot be
 * read is logged and replaced by an empty one.
 */
#include "engine/graphics/text/bmp_font.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "engine/graphics/graphics_seams.h"
#include "engine/graphics/text/text_layout_recorder.h"
#include "engine/graphics/text/true_type_face.h"
#include "engine/graphics/text/utf8.h"
#include "engine/platform/surface_ops.h"
#include "utilities/logging.h"
#include "utilities/lru_cache.h"

namespace qv {

namespace {

constexpr std::size_t kCacheSize = 128;
// The advance of a character that neither the sheet nor a face can show.
constexpr int kUnknownAdvance = 8;
const engine::Color kWhite{255, 255, 255, 255};

// Names one cached character of one font in one colour. The advance cache leaves the colour empty,
// because an advance does not depend on it.
struct CharKey {
  std::uint64_t font;
  std::string character;
  std::string color;
  friend bool operator==(const CharKey&, const CharKey&) = default;
};

struct CharKeyHash {
  std::size_t operator()(const CharKey& k) const {
    std::size_t h = std::hash<std::string>{}(k.character);
    // Mixing in the shifted earlier hash makes the order of the fields count, so swapping
    // character and colour does not simply give the same hash.
    h ^= std::hash<std::string>{}(k.color) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= std::hash<std::uint64_t>{}(k.font) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
  }
};

using GlyphCache = LruCache<CharKey, Glyph, CharKeyHash>;
using AdvanceCache = LruCache<CharKey, int, CharKeyHash>;

GlyphCache& glyph_cache() {
  static GlyphCache cache(kCacheSize);
  return cache;
}
// Stacked glyphs carry a second picture and have their own 128 entries, so they do not push out
// the plain ones.
GlyphCache& stacked_glyph_cache() {
  static GlyphCache cache(kCacheSize);
  return cache;
}
AdvanceCache& advance_cache() {
  static AdvanceCache cache(kCacheSize);
  return cache;
}

// Ids start at 1 and go up atomically, so fonts made on different threads get different ids and a
// new font never meets the cache entries of a destroyed one.
std::uint64_t next_font_id() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

// A fallback face must be a plain file name inside the fonts folder.
bool stays_in_fonts_folder(const std::string& name) {
  // Both kinds of slash are refused on every platform, so a face in a subfolder, such as
  // "a/b.ttf", is refused too.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && !std::filesystem::path(name).is_absolute();
}

// The record's own index, shared rather than copied.
std::shared_ptr<const FontIndex> read_index(const Font& record) {
  try {
    if (std::shared_ptr<const FontIndex> index = record.shared_font_index()) return index;
    QV_ERROR("Font {}: index file {} is missing; its characters show the sheet's first cell", record.nid,
             record.index_path().string());
  } catch (const std::exception& e) {
    QV_ERROR("Font {}: index file {} cannot be read ({}); its characters show the sheet's first cell",
             record.nid, record.index_path().string(), e.what());
  }
  // Reached when the index is missing as well as when reading it threw; callers thus get an index
  // in either case, and lookups in it find no character.
  return std::make_shared<const FontIndex>();
}

Surface read_sheet(const Font& record, const std::filesystem::path& png_path) {
  try {
    return engine::image_load(png_path);
  } catch (const std::exception& e) {
    QV_ERROR("Font {}: sheet {} cannot be read; its text is not drawn: {}", record.nid, png_path.string(),
             e.what());
  }
  return engine::create_surface({0, 0}, true);
}

std::shared_ptr<const TrueTypeFace> open_fallback(const Font& record) {
  // Naming no face is normal and stays silent; a refused name is logged. Both give null, which
  // callers read as having no fallback.
  if (!record.fallback_ttf || record.fallback_ttf->empty()) return nullptr;
  if (!stays_in_fonts_folder(*record.fallback_ttf)) {
    QV_ERROR("Font {}: fallback face \"{}\" is refused: it must be a file name in the fonts folder", record.nid,
             *record.fallback_ttf);
    return nullptr;
  }
  const auto path = record.ttf_path();
  return path ? TrueTypeFace::open(*path, record.fallback_size, record.nid) : nullptr;
}

// How far right of its left edge the picture's ink reaches.
int glyph_ink_reach(const Surface& image) {
  InkBox ink;
  ink.add(image, {0, 0});
  // Left offset plus width: ink starting at x = 1 and 5 wide reaches 6. A blank picture gives 0.
  return ink.empty() ? 0 : ink.rect().x + ink.rect().w;
}

// The record's default colour when it names a palette, else "default".
std::string base_color(const Font& record) {
  if (record.default_color && record.palette(*record.default_color)) return *record.default_color;
  return std::string(kDefaultFontColor);
}

// Calls fn(character) for each character of the text after the font's case
// forcing; a font that forces no case walks the text itself, uncopied.
template <typename Fn>
void for_each_shown_char(const BmpFont& font, std::string_view text, Fn&& fn) {
  // The folded string is a temporary that lives until the walk ends, so fn must not keep the views
  // it receives.
  if (font.all_uppercase() || font.all_lowercase())
    utf8::for_each_char(font.modify_string(text), fn);
  else
    utf8::for_each_char(text, fn);
}

}  // namespace

BmpFont::BmpFont(const Font& font_info, const std::filesystem::path& png_path) : id_(next_font_id()) {
  auto source = std::make_shared<Source>();
  source->record = font_info;
  source->index = read_index(font_info);
  source->png_path = png_path;
  source->fallback = open_fallback(font_info);
  source_ = std::move(source);
  default_color_ = base_color(font_info);
  // Read when text is first drawn in the font, like its recoloured sheets:
  // the start draws its first frame without reading sheets it never uses.
  surfaces_.emplace_back(default_color_, std::make_shared<const FontSheet>([record = font_info, png_path] {
                           // Holds its own copies of the record and path, because it may run long
                           // after the constructor's arguments are gone.
                           return read_sheet(record, png_path);
                         }));
}

// A recoloured font shares the record, index and face of its base but takes a new id: its sheets
// may differ under the same colour name, so cached glyphs must not mix.
BmpFont::BmpFont(const BmpFont& base, std::string color, Sheets sheets)
    : source_(base.source_), default_color_(std::move(color)), surfaces_(std::move(sheets)), id_(next_font_id()) {}

const Surface& BmpFont::get_base_surf() const {
  if (const Surface* sheet = surface(default_color_)) return *sheet;
  // A font without a sheet in its own colour answers one shared empty
  // sheet: a reference to a fresh temporary would dangle.
  static const Surface empty = engine::empty_surf();
  return empty;
}

const Surface* BmpFont::surface(std::string_view color) const {
  for (const auto& [name, sheet] : surfaces_)
    if (name == color) return &sheet->get();
  return nullptr;
}

// Hands over the holder without calling get(), unlike surface(), so asking for it does not ask for
// the pixels.
std::shared_ptr<const FontSheet> BmpFont::sheet(std::string_view color) const {
  for (const auto& [name, sheet] : surfaces_)
    if (name == color) return sheet;
  return nullptr;
}

// Replaces a sheet of the same colour in place, which keeps colour names unique; the lookups stop
// at the first match.
void BmpFont::add_surface(std::string color, std::shared_ptr<const FontSheet> sheet) {
  for (auto& [name, held] : surfaces_) {
    if (name == color) {
      held = std::move(sheet);
      return;
    }
  }
  surfaces_.emplace_back(std::move(color), std::move(sheet));
}

std::string BmpFont::modify_string(std::string_view text) const {
  std::string out(text);
  // Each step works on the result of the one before, so lower case wins if a font forces both.
  if (all_uppercase()) out = fold_font_case(out, true);
  if (all_lowercase()) out = fold_font_case(out, false);
  return out;
}

int BmpFont::advance(std::string_view character) const {
  return advance_cache().get_or_compute(CharKey{id_, std::string(character), {}}, [&] {
    // The index comes first, then the fallback face, then the fixed 8 pixels.
    if (const CharGlyph* g = index().get(character)) return g->char_width;
    if (source_->fallback) return source_->fallback->advance(character);
    return kUnknownAdvance;
  });
}

// Counts advances only; the space_offset that blit adds after each character is left out.
int BmpFont::width(std::string_view text) const {
  int total = 0;
  for_each_shown_char(*this, text, [&](std::string_view c) { total += advance(c); });
  return total;
}

int BmpFont::ink_width(std::string_view text) const {
  const int step = space_offset();
  int pen = 0;
  int reach = 0;
  for_each_shown_char(*this, text, [&](std::string_view c) {
    const Glyph g = glyph(c);
    // The ink may reach past the advance. With step 1, two glyphs of advance 5 and ink 6 and 7
    // give 6, then 6 + 7 = 13, against a width of 10.
    reach = std::max(reach, pen + g.ink_right);
    pen += g.advance + step;
  });
  // Keeps the room of trailing blanks, which have an advance but no ink.
  return std::max(reach, width(text));
}

Glyph BmpFont::glyph(std::string_view character, std::string_view color) const {
  // The empty colour is turned into its name before the key is built, so asking for the default
  // colour either way finds the same entry.
  const std::string_view k = color.empty() ? std::string_view(default_color_) : color;
  GlyphCache& cache = stacked() ? stacked_glyph_cache() : glyph_cache();
  return cache.get_or_compute(CharKey{id_, std::string(character), std::string(k)},
                           [&] { return make_glyph(character, k); });
}

Glyph BmpFont::make_glyph(std::string_view character, std::string_view color) const {
  const CharGlyph* cell = index().get(character);
  // Stacked fonts skip the face, as it renders one picture and they need an upper and a lower one.
  if (!cell && source_->fallback && !stacked()) {
    const TrueTypeFace& face = *source_->fallback;
    const engine::Color primary = fallback_color(color, false);
    Surface image = font_info().outline_font
                        ? face.render_outlined(character, height(), primary, fallback_color(color, true))
                        : face.render(character, height(), primary);
    const int reach = glyph_ink_reach(image);
    return Glyph{std::move(image), {}, face.advance(character), reach};
  }
  // A character found nowhere is shown as the cell at (0, 0) with an advance of 8. The warning
  // comes when the glyph is built, so cached repeats do not log again.
  CharGlyph where{0, 0, kUnknownAdvance};
  if (cell) {
    where = *cell;
  } else {
    QV_WARNING("unknown char: {}", character);
  }
  const Surface* sheet = surface(color);
  // A colour without a sheet falls back to the font's own sheet instead of failing.
  const Surface& from = sheet ? *sheet : get_base_surf();
  Glyph out;
  // Every cell is cut at the full char_width(), while the pen moves by the character's own width.
  // A stacked font's lower picture lies one height() further down the sheet.
  out.image = engine::subsurface(from, {where.x, where.y, char_width(), height()});
  if (stacked()) out.lower = engine::subsurface(from, {where.x, where.y + height(), char_width(), height()});
  out.advance = where.char_width;
  out.ink_right = std::max(glyph_ink_reach(out.image), stacked() ? glyph_ink_reach(out.lower) : 0);
  return out;
}

// A palette colour for TrueType glyphs: the asked colour's, else this
// font's default colour's, else the record's default colour's, else white.
engine::Color BmpFont::fallback_color(std::string_view color, bool secondary) const {
  const Font& record = font_info();
  const auto pick = [&](std::string_view name) {
    return secondary ? record.secondary_color(name) : record.primary_color(name);
  };
  if (auto c = pick(color)) return *c;
  if (auto c = pick(default_color_)) return *c;
  if (record.default_color)
    if (auto c = pick(*record.default_color)) return *c;
  return kWhite;
}

void BmpFont::blit(std::string_view text, Surface& surf, engine::Point pos, std::string_view color) const {
  const int step = space_offset();
  // Where the run's ink lands, for the layout recorder when one listens.
  TextLayoutRecorder* const recorder = graphics_seams().text_layout_recorder;
  InkBox ink;
  for_each_shown_char(*this, text, [&](std::string_view c) {
    const Glyph g = glyph(c, color);
    // The lower picture goes first so that the upper one lies over it where they overlap.
    if (stacked()) engine::blit(surf, g.lower, pos);
    engine::blit(surf, g.image, pos);
    if (recorder) {
      ink.add(g.image, pos);
      if (stacked()) ink.add(g.lower, pos);
    }
    pos.x += g.advance + step;
  });
  // Reports the text as passed in, before case forcing, and skips runs that left no ink.
  if (recorder && !ink.empty()) recorder->record(text, font_info().nid, surf, ink.rect());
}

void BmpFont::blit_right(std::string_view text, Surface& surf, engine::Point pos, std::string_view color) const {
  // pos.x is the right edge: a width of 15 at x = 100 starts at 85.
  blit(text, surf, {pos.x - width(text), pos.y}, color);
}

void BmpFont::blit_center(std::string_view text, Surface& surf, engine::Point pos, std::string_view color) const {
  // The half is cut to whole pixels: a width of 15 at x = 100 starts at 93.
  blit(text, surf, {pos.x - width(text) / 2, pos.y}, color);
}

// Empties the caches for every font at once, since they are shared; glyphs and advances are built
// again at their next use.
void BmpFont::clear_caches() {
  glyph_cache().clear();
  stacked_glyph_cache().clear();
  advance_cache().clear();
  TrueTypeFace::clear_cache();
}

}  // namespace qv
