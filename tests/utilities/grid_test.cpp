/*
 * Checks a grid that keeps its cells in one list, column by column, with (x, y) at index x *
 * height + y. A grid given only its size starts without cells and is filled by append in that
 * order; get and insert work on cells that already exist. Copies own their cells, whereas a
 * bounded view shares them with its source.
 */
#include "utilities/grid.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qv {
namespace {

// Each cell holds its own index, so a value read back tells which cell was reached: (2, 1) gives 2
// * 2 + 1 = 5.
Grid<int> filled_3x2() {
  Grid<int> grid(3, 2);
  for (int i = 0; i < 6; ++i) grid.append(i);
  return grid;
}

TEST(Grid, CellsAreInColumnOrder) {
  Grid<int> grid = filled_3x2();
  EXPECT_EQ(grid.get({1, 0}), 2);
  EXPECT_EQ(grid.get({2, 1}), 5);
  EXPECT_EQ(grid.get({0, 1}), 1);
  grid.insert({1, 1}, 42);
  EXPECT_EQ(grid.cells()[1 * 2 + 1], 42);
  EXPECT_EQ(grid.str(), "Grid: 3x2");
}

TEST(Grid, CellsGivesTheStorageItself) {
  Grid<int> grid = filled_3x2();
  // Index 4 is (2, 0), since 2 * 2 + 0 = 4; the write must be seen through get.
  grid.cells()[4] = 9;
  EXPECT_EQ(grid.get({2, 0}), 9);
}

TEST(Grid, OutOfRangeAccessThrowsInsteadOfTouchingMemory) {
  Grid<int> grid = filled_3x2();
  for (Pos pos : {Pos{3, 0}, Pos{0, 2}, Pos{-1, 0}, Pos{0, -1}}) {
    EXPECT_THROW(grid.get(pos), std::out_of_range) << pos.x << "," << pos.y;
    EXPECT_THROW(grid.insert(pos, 1), std::out_of_range) << pos.x << "," << pos.y;
  }
  // (0, 2) would be index 2, a valid cell, if only the index were tested.
  EXPECT_EQ(grid.cells()[2], 2);
  // Six cells are the full 3 by 2, so a seventh is refused and the size stays as it was.
  EXPECT_THROW(grid.append(6), std::out_of_range);
  EXPECT_EQ(grid.cells().size(), 6u);
}

TEST(Grid, UnfilledCellsAreRefused) {
  Grid<int> grid(2, 2);
  grid.append(7);
  EXPECT_EQ(grid.get({0, 0}), 7);
  EXPECT_THROW(grid.get({1, 1}), std::out_of_range);
  // insert replaces a cell and never adds one. The position is inside the 2 by 2 area, but only
  // index 0 has been filled.
  EXPECT_THROW(grid.insert({0, 1}, 3), std::out_of_range);
}

TEST(Grid, BoundedGridSharesCellsWithItsSource) {
  Grid<int> grid = filled_3x2();
  // The view keeps the full width and height; the bounds affect check_bounds alone.
  BoundedGrid<int> bounded = grid.apply_bounds({0, 0, 1, 1});
  EXPECT_EQ(bounded.width(), 3);
  EXPECT_EQ(bounded.height(), 2);
  // Writes are tried in both directions, first through the source and then through the view.
  grid.insert({2, 1}, 50);
  EXPECT_EQ(bounded.get({2, 1}), 50);
  bounded.insert({0, 0}, -1);
  EXPECT_EQ(grid.get({0, 0}), -1);
  // get and insert do not test the bounds.
  EXPECT_FALSE(bounded.check_bounds({2, 1}));
  EXPECT_EQ(bounded.get({2, 1}), 50);
}

TEST(Grid, CopiesDoNotShareCells) {
  Grid<int> grid = filled_3x2();
  Grid<int> copy = grid;
  copy.insert({0, 0}, 100);
  EXPECT_EQ(grid.get({0, 0}), 0);
}

TEST(Grid, DefaultAndMovedFromGridsFailSafely) {
  Grid<int> grid;
  EXPECT_EQ(grid.str(), "Grid: 0x0");
  EXPECT_THROW(grid.get({0, 0}), std::out_of_range);
  Grid<int> source = filled_3x2();
  grid = std::move(source);
  EXPECT_EQ(grid.get({2, 1}), 5);
  // A grid that was moved from holds no cells and throws on access, yet can be assigned again as
  // below.
  EXPECT_THROW(source.get({0, 0}), std::out_of_range);  // NOLINT(bugprone-use-after-move)
  source = grid;
  EXPECT_EQ(source.get({2, 1}), 5);
}

TEST(Grid, BoolCellsWork) {
  // The third argument fills all the cells at once, so insert works without any append.
  Grid<bool> grid(2, 3, false);
  grid.insert({1, 2}, true);
  EXPECT_TRUE(grid.get({1, 2}));
  EXPECT_FALSE(grid.get({0, 2}));
}

TEST(BoundedGrid, CheckBoundsIsInclusive) {
  // The bounds are least x, least y, greatest x and greatest y. Both (1, 8) and (13, 1) sit on
  // corners and count as inside; x of 0 or 14 and y of 0 or 9 are one step out, though still on
  // the 15 by 10 grid.
  BoundedGrid<int> grid(15, 10, {1, 1, 13, 8});
  struct Case {
    Pos pos;
    bool inside;
  };
  for (const Case& c : {Case{{1, 8}, true}, Case{{13, 1}, true}, Case{{7, 4}, true},
                        Case{{0, 5}, false}, Case{{14, 5}, false}, Case{{5, 0}, false},
                        Case{{5, 9}, false}})
    EXPECT_EQ(grid.check_bounds(c.pos), c.inside) << c.pos.x << "," << c.pos.y;
}

}  // namespace
}  // namespace qv
