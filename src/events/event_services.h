#pragma once
// What the command implementations ask of the running event: resolving a
// unit or a portrait from a name, resolving a speak style from a speaker
// and further styles, and bringing one portrait forward among the others.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/graphics/help/speak_style.h"
#include "utilities/value.h"

namespace qv {

class Event;
class EventPortrait;
class UnitObject;
struct PortraitPrefab;

// The registered unit a unit reference or a nid names, or null.
std::shared_ptr<UnitObject> _get_unit(const Event& event, const Value& unit);

// (portrait sheet or null, the name it goes by): a registered unit's
// portrait, else the database unit's, else the portrait of that name.
std::pair<const PortraitPrefab*, std::string> _get_portrait(const Event& event, std::string_view name);

// Greys every portrait of the event but the given one.
void _saturate_portrait(Event& event, const EventPortrait& portrait);

// The game's style of that name, if it has one.
std::optional<SpeakStyle> find_speak_style(const Event& event, std::string_view nid);

// A copy of "__default" with the further styles merged in order and then
// the style the first argument names; a first argument that names no style
// becomes the speaker instead.
SpeakStyle _resolve_speak_style(const Event& event, std::string_view speaker_or_style,
                                const std::vector<SpeakStyle>& further);

}  // namespace qv
