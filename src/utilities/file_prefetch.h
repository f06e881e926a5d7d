#pragma once
// Files read ahead on a worker thread, in the order given, while the caller
// does other work. The caller takes a file's result when it comes to the
// file; when the worker has not reached that file yet, the caller reads it
// itself rather than wait, and the worker passes it over. A failed reading
// is never reported here: the worker drops it, and the caller's own reading
// reports the fault where it always has.
//
// Include this only in .cpp files: it brings in the thread headers.

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace qv {

// The one spelling of a path that a worker and a loader both arrive at,
// however each joined its parts. It is absolute, so a reading made ahead
// in one working directory never answers for a file of another.
inline std::string prefetch_key(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  return (ec ? file : absolute).lexically_normal().generic_string();
}

template <typename T>
class FilePrefetch {
 public:
  using Reader = std::function<T(const std::filesystem::path&)>;

  // Starts the worker on `files`; `read` runs on the worker and may throw.
  FilePrefetch(std::vector<std::filesystem::path> files, Reader read) : read_(std::move(read)) {
    entries_.reserve(files.size());
    for (std::filesystem::path& file : files)
      entries_.push_back({prefetch_key(file), std::move(file), State::Queued, std::nullopt});
    worker_ = std::thread([this] { read_all(); });
  }
  // Lets the worker finish the file in hand, then joins it.
  ~FilePrefetch() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    if (worker_.joinable()) worker_.join();
  }
  FilePrefetch(const FilePrefetch&) = delete;
  FilePrefetch& operator=(const FilePrefetch&) = delete;

  // The result for `file`, handed out once: waits while the worker is
  // reading it; nothing for a file not on the list, one the worker failed
  // on, or one it has not started (which it then passes over).
  std::optional<T> take(const std::filesystem::path& file) {
    const std::string key = prefetch_key(file);
    std::unique_lock lock(mutex_);
    for (Entry& entry : entries_) {
      if (entry.key != key || entry.state == State::Taken) continue;
      done_.wait(lock, [&] { return entry.state != State::Reading; });
      entry.state = State::Taken;
      std::optional<T> result = std::move(entry.result);
      entry.result.reset();
      return result;
    }
    return std::nullopt;
  }

 private:
  enum class State { Queued, Reading, Finished, Taken };
  struct Entry {
    std::string key;
    std::filesystem::path file;
    State state = State::Queued;
    std::optional<T> result;
  };

  void read_all() noexcept {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      std::filesystem::path file;
      {
        const std::lock_guard lock(mutex_);
        if (stopping_) return;
        if (entries_[i].state != State::Queued) continue;
        entries_[i].state = State::Reading;
        file = entries_[i].file;
      }
      std::optional<T> result;
      try {
        result.emplace(read_(file));
      } catch (...) {
        // Left to the caller's own reading, which reports it.
      }
      {
        const std::lock_guard lock(mutex_);
        entries_[i].result = std::move(result);
        entries_[i].state = State::Finished;
      }
      done_.notify_all();
    }
  }

  Reader read_;
  std::vector<Entry> entries_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool stopping_ = false;
  // Last: started once the members it uses are made.
  std::thread worker_;
};

// The reading ahead in force for one kind of file: a later start replaces
// an earlier one, whose results not taken are dropped. Its users may call
// from any thread.
template <typename T>
class PrefetchSlot {
 public:
  // Without a thread to read on (the system refusing one), nothing is read
  // ahead and every caller reads its own files.
  void start(std::vector<std::filesystem::path> files, typename FilePrefetch<T>::Reader read) {
    std::unique_ptr<FilePrefetch<T>> started;
    try {
      started = std::make_unique<FilePrefetch<T>>(std::move(files), std::move(read));
    } catch (const std::system_error&) {
    }
    // Dropped after the lock is let go: dropping waits for its worker.
    std::unique_ptr<FilePrefetch<T>> earlier;
    const std::lock_guard lock(mutex_);
    earlier = std::exchange(prefetch_, std::move(started));
  }
  void drop() {
    std::unique_ptr<FilePrefetch<T>> dropped;
    const std::lock_guard lock(mutex_);
    dropped = std::move(prefetch_);
  }
  std::optional<T> take(const std::filesystem::path& file) {
    const std::lock_guard lock(mutex_);
    if (!prefetch_) return std::nullopt;
    return prefetch_->take(file);
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<FilePrefetch<T>> prefetch_;
};

}  // namespace qv
