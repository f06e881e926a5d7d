// The initiative order: sorted insertion, removal around the current
// unit, placement by index, wrapping, the empty line, and the order kept
// across a save.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rules/initiative_tracker.h"
#include "harness/log_capture.h"
#include "turn_order_fixture.h"

namespace qv::test {
namespace {

class InitiativeTest : public TurnOrderTest {
 protected:
  // a 9, b 7, c 7, d 3 in order; current index as given.
  InitiativeTracker line_of_four(int current = -1) {
    for (auto [nid, value] : {std::pair{"a", 9}, {"b", 7}, {"c", 7}, {"d", 3}}) add_unit(nid, "player", Point{0, 0}, value);
    InitiativeTracker order;
    order.start(game().get_all_units());
    order.current_idx = current;
    return order;
  }
  static std::vector<std::string> values(const InitiativeTracker& order) {
    std::vector<std::string> out;
    for (const Value& value : order.initiative_line) out.push_back(value.repr());
    return out;
  }
  static std::string current_nid(const InitiativeTracker& order) {
    const auto unit = order.get_current_unit();
    return unit ? unit->nid : "none";
  }
};

TEST_F(InitiativeTest, StartSortsHighestFirstKeepingTheGivenOrderOfEqualValues) {
  add_unit("low", "player", Point{0, 0}, 3);
  add_unit("first7", "enemy", Point{1, 0}, 7);
  add_unit("high", "player", Point{2, 0}, 9);
  add_unit("second7", "player", Point{3, 0}, 7);
  InitiativeTracker order;
  order.current_idx = 2;
  order.start(game().get_all_units());
  EXPECT_EQ(order.unit_line, (std::vector<NID>{"high", "first7", "second7", "low"}));
  EXPECT_EQ(order.current_idx, -1);
  EXPECT_TRUE(order.draw_me);
  // Before the first turn the current unit is the last of the line.
  EXPECT_EQ(current_nid(order), "low");
}

TEST_F(InitiativeTest, SortedInsertionGoesAfterEqualValuesAndKeepsOrTakesTheCurrentPlace) {
  struct Case {
    int current;
    int value;
    int expected_index;
    int expected_current;
    const char* current_unit;
  };
  const Case cases[] = {
      {-1, 7, 3, -1, "d"},  // after both 7s
      {3, 7, 3, 3, "n"},    // sorted in at the current place: the new unit is current
      {2, 10, 0, 3, "c"},   // before the current unit: the same unit stays current
      {1, 1, 4, 1, "b"},    // after it: nothing moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    reset_singletons();
    equations::install_parser(std::make_unique<TableInitiative>(initiative_values));
    InitiativeTracker order = line_of_four(c.current);
    const auto unit = add_unit("n", "enemy", Point{5, 5}, c.value);
    order.insert_unit(*unit);
    EXPECT_EQ(order.get_index(*unit), c.expected_index);
    EXPECT_EQ(order.get_initiative(*unit), Value(c.value));
    EXPECT_EQ(order.current_idx, c.expected_current);
    EXPECT_EQ(current_nid(order), c.current_unit);
  }
}

TEST_F(InitiativeTest, RemovingTheCurrentFirstUnitStepsBackToMinusOneAndNextReachesTheFollower) {
  InitiativeTracker order = line_of_four(0);
  order.remove_unit(*game().get_unit("a"));
  EXPECT_EQ(order.current_idx, -1);
  EXPECT_TRUE(order.at_start());
  order.next();
  EXPECT_EQ(order.current_idx, 0);
  EXPECT_EQ(current_nid(order), "b");
  // A unit not in the line changes nothing.
  const auto stranger = add_unit("x", "enemy");
  order.remove_unit(*stranger);
  EXPECT_EQ(order.unit_line.size(), 3u);
  EXPECT_EQ(order.current_idx, 0);
}

TEST_F(InitiativeTest, InsertAtAppendsClampsAndBorrowsTheValueAlreadyThere) {
  struct Case {
    int idx;
    std::optional<int> value;
    int expected_index;
    const char* expected_value;
    int expected_current;  // from current index 2
  };
  const Case cases[] = {
      {4, std::nullopt, 4, "-1", 2},  // at the end, no value
      {2, std::nullopt, 2, "7", 2},   // the value the unit at 2 had; current not after 2
      {-5, std::nullopt, 0, "9", 3},  // clamped to the front
      {6, 5, 3, "5", 2},              // two past the end: just before the last unit
      {1, 8, 1, "8", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.idx);
    reset_singletons();
    equations::install_parser(std::make_unique<TableInitiative>(initiative_values));
    InitiativeTracker order = line_of_four(2);
    const auto unit = add_unit("n", "enemy");
    const std::optional<Value> given = c.value ? std::optional<Value>(Value(*c.value)) : std::nullopt;
    EXPECT_EQ(order.insert_at(*unit, c.idx, given), c.expected_index);
    EXPECT_EQ(order.get_index(*unit), c.expected_index);
    EXPECT_EQ(order.get_initiative(*unit)->repr(), c.expected_value);
    EXPECT_EQ(order.current_idx, c.expected_current);
    EXPECT_EQ(order.unit_line.size(), order.initiative_line.size());
  }
}

TEST_F(InitiativeTest, NextAndBackWrapRoundTheLineAndNeighboursWrapToo) {
  InitiativeTracker order = line_of_four(3);
  EXPECT_EQ(order.get_next_unit()->nid, "a");
  EXPECT_EQ(order.get_previous_unit()->nid, "c");
  order.next();
  EXPECT_EQ(order.current_idx, 0);
  EXPECT_EQ(order.get_previous_unit()->nid, "d");
  order.back();
  EXPECT_EQ(order.current_idx, 3);
  order.pop_unit();
  EXPECT_EQ(order.current_idx, 0);
  order.replace_unit_nid("b", "bb");
  EXPECT_EQ(order.unit_line, (std::vector<NID>{"a", "bb", "c"}));
}

TEST_F(InitiativeTest, AnEmptyLineAnswersNoUnitAndItsIndexStays) {
  InitiativeTracker order;
  EXPECT_EQ(order.get_current_unit(), nullptr);
  EXPECT_EQ(order.get_previous_unit(), nullptr);
  EXPECT_EQ(order.get_next_unit(), nullptr);
  order.next();
  order.back();
  order.pop_unit();
  EXPECT_EQ(order.current_idx, -1);
}

TEST_F(InitiativeTest, TheOrderSurvivesASaveAndAMissingOrderIsRebuiltWithAMessage) {
  InitiativeTracker order = line_of_four(2);
  const auto late = add_unit("late", "enemy", Point{4, 4}, 8);
  order.insert_at(*late, 3, Value(1));
  order.toggle_draw();
  const Value saved = order.save();

  const std::unique_ptr<InitiativeTracker> loaded = restore_initiative(&saved);
  EXPECT_EQ(loaded->unit_line, order.unit_line);
  EXPECT_EQ(loaded->initiative_line, order.initiative_line);
  EXPECT_EQ(loaded->current_idx, 2);
  EXPECT_FALSE(loaded->draw_me);

  LogCapture log;
  const std::unique_ptr<InitiativeTracker> rebuilt = restore_initiative(nullptr);
  EXPECT_EQ(rebuilt->unit_line, (std::vector<NID>{"a", "late", "b", "c", "d"}));
  EXPECT_EQ(rebuilt->current_idx, -1);
  EXPECT_TRUE(log.contains("rebuilt"));

  // A damaged order (an index outside the line) is rebuilt the same way.
  Value damaged = saved;
  *damaged.find("current_idx") = Value(9);
  LogCapture warned;
  EXPECT_EQ(restore_initiative(&damaged)->unit_line.size(), 5u);
  EXPECT_EQ(warned.count(LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace qv::test
