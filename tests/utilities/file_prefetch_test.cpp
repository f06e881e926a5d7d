#include "utilities/file_prefetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;

// The files a reader was called on, in order, from the worker thread.
class ReadLog {
 public:
  void add(const fs::path& file) {
    const std::lock_guard lock(mutex_);
    files_.push_back(file.generic_string());
  }
  std::vector<std::string> files() {
    const std::lock_guard lock(mutex_);
    return files_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> files_;
};

TEST(FilePrefetch, HandsOutEachResultOnceWhateverTheSpellingAndLeavesFailuresToTheCaller) {
  ReadLog log;
  std::latch all_read(3);
  FilePrefetch<std::string> prefetch({"data/a.txt", "data/bad.txt", "data/b.txt"}, [&](const fs::path& file) {
    log.add(file);
    all_read.count_down();
    if (file.filename() == "bad.txt") throw std::runtime_error("unreadable");
    return "read " + file.filename().string();
  });
  all_read.wait();

  struct Case {
    fs::path asked;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"data/./sub/../a.txt", "read a.txt"},
      {"data/a.txt", std::nullopt},  // handed out already
      {fs::current_path() / "data" / "b.txt", "read b.txt"},
      {"data/bad.txt", std::nullopt},    // the caller reads it and reports the fault
      {"data/other.txt", std::nullopt},  // never listed
  };
  for (const Case& c : cases) EXPECT_EQ(prefetch.take(c.asked), c.expected) << c.asked;
  EXPECT_EQ(log.files(), (std::vector<std::string>{"data/a.txt", "data/bad.txt", "data/b.txt"}));
}

TEST(FilePrefetch, AFileAskedForBeforeItsTurnIsLeftToTheCallerAndTheWorkerPassesItOver) {
  ReadLog log;
  std::promise<void> open_gate;
  std::shared_future<void> gate = open_gate.get_future().share();
  std::latch first_started(1);
  std::latch third_read(1);
  auto prefetch = std::make_unique<FilePrefetch<int>>(
      std::vector<fs::path>{"first", "second", "third"}, [&](const fs::path& file) {
        log.add(file);
        if (file == "first") {
          first_started.count_down();
          gate.wait();
        }
        if (file == "third") third_read.count_down();
        return static_cast<int>(file.string().size());
      });
  first_started.wait();
  // "second" is still queued behind "first": the caller reads it itself.
  EXPECT_EQ(prefetch->take("second"), std::nullopt);
  open_gate.set_value();
  // Asked for while being read, "first" is waited for.
  EXPECT_EQ(prefetch->take("first"), 5);
  third_read.wait();
  prefetch.reset();
  EXPECT_EQ(log.files(), (std::vector<std::string>{"first", "third"}));
}

TEST(PrefetchSlot, ALaterStartReplacesTheEarlierOne) {
  PrefetchSlot<std::string> slot;
  EXPECT_EQ(slot.take("x"), std::nullopt);
  slot.start({"x"}, [](const fs::path&) { return std::string("old"); });
  slot.start({"y"}, [](const fs::path&) { return std::string("new"); });
  EXPECT_EQ(slot.take("x"), std::nullopt);
  // "y" is either handed out, or left to the caller had the worker not got to it.
  const std::optional<std::string> y = slot.take("y");
  EXPECT_TRUE(!y || *y == "new");
  slot.drop();
  EXPECT_EQ(slot.take("y"), std::nullopt);
}

}  // namespace
}  // namespace qv
