#pragma once
// The overworld's event commands, one family a file;
// register_overworld_commands (command_families.h) adds them all.

namespace qv {

class EventCommandCatalog;

// overworld_move_unit ("omove")
void register_overworld_move_command(EventCommandCatalog& catalog);
// set_overworld_position, create_overworld_entity, disable_overworld_entity
void register_overworld_entity_commands(EventCommandCatalog& catalog);
// reveal_overworld_node, reveal_overworld_road
void register_overworld_reveal_commands(EventCommandCatalog& catalog);
// set_overworld_menu_option_enabled, set_overworld_menu_option_visible,
// enter_level_from_overworld
void register_overworld_menu_option_commands(EventCommandCatalog& catalog);
// overworld_cinematic
void register_overworld_cinematic_command(EventCommandCatalog& catalog);

}  // namespace qv
