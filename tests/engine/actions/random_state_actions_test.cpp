/*
 * Checks that random draws made through the game log records, and that running those records
 * backward and forward moves the random streams with them. A choice given its own seed stands
 * apart: it logs nothing and leaves both streams alone. The fixture seeds the generator before
 * each test, which is why exact results can be expected.
 */
#include "engine/actions/random_state_actions.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/action_doubles.h"
#include "utilities/static_random.h"

namespace qv::test {
namespace {

class RecordedDrawTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    // The random state is global, so without this the results would depend on the draws of earlier
    // tests.
    static_random::set_seed(0);
  }
};

TEST_F(RecordedDrawTest, DrawsAreLoggedAndRewoundByTheTurnwheel) {
  EXPECT_EQ(game().get_random(1, 6), 3);
  EXPECT_EQ(entries(), std::vector<std::string>{"RecordOtherRandomState"});
  EXPECT_EQ(game().get_random(1, 6), 6);
  EXPECT_EQ(entries(), (std::vector<std::string>{"RecordOtherRandomState", "RecordOtherRandomState"}));

  const std::int64_t after_two = static_random::get_other_random_state();
  log().run_action_backward();
  log().run_action_backward();
  // Replaying both records puts the stream where the second draw left it.
  log().run_action_forward();
  log().run_action_forward();
  EXPECT_EQ(static_random::get_other_random_state(), after_two);

  log().run_action_backward();
  log().run_action_backward();
  // With both records undone the stream is back at its start, so the first draw's 3 comes again.
  EXPECT_EQ(game().get_random(1, 6), 3);
}

TEST_F(RecordedDrawTest, EveryUnseededDrawLogsOneRecord) {
  const Value choices = Value::list({"a", "b", "c"});
  game().get_random_float();
  game().get_random_choice(choices);
  game().get_random_weighted_choice(choices, {1, 0, 3});
  // An exact count: a draw without a record, or one with two, would fail here.
  EXPECT_EQ(log().actions.size(), 3u);
}

TEST_F(RecordedDrawTest, ASeededChoiceRepeatsAndTouchesNothing) {
  const Value choices = Value::list({"a", "b", "c", "d", "e"});
  const std::int64_t other = static_random::get_other_random_state();
  const std::int64_t combat = static_random::get_combat_random_state();
  // The 7 is the seed of this choice. Equal results alone could hide a moved stream, so both
  // states are compared below as well.
  const Value first = game().get_random_choice(choices, 7);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(game().get_random_choice(choices, 7), first);
  EXPECT_TRUE(log().actions.empty());
  EXPECT_EQ(static_random::get_other_random_state(), other);
  EXPECT_EQ(static_random::get_combat_random_state(), combat);
}

TEST_F(RecordedDrawTest, RecordsChangeNothingFirstThenSetTheirStream) {
  struct Case {
    const char* label;
    std::shared_ptr<Action> record;
    std::function<std::int64_t()> state;
  };
  const std::vector<Case> cases = {
      {"combat", std::make_shared<RecordRandomState>(11, 22), static_random::get_combat_random_state},
      {"other", std::make_shared<RecordOtherRandomState>(11, 22), static_random::get_other_random_state},
  };
  for (const Case& c : cases) {
    const std::int64_t before = c.state();
    // The record is made with the states before and after a draw, so its first application has
    // nothing left to move. Only the reverse sets 11, and a later execute sets 22.
    action::apply(c.record);
    EXPECT_EQ(c.state(), before) << c.label;
    c.record->reverse(game());
    EXPECT_EQ(c.state(), 11) << c.label;
    c.record->execute(game());
    EXPECT_EQ(c.state(), 22) << c.label;
  }
}

}  // namespace
}  // namespace qv::test
