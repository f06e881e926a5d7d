#pragma once
// GameUnitSpriteContext: the unit sprites' context as the running game
// answers it: besides the team colours and hooks that every context reads
// from the game, the shown level's cursor, the initiative tracker's current
// unit, the action log's hovered unit, the talk options, whether the
// threat overlay shows a unit by itself, and free roam's markers. Start-up installs it.

#include <optional>
#include <string_view>

#include "engine/map/unit_sprite_context.h"

namespace qv {

class GameUnitSpriteContext : public UnitSpriteContext {
 public:
  const UnitObject* initiative_current_unit() const override;
  // The shown level's cursor: drawn (any draw state but hidden), its tile,
  // the unit it commands and the unit under it.
  bool cursor_shown() const override;
  std::optional<Point> cursor_position() const override;
  const UnitObject* cursor_unit() const override;
  const UnitObject* unit_under_cursor() const override;
  // True while the game's threat overlay is shown and the unit is one of
  // the enemies displayed individually.
  bool threat_shown_for(const UnitObject& unit) const override;
  const UnitObject* hovered_unit() const override;
  // The fighters of the map combat under way ("current_combat").
  const UnitObject* combat_attacker() const override;
  const UnitObject* combat_defender() const override;
  // Roaming is on; the rest is what the topmost "free_roam" screen answers:
  // its roaming unit, a talk partner in reach, a region to visit.
  bool free_roam() const override;
  const UnitObject* roam_unit() const override;
  bool roam_talk_found() const override;
  bool roam_region_found() const override;
  // (speaker, listener) is one of the game's talk options and not hidden.
  bool talk_option(std::string_view speaker, std::string_view listener) const override;
};

}  // namespace qv
