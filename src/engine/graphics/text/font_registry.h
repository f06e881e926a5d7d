#pragma once
// FONT: every drawable font of the project, by name: a font record's nid
// names its base font and "<nid>-<colour>" (as "text-blue",
// "small-white") the variant of each palette colour. Filled by
// load_fonts() when the window opens, then only read.
//
// fonts() is the program's registry. A name it does not hold is reported
// once and answered with the font "text" (resolve()).

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/graphics/text/bmp_font.h"

namespace qv {

class FontCatalog;

// The font that stands in for a name the registry does not hold.
inline constexpr std::string_view kFallbackFont = "text";

class FontRegistry {
 public:
  // The font of that name, or null.
  const BmpFont* get(std::string_view name) const;
  // The font of that name; for a name it does not hold, the font "text"
  // (the name is logged the first time); null when "text" is missing too.
  const BmpFont* resolve(std::string_view name) const;
  bool contains(std::string_view name) const { return get(name) != nullptr; }
  std::size_t size() const { return fonts_.size(); }

  // Stores the font under the name, replacing one of that name, and gives
  // it back for further filling.
  BmpFont& set(std::string name, std::shared_ptr<BmpFont> font);
  // Forgets every font and every reported name.
  void clear();

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::shared_ptr<BmpFont>, NameHash, std::equal_to<>> fonts_;
  mutable std::set<std::string, std::less<>> reported_;
};

// The program's font registry (FONT).
FontRegistry& fonts();

// Empties fonts() and the glyph caches, then fills the registry from the
// font records of `catalog` in catalog order: each record's base font
// under its nid, then for each palette in stored order the sheet
// recoloured from the default palette (exact colour matches, pairs in
// order) and a variant under "<nid>-<colour>". A record whose default
// colour is empty or names no palette keeps its one sheet as "default"
// and gets no recoloured sheets (one warning).
void load_fonts(const FontCatalog& catalog);
// The same from the loaded project's fonts.
void load_fonts();

// The palette names of the project's font "text" in stored order, or
// ["white"] when there is no such font or it has no palettes.
std::vector<std::string> get_text_color_options();

}  // namespace qv
