#pragma once
// The families of event command implementations written so far; each adds
// its commands to the catalog over the stand-ins.

namespace qv {

class EventCommandCatalog;

// finish, wait, end_skip
void register_flow_commands(EventCommandCatalog& catalog);
// add_portrait, remove_portrait, move_portrait, mirror_portrait,
// bop_portrait, expression
void register_portrait_commands(EventCommandCatalog& catalog);
// speak, speak_style, unhold, unpause
void register_dialogue_commands(EventCommandCatalog& catalog);
// give_item
void register_item_commands(EventCommandCatalog& catalog);

}  // namespace qv
