/*
 * Turns a recording's presses back into key events on the frames they were noted, and leaves the
 * input to the live source once the end frame has passed. Each poll moves next_press_ on through
 * the presses and keeps the keys that are down in held_, from which key_held answers until the
 * handover.
 */
#include "harness/replay_source.h"

#include <algorithm>
#include <utility>

#include "engine/platform/platform_settings.h"
#include "engine/platform/raw_event.h"
#include "harness/level_songs.h"

namespace qv::test {

std::int32_t bound_key(const std::string& button) {
  // Looked up when the press falls due, so the bindings in force on that frame decide the key; an
  // unbound button throws out of poll.
  const std::optional<std::int32_t> key = engine::platform_settings().key_binding(button);
  if (!key) throw RecordingError("the button " + button + " is bound to no key");
  return *key;
}

ReplaySource::ReplaySource(ButtonRecording recording, std::shared_ptr<engine::EventSource> live)
    : recording_(std::move(recording)), live_(std::move(live)) {}

void ReplaySource::poll(std::vector<engine::RawEvent>& out) {
  last_song_wait_ = wait_for_songs();
  const std::int64_t frame = next_frame_++;
  if (on_frame) on_frame(frame);

  live_events_.clear();
  // Polled during playback too, but until the end frame has passed only quit and music-end events
  // get through, so live keys cannot mix with recorded ones.
  live_->poll(live_events_);
  if (frame > recording_.end_frame) {
    for (engine::RawEvent& event : live_events_) out.push_back(std::move(event));
    return;
  }
  for (engine::RawEvent& event : live_events_)
    if (event.type == engine::EventKind::QUIT || event.type == engine::EventKind::MUSIC_END)
      out.push_back(std::move(event));

  // Releases first: a button pressed again on the frame it comes up goes
  // down anew.
  for (const Held& held : held_)
    if (held.release_frame == frame) out.push_back(engine::RawEvent::key_up(held.key));
  std::erase_if(held_, [frame](const Held& held) { return held.release_frame == frame; });
  // Presses must be sorted by frame: one whose frame has already passed would never match and
  // would hold back all after it.
  for (; next_press_ < recording_.presses.size() && recording_.presses[next_press_].frame == frame; ++next_press_) {
    const ButtonPress& press = recording_.presses[next_press_];
    const std::int32_t key = bound_key(press.button);
    out.push_back(engine::RawEvent::key_down(key));
    // A press on frame 10 held for 4 comes up on 14. This frame's releases are already done, so a
    // held of 0 would never be released.
    held_.push_back({key, frame + press.held});
  }
  const std::int32_t f12 = engine::key_code("f12");
  if (frame == recording_.end_frame) out.push_back(engine::RawEvent::key_down(f12));
}

bool ReplaySource::mouse_focus() { return handed_over() && live_->mouse_focus(); }

bool ReplaySource::key_held(std::int32_t key) {
  if (handed_over()) return live_->key_held(key);
  return std::ranges::any_of(held_, [key](const Held& held) { return held.key == key; });
}

int ReplaySource::joystick_count() { return handed_over() ? live_->joystick_count() : 0; }

std::unique_ptr<engine::Joystick> ReplaySource::open_joystick(int index) {
  return handed_over() ? live_->open_joystick(index) : nullptr;
}

}  // namespace qv::test
