/*
 * Pins down the compass and screen sides of the direction helpers on a map whose y grows downward,
 * so north means a smaller y. Offsets and positions are turned into directions, directions into
 * signs, steps, opposites and neighbour tiles, and last into sort keys that rank tiles by how
 * close they lie to a map side or corner. The vertical sign runs against y: north gives 1 although
 * its step is -1. Most tests walk a table of cases and stream the failing case into the message.
 */
#include "utilities/direction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "utilities/errors.h"

namespace qv {
namespace {

using direction::determine;
using direction::next;
using direction::opposite;
using direction::parse_map_direction;
using direction::sorting_key;
using direction::which_horizontal_dir;
using direction::which_vertical_dir;

// Both names of a side compare equal, yet only nine entries are listed, so a loop over the entries
// meets no side twice. Lookup takes either name, while member_name gives back the compass one.
TEST(Direction, SecondNamesAreTheSameMembers) {
  EXPECT_EQ(Direction::UP, Direction::NORTH);
  EXPECT_TRUE(Direction::NORTH == "north");
  EXPECT_TRUE(Direction::UP_LEFT == "northwest");
  EXPECT_EQ(enum_entries<Direction>().size(), 9u);
  EXPECT_EQ(from_member_name<Direction>("DOWN_RIGHT"), Direction::SOUTHEAST);
  EXPECT_EQ(member_name(Direction::LEFT), "WEST");
  EXPECT_EQ(from_text<Direction>("center"), Direction::CENTER);
}

TEST(Direction, ParseMapDirectionBySigns) {
  struct Case {
    int x, y;
    Direction expected;
  };
  // Only the signs of x and y count, not their size: (3, 7) and (1, 1) would both be down-right.
  // Zero on one axis leaves a plain side, and zero on both gives CENTER.
  for (const Case& c : {Case{3, 7, Direction::DOWN_RIGHT}, Case{2, 0, Direction::RIGHT},
                        Case{3, -7, Direction::UP_RIGHT}, Case{0, 5, Direction::DOWN},
                        Case{0, 0, Direction::CENTER}, Case{0, -1, Direction::UP},
                        Case{-4, 2, Direction::DOWN_LEFT}, Case{-1, 0, Direction::LEFT},
                        Case{-9, -9, Direction::UP_LEFT}})
    EXPECT_EQ(parse_map_direction(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(Direction, VerticalAndHorizontalSigns) {
  struct Case {
    Direction d;
    int vertical, horizontal;
  };
  for (const Case& c : {Case{Direction::CENTER, 0, 0}, Case{Direction::NORTH, 1, 0},
                        Case{Direction::SOUTH, -1, 0}, Case{Direction::EAST, 0, 1},
                        Case{Direction::WEST, 0, -1}, Case{Direction::NORTHEAST, 1, 1},
                        Case{Direction::NORTHWEST, 1, -1}, Case{Direction::SOUTHEAST, -1, 1},
                        Case{Direction::SOUTHWEST, -1, -1}}) {
    EXPECT_EQ(which_vertical_dir(c.d), c.vertical) << to_text(c.d);
    EXPECT_EQ(which_horizontal_dir(c.d), c.horizontal) << to_text(c.d);
  }
}

TEST(Direction, NextOppositeAndDetermine) {
  EXPECT_EQ(next(Direction::NORTH, {4, 4}), (Pos{4, 3}));
  EXPECT_EQ(next(Direction::SOUTH, {4, 4}), (Pos{4, 5}));
  EXPECT_EQ(next(Direction::EAST, {4, 4}), (Pos{5, 4}));
  EXPECT_EQ(next(Direction::WEST, {4, 4}), (Pos{3, 4}));
  // A diagonal does not move at all here: next steps for the four cardinal sides only, and hands
  // back the given position for the rest.
  EXPECT_EQ(next(Direction::NORTHEAST, {4, 4}), (Pos{4, 4}));
  EXPECT_EQ(next(Direction::CENTER, {4, 4}), (Pos{4, 4}));

  for (const auto& entry : enum_entries<Direction>()) {
    const auto back = opposite(entry.member);
    if (entry.member == Direction::CENTER) {
      EXPECT_FALSE(back.has_value());
      continue;
    }
    ASSERT_TRUE(back.has_value());
    // Taking the opposite twice must lead back to the start, and both signs must flip. Together
    // these checks catch a wrong pair without listing all eight. CENTER has no opposite and is
    // skipped before back is dereferenced.
    EXPECT_EQ(opposite(*back), entry.member);
    EXPECT_EQ(which_vertical_dir(*back), -which_vertical_dir(entry.member));
    EXPECT_EQ(which_horizontal_dir(*back), -which_horizontal_dir(entry.member));
  }

  EXPECT_EQ(determine({2, 2}, {2, 5}), Direction::SOUTH);
  EXPECT_EQ(determine({2, 2}, {2, 2}), Direction::CENTER);
  EXPECT_EQ(determine({2, 2}, {2, 0}), Direction::NORTH);
  // A target seven tiles across and one down is already southeast; there is no rounding to the
  // nearest side.
  EXPECT_EQ(determine({2, 2}, {9, 3}), Direction::SOUTHEAST);
  EXPECT_EQ(determine({2, 2}, {9, 1}), Direction::NORTHEAST);
  EXPECT_EQ(determine({2, 2}, {9, 2}), Direction::EAST);
  EXPECT_EQ(determine({2, 2}, {0, 7}), Direction::SOUTHWEST);
  EXPECT_EQ(determine({2, 2}, {0, 1}), Direction::NORTHWEST);
  EXPECT_EQ(determine({2, 2}, {1, 2}), Direction::WEST);
}

TEST(Direction, SortingKeysFollowTheTable) {
  // The key for north is the distance from the middle column plus y. With width 10 the middle is
  // 5, so (5, 3) gives 0 + 3 and (0, 0) gives 5 + 0. Smaller keys sort first.
  const auto north = sorting_key(Direction::NORTH, 10, 6);
  EXPECT_DOUBLE_EQ(north({5, 0}), 0);
  EXPECT_DOUBLE_EQ(north({5, 3}), 3);
  EXPECT_DOUBLE_EQ(north({0, 0}), 5);
  std::vector<Pos> positions = {{0, 0}, {5, 3}, {5, 0}};
  std::stable_sort(positions.begin(), positions.end(),
                   [&](Pos a, Pos b) { return north(a) < north(b); });
  EXPECT_EQ(positions, (std::vector<Pos>{{5, 0}, {5, 3}, {0, 0}}));

  // Half sizes are not rounded: width 5 gives 2.5.
  struct Case {
    Direction d;
    Pos pos;
    double key;
  };
  // South and east subtract their own axis, so the far edge sorts first: at (1, 4) south gives |1
  // - 2.5| - 4 = -2.5. Corners use no middle: southwest at (4, 1) is 4 - 1 = 3.
  for (const Case& c : {Case{Direction::CENTER, {1, 1}, 1.5 + 2.0}, Case{Direction::SOUTH, {1, 4}, 1.5 - 4},
                        Case{Direction::EAST, {4, 0}, -4 + 3.0}, Case{Direction::WEST, {4, 0}, 4 + 3.0},
                        Case{Direction::SOUTHWEST, {4, 1}, 3}, Case{Direction::NORTHEAST, {4, 1}, -3},
                        Case{Direction::NORTHWEST, {4, 1}, 5}, Case{Direction::SOUTHEAST, {4, 1}, -5}})
    EXPECT_DOUBLE_EQ(sorting_key(c.d, 5, 6)(c.pos), c.key) << to_text(c.d);
}

TEST(Direction, SortingKeyRefusesNonDirections) {
  try {
    sorting_key("up", 10, 6);
    FAIL() << "no error";
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "up is not a valid Direction");
  }
  // A number cast to the enumeration without being a member is refused just like an unknown text.
  EXPECT_THROW(sorting_key(static_cast<Direction>(42), 10, 6), ValueError);
  EXPECT_DOUBLE_EQ(sorting_key("west", 10, 6)({1, 3}), 1);
}

TEST(Direction, NeighbourLists) {
  // The order is clockwise from north, and from northeast for the diagonals. Nothing is cut off at
  // the map edge, so (0, 0) yields negative coordinates that a caller must filter.
  EXPECT_EQ(get_cardinal_positions({0, 0}), (std::array<Pos, 4>{Pos{0, -1}, Pos{1, 0}, Pos{0, 1}, Pos{-1, 0}}));
  EXPECT_EQ(get_diagonal_positions({3, 3}), (std::array<Pos, 4>{Pos{4, 2}, Pos{4, 4}, Pos{2, 4}, Pos{2, 2}}));
}

}  // namespace
}  // namespace qv
