/*
 * Fills the catalog with the overworld commands by handing it to each family's own registration
 * function in turn.
 */
#include "events/commands/overworld/overworld_commands.h"

#include "events/commands/command_families.h"

namespace qv {

void register_overworld_commands(EventCommandCatalog& catalog) {
  register_overworld_move_command(catalog);
  register_overworld_entity_commands(catalog);
  register_overworld_reveal_commands(catalog);
  register_overworld_menu_option_commands(catalog);
  register_overworld_cinematic_command(catalog);
}

}  // namespace qv
