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
// A unit's name, variant, HP, mana, fatigue, fields, notes, revival and
// turn flags
void register_unit_field_commands(EventCommandCatalog& catalog);
// money, bonus experience, experience, weapon experience and skills
void register_progress_commands(EventCommandCatalog& catalog);
// AI, party, faction, team, portrait, description and affinity
void register_allegiance_commands(EventCommandCatalog& catalog);
// stats, growths, caps, levels, difficulty offsets, promotion and classes
void register_class_level_commands(EventCommandCatalog& catalog);
// tags, talks, lore, base conversations, supports and the market
void register_relation_commands(EventCommandCatalog& catalog);

}  // namespace qv
