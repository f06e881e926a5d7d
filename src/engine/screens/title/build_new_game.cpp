/*
 * Resets the running game for a fresh playthrough and writes its first save. The order matters:
 * the state stack is emptied before the first screen goes on it, and the save comes after the
 * level and its variable are set.
 */
#include "engine/screens/title/build_new_game.h"

#include <optional>
#include <string>

#include "data/database/database.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/game/save_slots.h"

namespace qv {

namespace {

// The first level, or the second when the first is the "DEBUG" level and
// there is another.
std::optional<std::string> first_level_nid(const Database& database) {
  // Levels "DEBUG" and "1" give "1", "DEBUG" alone gives "DEBUG", and no levels give no value, in
  // which case no level is started.
  const auto& levels = database.levels;
  if (levels.empty()) return std::nullopt;
  if (levels[0].nid == "DEBUG" && levels.size() > 1) return levels[1].nid;
  return levels[0].nid;
}

}  // namespace

void build_new_game(GameContext& context, int slot) {
  GameState& game = context.game_state();
  // The mode is copied before build_new() and put back after it, so the rebuild cannot lose the
  // player's choice.
  const std::optional<DifficultyModeObject> mode = game.current_mode;
  game.build_new();
  if (mode) game.current_mode = mode;
  context.state().clear();
  game.current_save_slot = slot;
  if (game.services().database().constants.is_on("overworld_start")) {
    context.state().change("overworld");
    context.state().process_temp_state();
    if (!game.services().database().overworlds.empty()) game.game_vars.set("_next_overworld_nid", Value(game.services().database().overworlds[0].nid));
  } else {
    context.state().change("start_level_asset_loading");
    context.state().process_temp_state();
    if (const std::optional<std::string> level = first_level_nid(game.services().database())) {
      game.start_level(*level);
      game.game_vars.set("_next_level_nid", Value(*level));
    }
  }
  suspend_game(game, "start", slot);
  remove_suspend();
}

}  // namespace qv
