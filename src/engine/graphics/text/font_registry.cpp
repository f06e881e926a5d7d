/*
 * Builds the program's fonts from a catalog and answers lookups by name. Loading empties the
 * shared registry and the glyph caches, then stores each record's base font and derives its colour
 * variants from it. The lookups give plain pointers to fonts the registry holds, so a pointer can
 * dangle once the font is replaced, the registry cleared or the fonts loaded again.
 */
#include "engine/graphics/text/font_registry.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "data/resources/resources.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/platform/surface_ops.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// A copy of the sheet with each colour of `from` replaced by the colour at
// the same place in `to`, pair by pair in order, exact matches only.
Surface recolor(const Surface& sheet, const Font::ColorList& from, const Font::ColorList& to) {
  ColorMapping mapping;
  // Stops at the shorter list: with three default colours and two in the palette, only the first
  // two are mapped.
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) mapping.emplace_back(from[i], to[i]);
  // The source sheet is shared with other colours, so the conversion gets a copy of its own.
  Surface copy = engine::copy_surface(sheet);
  return image_mods::color_convert_alpha(copy, mapping);
}

void add_colour_variants(FontRegistry& registry, const Font& record, BmpFont& base) {
  if (record.palettes.empty()) return;
  // Null both when the record has no default colour and when that colour names no palette; without
  // source colours there is nothing to recolour from.
  const Font::ColorList* defaults = record.default_color ? record.palette(*record.default_color) : nullptr;
  if (!defaults) {
    QV_WARNING("Font {}: default colour \"{}\" names none of its palettes, so it gets no colour variants",
               record.nid, record.default_color.value_or(""));
    return;
  }
  const std::shared_ptr<const FontSheet> base_sheet = base.sheet(base.default_color());
  if (!base_sheet) return;
  for (const auto& [color, colors] : record.palettes) {
    // Recoloured when a glyph of the colour is first drawn.
    std::shared_ptr<const FontSheet> sheet =
        color == base.default_color()
            ? base_sheet
            : std::make_shared<const FontSheet>([from = base_sheet, defaults = *defaults, colors = colors] {
                // The recipe holds the base sheet by shared pointer and both palettes by copy, so
                // it can run long after the record and this loop are gone.
                return recolor(from->get(), defaults, colors);
              });
    // Base and variant get the same FontSheet object, so whichever draws first makes it for both.
    base.add_surface(color, sheet);
    BmpFont::Sheets sheets{{color, sheet}};
    // A variant also carries the default sheet; the default colour's own variant already has it,
    // and is not given it twice.
    if (color != base.default_color()) sheets.emplace_back(base.default_color(), base_sheet);
    registry.set(fmt::format("{}-{}", record.nid, color), std::make_shared<BmpFont>(base, color, std::move(sheets)));
  }
}

}  // namespace

const BmpFont* FontRegistry::get(std::string_view name) const {
  const auto it = fonts_.find(name);
  return it == fonts_.end() ? nullptr : it->second.get();
}

const BmpFont* FontRegistry::resolve(std::string_view name) const {
  if (const BmpFont* font = get(name)) return font;
  // The name is looked up as a view first, so a string is only built for a name not yet reported.
  if (reported_.find(name) == reported_.end()) {
    reported_.emplace(name);
    QV_ERROR("Font \"{}\" does not exist; text in it is drawn in \"{}\"", name, kFallbackFont);
  }
  return get(kFallbackFont);
}

BmpFont& FontRegistry::set(std::string name, std::shared_ptr<BmpFont> font) {
  // Taken before the pointer is moved into the map; the font itself stays where it is, so the
  // reference remains good.
  BmpFont& stored = *font;
  fonts_.insert_or_assign(std::move(name), std::move(font));
  return stored;
}

void FontRegistry::clear() {
  fonts_.clear();
  // After a reload a name that is still absent is reported once more.
  reported_.clear();
}

FontRegistry& fonts() {
  static FontRegistry registry;
  return registry;
}

void load_fonts(const FontCatalog& catalog) {
  FontRegistry& registry = fonts();
  registry.clear();
  // Cached glyphs are views of the old fonts' sheets, so they are dropped together with those
  // fonts.
  BmpFont::clear_caches();
  for (const Font& record : catalog) {
    auto base = std::make_shared<BmpFont>(record, record.image_path());
    // The pointer is copied, not moved, because the base is still needed for its variants.
    registry.set(record.nid, base);
    add_colour_variants(registry, record, *base);
  }
}

void load_fonts() { load_fonts(resources().fonts); }

std::vector<std::string> get_text_color_options() {
  std::vector<std::string> names;
  if (const Font* text = resources().fonts.get("text"))
    for (const auto& [name, colors] : text->palettes) names.push_back(name);
  if (names.empty()) names.emplace_back("white");
  return names;
}

}  // namespace qv
