/*
 * Keeps the frame times in PlatformState, moved on by update_time from a single reading of the
 * time source, while Clock measures live time of its own for pacing.
 */
#include "engine/platform/frame_time.h"

#include "engine/platform/platform_seams.h"
#include "engine/platform/platform_state.h"
#include "utilities/constants.h"

namespace qv::engine {
namespace {

PlatformState& frame_time() { return platform_state(); }

}  // namespace

void set_time_source(std::shared_ptr<TimeSource> source) {
  platform_seams().time_source = std::move(source);
  PlatformState& t = frame_time();
  // With current_time at 0, the next update_time gives the source's whole reading as delta_t: 5000
  // ms on the source means a delta of 5000.
  t.current_time = t.last_time = t.delta_t = 0;
}

TimeSource& time_source() {
  std::shared_ptr<TimeSource>& source = platform_seams().time_source;
  if (!source) source = std::make_shared<SdlTimeSource>();
  return *source;
}

void update_time() {
  PlatformState& t = frame_time();
  t.last_time = t.current_time;
  t.current_time = time_source().now_ms();
  t.delta_t = t.current_time - t.last_time;
}

std::int64_t get_time() { return frame_time().current_time; }
std::int64_t get_last_time() { return frame_time().last_time; }
std::int64_t get_delta() { return frame_time().delta_t; }
std::int64_t get_true_time() { return time_source().now_ms(); }

Clock::Clock() : last_(time_source().now_ms()) {}

std::int64_t Clock::tick() {
  TimeSource& source = time_source();
  const std::int64_t waited = source.now_ms() - last_;
  if (waited < FRAMERATE) source.sleep_ms(FRAMERATE - waited);
  // Read again because a sleep can overrun: after 10 ms the tick sleeps 6, and waking at 17
  // returns 17, with the next wait counted from there.
  const std::int64_t now = source.now_ms();
  const std::int64_t elapsed = now - last_;
  last_ = now;
  return elapsed;
}

}  // namespace qv::engine
