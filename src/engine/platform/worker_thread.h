#pragma once
// The engine's own worker threads. The platform outlives them: terminate()
// joins every worker still running before it closes the audio and the
// window, so a worker never uses what the platform shuts down, nor what the
// program destroys after it (a quit during a level's loading screen ends
// the program while its songs are still loading).

#include <functional>
#include <thread>

namespace qv::engine {

class WorkerThread {
 public:
  WorkerThread() = default;
  // Joins the thread, if one runs.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Joins the thread running now, if any, then runs `work` on a new one,
  // which ends with end_worker_thread(). Called on the main thread.
  void start(std::function<void()> work);
  // Waits for the thread to end; nothing when none runs. Main thread only.
  void join();

 private:
  std::thread thread_;
};

// Joins every worker thread still running. terminate() calls it before it
// closes anything.
void join_worker_threads();

// Frees what the platform library keeps for the calling thread (its error
// text and the like). The library frees that by itself only for threads it
// made, so a std::thread that touched it calls this as its last step.
void end_worker_thread();

}  // namespace qv::engine
