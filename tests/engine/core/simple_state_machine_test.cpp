/*
 * Checks that SimpleStateMachine applies change, back and clear immediately, without a queue to
 * process, and that back uncovers the name pushed before it.
 */
#include "engine/core/simple_state_machine.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(SimpleStateMachine, ChangesApplyAtOnce) {
  SimpleStateMachine steps("init");
  EXPECT_EQ(steps.get_state(), "init");
  steps.change("exp_wait");
  steps.change("exp0");
  EXPECT_EQ(steps.get_state(), "exp0");
  steps.back();
  EXPECT_EQ(steps.get_state(), "exp_wait");
  steps.clear();
  EXPECT_EQ(steps.get_state(), std::nullopt);
  steps.back();  // popping an empty stack does nothing
  EXPECT_EQ(steps.get_state(), std::nullopt);
}

}  // namespace
}  // namespace qv
