/*
 * Runs the program start on a recording by swapping in a fixed-step clock and a replaying event
 * source, both installed before the start because it runs the whole play before returning.
 */
#include "harness/headless_replay.h"

#include <memory>

#include "engine/platform/events.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/raw_event.h"
#include "engine/platform/scripted_event_source.h"
#include "engine/platform/window.h"
#include "harness/fixed_step_clock.h"
#include "harness/replay_source.h"
#include "startup/startup.h"

namespace qv::test {

ReplayOutcome replay_headless(const ButtonRecording& recording,
                              const std::function<void(std::int64_t frame)>& on_frame) {
  // The default hook is an empty function, and calling one throws, hence the check inside the
  // wrapper.
  return replay_headless_timed(recording, [&on_frame](std::int64_t frame, std::chrono::steady_clock::duration) {
    if (on_frame) on_frame(frame);
  });
}

ReplayOutcome replay_headless_timed(const ButtonRecording& recording, const TimedFrameHook& on_frame) {
  prepare_play_folder(recording);
  engine::set_time_source(std::make_shared<FixedStepClock>(FixedStepClock::Pace::unpaced));
  engine::set_standalone(false);
  auto live = std::make_shared<engine::ScriptedEventSource>();
  auto replay = std::make_shared<ReplaySource>(recording, live);
  const std::int64_t end = recording.end_frame;
  // The hook holds a plain pointer to its own source: a shared one would form a cycle and never be
  // freed.
  replay->on_frame = [&on_frame, live, end, source = replay.get()](std::int64_t frame) {
    if (on_frame) on_frame(frame, source->last_song_wait());
    // With an end frame of 600 the quit is queued once, as frame 601 starts.
    if (frame == end + 1) live->queue_frame({engine::RawEvent::quit()});
  };
  engine::set_event_source(replay);
  ReplayOutcome outcome;
  outcome.status = startup::program_start();
  outcome.frames = replay->frames();
  return outcome;
}

}  // namespace qv::test
