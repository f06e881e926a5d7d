/*
 * Works through the tile and vector maths with small numbers that can be checked by hand. The
 * first tests cover plain arithmetic, distances and rounding; the later ones build on these ideas
 * to trace lines and choose a tile to flee to. Whole-tile and fractional positions share several
 * helpers, and averages come back fractional until round_pos is applied. Empty input, zero length
 * and ties each have a fixed result.
 */
#include "utilities/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "utilities/errors.h"

namespace qv {
namespace {

TEST(GeometryTest, Distances) {
  EXPECT_DOUBLE_EQ(distance(Pos{0, 0}, Pos{3, 4}), 5);
  // This is the distance in steps along the axes, |1 + 2| + |2 - 4| = 5, unlike the straight-line
  // distance above.
  EXPECT_EQ(calculate_distance(Pos{1, 2}, Pos{-2, 4}), 5);
  EXPECT_DOUBLE_EQ(calculate_distance(Vec2{0.5, 0}, Pos{2, 1}), 2.5);
  EXPECT_DOUBLE_EQ(dot_product(Vec2{1, 2}, Vec2{3, -4}), -5);
}

TEST(GeometryTest, ElementWiseArithmetic) {
  EXPECT_EQ(tuple_add(Pos{1, 2}, Pos{3, 4}), (Pos{4, 6}));
  EXPECT_EQ(tuple_add(Pos{1, 2}, Pos{3, 4}, Pos{-1, -1}, Pos{10, 0}), (Pos{13, 5}));
  EXPECT_EQ(tuple_add(Vec2{0.5, 1}, Vec2{1, 0.25}), (Vec2{1.5, 1.25}));
  EXPECT_EQ(tuple_sub(Pos{1, 2}, Pos{3, 5}), (Pos{-2, -3}));
  EXPECT_EQ(tmult(Pos{1, -2}, 3), (Pos{3, -6}));
  EXPECT_EQ(tmult(Vec2{1, -2}, 0.5), (Vec2{0.5, -1}));
  EXPECT_EQ(tmax(Pos{1, 7}, Pos{4, 2}), (Pos{4, 7}));
  EXPECT_EQ(tclamp(Pos{-3, 20}, Pos{0, 0}, Pos{14, 9}), (Pos{0, 9}));
  // The two bounds may come in either order; a plain clamp with the low bound above the high one
  // would not leave (5, 5) alone.
  EXPECT_EQ(tclamp(Pos{5, 5}, Pos{14, 9}, Pos{0, 0}), (Pos{5, 5}));
}

TEST(GeometryTest, MagnitudeAndNormalize) {
  EXPECT_DOUBLE_EQ(magnitude(Vec2{3, 4}), 5);
  EXPECT_EQ(normalize(Vec2{3, 4}), (Vec2{0.6, 0.8}));
  // A vector of length zero has no direction and comes back as zero instead of being divided by
  // its length.
  EXPECT_EQ(normalize(Vec2{0, 0}), (Vec2{0, 0}));
}

TEST(GeometryTest, RoundPosTakesHalvesToEven) {
  EXPECT_EQ(round_pos(Vec2{2.5, 3.5}), (Pos{2, 4}));
  // Halves go to the even neighbour on the negative side too: -0.5 becomes 0 and -1.5 becomes -2.
  EXPECT_EQ(round_pos(Vec2{-0.5, -1.5}), (Pos{0, -2}));
  EXPECT_EQ(round_pos(Vec2{2.51, -2.49}), (Pos{3, -2}));
}

TEST(GeometryTest, DiffToFloorAndCeil) {
  EXPECT_DOUBLE_EQ(diff_to_floor(2.25), 0.25);
  // The floor of -2.25 is -3, so the gap is 0.75 and not the 0.25 of the digits after the point.
  EXPECT_DOUBLE_EQ(diff_to_floor(-2.25), 0.75);
  EXPECT_DOUBLE_EQ(diff_to_floor(3), 0);
  EXPECT_DOUBLE_EQ(diff_to_ceil(2.25), 0.75);
  EXPECT_DOUBLE_EQ(diff_to_ceil(-2.25), 0.25);
}

TEST(GeometryTest, AveragePos) {
  EXPECT_EQ(average_pos(std::vector<Pos>{{0, 0}, {1, 0}, {2, 3}}), (Vec2{1, 1}));
  EXPECT_EQ(average_pos(std::vector<Pos>{{0, 0}, {1, 3}}), (Vec2{0.5, 1.5}));
  // The mean is (0.5, 1.5), and halves to even make it (0, 2).
  EXPECT_EQ(round_pos(average_pos(std::vector<Pos>{{0, 0}, {1, 3}})), (Pos{0, 2}));
  EXPECT_EQ(average_pos(std::vector<Vec2>{{0.5, 0}, {1.5, 1}}), (Vec2{1, 0.5}));
  EXPECT_EQ(average_pos(std::vector<Pos>{}), (Vec2{0, 0}));
}

TEST(GeometryTest, IterGridIsColumnOrder) {
  // y runs fastest, so a whole column is listed before x moves on.
  EXPECT_EQ(itergrid(2, 3), (std::vector<Pos>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
  EXPECT_TRUE(itergrid(0, 3).empty());
}

TEST(GeometryTest, RaytraceStepsOneAxisAtATime) {
  struct Case {
    Pos from, to;
    std::vector<Pos> tiles;
  };
  // Both ends are included, so a path has 1 + |dx| + |dy| tiles: 6 for (3, 2). The longer axis
  // moves first, and on an equal split y does, as (0, 1) in the second case shows.
  const std::vector<Case> cases = {
      {{0, 0}, {3, 2}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}}},
      {{0, 0}, {2, 2}, {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}}},
      {{4, 4}, {4, 4}, {{4, 4}}},
      {{3, 1}, {1, 1}, {{3, 1}, {2, 1}, {1, 1}}},
      {{0, 0}, {-1, -2}, {{0, 0}, {0, -1}, {-1, -1}, {-1, -2}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(raytrace(c.from, c.to), c.tiles) << c.to.x << "," << c.to.y;
  }
}

TEST(GeometryTest, DistanceFromLine) {
  // Beyond the segment's end, strict measures to the end point.
  EXPECT_DOUBLE_EQ(distance_from_line(Pos{0, 0}, Pos{2, 0}, Pos{5, 4}), 5);
  // Without the ends the line is the whole x axis, and (5, 4) lies 4 above it.
  EXPECT_DOUBLE_EQ(distance_from_line(Pos{0, 0}, Pos{2, 0}, Pos{5, 4}, LineExtent::Infinite), 4);
  EXPECT_DOUBLE_EQ(distance_from_line(Pos{0, 0}, Pos{2, 0}, Pos{-3, -4}), 5);
  // The nearest point of the segment is (2, 2), two away on each axis, hence the root of 8.
  EXPECT_DOUBLE_EQ(distance_from_line(Pos{0, 0}, Pos{4, 4}, Pos{0, 4}), std::sqrt(8.0));
  // p1 == p2: the distance to that point.
  EXPECT_DOUBLE_EQ(distance_from_line(Pos{1, 1}, Pos{1, 1}, Pos{4, 5}), 5);
  EXPECT_DOUBLE_EQ(distance_from_line(Pos{1, 1}, Pos{1, 1}, Pos{4, 5}, LineExtent::Infinite), 5);
}

TEST(GeometryTest, FarthestAwayPos) {
  EXPECT_EQ(farthest_away_pos({0, 0}, {{1, 0}}, {}), std::nullopt);
  EXPECT_EQ(farthest_away_pos({0, 0}, {}, {{1, 0}}), std::nullopt);
  // Farthest from the enemies' centre (5, 5).
  EXPECT_EQ(farthest_away_pos({3, 3}, {{4, 4}, {0, 1}, {2, 2}}, {{4, 5}, {6, 5}}), (Pos{0, 1}));
  // (0, 4) and (4, 0) are equally far from (4, 4); (4, 0) is nearer to pos (5, 0).
  EXPECT_EQ(farthest_away_pos({5, 0}, {{4, 0}, {0, 4}}, {{4, 4}}), (Pos{4, 0}));
  // The same tiles in reverse order give the same answer, so nearness decides here and not the
  // order.
  EXPECT_EQ(farthest_away_pos({5, 0}, {{0, 4}, {4, 0}}, {{4, 4}}), (Pos{4, 0}));
  // Full tie: the one that came last.
  EXPECT_EQ(farthest_away_pos({2, 2}, {{2, 0}, {0, 2}}, {{0, 0}}), (Pos{0, 2}));
  EXPECT_EQ(farthest_away_pos({2, 2}, {{0, 2}, {2, 0}}, {{0, 0}}), (Pos{2, 0}));
}

TEST(GeometryTest, SmartFarthestAwayPos) {
  EXPECT_EQ(smart_farthest_away_pos({0, 0}, {{1, 0}}, {}), std::nullopt);
  EXPECT_EQ(smart_farthest_away_pos({0, 0}, {}, {{{1, 0}, 1}}), std::nullopt);
  // A near enemy to the east pushes harder than a far one to the south.
  const std::vector<Pos> moves = {{4, 5}, {5, 4}, {6, 5}, {5, 6}};
  // Each enemy comes with its distance as a number of its own, which is used as given and not
  // worked out from the positions. Here east is 1 away and south 4, so the unit goes west; the
  // next line swaps the weight and it goes north.
  EXPECT_EQ(smart_farthest_away_pos({5, 5}, moves, {{{7, 5}, 1}, {{5, 9}, 4}}), (Pos{4, 5}));
  EXPECT_EQ(smart_farthest_away_pos({5, 5}, moves, {{{7, 5}, 8}, {{5, 9}, 1}}), (Pos{5, 4}));
  // Equal scores: the last one.
  EXPECT_EQ(smart_farthest_away_pos({5, 5}, {{5, 4}, {5, 6}}, {{{7, 5}, 1}}), (Pos{5, 6}));
  // An enemy on the unit's own tile (distance 0) pushes nowhere.
  EXPECT_EQ(smart_farthest_away_pos({5, 5}, moves, {{{5, 5}, 0}, {{7, 5}, 2}}), (Pos{4, 5}));
}

TEST(GeometryTest, FlattenListOpensNestedListsOnly) {
  // Lists are opened at any depth and empty ones vanish. Tuples and sets stay whole, even the set
  // inside a nested list.
  const Value nested = Value::list(
      {1, Value::list({2, Value::list({3, Value::list({})}), "a"}), Value::tuple({4, 5}), Value::list({Value::set({6})})});
  EXPECT_EQ(flatten_list(nested), Value::list({1, 2, 3, "a", Value::tuple({4, 5}), Value::set({6})}));
  EXPECT_EQ(flatten_list(Value::list({})), Value::list({}));
  EXPECT_THROW(flatten_list(Value(3)), ValueError);
}

}  // namespace
}  // namespace qv
