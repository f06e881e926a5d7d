/*
 * Passes the inner source's events on unchanged and pairs key-downs with key-ups into presses with
 * a start frame and a length. While a button is down, down_ leads from its name to its entry in
 * presses_, which the release completes. A recording closes the open entries on a copy, so polling
 * can go on afterwards.
 */
#include "harness/recording_source.h"

#include <algorithm>
#include <utility>

#include "engine/platform/buttons.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/raw_event.h"
#include "harness/level_songs.h"

namespace qv::test {

namespace {

// The logical button a key is bound to, or nothing.
const engine::ButtonInfo* button_of(std::int32_t key) {
  for (const engine::ButtonInfo& info : engine::BUTTON_TABLE)
    if (engine::platform_settings().key_binding(info.name) == key) return &info;
  return nullptr;
}

}  // namespace

RecordingSource::RecordingSource(std::shared_ptr<engine::EventSource> inner) : inner_(std::move(inner)) {}

void RecordingSource::poll(std::vector<engine::RawEvent>& out) {
  wait_for_songs();
  const std::int64_t frame = next_frame_++;
  const std::size_t first = out.size();
  inner_->poll(out);
  for (std::size_t i = first; i < out.size(); ++i) {
    const engine::RawEvent& event = out[i];
    if (event.type != engine::EventKind::KEYDOWN && event.type != engine::EventKind::KEYUP) continue;
    const engine::ButtonInfo* info = button_of(event.key);
    if (!info) continue;
    const std::string name(info->name);
    const auto down = down_.find(name);
    if (event.type == engine::EventKind::KEYUP) {
      // A release whose press was not noted, as of a key held since before the first poll, leaves
      // no entry.
      if (down == down_.end()) continue;
      // Down on frame 10 and up on 14 gives 4. Both in one poll would give 0, a release frame the
      // replay has already dealt with, so 1 is the least.
      presses_[down->second].held = std::max<std::int64_t>(1, frame - presses_[down->second].frame);
      down_.erase(down);
    } else if (down == down_.end()) {
      // Read before the push, the size is the index of the entry added next.
      down_[name] = presses_.size();
      presses_.push_back({frame, name, 1});
    }
  }
}

ButtonRecording RecordingSource::recording(std::vector<std::pair<std::string, std::string>> settings) const {
  ButtonRecording recording;
  recording.settings = std::move(settings);
  recording.presses = presses_;
  // 100 polls end on frame 99; with none the end stays 0.
  recording.end_frame = std::max<std::int64_t>(0, next_frame_ - 1);
  for (const auto& [name, index] : down_) {
    ButtonPress& press = recording.presses[index];
    press.held = std::max<std::int64_t>(1, recording.end_frame - press.frame);
  }
  return recording;
}

}  // namespace qv::test
