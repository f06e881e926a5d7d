#pragma once
// BmpFont: a drawable bitmap font made from a project's font record: it
// measures and draws strings from the glyph sheet (one cell per glyph,
// placed by the font index), in any colour for which it holds a sheet, and
// falls back on the record's TrueType face for characters the sheet lacks.
//
// A font record gives one base font (every colour's sheet) and one colour
// variant per palette (that colour's sheet and the default one); all of
// them share the record, the index, the TrueType face and the sheets, which
// are recoloured when first drawn (see font_sheet.h).
//
// Glyph lookups, stacked glyph lookups and advances are memoised in
// caches of 128 entries shared by all fonts; a glyph is a view of the
// sheet, not a copy.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/resources/font.h"
#include "data/resources/font_index.h"
#include "engine/platform/pixel_types.h"
#include "engine/graphics/text/font_sheet.h"
#include "engine/platform/surface.h"

namespace qv {

class TrueTypeFace;

// The colour name of a font record without a usable default colour.
inline constexpr std::string_view kDefaultFontColor = "default";

// One glyph: its picture and the advance after it. A stacked font's glyph
// has a lower cell, drawn first beneath the upper one.
struct Glyph {
  Surface image;
  Surface lower;  // stacked fonts only
  int advance = 0;
  // How far right of the pen the glyph's ink reaches (0 for a blank
  // glyph); more than the advance where a letter leans into the next cell.
  int ink_right = 0;
};

class BmpFont {
 public:
  // The base font of a record: reads the index (a missing or unreadable
  // index is reported once and replaced by an empty one), opens the
  // TrueType fallback when the record names one that lies in the fonts
  // folder, and loads the sheet at `png_path` as stored, keeping it under
  // the record's default colour ("default" when the record has none that
  // names a palette).
  BmpFont(const Font& font_info, const std::filesystem::path& png_path);
  // A colour variant of `base`: same record, index and face; its default
  // colour is `color` and it holds `sheets`.
  using Sheets = std::vector<std::pair<std::string, std::shared_ptr<const FontSheet>>>;
  BmpFont(const BmpFont& base, std::string color, Sheets sheets);

  const Font& font_info() const { return source_->record; }
  const std::filesystem::path& png_path() const { return source_->png_path; }
  const FontIndex& index() const { return *source_->index; }
  const std::string& default_color() const { return default_color_; }

  bool all_uppercase() const { return index().all_uppercase; }
  bool all_lowercase() const { return index().all_lowercase; }
  bool stacked() const { return index().stacked; }
  int space_offset() const { return index().space_offset; }
  int height() const { return index().char_height; }
  int char_width() const { return index().char_width; }
  const auto& chartable() const { return index().chartable; }
  bool has_fallback() const { return source_->fallback != nullptr; }

  // The sheet of the default colour.
  const Surface& get_base_surf() const;
  // The sheet kept under `color` (made now if it has not been yet), or null.
  const Surface* surface(std::string_view color) const;
  // The sheet kept under `color` as it is shared, or null; it is not made.
  std::shared_ptr<const FontSheet> sheet(std::string_view color) const;
  // Keeps `sheet` under `color` (replacing one of that name).
  void add_surface(std::string color, std::shared_ptr<const FontSheet> sheet);
  const Sheets& surfaces() const { return surfaces_; }

  // Upper case when the index forces it, then lower case when it forces that.
  std::string modify_string(std::string_view text) const;

  // The sum of the characters' advances; space_offset is not counted.
  int width(std::string_view text) const;
  engine::Size size(std::string_view text) const { return {width(text), height()}; }
  // The width a picture needs to hold every inked pixel of the text drawn
  // at its left edge: the width, or more where the last letters' ink runs
  // past their advances.
  int ink_width(std::string_view text) const;

  // The advance of one character (after case forcing): its glyph's, else
  // the TrueType face's, else 8.
  int advance(std::string_view character) const;
  // The glyph of one character (after case forcing) in `color`, an empty
  // colour meaning the default one. A character the font cannot show
  // takes the sheet's first cell and an advance of 8, and is reported as
  // "unknown char: <c>" each time its glyph is made.
  Glyph glyph(std::string_view character, std::string_view color = {}) const;

  // Draws the text with its top-left corner at pos; after each character
  // the pen moves by its advance plus space_offset.
  void blit(std::string_view text, Surface& surf, engine::Point pos = {0, 0}, std::string_view color = {}) const;
  // Draws so that the text ends at pos.x.
  void blit_right(std::string_view text, Surface& surf, engine::Point pos, std::string_view color = {}) const;
  // Draws so that the text's middle (width / 2, rounded down) is at pos.x.
  void blit_center(std::string_view text, Surface& surf, engine::Point pos, std::string_view color = {}) const;

  // Empties the glyph and advance caches shared by all fonts.
  static void clear_caches();

 private:
  // What the fonts of one record share.
  struct Source {
    Font record;
    std::shared_ptr<const FontIndex> index;  // never null
    std::filesystem::path png_path;
    std::shared_ptr<const TrueTypeFace> fallback;
  };

  Glyph make_glyph(std::string_view character, std::string_view color) const;
  engine::Color fallback_color(std::string_view color, bool secondary) const;

  std::shared_ptr<const Source> source_;
  std::string default_color_;
  Sheets surfaces_;
  std::uint64_t id_;  // tells fonts apart in the shared caches
};

}  // namespace qv
