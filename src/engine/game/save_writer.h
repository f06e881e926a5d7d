#pragma once
// The one thread that writes save files. The main thread makes every byte
// of a save and queues one job holding its own copies; the thread runs the
// jobs in the order they were queued, one at a time, so saves in a row are
// written in order and never interleaved. The thread is joined (after the
// queue has run dry) when the program ends.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qv {

class SaveWriter {
 public:
  SaveWriter();
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Queues a job; it runs on the writer thread after every job before it.
  // A job that throws is logged and the next one runs.
  void submit(std::function<void()> job);
  // Returns once every job queued so far has run.
  void wait_until_idle();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// The program's writer, started on first use.
SaveWriter& save_writer();
// Waits until every queued save has been written.
void wait_for_saves();

}  // namespace qv
