#pragma once
// Font: a project's bitmap font: the sheet <nid>.png with one cell per
// glyph, its index <nid>.idx (FontIndex), an optional TrueType face in the
// fonts folder for characters the sheet lacks, and named colour palettes
// for recolouring the sheet (colour i of one palette stands for colour i
// of the default palette).
//
// The saved form (a row of "fonts.json") is the object of the six fields
// nid, fallback_ttf, fallback_size, default_color, outline_font, palettes.
// The index is read from its file the first time it is asked for and kept.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/resources/font_index.h"
#include "data/resources/resource_paths.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class Font {
 public:
  using ColorList = std::vector<Color4>;
  // Colour name to its colours, in stored order.
  using Palettes = std::vector<std::pair<std::string, ColorList>>;

  std::string nid;
  std::optional<std::string> fallback_ttf;
  int fallback_size = 16;
  std::optional<std::string> default_color;
  bool outline_font = false;
  Palettes palettes;

  // The fonts folder joined with the nid, without ending; empty until the
  // catalog sets it.
  std::filesystem::path file_name;

  // Rebuilds a font from its manifest row; a row without "nid" throws
  // RecordError. Keys that name no field are ignored.
  static Font restore(const Value& row);
  Value save() const;

  // The parsed index, read on first request and kept; null when the font
  // has no base path yet or its index file does not exist (then the next
  // request tries again). A malformed index throws ValueError.
  const FontIndex* font_index() const;
  // The same index, to be held beside the record.
  std::shared_ptr<const FontIndex> shared_font_index() const;

  std::filesystem::path image_path() const;
  std::filesystem::path index_path() const;
  // The fallback face in the fonts folder, or nothing without one.
  std::optional<std::filesystem::path> ttf_path() const;

  // The palette's colours, or null when there is no such palette.
  const ColorList* palette(std::string_view color) const;
  // Its first colour; nothing when the palette is missing or empty.
  std::optional<Color4> primary_color(std::string_view color) const;
  // Its second colour, or the first when it has one; nothing when missing or empty.
  std::optional<Color4> secondary_color(std::string_view color) const;

  void set_full_path(const std::filesystem::path& path) { file_name = path; }
  // The sheet, the index, and the fallback face or nothing.
  ResourcePaths used_resources() const;

 private:
  mutable std::shared_ptr<const FontIndex> index_;
};

// Starts parsing `index_files` on a worker thread, in order, dropping what
// an earlier call parsed and no font took; a font's font_index() takes its
// index from there instead of reading the file.
void prefetch_font_indexes(std::vector<std::filesystem::path> index_files);

}  // namespace qv
