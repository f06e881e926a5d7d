/*
 * Turns a path of tiles into arrow pieces that can be drawn. construct_arrows gets a sheet cell
 * for each tile from arrow_cells, which matches coordinate differences against ARROW_RULES, and
 * takes the pictures from an ArrowSheet, cut up on first use. Each Arrow then draws itself plain
 * or glowing, its index in the path setting its place in the glow's cycle.
 */
#include "engine/map/movement_arrows.h"

#include <cmath>
#include <numbers>

#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"

namespace qv {

namespace {

constexpr int TILE = 16;

enum class Where { start, end, middle };

// A piece: where on the path, the difference that selects it (t1 - t0 at
// the start, tn - tn-1 at the end, next - previous in the middle; either of
// two), and in the middle, when `any_step` is off, this - previous (either
// of two).
struct ArrowRule {
  Where where;
  std::array<Point, 2> diff;
  bool any_step;
  std::array<Point, 2> step;
  ArrowCell cell;
};

// The first match wins, so the last rule must stay behind the one before it: both have the same
// differences, and it takes any step the other leaves. Going right and then up gives difference
// (1, -1) and step (1, 0), hence cell {5, 1}.
constexpr std::array<ArrowRule, 14> ARROW_RULES{{
    {Where::start, {{{1, 0}, {1, 0}}}, true, {}, {0, 0}},
    {Where::start, {{{-1, 0}, {-1, 0}}}, true, {}, {1, 1}},
    {Where::start, {{{0, -1}, {0, -1}}}, true, {}, {0, 1}},
    {Where::start, {{{0, 1}, {0, 1}}}, true, {}, {1, 0}},
    {Where::end, {{{1, 0}, {1, 0}}}, true, {}, {6, 0}},
    {Where::end, {{{-1, 0}, {-1, 0}}}, true, {}, {7, 1}},
    {Where::end, {{{0, -1}, {0, -1}}}, true, {}, {6, 1}},
    {Where::end, {{{0, 1}, {0, 1}}}, true, {}, {7, 0}},
    {Where::middle, {{{2, 0}, {-2, 0}}}, true, {}, {3, 0}},
    {Where::middle, {{{0, 2}, {0, -2}}}, true, {}, {2, 0}},
    {Where::middle, {{{1, -1}, {-1, 1}}}, false, {{{0, -1}, {-1, 0}}}, {4, 0}},
    {Where::middle, {{{1, -1}, {-1, 1}}}, false, {{{1, 0}, {0, 1}}}, {5, 1}},
    {Where::middle, {{{1, 1}, {-1, -1}}}, false, {{{0, -1}, {1, 0}}}, {5, 0}},
    {Where::middle, {{{1, 1}, {-1, -1}}}, true, {}, {4, 1}},
}};

Point minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

bool either(const std::array<Point, 2>& options, Point value) { return options[0] == value || options[1] == value; }

std::optional<ArrowCell> match(Where where, Point diff, Point step) {
  for (const ArrowRule& rule : ARROW_RULES)
    if (rule.where == where && either(rule.diff, diff) && (rule.any_step || either(rule.step, step)))
      return rule.cell;
  return std::nullopt;
}

}  // namespace

// The result has one entry per path tile, empty where no rule fits, as when a path doubles back
// and next - previous is (0, 0). A path of fewer than two tiles gives no entries.
std::vector<std::optional<ArrowCell>> arrow_cells(const std::vector<Point>& path) {
  std::vector<std::optional<ArrowCell>> cells;
  if (path.size() < 2) return cells;
  const std::size_t last = path.size() - 1;
  for (std::size_t i = 0; i <= last; ++i) {
    if (i == 0)
      cells.push_back(match(Where::start, minus(path[1], path[0]), {}));
    else if (i == last)
      cells.push_back(match(Where::end, minus(path[last], path[last - 1]), {}));
    else
      cells.push_back(match(Where::middle, minus(path[i + 1], path[i - 1]), minus(path[i], path[i - 1])));
  }
  return cells;
}

const Surface& ArrowSheet::cell(ArrowCell cell) {
  // If the sheet is empty, loaded_ stays false and the next call tries again; Arrow::draw skips an
  // empty image.
  if (!loaded_) {
    const Surface sheet = sprites().get("movement_arrows", "");
    if (!sheet.empty()) {
      const Surface translucent = image_mods::make_translucent(sheet, 0.1);
      for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 8; ++column)
          cells_[row * 8 + column] =
              engine::copy_surface(engine::subsurface(translucent, {column * TILE, row * TILE, TILE, TILE}));
      loaded_ = true;
    }
  }
  return cells_[cell.row * 8 + cell.column];
}

void Arrow::draw(Surface& surf, Point cull, bool glow, std::int64_t now) const {
  if (image_.empty()) return;
  const Point at{position_.x * TILE - cull.x, position_.y * TILE - cull.y};
  if (!glow) {
    engine::blit(surf, image_, at);
    return;
  }
  // A red glow that fades and returns every 900 ms, each piece 30 ms
  // behind the one before it.
  const long long phase = ((now / 5 - 6LL * idx_) % 180 + 180) % 180;
  // Adding 180 before the second remainder keeps the phase in 0..179 when the first is negative:
  // at now = 0, piece 1 has -6, which becomes 174. The sine over that half circle stays between 0
  // and 1.
  const double t = std::sin(static_cast<double>(phase) * std::numbers::pi / 180.0);
  const ColorOffset colour = image_mods::blend_colors({200, 40, 0}, {0, 0, 0}, t);
  engine::blit(surf, image_mods::change_color(image_, colour), at);
}

std::vector<Arrow> construct_arrows(const std::vector<Point>& path, ArrowSheet& sheet) {
  std::vector<Arrow> arrows;
  const std::vector<std::optional<ArrowCell>> cells = arrow_cells(path);
  // Tiles without a cell are skipped, but the others keep their path index, so the glow's delay
  // still follows the path.
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (cells[i]) arrows.emplace_back(sheet.cell(*cells[i]), path[i], static_cast<int>(i));
  return arrows;
}

}  // namespace qv
