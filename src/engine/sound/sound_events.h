#pragma once
// The raw events of one frame as the sound controller reads them: only the
// kind of each event matters here (the mixer's end notices are user events
// of their own kinds).

#include <cstdint>
#include <span>

namespace qv {

struct RawEvent {
  std::uint32_t type = 0;
};

using RawEventList = std::span<const RawEvent>;

inline std::uint32_t event_kind(const RawEvent& event) { return event.type; }

}  // namespace qv
