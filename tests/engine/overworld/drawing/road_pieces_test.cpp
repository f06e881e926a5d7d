// Roads become 8 x 8 pieces: the expansion into tiles, and the piece lists
// (piece, turn, position) that a recording sink collects for the shapes a
// road takes. No pixels are compared here except for the missing sheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/overworld/drawing/overworld_road_sprite_wrapper.h"
#include "engine/platform/surface_ops.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

class RecordingSink final : public RoadPieceSink {
 public:
  void draw(RoadPiece piece, int rotation, Point pos) override {
    lines.push_back(std::string(road_piece_name(piece)) + " " + std::to_string(rotation) + " (" +
                    std::to_string(pos.x) + "," + std::to_string(pos.y) + ")");
  }
  std::vector<std::string> lines;
};

// A sheet whose pieces are told apart by colour.
Surface test_sheet() {
  Surface sheet = engine::create_surface({64, 8}, true);
  for (int i = 1; i < 8; ++i) engine::fill(sheet, {static_cast<std::uint8_t>(30 * i), 0, 0, 255}, engine::Rect{i * 8, 0, 8, 8});
  return sheet;
}

std::vector<std::string> pieces_of(const std::vector<Point>& road) {
  const OverworldRoadSpriteWrapper wrapper(test_sheet());
  RecordingSink sink;
  wrapper.draw_road(sink, OverworldRoadSpriteWrapper::road_to_full_points_list(road));
  return sink.lines;
}

TEST(RoadExpansionTest, RoadsExpandIntoEveryTileTheyPass) {
  struct Case {
    std::vector<Point> road;
    std::vector<Point> tiles;
  };
  const Case cases[] = {
      {{{0, 0}, {3, 3}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {{{0, 0}, {2, 0}, {1, 0}}, {{0, 0}, {1, 0}, {2, 0}, {1, 0}}},
      {{{0, 0}, {0, 0}, {0, 3}}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {{{5, 5}}, {{5, 5}}},
      {{{4, 14}, {4, 12}, {6, 10}}, {{4, 14}, {4, 13}, {4, 12}, {5, 11}, {6, 10}}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(OverworldRoadSpriteWrapper::road_to_full_points_list(c.road), c.tiles);
}

TEST(RoadExpansionTest, ASegmentAtAnyAngleIsALineOfTouchingTiles) {
  // Step i of n is from + d * i / n, rounded half away from zero.
  EXPECT_EQ(OverworldRoadSpriteWrapper::road_to_full_points_list({{0, 0}, {3, 1}}),
            (std::vector<Point>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
  EXPECT_EQ(OverworldRoadSpriteWrapper::road_to_full_points_list({{0, 0}, {3, 4}, {3, 7}}),
            (std::vector<Point>{{0, 0}, {1, 1}, {2, 2}, {2, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}}));
  EXPECT_EQ(OverworldRoadSpriteWrapper::road_to_full_points_list({{3, 4}, {0, 0}}),
            (std::vector<Point>{{3, 4}, {2, 3}, {1, 2}, {1, 1}, {0, 0}}));
  // Every segment between two points of a 13 x 13 square: as many tiles as
  // its longer side plus one, each touching the last at an edge or a
  // corner, none more than half a tile off the line, ending on the point.
  for (int x = -6; x <= 6; ++x)
    for (int y = -6; y <= 6; ++y) {
      const Point to{x, y};
      const std::vector<Point> tiles = OverworldRoadSpriteWrapper::road_to_full_points_list({{0, 0}, to});
      const int steps = std::max(std::abs(x), std::abs(y));
      ASSERT_EQ(tiles.size(), static_cast<std::size_t>(steps + 1)) << x << "," << y;
      EXPECT_EQ(tiles.back(), to);
      for (std::size_t i = 1; i < tiles.size(); ++i) {
        const int step = std::max(std::abs(tiles[i].x - tiles[i - 1].x), std::abs(tiles[i].y - tiles[i - 1].y));
        EXPECT_EQ(step, 1) << x << "," << y << " step " << i;
        // Distance from the line through (0, 0) and `to`, along the shorter axis.
        const double off = std::abs(static_cast<double>(tiles[i].x) * y - static_cast<double>(tiles[i].y) * x) /
                           static_cast<double>(steps);
        EXPECT_LE(off, 0.5) << x << "," << y << " tile " << i;
      }
    }
}

TEST(RoadExpansionTest, ClippingKeepsTheTilesWithinInRoadOrderAtNoCostForFarPoints) {
  const Bounds clip{0, 0, 20, 15};
  const std::vector<Point> road{{-5, 3}, {40, 12}, {10, 25}, {12, 14}};
  std::vector<Point> within;
  for (const Point& tile : OverworldRoadSpriteWrapper::road_to_full_points_list(road))
    if (clip.contains(tile)) within.push_back(tile);
  EXPECT_EQ(OverworldRoadSpriteWrapper::road_to_full_points_list(road, clip), within);

  // A point two billion tiles away: only the 21 tiles across the clip are
  // walked and kept, where the whole walk would hold two billion.
  const std::vector<Point> far = OverworldRoadSpriteWrapper::road_to_full_points_list({{0, 3}, {2000000000, 9}}, clip);
  ASSERT_EQ(far.size(), 21u);
  for (int x = 0; x <= 20; ++x) EXPECT_EQ(far[x], (Point{x, 3}));
  EXPECT_TRUE(OverworldRoadSpriteWrapper::road_to_full_points_list({{-2000000000, -2000000000}, {2000000000, -5}}, clip)
                  .empty());
}

TEST(RoadPiecesTest, EachShapeDrawsItsPieces) {
  struct Case {
    const char* shape;
    std::vector<Point> road;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      // End tiles only on their inner half.
      {"straight",
       {{0, 0}, {3, 0}},
       {"htop 0 (8,0)", "hbot 0 (8,8)",                                      // (0, 0): TR, BR
        "htop 0 (16,0)", "hbot 0 (16,8)", "htop 0 (24,0)", "hbot 0 (24,8)",  // (1, 0)
        "htop 0 (32,0)", "hbot 0 (32,8)", "htop 0 (40,0)", "hbot 0 (40,8)",  // (2, 0)
        "htop 0 (48,0)", "hbot 0 (48,8)"}},                                  // (3, 0): TL, BL
      // Turn at (2, 0) between left and down; TR stays empty.
      {"right angle",
       {{0, 0}, {2, 0}, {2, 2}},
       {"htop 0 (8,0)", "hbot 0 (8,8)", "htop 0 (16,0)", "hbot 0 (16,8)", "htop 0 (24,0)", "hbot 0 (24,8)",
        "right_angle 0 (32,8)", "htop 0 (32,0)", "vright 0 (40,8)",  // (2, 0): BL, TL, BR
        "vleft 0 (32,16)", "vright 0 (40,16)", "vleft 0 (32,24)", "vright 0 (40,24)",
        "vleft 0 (32,32)", "vright 0 (40,32)"}},
      // Both neighbours of (1, 1) lie upward: ordinary corners.
      {"zigzag",
       {{0, 0}, {1, 1}, {2, 0}},
       {"diag_main 0 (8,8)", "diag_corner 0 (8,0)", "diag_corner 180 (8,16)",
        "diag_main 0 (16,16)", "diag_corner 0 (16,8)", "diag_corner 180 (16,24)",
        "diag_main 90 (24,16)", "diag_corner 90 (24,8)", "diag_corner 270 (24,24)",
        "diag_main 90 (32,8)", "diag_corner 90 (32,0)", "diag_corner 270 (32,16)"}},
      // Up-left and down-left from (1, 1): a sideways right angle.
      {"caret",
       {{0, 0}, {1, 1}, {0, 2}},
       {"diag_main 0 (8,8)", "diag_corner 0 (8,0)", "diag_corner 180 (8,16)",
        "diag_main 0 (16,16)", "diag_corner 0 (16,8)", "diag_corner 0 (24,16)",
        "diag_main 90 (16,24)", "diag_corner 90 (16,32)", "diag_corner 90 (24,24)",
        "diag_main 90 (8,32)", "diag_corner 90 (8,24)", "diag_corner 270 (8,40)"}},
      // (2, 0) has both neighbours to its left: two left halves.
      {"doubling back",
       {{0, 0}, {2, 0}, {1, 0}},
       {"htop 0 (8,0)", "hbot 0 (8,8)", "htop 0 (16,0)", "hbot 0 (16,8)", "htop 0 (24,0)", "hbot 0 (24,8)",
        "htop 0 (32,0)", "hbot 0 (32,8)", "htop 0 (32,0)", "hbot 0 (32,8)",
        "htop 0 (24,0)", "hbot 0 (24,8)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(pieces_of(c.road), c.pieces) << c.shape;
}

TEST(RoadPiecesTest, TheFourTurnsUseTheirOwnCorners) {
  struct Case {
    std::vector<Point> road;  // through (1, 1)
    std::vector<std::string> turn;
  };
  const Case cases[] = {
      {{{1, 0}, {1, 1}, {0, 1}}, {"right_angle 270 (16,16)", "hbot 0 (16,24)", "vright 0 (24,16)"}},
      {{{1, 0}, {1, 1}, {2, 1}}, {"right_angle 180 (24,16)", "vleft 0 (16,16)", "hbot 0 (24,24)"}},
      {{{0, 1}, {1, 1}, {1, 2}}, {"right_angle 0 (16,24)", "htop 0 (16,16)", "vright 0 (24,24)"}},
      // Down and right turns the corner by 270 too.
      {{{2, 1}, {1, 1}, {1, 2}}, {"right_angle 270 (24,24)", "htop 0 (24,16)", "vleft 0 (16,24)"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> all = pieces_of(c.road);
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(all.begin() + 2, all.begin() + 5), c.turn);
  }
}

TEST(RoadPiecesTest, PiecesAreTurnedCounterClockwiseAndClippedAtTheEdge) {
  Surface sheet = engine::create_surface({64, 8}, true);
  // diag_main with one marked pixel at its top-right.
  sheet.set_at(6 * 8 + 7, 0, {255, 0, 0, 255});
  OverworldRoadSpriteWrapper wrapper(sheet);
  // A quarter turn counter-clockwise brings the top-right to the top-left.
  EXPECT_EQ(wrapper.rotate(RoadPiece::diag_main, 90).get_at(0, 0), (engine::Color{255, 0, 0, 255}));
  EXPECT_EQ(wrapper.rotate(RoadPiece::diag_main, 180).get_at(0, 7), (engine::Color{255, 0, 0, 255}));
  Surface target = engine::create_surface({4, 4}, true);
  wrapper.draw({-4, 0}, RoadPiece::diag_main, target);  // half outside: clipped, no fault
  EXPECT_EQ(target.get_at(3, 0), (engine::Color{255, 0, 0, 255}));
}

TEST(RoadPiecesTest, WithoutTheSheetEachTileLogsAndNothingIsDrawn) {
  test::LogCapture log;
  OverworldRoadSpriteWrapper wrapper{Surface()};
  EXPECT_FALSE(wrapper.has_image());
  Surface target = engine::create_surface({64, 16}, true);
  wrapper.draw_road(target, OverworldRoadSpriteWrapper::road_to_full_points_list({{0, 0}, {3, 0}}));
  std::size_t logged = 0;
  for (const auto& line : log.lines()) logged += line.message == "Road Sprite not found!";
  EXPECT_EQ(logged, 4u);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(target.get_at(x, y).a, 0);
}

}  // namespace
}  // namespace qv
