#include "engine/platform/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/platform/window.h"
#include "harness/platform_fixture.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

// A worker that is still busy when asked to stop: it ends only after a
// while, and says so.
struct SlowWork {
  std::shared_ptr<std::atomic<int>> finished = std::make_shared<std::atomic<int>>(0);
  std::function<void()> operator()() const {
    return [finished = finished] {
      std::this_thread::sleep_for(50ms);
      ++*finished;
    };
  }
};

using WorkerThreadTest = test::PlatformFixture;

// Quitting the program while a worker runs (a level's songs still loading)
// must not close the audio and the window under it.
TEST_F(WorkerThreadTest, TerminateWaitsForEveryWorkerStillRunning) {
  SlowWork work;
  engine::WorkerThread first, second;
  first.start(work());
  second.start(work());
  engine::init();
  engine::terminate();
  EXPECT_EQ(*work.finished, 2);
}

TEST_F(WorkerThreadTest, AWorkerIsJoinedBeforeItStartsAgainAndWhenItGoes) {
  SlowWork work;
  {
    engine::WorkerThread worker;
    worker.start(work());
    worker.start(work());
    EXPECT_EQ(*work.finished, 1) << "the first run ended before the second began";
  }
  EXPECT_EQ(*work.finished, 2);
  // A worker that went is no longer joined by the platform's end.
  engine::join_worker_threads();
  engine::WorkerThread idle;
  idle.join();
}

}  // namespace
}  // namespace qv
