/*
 * Small helpers shared by the command screens: null-tolerant access to the level view's parts, a
 * reset of the screen stack, and lookups on units and abilities.
 */
#include "engine/screens/battle/command_screen.h"

#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/map/level_view.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/abilities.h"
#include "engine/sound/sound_thread.h"

namespace qv {

LevelCursor* level_cursor(GameContext& context) {
  LevelView* level = context.level_view();
  return level ? level->cursor() : nullptr;
}

HighlightController* level_highlight(GameContext& context) {
  LevelView* level = context.level_view();
  return level ? level->highlight() : nullptr;
}

// The clear must come first, or it would drop "free" as well.
void clear_to_free(GameState& g) {
  g.state().clear();
  g.state().change("free");
}

bool acting_in_canto(const UnitObject& unit) { return unit.has_traded(); }

// An unknown name yields the last entry of ABILITIES, not an error.
const Ability& ability_named(std::string_view name) {
  for (const Ability* ability : ABILITIES)
    if (ability->name == name) return *ability;
  return *ABILITIES.back();
}

}  // namespace qv
