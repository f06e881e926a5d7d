#pragma once
// Position and vector helpers: distances, element-wise arithmetic on tile
// positions (Pos) and fractional positions (Vec2), rounding, grid
// iteration, a grid line walk and the AI's retreat choosers.

#include <optional>
#include <utility>
#include <vector>

#include "utilities/types.h"
#include "utilities/value.h"
#include "utilities/vec2.h"

namespace qv {

// Straight-line distance.
double distance(Vec2 pos1, Vec2 pos2);
// abs(dx) + abs(dy), the tile-step distance.
int calculate_distance(Pos pos1, Pos pos2);
double calculate_distance(Vec2 pos1, Vec2 pos2);

double dot_product(Vec2 a, Vec2 b);

// Element-wise sum of a and every further position.
Pos tuple_add(Pos a, Pos b);
Vec2 tuple_add(Vec2 a, Vec2 b);
template <class T, class... More>
T tuple_add(T a, T b, T c, More... more);
// Element-wise a - b.
Pos tuple_sub(Pos a, Pos b);
Vec2 tuple_sub(Vec2 a, Vec2 b);
// Every element of a times b.
Pos tmult(Pos a, int b);
Vec2 tmult(Vec2 a, double b);
// Element-wise maximum.
Pos tmax(Pos a, Pos b);
Vec2 tmax(Vec2 a, Vec2 b);
// Element-wise clamp of a between lower and upper (bounds in either order).
Pos tclamp(Pos a, Pos lower, Pos upper);
Vec2 tclamp(Vec2 a, Vec2 lower, Vec2 upper);

// The length of a.
double magnitude(Vec2 a);
// a divided by its length; a unchanged when the length is 0.
Vec2 normalize(Vec2 a);

// Each element rounded to the nearest whole number, a half going to the
// even neighbour ((2.5, 3.5) -> (2, 4), -0.5 -> 0, -1.5 -> -2).
Pos round_pos(Vec2 pos);

// d - floor(d), from 0 up to but not including 1.
double diff_to_floor(double d);
// abs(d - ceil(d)).
double diff_to_ceil(double d);

// The element-wise mean, in fractions; round_pos of it gives the whole-number
// mean. An empty list gives (0, 0).
Vec2 average_pos(const std::vector<Pos>& pos_list);
Vec2 average_pos(const std::vector<Vec2>& pos_list);

// Every (x, y) of a width x height grid, x in the outer loop and y in the
// inner one (the grid's column order).
std::vector<Pos> itergrid(int width, int height);

// The tiles of a line from pos1 to pos2 that moves one tile at a time
// horizontally or vertically, never diagonally; at a tie it steps in y.
// (0, 0) -> (3, 2) gives (0, 0) (1, 0) (1, 1) (2, 1) (2, 2) (3, 2).
std::vector<Pos> raytrace(Pos pos1, Pos pos2);

enum class LineExtent {
  Segment,   // the nearest point lies between p1 and p2
  Infinite,  // the whole line through p1 and p2
};
// The distance from q to the line through p1 and p2 (or the segment between
// them). When p1 equals p2 there is no line: the distance from q to p1.
double distance_from_line(Vec2 p1, Vec2 p2, Vec2 q, LineExtent extent = LineExtent::Segment);

// A retreat target: the move farthest (in tile steps) from the centre of the
// enemies, among those the one nearest to pos, among full ties the last one
// in valid_moves. Nothing when either list is empty.
std::optional<Pos> farthest_away_pos(Pos pos, const std::vector<Pos>& valid_moves,
                                     const std::vector<Pos>& enemy_pos);

// A smarter retreat target. enemy_pos holds (enemy position, distance)
// pairs; the flight vector is the mean of (position - enemy) / distance,
// so nearer enemies push harder, and the chosen move is the one with the
// largest dot product of (move - position) with it, among equals the last
// one in valid_moves. An enemy whose distance is 0 or less has no defined
// push and is left out. Nothing when either list is empty.
std::optional<Pos> smart_farthest_away_pos(Pos position, const std::vector<Pos>& valid_moves,
                                           const std::vector<std::pair<Pos, double>>& enemy_pos);

// The elements of a list, tuple or set with every nested list (at any
// depth) opened in place, in order; tuples, sets and other values inside
// stay single elements. Throws ValueError when given no list, tuple or set.
Value flatten_list(const Value& initial_list);

// ---------------------------------------------------------------------------

template <class T, class... More>
T tuple_add(T a, T b, T c, More... more) {
  return tuple_add(tuple_add(a, b), c, more...);
}

}  // namespace qv
