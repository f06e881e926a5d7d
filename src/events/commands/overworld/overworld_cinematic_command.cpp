// overworld_cinematic: an overworld shown behind the running event of a
// level. The level's units leave its map, their tiles kept in the level
// variable "_prev_pos_<tilemap nid>", and the overworld's set-up installs
// its cursor, manager, movement, map view and board; the level's screen
// below the event then draws the overworld. change_tilemap with "reload"
// brings the level's map and units back.

#include <string>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/overworld/screens/overworld_set_up.h"
#include "events/commands/command_conventions.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/map_leaving.h"
#include "events/commands/overworld/overworld_commands.h"
#include "events/event.h"
#include "utilities/logging.h"

namespace qv {
namespace {

void overworld_cinematic(Event& event, const CommandArguments& args, const FlagSet&) {
  constexpr std::string_view kNid = "overworld_cinematic";
  GameState& game = event.game_state();
  LevelObject* level = game.level();
  if (!level || !level->tilemap) {
    command_failed(kNid, "no level is running behind the event");
    return;
  }
  if (event.services().database().overworlds.values().empty()) {
    QV_ERROR("No overworlds in the DB - why are you calling the overworld command?");
    return;
  }
  std::string overworld_nid = args.text("overworld_nid");
  if (overworld_nid.empty()) overworld_nid = event.services().database().overworlds.values().front()->nid;
  // Shown already (a second cinematic): the units are off and remembered.
  if (!game.is_displaying_overworld())
    game.level_vars.set("_prev_pos_" + level->tilemap->nid, take_units_off_map(game));
  set_up_overworld_game_state(game, overworld_nid);
}

}  // namespace

void register_overworld_cinematic_command(EventCommandCatalog& catalog) {
  catalog.add("overworld_cinematic", overworld_cinematic);
}

}  // namespace qv
