/*
 * Does arithmetic on tile and fractional positions, walks grids and lines, picks retreat moves and
 * flattens nested lists. The small element-wise functions are the base: the line distance and both
 * retreat choosers are built from them. Whole-number positions are widened to Vec2 wherever a mean
 * or a division brings in fractions. The functions share no state, so they can be called in any
 * order.
 */
#include "utilities/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "utilities/errors.h"
#include "utilities/math_utils.h"

namespace qv {

double distance(Vec2 pos1, Vec2 pos2) {
  return std::hypot(pos2.x - pos1.x, pos2.y - pos1.y);
}

int calculate_distance(Pos pos1, Pos pos2) {
  return std::abs(pos1.x - pos2.x) + std::abs(pos1.y - pos2.y);
}

double calculate_distance(Vec2 pos1, Vec2 pos2) {
  return std::abs(pos1.x - pos2.x) + std::abs(pos1.y - pos2.y);
}

double dot_product(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}

Pos tuple_add(Pos a, Pos b) {
  return {a.x + b.x, a.y + b.y};
}

Vec2 tuple_add(Vec2 a, Vec2 b) {
  return {a.x + b.x, a.y + b.y};
}

Pos tuple_sub(Pos a, Pos b) {
  return {a.x - b.x, a.y - b.y};
}

Vec2 tuple_sub(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}

Pos tmult(Pos a, int b) {
  return {a.x * b, a.y * b};
}

Vec2 tmult(Vec2 a, double b) {
  return {a.x * b, a.y * b};
}

Pos tmax(Pos a, Pos b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

Vec2 tmax(Vec2 a, Vec2 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

Pos tclamp(Pos a, Pos lower, Pos upper) {
  return {clamp(a.x, lower.x, upper.x), clamp(a.y, lower.y, upper.y)};
}

Vec2 tclamp(Vec2 a, Vec2 lower, Vec2 upper) {
  return {clamp(a.x, lower.x, upper.x), clamp(a.y, lower.y, upper.y)};
}

double magnitude(Vec2 a) {
  return std::sqrt(a.x * a.x + a.y * a.y);
}

Vec2 normalize(Vec2 a) {
  const double m = magnitude(a);
  // Dividing by a zero length would give NaN in both elements.
  if (m == 0) return a;
  return {a.x / m, a.y / m};
}

Pos round_pos(Vec2 pos) {
  return {static_cast<int>(round_half_even(pos.x)), static_cast<int>(round_half_even(pos.y))};
}

double diff_to_floor(double d) {
  // floor goes down for negatives too, so -0.25 gives 0.75.
  return d - std::floor(d);
}

double diff_to_ceil(double d) {
  // 2.25 gives 0.75, and a whole number gives 0.
  return std::abs(d - std::ceil(d));
}

namespace {

template <class P>
Vec2 mean_of(const std::vector<P>& pos_list) {
  // Without this an empty list would divide 0 by 0.
  if (pos_list.empty()) return {0, 0};
  double x = 0;
  double y = 0;
  for (const P& p : pos_list) {
    x += p.x;
    y += p.y;
  }
  const auto n = static_cast<double>(pos_list.size());
  return {x / n, y / n};
}

}  // namespace

Vec2 average_pos(const std::vector<Pos>& pos_list) {
  return mean_of(pos_list);
}

Vec2 average_pos(const std::vector<Vec2>& pos_list) {
  return mean_of(pos_list);
}

std::vector<Pos> itergrid(int width, int height) {
  std::vector<Pos> out;
  // Negative sizes must leave before the casts below, which would turn them into huge counts.
  if (width <= 0 || height <= 0) return out;
  out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) out.push_back({x, y});
  }
  return out;
}

std::vector<Pos> raytrace(Pos pos1, Pos pos2) {
  const int dx = std::abs(pos2.x - pos1.x);
  const int dy = std::abs(pos2.y - pos1.y);
  const int x_step = pos2.x > pos1.x ? 1 : -1;
  const int y_step = pos2.y > pos1.y ? 1 : -1;
  // The sign of error picks the axis: above 0 steps in x, otherwise in y. From (0, 0) to (3, 2) it
  // starts at 1 and runs 1, -3, 3, -1, 5, stepping x, y, x, y, x. On a straight line the unused
  // axis adds or takes 0, so the sign never changes.
  int error = dx - dy;
  const int dx2 = dx * 2;
  const int dy2 = dy * 2;
  std::vector<Pos> tiles;
  tiles.reserve(static_cast<std::size_t>(1 + dx + dy));
  Pos at = pos1;
  // One tile for the start and one for each step. The move made after the last tile is stored goes
  // unused.
  for (int i = 0; i < 1 + dx + dy; ++i) {
    tiles.push_back(at);
    if (error > 0) {
      at.x += x_step;
      error -= dy2;
    } else {
      at.y += y_step;
      error += dx2;
    }
  }
  return tiles;
}

double distance_from_line(Vec2 p1, Vec2 p2, Vec2 q, LineExtent extent) {
  const Vec2 d = tuple_sub(p2, p1);
  const double length_squared = dot_product(d, d);
  if (length_squared == 0) return distance(q, p1);
  // m is how far along p1 to p2 the foot of the perpendicular lies, 0 at p1 and 1 at p2. For p1
  // (0, 0), p2 (4, 0) and q (6, 3) it is 24 / 16 = 1.5: the infinite line gives a distance of 3,
  // while the segment stops at p2 and gives about 3.61.
  const double m = dot_product(tuple_sub(q, p1), d) / length_squared;
  Vec2 nearest = tuple_add(p1, tmult(d, m));
  if (extent == LineExtent::Segment) {
    if (m < 0) nearest = p1;
    if (m > 1) nearest = p2;
  }
  return distance(q, nearest);
}

std::optional<Pos> farthest_away_pos(Pos pos, const std::vector<Pos>& valid_moves,
                                     const std::vector<Pos>& enemy_pos) {
  if (valid_moves.empty() || enemy_pos.empty()) return std::nullopt;
  const Vec2 centre = average_pos(enemy_pos);
  // The last of a stable ascending sort by (distance from centre, -distance
  // from pos) is the largest key, the later one among equal keys.
  std::optional<Pos> best;
  double best_from_centre = 0;
  int best_from_pos = 0;
  for (const Pos& move : valid_moves) {
    const double from_centre = calculate_distance(Vec2(move), centre);
    const int from_pos = calculate_distance(move, pos);
    // With the centre at (0, 0) and pos (2, 0), the moves (3, 0) and (0, 3) are both 3 from the
    // centre; (3, 0) wins, being 1 from pos against 5. The <= lets a later full tie replace an
    // earlier one.
    if (!best || from_centre > best_from_centre || (from_centre == best_from_centre && from_pos <= best_from_pos)) {
      best = move;
      best_from_centre = from_centre;
      best_from_pos = from_pos;
    }
  }
  return best;
}

std::optional<Pos> smart_farthest_away_pos(Pos position, const std::vector<Pos>& valid_moves,
                                           const std::vector<std::pair<Pos, double>>& enemy_pos) {
  if (valid_moves.empty() || enemy_pos.empty()) return std::nullopt;
  Vec2 flight;
  int pushing = 0;
  for (const auto& [enemy, dist] : enemy_pos) {
    if (dist <= 0) continue;
    // From (0, 0), an enemy at (2, 0) with distance 2 pushes by (-1, 0), and one at (0, 4) with
    // distance 8 by (0, -0.5).
    flight = tuple_add(flight, tmult(Vec2(tuple_sub(position, enemy)), 1.0 / dist));
    ++pushing;
  }
  // Only enemies that pushed are counted, which also avoids dividing by 0. Scaling by a positive
  // number does not change which move scores highest.
  if (pushing > 0) flight = tmult(flight, 1.0 / pushing);
  std::optional<Pos> best;
  double best_score = 0;
  for (const Pos& move : valid_moves) {
    const double score = dot_product(Vec2(tuple_sub(move, position)), flight);
    // The >= gives equal scores to the later move.
    if (!best || score >= best_score) {
      best = move;
      best_score = score;
    }
  }
  return best;
}

namespace {

void flatten_into(const std::vector<Value>& items, std::vector<Value>& out) {
  for (const Value& item : items) {
    // Only lists are opened, so a tuple goes in whole, along with any list inside it: [1, [2,
    // [3]], (4, [5])] becomes [1, 2, 3, (4, [5])].
    if (item.is_list()) {
      flatten_into(item.items(), out);
    } else {
      out.push_back(item);
    }
  }
}

}  // namespace

Value flatten_list(const Value& initial_list) {
  // This test is wider than the one for nested items: a tuple or set is accepted at the top,
  // though the result is a list.
  if (!initial_list.is_sequence()) {
    throw ValueError("flatten_list: expected a list, not " + initial_list.type_name());
  }
  std::vector<Value> out;
  flatten_into(initial_list.items(), out);
  return Value::list(std::move(out));
}

}  // namespace qv
