#pragma once
// The families of event command implementations written so far; each adds
// its commands to the catalog over the stand-ins.

namespace qv {

class EventCommandCatalog;

// finish, wait, end_skip
void register_flow_commands(EventCommandCatalog& catalog);
// music, music_fade_back, music_clear, sound, stop_sound, change_music,
// change_special_music
void register_music_commands(EventCommandCatalog& catalog);
// add_portrait, multi_add_portrait, remove_portrait,
// multi_remove_portrait, remove_all_portraits, move_portrait,
// mirror_portrait, bop_portrait, expression
void register_portrait_commands(EventCommandCatalog& catalog);
// speak, say, speak_style, unhold, unpause
void register_dialogue_commands(EventCommandCatalog& catalog);
// transition, change_background, pause_background, unpause_background,
// disp_cursor, move_cursor, center_cursor, flicker_cursor, screen_shake,
// screen_shake_end
void register_scene_commands(EventCommandCatalog& catalog);
// give_item, equip_item, remove_item, move_item,
// move_item_between_convoys, open_convoy
void register_item_commands(EventCommandCatalog& catalog);
// load_unit, make_generic, create_unit, add_unit, move_unit, remove_unit,
// kill_unit, remove_all_units, remove_all_enemies, interact_unit,
// pose_unit, recruit_generic
void register_unit_placement_commands(EventCommandCatalog& catalog);
// add_group, spawn_group, move_group, remove_group
void register_group_commands(EventCommandCatalog& catalog);
// change_roaming, change_roaming_unit, clean_up_roaming,
// add_to_initiative, move_in_initiative, pair_up, separate
void register_roaming_pairing_commands(EventCommandCatalog& catalog);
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
// set_item_uses, set_item_data, set_item_droppable, break_item,
// change_item_name, change_item_desc
void register_item_property_commands(EventCommandCatalog& catalog);
// add_item_to_multiitem, remove_item_from_multiitem
void register_multi_item_commands(EventCommandCatalog& catalog);
// add, modify and remove item and skill components
void register_component_commands(EventCommandCatalog& catalog);
// unlock, find_unlock, spend_unlock
void register_unlock_commands(EventCommandCatalog& catalog);
// trigger_script, trigger_script_with_args, loop_units
void register_script_commands(EventCommandCatalog& catalog);
// game_var, inc_game_var, modify_game_var and their level twins
void register_variable_commands(EventCommandCatalog& catalog);
// the next chapter, switches, fog, turn end, win and loss, saves and the
// turnwheel's reach
void register_chapter_flow_commands(EventCommandCatalog& catalog);
// choice, unchoice, text_entry
void register_input_commands(EventCommandCatalog& catalog);
// textbox, table, remove_table
void register_textbox_commands(EventCommandCatalog& catalog);
// party_transfer
void register_party_transfer_commands(EventCommandCatalog& catalog);
// change_team_palette, dump_vars
void register_palette_and_dump_commands(EventCommandCatalog& catalog);
// merge_parties, arrange_formation, prep, base, set_custom_options, shop
void register_prep_commands(EventCommandCatalog& catalog);
// add_region, region_condition, remove_region, remove_generics_from_region,
// show_layer, hide_layer, add_weather, remove_weather
void register_region_commands(EventCommandCatalog& catalog);
// change_tilemap, change_bg_tilemap, set_game_board_bounds,
// remove_game_board_bounds
void register_map_commands(EventCommandCatalog& catalog);
// change_objective_simple, change_objective_win, change_objective_loss and
// the drop-down operations show_simple_objective and objective_dropdown
void register_objective_commands(EventCommandCatalog& catalog);
// set_position, map_anim, remove_map_anim, add_unit_map_anim,
// remove_unit_map_anim
void register_map_anim_commands(EventCommandCatalog& catalog);
// draw_overlay_sprite, remove_overlay_sprite
void register_overlay_commands(EventCommandCatalog& catalog);
// alert and the commands that open a screen over the event
void register_screen_opener_commands(EventCommandCatalog& catalog);
// location_card, credits, ending, paired_ending, pop_dialog
void register_event_card_commands(EventCommandCatalog& catalog);
// achievements, cross-save records and unlocks, and hiding the combat
// interface
void register_achievement_commands(EventCommandCatalog& catalog);
// The twelve overworld commands but the two of narration
void register_overworld_commands(EventCommandCatalog& catalog);
// toggle_narration_mode, narrate
void register_narration_commands(EventCommandCatalog& catalog);

}  // namespace qv
