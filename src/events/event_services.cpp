#include "events/event_services.h"

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/game/controllers/speak_style_table.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "events/dialog/event_portrait.h"
#include "events/event.h"

namespace qv {

std::shared_ptr<UnitObject> _get_unit(const Event& event, const Value& unit) {
  if (unit.is_object() && unit.as_object().key->is_string()) return event.game_state().get_unit(unit.as_object().key->as_string());
  if (unit.is_string() && !unit.as_string().empty()) return event.game_state().get_unit(unit.as_string());
  return nullptr;
}

std::pair<const PortraitPrefab*, std::string> _get_portrait(const Event& event, std::string_view name) {
  std::string nid(name);
  if (auto unit = event.game_state().get_unit(nid); unit && unit->portrait_nid)
    return {resources().portraits.get(*unit->portrait_nid), nid};
  if (const UnitPrefab* prefab = db().units.get(nid); prefab && prefab->portrait_nid)
    return {resources().portraits.get(*prefab->portrait_nid), nid};
  return {resources().portraits.get(nid), nid};
}

void _saturate_portrait(Event& event, const EventPortrait& portrait) {
  for (auto& [name, shown] : event.portraits) {
    if (shown.get() == &portrait)
      shown->saturate();
    else
      shown->desaturate();
  }
}

std::optional<SpeakStyle> find_speak_style(const Event& event, std::string_view nid) {
  const auto& table = event.game_state().speak_styles;
  if (!table || nid.empty()) return std::nullopt;
  const Value saved = table->saved_style(std::string(nid));
  if (!saved.is_dict()) return std::nullopt;
  return SpeakStyle::restore(saved);
}

SpeakStyle _resolve_speak_style(const Event& event, std::string_view speaker_or_style,
                                const std::vector<SpeakStyle>& further) {
  SpeakStyle style = find_speak_style(event, "__default").value_or(SpeakStyle{}).copy();
  const std::optional<SpeakStyle> own = find_speak_style(event, speaker_or_style);
  if (!own) style.speaker = std::string(speaker_or_style);
  for (const SpeakStyle& next : further) style = style.update(next);
  // The speaker's own style wins over the command's.
  if (own) style = style.update(*own);
  return style;
}

}  // namespace qv
