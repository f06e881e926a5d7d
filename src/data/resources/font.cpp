/*
 * Moves a font between its manifest row and the record, derives its file paths from one base path,
 * and loads its glyph index on demand. The base path is not part of the row, so set_full_path must
 * follow restore before paths or index are asked for. font_index() first tries the store shared by
 * all fonts, which prefetch_font_indexes fills in the background, and otherwise parses the file
 * itself. Both ways use FontIndex::from_path.
 */
#include "data/resources/font.h"

#include <utility>

#include "data/resources/resource_values.h"
#include "utilities/file_prefetch.h"
#include "utilities/record_error.h"

namespace qv {

namespace rv = resource_values;

using rv::read_field;

namespace {

// The slot is built on the first call, so it does not depend on the order in which globals of
// other files are set up.
PrefetchSlot<FontIndex>& prefetched_indexes() {
  static PrefetchSlot<FontIndex> indexes;
  return indexes;
}

}  // namespace

void prefetch_font_indexes(std::vector<std::filesystem::path> index_files) {
  prefetched_indexes().start(std::move(index_files), &FontIndex::from_path);
}

Font Font::restore(const Value& row) {
  if (!row.is_dict()) throw RecordError("expected a dict");
  Font font;
  const Value* nid = row.find(Value("nid"));
  if (!nid) throw RecordError("field \"nid\": missing");
  read_field(row, "nid", [&](const Value& v) { font.nid = rv::read_text(v); });
  read_field(row, "fallback_ttf", [&](const Value& v) { font.fallback_ttf = rv::read_text(v); });
  read_field(row, "fallback_size", [&](const Value& v) { font.fallback_size = rv::read_int(v); });
  read_field(row, "default_color", [&](const Value& v) { font.default_color = rv::read_text(v); });
  read_field(row, "outline_font", [&](const Value& v) { font.outline_font = rv::read_bool(v); });
  read_field(row, "palettes", [&](const Value& v) {
    if (!v.is_dict()) throw RecordError("expected a dict of colour lists");
    // Palettes are appended in the order of the stored dict, and save() writes them back in that
    // order.
    for (const auto& [name, colors] : v.as_dict().entries) {
      if (!name.is_string()) throw RecordError("palette name " + name.repr() + " is not a text");
      if (!colors.is_list() && !colors.is_tuple())
        throw RecordError(fmt::format("palette \"{}\": expected a list of colours", name.as_string()));
      ColorList list;
      for (const Value& color : colors.items()) list.push_back(rv::read_color4(color));
      font.palettes.emplace_back(name.as_string(), std::move(list));
    }
  });
  return font;
}

Value Font::save() const {
  ValueDict saved_palettes;
  for (const auto& [name, colors] : palettes) {
    std::vector<Value> list;
    for (const Color4& c : colors) list.push_back(rv::save_color4(c));
    saved_palettes.entries.emplace_back(Value(name), Value::list(std::move(list)));
  }
  return Value::dict({
      {"nid", nid},
      {"fallback_ttf", fallback_ttf ? Value(*fallback_ttf) : Value()},
      {"fallback_size", fallback_size},
      {"default_color", default_color ? Value(*default_color) : Value()},
      {"outline_font", outline_font},
      {"palettes", Value(std::move(saved_palettes))},
  });
}

// The method is const yet fills index_ without a lock, so first requests on the same font must not
// run at the same time. The base path has to be right by then, because an index once kept is not
// read again.
const FontIndex* Font::font_index() const {
  if (!index_) {
    if (file_name.empty()) return nullptr;
    const std::filesystem::path path = index_path();
    std::error_code ec;
    // With the error code given, a failing file check counts as "no such file" instead of
    // throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    std::optional<FontIndex> parsed = prefetched_indexes().take(path);
    // If parsing throws, index_ is not assigned and stays null, so a later request starts over.
    index_ = std::make_shared<const FontIndex>(parsed ? std::move(*parsed) : FontIndex::from_path(path));
  }
  return index_.get();
}

std::shared_ptr<const FontIndex> Font::shared_font_index() const {
  // Called only to fill index_; the result is null in the same cases as there. A holder keeps the
  // index alive even after the font is gone.
  font_index();
  return index_;
}

std::filesystem::path Font::image_path() const {
  std::filesystem::path path = file_name;
  // The ending is appended, not swapped in, so a nid with a dot keeps all its parts: "menu.small"
  // gives "menu.small.png".
  path += ".png";
  return path;
}

std::filesystem::path Font::index_path() const {
  std::filesystem::path path = file_name;
  path += ".idx";
  return path;
}

std::optional<std::filesystem::path> Font::ttf_path() const {
  // An empty name counts as no face; otherwise the path would point at the folder itself.
  if (!fallback_ttf || fallback_ttf->empty()) return std::nullopt;
  return file_name.parent_path() / *fallback_ttf;
}

// The first palette of that name wins. The pointer is good only until `palettes` changes.
const Font::ColorList* Font::palette(std::string_view color) const {
  for (const auto& [name, colors] : palettes)
    if (name == color) return &colors;
  return nullptr;
}

std::optional<Color4> Font::primary_color(std::string_view color) const {
  const ColorList* colors = palette(color);
  if (!colors || colors->empty()) return std::nullopt;
  return colors->front();
}

std::optional<Color4> Font::secondary_color(std::string_view color) const {
  const ColorList* colors = palette(color);
  if (!colors || colors->empty()) return std::nullopt;
  return colors->size() > 1 ? (*colors)[1] : colors->front();
}

ResourcePaths Font::used_resources() const { return {image_path(), index_path(), ttf_path()}; }

}  // namespace qv
