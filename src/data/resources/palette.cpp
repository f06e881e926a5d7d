/*
 * Stores a palette as a list of positions and colours and converts it to and from saved data. The
 * list order is kept for saving, while get_colors sorts a copy into grid order for callers that
 * match colours by rank. Lookups scan the list, so each position must occur once; restoring and
 * assign_colors both keep to that.
 */
#include "data/resources/palette.h"

#include <algorithm>

#include "data/resources/resource_values.h"
#include "utilities/constants.h"
#include "utilities/record_error.h"

namespace qv {

namespace rv = resource_values;

Palette::Palette() : Palette(std::string()) {}

Palette::Palette(std::string nid) : nid(std::move(nid)) {
  colors.emplace_back(Point{0, 0}, Color3{COLORKEY[0], COLORKEY[1], COLORKEY[2]});
}

// assign_colors discards the colour key entry the constructor put in, so an empty list gives a
// palette with no entries at all.
Palette Palette::from_list(std::string nid, std::span<const Color3> colors) {
  Palette palette(std::move(nid));
  palette.assign_colors(colors);
  return palette;
}

Palette Palette::restore(const Value& saved) {
  if (!saved.is_sequence() || saved.items().size() < 2 || !saved.items()[0].is_string())
    throw RecordError("expected a palette [nid, colours], not " + saved.repr());
  Palette palette(saved.items()[0].as_string());
  // Removes the constructor's entry at (0, 0); otherwise a saved palette without that position
  // would gain a colour.
  palette.colors.clear();
  const Value& entries = saved.items()[1];
  if (!entries.is_sequence()) throw RecordError(fmt::format("palette \"{}\": expected a list of colours", palette.nid));
  try {
    for (const Value& entry : entries.items()) {
      if (!entry.is_sequence() || entry.items().size() < 2)
        throw RecordError("expected [[x, y], [r, g, b]], not " + entry.repr());
      const Point position = rv::read_point(entry.items()[0]);
      const Color3 color = rv::read_color3(entry.items()[1]);
      // A repeated position keeps its first place in the order but takes the later colour.
      const auto same = std::find_if(palette.colors.begin(), palette.colors.end(),
                                     [&](const Entry& e) { return e.first == position; });
      if (same != palette.colors.end())
        same->second = color;
      else
        palette.colors.emplace_back(position, color);
    }
  } catch (const RecordError& error) {
    throw error.within(fmt::format("palette \"{}\"", palette.nid));
  }
  return palette;
}

Value Palette::save() const {
  std::vector<Value> entries;
  entries.reserve(colors.size());
  for (const auto& [position, color] : colors)
    entries.push_back(Value::list({rv::save_point(position), rv::save_color3(color)}));
  return Value::list({nid, Value::list(std::move(entries))});
}

void Palette::assign_colors(std::span<const Color3> new_colors) {
  colors.clear();
  colors.reserve(new_colors.size());
  for (std::size_t i = 0; i < new_colors.size(); ++i) {
    const int index = static_cast<int>(i);
    // Colours fill a row before the next one starts: with eight columns, index 10 goes to column 2
    // of row 1.
    colors.emplace_back(Point{index % PALETTE_COLUMNS, index / PALETTE_COLUMNS}, new_colors[i]);
  }
}

std::vector<Color3> Palette::get_colors() const {
  std::vector<Entry> sorted = colors;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
    return a.first.y != b.first.y ? a.first.y < b.first.y : a.first.x < b.first.x;
  });
  std::vector<Color3> out;
  out.reserve(sorted.size());
  for (const Entry& entry : sorted) out.push_back(entry.second);
  return out;
}

// The pointer leads into the vector, so adding entries or calling assign_colors can invalidate it.
const Color3* Palette::get(Point position) const {
  for (const Entry& entry : colors)
    if (entry.first == position) return &entry.second;
  return nullptr;
}

bool Palette::is_similar(std::span<const Color3> other) const {
  // An empty list shares nothing with the palette.
  if (other.empty()) return false;
  std::size_t found = 0;
  // Repeats in the given list count each time. The comparison is strict: 3 of 4 found is exactly
  // 0.75 and not similar, while 4 of 5 is 0.8 and is.
  for (const Color3& color : other)
    if (std::any_of(colors.begin(), colors.end(), [&](const Entry& e) { return e.second == color; })) ++found;
  return static_cast<double>(found) / static_cast<double>(other.size()) > 0.75;
}

}  // namespace qv
