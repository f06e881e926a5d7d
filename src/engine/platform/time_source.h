#pragma once
// Where the platform layer reads the time and how it waits: SDL's
// millisecond tick count in a real run, a hand-stepped clock in tests, so
// frames can be stepped without sleeping.

#include <cstdint>

namespace qv::engine {

class TimeSource {
 public:
  virtual ~TimeSource() = default;
  // Whole milliseconds since this source started.
  virtual std::int64_t now_ms() = 0;
  // Waits the given milliseconds (sleeping, not spinning).
  virtual void sleep_ms(std::int64_t ms) = 0;
};

// SDL2's tick count, counted from the source's creation.
class SdlTimeSource final : public TimeSource {
 public:
  SdlTimeSource();
  std::int64_t now_ms() override;
  void sleep_ms(std::int64_t ms) override;

 private:
  std::uint64_t start_;
};

// A clock that moves only when told to; sleeping moves it at once.
class ManualTimeSource final : public TimeSource {
 public:
  explicit ManualTimeSource(std::int64_t start_ms = 0) : now_(start_ms) {}
  std::int64_t now_ms() override { return now_; }
  void sleep_ms(std::int64_t ms) override {
    if (ms > 0) now_ += ms;
  }
  void advance(std::int64_t ms) { now_ += ms; }
  void set(std::int64_t ms) { now_ = ms; }

 private:
  std::int64_t now_;
};

}  // namespace qv::engine
