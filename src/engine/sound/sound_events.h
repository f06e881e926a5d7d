#pragma once
// The raw events of one frame as the sound controller reads them: the
// platform layer's events, of which only the mixer's end notices matter
// here.

#include <span>

#include "engine/platform/raw_event.h"

namespace qv {

using RawEventList = std::span<const engine::RawEvent>;

// Whether the event is the end notice of music pair `pair`.
inline bool is_end_notice(const engine::RawEvent& event, int pair) {
  return event.type == engine::EventKind::MUSIC_END && event.channel_pair == pair;
}

}  // namespace qv
