/*
 * Checks a process-wide cache and its change token. Before init there is no cache and tokens don't
 * repeat; afterwards the token holds until alter_state replaces it. The state is global, so the
 * fixture resets it around each test.
 */
#include "engine/core/epoch.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class EpochTest : public ::testing::Test {
 protected:
  void SetUp() override { epoch::reset(); }
  void TearDown() override { epoch::reset(); }
};

TEST_F(EpochTest, BeforeInitEveryCallIsANewEpoch) {
  EXPECT_EQ(epoch::qv_cache(), nullptr);
  EXPECT_NE(epoch::get_state(), epoch::get_state());
  epoch::alter_state();  // nothing to alter yet
  EXPECT_EQ(epoch::qv_cache(), nullptr);
}

TEST_F(EpochTest, InitMakesOneCacheWhoseTokenChangesOnlyOnAlter) {
  QVCache& cache = epoch::init();
  EXPECT_EQ(&epoch::init(), &cache);
  EXPECT_EQ(epoch::qv_cache(), &cache);

  const EpochToken first = epoch::get_state();
  EXPECT_EQ(epoch::get_state(), first);
  EXPECT_EQ(first.version(), 1);
  // A UUID's text has 36 characters, with its version digit at index 14.
  EXPECT_EQ(first.str().size(), 36u);
  EXPECT_EQ(first.str()[14], '1');

  epoch::alter_state();
  const EpochToken second = epoch::get_state();
  EXPECT_NE(second, first);
  EXPECT_EQ(epoch::get_state(), second);
  EXPECT_NE(second.str(), first.str());
}

}  // namespace
}  // namespace qv
