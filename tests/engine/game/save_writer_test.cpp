// The save writer runs its jobs one at a time in the order they were
// queued, goes on after a job that fails, and waits until all have run.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/game/save_writer.h"

namespace qv::test {
namespace {

TEST(SaveWriterTest, JobsRunInQueueOrderOneAtATimeAndAFailureStopsNothing) {
  SaveWriter writer;
  std::vector<int> order;
  int running = 0;
  int most_at_once = 0;
  for (int i = 0; i < 200; ++i) {
    writer.submit([&, i] {
      most_at_once = std::max(most_at_once, ++running);
      if (i == 50) {
        --running;
        throw std::runtime_error("disk full");
      }
      order.push_back(i);
      --running;
    });
  }
  writer.wait_until_idle();
  ASSERT_EQ(order.size(), 199u);
  for (std::size_t k = 1; k < order.size(); ++k) EXPECT_LT(order[k - 1], order[k]);
  EXPECT_EQ(most_at_once, 1);
}

TEST(SaveWriterTest, JobsStillQueuedAtTheEndAreWrittenBeforeTheThreadStops) {
  int done = 0;
  {
    SaveWriter writer;
    for (int i = 0; i < 50; ++i) writer.submit([&] { ++done; });
  }
  EXPECT_EQ(done, 50);
}

}  // namespace
}  // namespace qv::test
