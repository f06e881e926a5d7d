// The line test across opaque tiles, the lit-destination filter over the
// board, and a team's sight check from its vantage points.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/board/line_of_sight.h"

namespace qv::test {
namespace {

// One line to test. The opaque set stands for the whole map, so these cases need neither a board
// nor a database.
struct LineCase {
  std::string name;
  Point start;
  Point end;
  std::set<Point> opaque;
  bool passes;
};

// The cases fix three rules: the end tiles never block, a diagonal step is blocked only when both
// its corners are opaque, and a line that runs between two tiles is blocked by either. From (0, 0)
// to (2, 1) the line is at height 0.5 in column 1, so (1, 0) and (1, 1) each stop it.
TEST(GetLineTest, PassesOrFailsAcrossOpaqueTiles) {
  const std::vector<LineCase> cases = {
      {"orthogonal neighbour, both tiles opaque", {0, 0}, {1, 0}, {{0, 0}, {1, 0}}, true},
      {"orthogonal neighbour upwards", {2, 2}, {2, 1}, {{2, 1}, {2, 2}, {1, 1}, {3, 1}}, true},
      {"diagonal, one corner opaque", {0, 0}, {1, 1}, {{1, 0}}, true},
      {"diagonal, other corner opaque", {0, 0}, {1, 1}, {{0, 1}}, true},
      {"diagonal, both corners opaque", {0, 0}, {1, 1}, {{1, 0}, {0, 1}}, false},
      {"knight's move through (1, 0)", {0, 0}, {2, 1}, {{1, 0}}, false},
      {"knight's move through (1, 1)", {0, 0}, {2, 1}, {{1, 1}}, false},
      {"knight's move beside the segment", {0, 0}, {2, 1}, {{0, 1}, {2, 0}}, true},
      {"steep knight's move through (0, 1)", {0, 0}, {1, 2}, {{0, 1}}, false},
      {"steep knight's move through (1, 1)", {0, 0}, {1, 2}, {{1, 1}}, false},
      {"long diagonal, one corner opaque", {0, 0}, {3, 3}, {{1, 0}}, true},
      {"long diagonal, both corners of a step", {0, 0}, {3, 3}, {{1, 0}, {0, 1}}, false},
      {"long diagonal through its middle tile", {0, 0}, {3, 3}, {{2, 2}}, false},
      {"opaque start and end", {0, 0}, {3, 0}, {{0, 0}, {3, 0}}, true},
      {"opaque tile between", {0, 0}, {3, 0}, {{2, 0}}, false},
      {"leftwards and up", {3, 3}, {0, 2}, {{2, 3}}, false},
      {"same tile", {1, 1}, {1, 1}, {{1, 1}}, true},
  };
  for (const LineCase& c : cases) {
    const auto opacity = [&](Point p) { return c.opaque.contains(p); };
    EXPECT_EQ(get_line(c.start, c.end, opacity), c.passes) << c.name;
  }
}

class SightTest : public BoardTest {};

// The wall stands at (2, 1), in the middle of the row that the first source looks along.
TEST_F(SightTest, LitDestinationsKeepTheirOrderAndSourcesAreAlwaysLit) {
  make_level({
      ".....",
      "..#..",
      ".....",
  });
  EXPECT_EQ(line_of_sight({{0, 1}}, {{0, 1}, {4, 1}, {1, 1}}, 0), (std::vector<Point>{{0, 1}}))
      << "a source is lit at range 0; nothing else is";
  // From (4, 0) the tile (4, 1) is at distance 1 and (3, 1) at distance 2, with nothing in
  // between. The result keeps the order of the candidates and is not grouped by source.
  EXPECT_EQ(line_of_sight({{0, 1}, {4, 0}}, {{4, 1}, {1, 1}, {3, 1}}, 4), (std::vector<Point>{{4, 1}, {1, 1}, {3, 1}}))
      << "(4, 1) is dark from (0, 1) behind the wall but lit from the second source";
  EXPECT_EQ(line_of_sight({{0, 1}}, {{4, 1}, {1, 1}, {3, 1}}, 4), (std::vector<Point>{{1, 1}}));
}

TEST_F(SightTest, ATeamSeesFromItsUnitsVantagePoints) {
  make_level({
      ".....",
      "..#..",
      ".....",
  });
  add_unit("scout", "player", Point{0, 1});
  // The ghost has neither a position nor an entry in the vantage map, so the check must pass over
  // it without failing.
  add_unit("ghost", "player", std::nullopt);
  const std::unordered_map<NID, Point> vantage = {{"scout", {0, 1}}};
  EXPECT_TRUE(simple_check({0, 1}, "player", 0, vantage)) << "its own vantage tile at any range";
  EXPECT_TRUE(simple_check({1, 1}, "player", 1, vantage));
  // The tile is three away and the range is 5, so only the wall at (2, 1) can be what hides it.
  EXPECT_FALSE(simple_check({3, 1}, "player", 5, vantage)) << "behind the wall";
  EXPECT_FALSE(simple_check({0, 2}, "player", 0, vantage)) << "out of range";
  EXPECT_FALSE(simple_check({1, 1}, "enemy", 4, vantage)) << "another team's vantage points do not count";
  // The scout still stands on (0, 1), but sight is taken from the map passed in and not from unit
  // positions, so even its own tile is unseen.
  EXPECT_FALSE(simple_check({0, 1}, "player", 4, {})) << "a unit without a vantage point sees nothing";
}

}  // namespace
}  // namespace qv::test
