/*
 * Checks how draws treat the shared "other" random stream. A choice given a seed uses a generator
 * of its own and leaves the streams and the records alone. An unseeded draw moves the stream one
 * step and passes the states before and after to the callback, which the fixture collects. Putting
 * the old state back makes the same draw come out again.
 */
#include "utilities/recorded_random.h"

#include <gtest/gtest.h>

#include "harness/log_capture.h"
#include "utilities/static_random.h"

namespace qv {
namespace {

// Stands in for the action runner: keeps every recorded state change.
class RecordedRandomTest : public ::testing::Test {
 protected:
  void SetUp() override { static_random::set_seed(11); }
  // The streams outlive the fixture, so they are reseeded to keep this test's state from reaching
  // the next one.
  void TearDown() override { static_random::set_seed(0); }

  // Declared before game_random so that it is built first and destroyed last; the callback appends
  // to it.
  std::vector<OtherRandomStateChange> records;
  RecordedRandom game_random{[this](const OtherRandomStateChange& c) { records.push_back(c); }};
};

TEST_F(RecordedRandomTest, SeededChoiceRepeatsAndTouchesNothing) {
  const Value choices = Value::list({"a", "b", "c", "d", "e"});
  const std::int64_t other = static_random::get_other_random_state();
  const std::int64_t combat = static_random::get_combat_random_state();
  const Value first = game_random.get_random_choice(choices, 7);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(game_random.get_random_choice(choices, 7), first);
  // Five choices need an index from 0 to 4, drawn here from a fresh generator with the same seed.
  EXPECT_EQ(first, choices.items()[static_random::get_generator(7).randint(0, 4)]);
  EXPECT_EQ(static_random::get_other_random_state(), other);
  EXPECT_EQ(static_random::get_combat_random_state(), combat);
  EXPECT_TRUE(records.empty());
}

TEST_F(RecordedRandomTest, UnseededDrawsMoveTheOtherStreamOnceAndRecordOnce) {
  struct Case {
    const char* name;
    std::function<void(RecordedRandom&)> draw;
  };
  const Value choices = Value::list({"a", "b", "c"});
  const Case cases[] = {
      {"get_random", [](RecordedRandom& g) { g.get_random(1, 6); }},
      {"get_random_float", [](RecordedRandom& g) { g.get_random_float(); }},
      {"get_random_choice", [&](RecordedRandom& g) { g.get_random_choice(choices); }},
      {"get_random_weighted_choice", [&](RecordedRandom& g) { g.get_random_weighted_choice(choices, {1, 0, 3}); }},
  };
  for (const Case& c : cases) {
    records.clear();
    const std::int64_t before = static_random::get_other_random_state();
    // A separate generator started at the same state and stepped once predicts the new state
    // without touching the stream.
    LCG expected(before);
    expected._random();
    c.draw(game_random);
    ASSERT_EQ(records.size(), 1u) << c.name;
    EXPECT_EQ(records[0].old_state, before) << c.name;
    EXPECT_EQ(records[0].new_state, expected.serialize()) << c.name;
    EXPECT_EQ(static_random::get_other_random_state(), expected.serialize()) << c.name;
  }
}

TEST_F(RecordedRandomTest, ReplayingTheRecordedStateReproducesTheDraw) {
  const std::int64_t first = game_random.get_random(0, 1000);
  // Taken as a copy because the next draw appends a record, which may reallocate the vector.
  const OtherRandomStateChange change = records.back();
  static_random::set_other_random_state(change.old_state);  // what a reversal does
  EXPECT_EQ(game_random.get_random(0, 1000), first);
  EXPECT_EQ(static_random::get_other_random_state(), change.new_state);
}

TEST_F(RecordedRandomTest, WeightedChoiceIndexesTheChoices) {
  const Value choices = Value::list({"never", "always"});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(game_random.get_random_weighted_choice(choices, {0, 9}), Value("always"));

  test::LogCapture log;
  // The weight 9 belongs to index 1, but the list has only index 0, so the result is none with an
  // error logged. The empty list below logs the second error.
  EXPECT_TRUE(game_random.get_random_weighted_choice(Value::list({"only"}), {0, 9}).is_none());
  EXPECT_TRUE(game_random.get_random_choice(Value::list(), 3).is_none());
  EXPECT_EQ(log.count(LogLevel::Error), 2u);
}

}  // namespace
}  // namespace qv
