// Minimap tile shaping: cliff chains and their orientation, bridges,
// doors, joined shapes and coasts, on small maps of keys.

#include "engine/map/minimap_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/map/cliff_manager.h"

namespace qv {
namespace {

// A map of keys from rows of letters: C cliff, B bridge, S sea, W wall,
// D door, K coast, R river, anything else grass.
MinimapKeys keys_from(const std::vector<std::string>& rows) {
  static const std::map<char, std::string> names = {{'C', "Cliff"}, {'B', "Bridge"}, {'S', "Sea"},
                                                    {'W', "Wall"},  {'D', "Door"},   {'K', "Coast"},
                                                    {'R', "River"}, {'.', "Grass"},  {'?', "Nonsense"}};
  const int width = static_cast<int>(rows.front().size());
  std::vector<std::string> keys;
  for (const std::string& row : rows)
    for (const char c : row) keys.push_back(names.count(c) ? names.at(c) : "Grass");
  return MinimapKeys(width, static_cast<int>(rows.size()), keys);
}

// The sheet cell of every cliff tile.
std::map<Point, Point> cliff_cells(const std::vector<std::string>& rows) {
  const MinimapKeys keys = keys_from(rows);
  const CliffManager cliffs(keys.cliff_positions(), keys.width(), keys.height());
  std::map<Point, Point> cells;
  for (const Point p : keys.cliff_positions()) cells[p] = keys.handle_key("Cliff", p, cliffs);
  return cells;
}

TEST(MinimapCliffs, ChainsRunAlongTheirTiles) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::map<Point, Point> cells;
  };
  const std::vector<Case> cases = {
      {"lone", {"...", ".C.", "..."}, {{{1, 1}, {8, 6}}}},
      {"stacked", {".C.", ".C.", "..."}, {{{1, 0}, {9, 6}}, {{1, 1}, {9, 6}}}},
      {"side by side", {"CC.", "...", "..."}, {{{0, 0}, {8, 6}}, {{1, 0}, {8, 6}}}},
      {"down-right pair", {"C..", ".C.", "..."}, {{{0, 0}, {11, 6}}, {{1, 1}, {11, 6}}}},
      {"up-right pair", {".C.", "C..", "..."}, {{{1, 0}, {10, 6}}, {{0, 1}, {10, 6}}}},
      // Two across then one down from the second: corner down-right, both
      // ends up-right.
      {"L", {"CC.", ".C.", "..."}, {{{0, 0}, {10, 6}}, {{1, 0}, {11, 6}}, {{1, 1}, {10, 6}}}},
      // Two across then one down from the first: the turn runs up-right.
      {"turned L", {".CC", ".C.", "..."}, {{{1, 0}, {10, 6}}, {{2, 0}, {11, 6}}, {{1, 1}, {11, 6}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(cliff_cells(c.rows), c.cells) << c.what;
}

TEST(MinimapCliffs, EveryTileJoinsExactlyOneChainAsATree) {
  const MinimapKeys keys = keys_from({"CC..C", ".CC..", "...C.", "C...."});
  const CliffManager cliffs(keys.cliff_positions(), keys.width(), keys.height());
  std::size_t linked = 0, edges = 0;
  for (const auto& chain : cliffs.chains) {
    linked += chain.size();
    std::size_t chain_edges = 0;
    for (const Link* link : chain) chain_edges += link->adjacent_links.size();
    EXPECT_EQ(chain_edges, 2 * (chain.size() - 1)) << "a tree";
    edges += chain_edges;
  }
  EXPECT_EQ(linked, keys.cliff_positions().size());
  EXPECT_EQ(cliffs.chains.size(), 3u) << "the run of five, the lone top-right and the lone bottom-left";
  EXPECT_TRUE(cliffs.unexplored.empty());
  EXPECT_EQ(cliffs.orientation_grid[0 + 3 * 5], 1) << "stored at x + y * width";
}

TEST(MinimapShapes, BridgesDoorsAndJoinedShapes) {
  // Bridges: from land the left-right cell, from sea or the map edge the other.
  const MinimapKeys bridges = keys_from({".BB", "SBB", "BB."});
  const CliffManager none({}, 3, 3);
  EXPECT_EQ(bridges.handle_key("Bridge", {2, 0}, none), (Point{0, 1}));
  EXPECT_EQ(bridges.handle_key("Bridge", {2, 1}, none), (Point{8, 1}));
  EXPECT_EQ(bridges.handle_key("Bridge", {1, 2}, none), (Point{8, 1}));

  const MinimapKeys doors = keys_from({"DD.D"});
  EXPECT_EQ(doors.door_type({0, 0}), (Point{6, 1}));
  EXPECT_EQ(doors.door_type({1, 0}), (Point{7, 1}));
  EXPECT_EQ(doors.door_type({3, 0}), (Point{7, 0}));

  // Sea joins coast, river and the map edge: left 1, right 2, up 4, down 8.
  const MinimapKeys sea = keys_from({"SK.", ".S.", ".R."});
  EXPECT_EQ(sea.complex_shape("Sea", {1, 1}), (Point{4 + 8, 5}));
  EXPECT_EQ(sea.complex_shape("Sea", {0, 0}), (Point{1 + 2 + 4, 5}));
  const MinimapKeys walls = keys_from({"WSW"});
  EXPECT_EQ(walls.complex_shape("Wall", {0, 0}), (Point{1 + 4 + 8, 2})) << "wall joins only walls";
}

TEST(MinimapShapes, CoastsTakeTheShapeTheirNeighboursAllow) {
  const CliffManager none({}, 3, 3);
  // Sea above and to the left, land right and below: shape 9 alone, (5, 6).
  EXPECT_EQ(keys_from({"SSS", "SK.", "..."}).handle_key("Coast", {1, 1}, none), (Point{5, 6}));
  // Sea all round: shape 0, (0, 7).
  EXPECT_EQ(keys_from({"SSS", "SKS", "SSS"}).handle_key("Coast", {1, 1}, none), (Point{0, 7}));
  // A coast ringed by land leaves no common shape: (0, 0).
  EXPECT_EQ(keys_from({"...", ".K.", "..."}).handle_key("Coast", {1, 1}, none), (Point{0, 0}));
  EXPECT_EQ(keys_from({"...", ".K.", "..."}).coast_shape({1, 1}, true, "Coast", std::vector<std::string_view>{"Sea"}),
            14);
}

TEST(MinimapShapes, UnknownKeysDrawTheFirstCellAndAreReportedOnce) {
  const MinimapKeys keys = keys_from({"??"});
  const CliffManager none({}, 2, 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(keys.handle_key("Nonsense", {0, 0}, none), (Point{0, 0}));
  EXPECT_EQ(keys.handle_key("Nonsense", {1, 0}, none), (Point{0, 0}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error! Unrecognized Minimap Key Nonsense\n");
  EXPECT_EQ(keys.handle_key("Grass", {0, 0}, none), (Point{1, 0})) << "a single key";
}

}  // namespace
}  // namespace qv
