/*
 * Checks how a SelectionHelper picks one point from its candidate list: by direction, by distance,
 * in list order, by unit health and by mouse pixel. Each test builds a helper from a literal list
 * and compares the optional point it returns. The order of the list matters, since it settles ties
 * and decides what comes next.
 */
#include "engine/map/selection_helper.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/map_view_interfaces.h"

namespace qv::test {
namespace {

TEST(SelectionHelper, DirectionsTestOneCoordinateAndFallBackToTheClosest) {
  const SelectionHelper helper({{5, 9}, {6, 6}, {5, 3}, {1, 5}, {9, 5}});
  struct Case {
    const char* name;
    std::optional<Point> (SelectionHelper::*choose)(Point) const;
    Point from;
    Point expected;
  };
  // Distance is the sum of both axis differences, and y grows downward. With nothing on the asked
  // side the closest of the whole list is taken: no y is below 3, so going up from (5, 3) stays
  // there at distance 0.
  const Case cases[] = {
      {"down", &SelectionHelper::get_down, {5, 5}, {6, 6}},    // distance 2 beats (5, 9)'s 4
      {"up", &SelectionHelper::get_up, {5, 5}, {5, 3}},
      {"left", &SelectionHelper::get_left, {5, 5}, {1, 5}},    // (5, 3) is not left: same x
      {"right", &SelectionHelper::get_right, {5, 5}, {6, 6}},  // 2 against (9, 5)'s 4
      {"up from the top", &SelectionHelper::get_up, {5, 3}, {5, 3}},
      {"down from the bottom", &SelectionHelper::get_down, {5, 9}, {5, 9}},
      {"right from outside", &SelectionHelper::get_right, {12, 5}, {9, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ((helper.*c.choose)(c.from), c.expected) << c.name;
}

TEST(SelectionHelper, TiesGoToTheEarlierCandidate) {
  // All three lie at distance 2 from (5, 5), so only their place in the list decides.
  SelectionHelper helper({{4, 6}, {6, 4}, {6, 6}});
  EXPECT_EQ(helper.get_closest({5, 5}), Point(4, 6));
  EXPECT_EQ(helper.get_down({5, 5}), Point(4, 6));
  helper.remove_target({4, 6});
  helper.remove_target({9, 9});  // absent: nothing changes
  EXPECT_EQ(helper.count(), 2u);
  EXPECT_EQ(helper.get_closest({5, 5}), Point(6, 4));
}

TEST(SelectionHelper, NextWrapsAndStartsAtTheFirst) {
  const SelectionHelper helper({{1, 1}, {2, 2}, {3, 3}});
  EXPECT_EQ(helper.get_next({1, 1}), Point(2, 2));
  EXPECT_EQ(helper.get_next({3, 3}), Point(1, 1));
  // (7, 7) is not a candidate, so there is no place to step on from.
  EXPECT_EQ(helper.get_next({7, 7}), Point(1, 1));
}

TEST(SelectionHelper, NoCandidatesGiveNothing) {
  const SelectionHelper helper({});
  EXPECT_EQ(helper.get_closest({0, 0}), std::nullopt);
  EXPECT_EQ(helper.get_next({0, 0}), std::nullopt);
  EXPECT_EQ(helper.get_up({0, 0}), std::nullopt);
  EXPECT_EQ(helper.get_least_hp({0, 0}, {}), std::nullopt);
}

TEST(SelectionHelper, LeastHpPrefersTheMostHurtUnitAndAnyUnitToAnEmptyTile) {
  std::map<Point, TileUnitHealth> board{{{2, 0}, {5, 10}}, {{3, 0}, {3, 10}}, {{4, 0}, {0, 0}}};
  const UnitHealthAt health_at = [&board](Point p) -> std::optional<TileUnitHealth> {
    const auto found = board.find(p);
    if (found == board.end()) return std::nullopt;
    return found->second;
  };
  SelectionHelper helper({{1, 0}, {2, 0}, {3, 0}});
  // (1, 0) is nearest but holds no unit; of the others 3/10 is less than 5/10.
  EXPECT_EQ(helper.get_least_hp({0, 0}, health_at), Point(3, 0));
  helper.remove_target({3, 0});
  EXPECT_EQ(helper.get_least_hp({0, 0}, health_at), Point(2, 0));
  // A unit whose maximum HP is 0 counts as ratio 0, without dividing.
  helper.pos_list.push_back({4, 0});
  EXPECT_EQ(helper.get_least_hp({0, 0}, health_at), Point(4, 0));
}

TEST(SelectionHelper, TheMouseReadsTheTileThroughThePixelRoundedCamera) {
  struct MidScroll : MapCamera {
    void update() override {}
    double get_x() const override { return 2.5; }
    double get_y() const override { return 1.0; }
  } camera;
  const SelectionHelper helper({{2, 3}, {3, 3}});
  EXPECT_EQ(helper.handle_mouse(engine::Point{8, 40}, camera), Point(2, 3));
  EXPECT_EQ(helper.handle_mouse(engine::Point{16, 40}, camera), Point(3, 3));
  // The mouse has no fallback to the closest candidate, unlike the directions.
  EXPECT_EQ(helper.handle_mouse(engine::Point{40, 40}, camera), std::nullopt);
  EXPECT_EQ(helper.handle_mouse(std::nullopt, camera), std::nullopt);
}

}  // namespace
}  // namespace qv::test
