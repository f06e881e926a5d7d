#pragma once
// The chain of arrow pieces that shows the path a selected unit would
// walk: one 16 x 16 cell of the engine image "movement_arrows" (8 columns,
// 2 rows, made 0.1 translucent once) per tile, chosen by the steps into
// and out of the tile.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

// (column, row) of the sheet.
struct ArrowCell {
  int column = 0;
  int row = 0;
  friend bool operator==(const ArrowCell&, const ArrowCell&) = default;
};

// The cell of every tile of a path from the unit (first) to its end
// (last); nothing for a tile whose steps match no piece, and nothing at all
// for fewer than two tiles.
std::vector<std::optional<ArrowCell>> arrow_cells(const std::vector<Point>& path);

class Arrow {
 public:
  Arrow(Surface image, Point position, int idx) : image_(std::move(image)), position_(position), idx_(idx) {}

  // At the tile, less the layer's top-left; with `glow` the piece is first
  // brightened by a red pulse that runs along the path.
  void draw(Surface& surf, Point cull, bool glow, std::int64_t now) const;

  Point position() const { return position_; }
  int idx() const { return idx_; }
  const Surface& image() const { return image_; }

 private:
  Surface image_;
  Point position_;
  int idx_;
};

// The sheet's 16 cells, cut once from the translucent sheet.
class ArrowSheet {
 public:
  // The cell's picture; empty without the engine image.
  const Surface& cell(ArrowCell cell);

 private:
  bool loaded_ = false;
  std::array<Surface, 16> cells_;
};

// The pieces for a path from the unit to its end.
std::vector<Arrow> construct_arrows(const std::vector<Point>& path, ArrowSheet& sheet);

}  // namespace qv
