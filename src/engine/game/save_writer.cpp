/*
 * Runs queued jobs on one background thread: submit and the destructor change the shared queue and
 * flags under the mutex and then signal wake_, while run signals idle_ once nothing is left.
 */
#include "engine/game/save_writer.h"

#include <exception>

#include "utilities/logging.h"

namespace qv {

// thread_ is the last member declared, so the mutex, queue and flags exist before run uses them.
SaveWriter::SaveWriter() : thread_([this] { run(); }) {}

SaveWriter::~SaveWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SaveWriter::submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void SaveWriter::wait_until_idle() {
  std::unique_lock lock(mutex_);
  // busy_ matters because the queue is already empty while the last job runs.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void SaveWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Jobs still queued at the end are written before the thread stops.
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // An empty queue here means stopping_ ended the wait.
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // Unlocked so that submit does not block for as long as the job takes.
    lock.unlock();
    try {
      job();
    } catch (const std::exception& error) {
      QV_ERROR("A save could not be written: {}", error.what());
    }
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

SaveWriter& save_writer() {
  static SaveWriter writer;
  return writer;
}

void wait_for_saves() { save_writer().wait_until_idle(); }

}  // namespace qv
