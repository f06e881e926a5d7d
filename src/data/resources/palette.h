#pragma once
// Palette: a named grid of colours, eight columns wide. Battle-animation and
// effect sheets are drawn in palette references (a pixel (0, x, y) takes
// the palette's colour at grid position (x, y)); map sprites are recoloured
// colour by colour in grid order. A palette has no files.
// Saved form (one element of the palette data):
//   [nid, [[[x, y], [r, g, b]], ...]], entries in the palette's own order.

#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/resources/resource_paths.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

inline constexpr int PALETTE_COLUMNS = 8;

class Palette {
 public:
  using Entry = std::pair<Point, Color3>;

  std::string nid;
  // Grid position to colour, in insertion order; a position occurs once.
  // A new palette holds (0, 0) with the colour key.
  std::vector<Entry> colors;

  Palette();
  explicit Palette(std::string nid);

  // A new palette whose colours fill the grid in order (assign_colors).
  static Palette from_list(std::string nid, std::span<const Color3> colors);
  // Throws RecordError for a malformed saved form.
  static Palette restore(const Value& saved);
  Value save() const;

  // Replaces every entry: colour i goes to (i mod 8, i div 8).
  void assign_colors(std::span<const Color3> new_colors);
  // The colours ordered by row, then by column within a row.
  std::vector<Color3> get_colors() const;
  // The colour at a grid position, or null.
  const Color3* get(Point position) const;
  // Whether more than three quarters of the given colours (each occurrence
  // counted) are among the palette's colours; false for an empty list.
  bool is_similar(std::span<const Color3> other) const;

  void set_full_path(const std::filesystem::path&) {}
  ResourcePaths used_resources() const { return {}; }
};

}  // namespace qv
