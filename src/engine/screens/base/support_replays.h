#pragma once
// How the support room replays a conversation: the replays are mock
// events, which the event scripting above the screens makes, so start-up
// hands the base screens a function that makes them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class MemoryObjects;
class PanoramaBackground;
class EventPrefab;

// Leaves under "mock_events" one replay named `name` per stored event, in
// the given order, each over a backdrop `make_background` gives; the
// caller pushes "mock_event" once per replay. Empty: nothing replays.
using SupportReplays = std::function<void(MemoryObjects& objects, const std::string& name,
                                          const std::vector<const EventPrefab*>& events,
                                          const std::function<std::unique_ptr<PanoramaBackground>()>& make_background)>;

}  // namespace qv
