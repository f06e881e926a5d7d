#include "engine/platform/worker_thread.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace qv::engine {

namespace {

// The workers that hold a thread; only the main thread starts, joins and
// destroys them, so the list needs no lock.
std::vector<WorkerThread*>& running_workers() {
  static std::vector<WorkerThread*> workers;
  return workers;
}

void forget(WorkerThread* worker) { std::erase(running_workers(), worker); }

}  // namespace

WorkerThread::~WorkerThread() { join(); }

void WorkerThread::start(std::function<void()> work) {
  join();
  thread_ = std::thread([work = std::move(work)] {
    work();
    end_worker_thread();
  });
  running_workers().push_back(this);
}

void WorkerThread::join() {
  if (thread_.joinable()) thread_.join();
  forget(this);
}

void join_worker_threads() {
  // Joining removes the worker from the list, so work on a copy.
  const std::vector<WorkerThread*> workers = running_workers();
  for (WorkerThread* worker : workers) worker->join();
}

void end_worker_thread() { SDL_TLSCleanup(); }

}  // namespace qv::engine
