/*
 * Drives the demo game to one chosen screen at a time, so that the gallery test can draw it and
 * check its layout. A recipe takes the rig, starts a title, map, event or chapter, prepares units,
 * variables or settings, then presses keys or changes state until the wanted screen is up. Longer
 * recipes call shorter ones first, so a change to a base recipe such as title_mode or base moves
 * the screens built on it. Data a screen shows is put in place before that screen is opened. The
 * table at the end pairs each recipe with its family and picture name, and the test calls it
 * through that row.
 */
#include "gallery/gallery_screens.h"

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/markers.h"
#include "engine/actions/movement_actions.h"
#include "engine/board/game_board.h"
#include "engine/core/memory_objects.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/game/save_slots.h"
#include "engine/game/save_writer.h"
#include "engine/objects/difficulty_mode_object.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/recordkeeper.h"
#include "gallery/gallery_rig.h"

namespace qv::gallery {

namespace {

using Rig = GalleryRig;

// Stores the unit under "current_unit" as a typed reference holding its nid, not as a pointer. The
// unit_info recipes call this before changing to info_menu, so that the screen finds its unit when
// it opens.
void set_current_unit(Rig& rig, const char* nid) {
  rig.g.memory().set_item("current_unit", Value::make_object("UnitObject", Value(std::string(nid))));
}

// The unit's inventory filled with the demo's longest item names, the
// party's money at its most.
void load_up(Rig& rig, const char* nid) {
  // The unit must already exist, so callers start the map or the chapter before they load it up.
  const std::shared_ptr<UnitObject> unit = rig.unit(nid);
  static constexpr const char* kLongest[] = {"Practice Sword", "Twin Javelins", "Steel Sword"};
  // The count i follows the items added, while the limit is checked against the whole inventory.
  // Items already held therefore stay: a unit with 2 of 5 places taken gets three more, and a full
  // one gets none.
  for (int i = 0; static_cast<int>(unit->items.size()) < get_num_items(*unit); ++i) {
    // The names repeat in turn, so a fourth added item is a Practice Sword again (3 % 3 = 0).
    auto item = create_item(unit.get(), kLongest[i % 3]);
    rig.g.register_item(item);
    unit->add_item(item);
  }
  // The money belongs to the party, so loading up two units sets the same purse twice.
  rig.g.get_party().money = 99999;
}

// ---- title and its screens
void title_start(Rig& rig) { rig.title(); }
void title_main(Rig& rig) { rig.title_menu(); }
void title_mode(Rig& rig) {
  rig.title_menu();
  rig.pick("New Game");
  rig.reach("title_mode");
  rig.rest(150);  // the description typed out
}
void title_mode_last(Rig& rig) {
  title_mode(rig);
  // The steps start from the list as title_mode leaves it, with the description already typed out.
  rig.taps("DOWN", 8);
}
// The permadeath question is expected under the same state name as the difficulty list,
// title_mode, so the name alone does not tell the two apart. The SELECT makes the step between
// them, and the long rest lets the second text appear.
void title_permadeath(Rig& rig) {
  title_mode(rig);
  rig.tap("SELECT", 2);
  rig.reach("title_mode");
  rig.rest(150);
}
// Two questions have to be answered before the slots: title_mode brings up the first,
// title_permadeath answers it, and the SELECT here answers the second.
void title_new_slots(Rig& rig) {
  title_permadeath(rig);
  rig.tap("SELECT", 2);
  rig.reach("title_new");
}
void title_extras(Rig& rig) {
  rig.title_menu();
  rig.pick("Extras");
  rig.reach("title_extras");
}
void settings_top(Rig& rig) {
  title_extras(rig);
  rig.pick("Options");
  rig.reach("settings_menu");
}
void settings_last(Rig& rig) {
  settings_top(rig);
  rig.taps("DOWN", 40, 2);
  rig.rest(20);
}
// The rows of named values for the map's health bars ("None Wounded All").
void settings_health_bars(Rig& rig) {
  settings_top(rig);
  // The eleven steps depend on the order of the options, so a row added or removed above the
  // health bars calls for a new count.
  rig.taps("DOWN", 11, 4);
  rig.rest(20);
}
void achievements(Rig& rig) {
  title_extras(rig);
  rig.pick("Achievements");
  rig.reach("base_achievement");
}
void credits(Rig& rig) {
  title_extras(rig);
  rig.pick("Credits");
  rig.reach("credit", {}, 300);
  rig.rest(120);
}
// The last heading of the credits on its last page.
void credits_last(Rig& rig) {
  credits(rig);
  // A single UP from the first heading goes round to the last one; the steps to the right then
  // turn its pages.
  rig.taps("UP", 1, 20);
  rig.taps("RIGHT", 8, 20);
  rig.rest(60);
}
void sound_room(Rig& rig) {
  title_extras(rig);
  rig.pick("Sound Room");
  rig.reach("extras_sound_room");
}

// ---- the map and its HUD
void map_free_unit(Rig& rig) {
  rig.map();
  // The position is looked up after map(), since it is read from the running level rather than
  // fixed here.
  rig.cursor().set_pos(rig.at("Alden"));
  rig.rest(40);
}
void map_free_terrain(Rig& rig) {
  rig.map();
  // The recipe counts on no unit standing on this tile, so that the box describes terrain. The
  // option_menu recipe uses the same tile.
  rig.cursor().set_pos({5, 5});
  rig.rest(40);
}
void map_corner(Rig& rig) {
  rig.map();
  rig.cursor().set_pos({0, 0});
  rig.rest(40);
}
void action_menu(Rig& rig) {
  rig.map();
  rig.menu_of("Alden");
  rig.rest(20);
}
void action_menu_help(Rig& rig) {
  action_menu(rig);
  rig.tap("INFO", 120);  // the help typed out
}
void option_menu(Rig& rig) {
  rig.map();
  // The cursor is moved to the tile of map_free_terrain before SELECT, so that the key opens the
  // map's general menu and not a unit's.
  rig.cursor().set_pos({5, 5});
  rig.tap("SELECT", 20);
}
void unit_info(Rig& rig) {
  rig.map();
  // Set before the state change, because the info screen takes its unit from memory.
  set_current_unit(rig, "Alden");
  rig.g.state().change("info_menu");
  rig.reach("info_menu");
  rig.rest(20);
}
void unit_info_full(Rig& rig) {
  rig.map();
  load_up(rig, "Alden");
  set_current_unit(rig, "Alden");
  rig.g.state().change("info_menu");
  rig.reach("info_menu");
  rig.rest(20);
}
void unit_info_enemy(Rig& rig) {
  rig.map();
  set_current_unit(rig, "Vesk");
  rig.g.state().change("info_menu");
  rig.reach("info_menu");
}
void unit_list(Rig& rig) {
  rig.map();
  rig.g.state().change("unit_menu");
  rig.reach("unit_menu");
}
void objective(Rig& rig) {
  rig.map();
  rig.g.state().change("objective_menu");
  rig.reach("objective_menu");
}
void minimap(Rig& rig) {
  rig.map();
  rig.g.state().change("minimap");
  rig.reach("minimap");
}
void turnwheel(Rig& rig) {
  rig.map();
  // The states are listed from the bottom of the stack up: the map's free state, the menu over it,
  // and last the screen to draw.
  rig.open({"free", "option_menu", "turnwheel"});
}
void phase_banner(Rig& rig) {
  rig.map();
  rig.g.state().change("phase_change");
  // No state is waited for here: this short rest alone decides which moment of the passing banner
  // is drawn.
  rig.rest(12);
}

// ---- shops
void armory_sell_full(Rig& rig) {
  rig.map();
  // This also sets the party's money, which the armory recipe has to do for itself.
  load_up(rig, "Alden");
  rig.run_event("shop;Alden;Iron Sword,Iron Lance,Vulnerary,Runeblade;armory;1,-1");
  rig.reach("shop");
  rig.tap("SELECT", 20);
  // This one DOWN is the difference from the armory recipe: it moves from the shop's first choice,
  // buying, to its second, selling.
  rig.tap("DOWN", 6);
  rig.tap("SELECT", 20);
}
void armory(Rig& rig) {
  rig.map();
  rig.g.get_party().money = 99999;
  rig.run_event("shop;Alden;Iron Sword,Iron Lance,Vulnerary,Runeblade;armory;1,-1");
  rig.reach("shop");
  rig.tap("SELECT", 20);
  // The second SELECT takes the first choice, buying, as no DOWN comes between the two.
  rig.tap("SELECT", 20);
}

// ---- saves: an empty slot list and a full one
void fill_save_slots(Rig& rig) {
  // Each slot gets a complete new game of its own: the old one is cleared, a mode and a level are
  // set, and the result is suspended into that slot. The count is asked for, so the list stays
  // full if the number of slots changes.
  for (int slot = 0; slot < num_save_slots(); ++slot) {
    rig.g.clear();
    rig.g.build_new();
    // The mode is taken from the database's first entry and set before the level starts, so the
    // level begins with a mode in place.
    rig.g.current_mode = DifficultyModeObject::from_prefab(db().difficulty_modes[0]);
    rig.g.start_level("0");
    // The turn differs per slot and crosses into three digits: slot 0 saves 99, slot 1 saves 100.
    // It is set after start_level so that this value is the one saved.
    rig.g.turncount = 99 + slot;
    rig.g.game_vars.set("_next_level_nid", Value("0"));
    rig.g.load_states({"free"});
    suspend_game(rig.g, "start", slot);
    // The save has to be finished before the next pass clears the game, and after the last pass
    // before the title menu lists the slots.
    wait_for_saves();
  }
}
void load_full(Rig& rig) {
  fill_save_slots(rig);
  // The title menu comes after the filling, which leaves the rig in a running level and not on the
  // title.
  rig.title_menu();
  rig.pick("Load Game");
  rig.reach("title_load");
}
void load_full_last(Rig& rig) {
  load_full(rig);
  // One step fewer than there are slots leads from the first row to the last: with three slots,
  // two steps.
  rig.taps("DOWN", num_save_slots() - 1);
}
void save_screen(Rig& rig) {
  rig.map();
  // Set before the save screen opens, so that a following level is already known there.
  rig.g.game_vars.set("_next_level_nid", Value("1"));
  rig.g.state().change("title_save");
  rig.reach("title_save", {}, 300);
}

// ---- fights: Alden beside the raider 101
void beside_raider(Rig& rig) {
  rig.map();
  rig.place("101", {2, 11});
  // With one hit point left the raider falls to the first hit that does any damage, which keeps
  // the fights short.
  rig.unit("101")->set_hp(1);
  rig.rest(4);
}
void forecast(Rig& rig) {
  beside_raider(rig);
  rig.choose(rig.menu_of("Alden"), "Attack");
  rig.rest(10);
  // Attack may lead through a choice of weapon or straight to the targets. The extra SELECT is
  // pressed only in the first case, where it takes the weapon under the hand; in the second it
  // would already confirm the fight.
  if (rig.g.state().current() == "weapon_choice") rig.tap("SELECT", 10);
  rig.reach("combat_targeting");
}
// Alden fast enough to strike twice: the forecast shows its attack count.
void forecast_doubling(Rig& rig) {
  beside_raider(rig);
  // The speeds are pushed far apart, 20 against 0, so the second strike does not hang on the
  // demo's own stats.
  rig.unit("Alden")->stats.set("SPD", 20);
  rig.unit("101")->stats.set("SPD", 0);
  // Undoes the single hit point left by beside_raider, so that the forecast shows a target with
  // full health.
  rig.unit("101")->set_hp(rig.unit("101")->get_max_hp());
  rig.choose(rig.menu_of("Alden"), "Attack");
  rig.rest(10);
  if (rig.g.state().current() == "weapon_choice") rig.tap("SELECT", 10);
  rig.reach("combat_targeting");
}
void map_combat(Rig& rig) {
  // Set before the fight begins, so that it plays on the map. The duel recipe takes the same
  // forecast without this setting.
  settings().set(setting::animation, std::string("Never"));
  forecast(rig);
  rig.tap("SELECT", 24);
}
void duel(Rig& rig) {
  forecast(rig);
  rig.tap("SELECT", 0);
  rig.rest(150);
}
void level_up(Rig& rig) {
  settings().set(setting::animation, std::string("Never"));
  beside_raider(rig);
  // One point short of 100, so that the experience from this fight brings the new level. It has to
  // be set before the attack is confirmed.
  rig.unit("Alden")->exp = 99;
  rig.choose(rig.menu_of("Alden"), "Attack");
  rig.rest(10);
  if (rig.g.state().current() == "weapon_choice") rig.tap("SELECT", 10);
  rig.reach("combat_targeting");
  rig.tap("SELECT", 0);
  // Runs frame by frame because the length of the fight is not fixed. It stops as soon as the exp
  // state is current, and the bound of 600 keeps a fight that never gets there from hanging the
  // test.
  for (int i = 0; i < 600 && rig.g.state().current() != "exp"; ++i) rig.frame();
  rig.rest(150);
}
void trade(Rig& rig) {
  // Unlike the shops, which call map() and then run_event, the recipes built on play_event need no
  // map() before it.
  rig.play_event("open_trade;Alden;Brisa");
  rig.rest(40);
}

// ---- events: dialog, cards and banners
void dialog(Rig& rig) {
  // Both portraits are added before the line is spoken, so the two figures stand there while it
  // types. No key is pressed afterwards, so the dialog stays open for the picture.
  rig.play_event(
      "add_portrait;Alden;Left\nadd_portrait;Brisa;Right\n"
      "speak;Brisa;The raiders hold the keep, and the road behind it is ours only if we are quick.");
  rig.rest(240);
}
void alert_banner(Rig& rig) {
  rig.play_event("alert;Got a Vulnerary;Vulnerary");
  rig.rest(30);
}
void achievement_banner(Rig& rig) {
  // The achievement is created first, because completing it refers to the same nid, "gallery".
  rig.play_event(
      "create_achievement;gallery;The Longest Achievement Name;A description\n"
      "complete_achievement;gallery;True;banner");
  rig.rest(30);
}
void location_card(Rig& rig) {
  rig.play_event("location_card;The Keep of Vesk");
  rig.rest(40);
}
void chapter_title(Rig& rig) {
  rig.play_event("chapter_title;;Prologue: The Longest Road");
  rig.rest(240);
}
void name_entry(Rig& rig) {
  rig.play_event("text_entry;squad;Name your squad;12");
  rig.reach("text_entry");
}
void victory(Rig& rig) {
  rig.play_event("victory_screen");
  rig.rest(90);
}

// ---- the base and its screens (every switch on)
void base(Rig& rig) {
  rig.map();
  // These two switches live in the database, while the supports and the market are switched on by
  // the game's variables. All are set before base_main opens, so that its menu offers their
  // entries.
  db().constants.get("bexp")->set_value(Value(true));
  db().support_constants.get("base_convos")->set_value(Value(true));
  rig.g.game_vars.set("_supports", Value(true));
  rig.g.game_vars.set("_base_market", Value(true));
  // One item is down to a single piece and the other has several, so the market shows both kinds
  // of stock.
  rig.g.market_items.set("Iron Sword", 1);
  rig.g.market_items.set("Vulnerary", 9);
  rig.g.state().change("base_main");
  rig.reach("base_main");
}
// The entry is the text picked in the menu and the screen is the state it leads to. Both are
// passed because one does not follow from the other: "Codex" leads to base_codex_child, "Market"
// to base_market_select.
void base_entry(Rig& rig, const char* entry, const char* screen) {
  base(rig);
  rig.pick(entry);
  rig.reach(screen);
}
void base_market(Rig& rig) { base_entry(rig, "Market", "base_market_select"); }
void base_manage(Rig& rig) { base_entry(rig, "Manage", "base_manage"); }
void base_codex(Rig& rig) { base_entry(rig, "Codex", "base_codex_child"); }
void base_library(Rig& rig) {
  base(rig);
  // Each lore entry of the database is unlocked before the Codex is opened, so the library is
  // listed in full, including entries added to the demo later.
  for (const std::string& lore : db().lore.keys()) rig.run_event("unlock_lore;" + lore);
  rig.pick("Codex");
  rig.reach("base_codex_child");
  rig.pick("Library");
  rig.reach("base_library");
}
void base_library_empty(Rig& rig) {
  base(rig);
  // The state is entered directly instead of through the Codex, as this recipe unlocks no lore.
  rig.g.state().change("base_library");
  rig.reach("base_library");
}
void base_records(Rig& rig) {
  base(rig);
  rig.g.state().change("base_records");
  rig.reach("base_records");
}
// The records with a played level: turns, kills and damage.
void base_records_data(Rig& rig) {
  rig.map();
  rig.g.turncount = 12;
  for (int turn = 0; turn < 3; ++turn) rig.g.records->append("turn", Value::list({}));
  rig.g.records->append("kill", Value::list({Value("Alden"), Value("101")}));
  // The names match the kill above: Alden against 101, with the weapon added, so the tables
  // describe one and the same fight.
  rig.g.records->append("damage", Value::list({Value("Alden"), Value("101"), Value("Iron Sword"), Value(3),
                                               Value(12), Value("hit")}));
  base(rig);
  rig.g.state().change("base_records");
  rig.reach("base_records");
}
void base_bexp(Rig& rig) { base_entry(rig, "Bonus EXP", "base_bexp_select"); }
// The camp talk's list: one talk still to hear, one heard (greyed).
void base_camp_talk(Rig& rig) {
  rig.map();
  // The added option is the very text picked below, so the two strings must stay equal. It is set
  // before base_main opens, as are the talks.
  rig.g.game_vars.set("_base_additional_options", Value::list({Value("Convos")}));
  rig.g.base_convos.set("Camp Talk", false);
  rig.g.base_convos.set("A Longer Talk by the Fire", true);
  rig.g.state().change("base_main");
  rig.reach("base_main");
  rig.pick("Convos");
  rig.reach("base_convos_child");
}
void base_supports(Rig& rig) { base_entry(rig, "Supports", "base_supports"); }

// ---- preparations of Chapter 1
void prep(Rig& rig) {
  rig.chapter_one();
  rig.open({"free", "prep_main"});
  rig.reach("prep_main");
}
// Does for the preparations what base_entry does for the base: picks the entry by its text and
// waits for the state it leads to.
void prep_entry(Rig& rig, const char* entry, const char* screen) {
  prep(rig);
  rig.pick(entry);
  rig.reach(screen);
}
void prep_pick(Rig& rig) {
  prep(rig);
  rig.g.state().change("prep_pick_units");
  rig.reach("prep_pick_units");
}
void prep_formation(Rig& rig) { prep_entry(rig, "Formation", "prep_formation"); }
void prep_manage(Rig& rig) { prep_entry(rig, "Manage", "prep_manage"); }
void prep_manage_unit(Rig& rig) {
  prep_manage(rig);
  rig.tap("SELECT", 10);
  rig.reach("prep_manage_select");
}
// The unit's menu opens on Trade.
void prep_trade(Rig& rig) {
  prep_manage_unit(rig);
  // No state is awaited after this key, so the rest within the tap is what gives the trade time to
  // appear.
  rig.tap("SELECT", 20);
}

// The convoy with the party's stores, and its restock of a used item.
void stock_convoy(Rig& rig) {
  rig.g.game_vars.set("_convoy", Value(true));
  const std::shared_ptr<UnitObject> unit = rig.unit("Alden");
  for (const char* nid : {"Practice Sword", "Twin Javelins", "Steel Sword", "Vulnerary", "Iron Sword"}) {
    // Created without an owner, since the convoy's items belong to no unit; load_up passes the
    // unit here.
    auto item = create_item(nullptr, nid);
    rig.g.register_item(item);
    rig.g.get_convoy_inventory().push_back(item);
  }
  // Leaves one use on the items Alden carries that count their uses, so that there is something to
  // restock. Items without such a count are skipped.
  for (const auto& item : unit->items)
    if (item->data.contains("uses")) item->data.set_item(Value("uses"), Value(1));
}
// The unit's actions with the convoy stocked: a grid of Trade, Restock /
// Give all, Optimize / Items, Market.
void stocked_manage_unit(Rig& rig) {
  prep(rig);
  // Stocked before Manage is opened, so that the unit's menu already finds a convoy and offers the
  // entries that need it.
  stock_convoy(rig);
  rig.pick("Manage");
  rig.reach("prep_manage");
  rig.tap("SELECT", 10);
  rig.reach("prep_manage_select");
}
void prep_convoy(Rig& rig) {
  stocked_manage_unit(rig);
  // The hand starts on Trade in a grid of two columns, so two steps down pass Give all and stop on
  // Items.
  rig.taps("DOWN", 2, 10);
  rig.tap("SELECT", 10);
  rig.reach("prep_items");
}
void prep_restock(Rig& rig) {
  stocked_manage_unit(rig);
  // One step right from Trade, in the same row, is Restock.
  rig.tap("RIGHT", 10);
  rig.tap("SELECT", 10);
  rig.reach("prep_restock");
}

// ---- the overworld
void overworld(Rig& rig) {
  rig.map();
  rig.g.game_vars.set("_next_overworld_nid", Value("brisen"));
  rig.g.game_vars.set("_next_level_nid", Value("1"));
  // The variables above come first, so the overworld finds its place and next level when its state
  // starts.
  rig.g.load_states({"overworld"});
  rig.reach("overworld", {}, 600);
}

// One name serves twice, as the state to enter and as the state to wait for, so this fits screens
// that open without a pick.
void overworld_menu(Rig& rig, const char* screen) {
  overworld(rig);
  rig.g.state().change(screen);
  rig.reach(screen);
}
void overworld_game_menu(Rig& rig) { overworld_menu(rig, "overworld_game_option_menu"); }
void overworld_party_menu(Rig& rig) { overworld_menu(rig, "overworld_party_option_menu"); }


// ---- crowded states: full inventories, the longest names, the last row
void set_memory_unit(Rig& rig, const char* key, const char* nid) {
  // The general form of set_current_unit, for screens that look for their unit under another key.
  rig.g.memory().set_item(key, Value::make_object("UnitObject", Value(std::string(nid))));
}
// The field trade between two full inventories, the hand on the last row.
void trade_full_last(Rig& rig) {
  rig.map();
  load_up(rig, "Alden");
  load_up(rig, "Brisa");
  // The trade state is entered directly, so the recipe supplies what the unit's menu would have
  // left behind: the cursor on Alden, Alden as its unit, and the partner in memory.
  rig.cursor().set_pos(rig.at("Alden"));
  rig.cursor().set_cur_unit(rig.unit("Alden"));
  set_memory_unit(rig, "trade_partner", "Brisa");
  rig.g.state().change("trade");
  rig.reach("trade");
  // Four steps lead from the first row to the fifth, the last one of a full inventory of five.
  rig.taps("DOWN", 4);
  rig.rest(8);
}
// The preparations' trade between two full inventories, the hand on the
// last row.
void prep_trade_full_last(Rig& rig) {
  rig.chapter_one();
  load_up(rig, "Alden");
  load_up(rig, "Brisa");
  rig.open({"free", "prep_main", "prep_manage"});
  // This trade reads both its units from memory, under unit1 and unit2, where the one on the map
  // takes the first from the cursor.
  set_memory_unit(rig, "unit1", "Alden");
  set_memory_unit(rig, "unit2", "Brisa");
  rig.g.state().change("prep_trade");
  rig.reach("prep_trade");
  rig.taps("DOWN", 4);
  rig.rest(8);
}
void prep_manage_full(Rig& rig) {
  rig.chapter_one();
  load_up(rig, "Alden");
  rig.open({"free", "prep_main"});
  rig.reach("prep_main");
  rig.pick("Manage");
  rig.reach("prep_manage");
}
void base_manage_full(Rig& rig) {
  base(rig);
  // Comes after base(), which starts the map the unit belongs to, and before Manage opens, so that
  // the list shows the full inventory.
  load_up(rig, "Alden");
  rig.pick("Manage");
  rig.reach("base_manage");
}
void base_market_buy(Rig& rig) {
  base(rig);
  load_up(rig, "Alden");
  rig.pick("Market");
  rig.reach("base_market_select");
  rig.tap("SELECT", 20);
  rig.tap("SELECT", 20);
}
void base_bexp_full(Rig& rig) {
  base(rig);
  load_up(rig, "Alden");
  // Gives the party points to spend, set before the bonus screen opens.
  rig.g.game_vars.set("_bexp", Value(300));
  rig.pick("Bonus EXP");
  rig.reach("base_bexp_select");
}
void base_records_unit(Rig& rig) {
  base_records(rig);
  rig.tap("RIGHT", 30);
  rig.tap("SELECT", 30);
}
void unit_list_character(Rig& rig) {
  unit_list(rig);
  rig.tap("RIGHT", 30);
}
// Chapter 1's generic soldiers are named after their faction, "Imperial
// Soldier", the longest unit name of the demo.
void chapter_one_free(Rig& rig) {
  rig.chapter_one();
  rig.open({"free"});
}
void imperial_unit_box(Rig& rig) {
  chapter_one_free(rig);
  rig.cursor().set_pos(rig.at("307"));
  rig.rest(40);
}
void beside_imperial(Rig& rig) {
  chapter_one_free(rig);
  // A free tile beside Alden (his party stands around him).
  const engine::Point alden = rig.at("Alden");
  // The tile to the right is also the fallback if none of the four neighbours is free, so place()
  // is given a tile next to Alden either way.
  engine::Point beside{alden.x + 1, alden.y};
  for (const engine::Point step : {engine::Point{1, 0}, engine::Point{0, -1}, engine::Point{0, 1}, engine::Point{-1, 0}}) {
    const engine::Point tile{alden.x + step.x, alden.y + step.y};
    // Tiles left of or above the map are ruled out before the board is asked about them. With
    // Alden at (3, 4) and a unit on (4, 4), the search goes on to (3, 3) and takes it if it is
    // empty.
    if (tile.x >= 0 && tile.y >= 0 && !rig.g.board->get_unit(tile)) {
      beside = tile;
      break;
    }
  }
  rig.place("309", beside);
  rig.unit("309")->set_hp(1);
  rig.rest(4);
}
void imperial_forecast(Rig& rig) {
  beside_imperial(rig);
  rig.choose(rig.menu_of("Alden"), "Attack");
  rig.rest(10);
  if (rig.g.state().current() == "weapon_choice") rig.tap("SELECT", 10);
  rig.reach("combat_targeting");
}
void imperial_duel(Rig& rig) {
  imperial_forecast(rig);
  rig.tap("SELECT", 0);
  // A shorter rest than in the duel recipe, so this picture shows an earlier moment of the fight.
  rig.rest(60);
}
void objective_chapter_one(Rig& rig) {
  chapter_one_free(rig);
  rig.g.state().change("objective_menu");
  rig.reach("objective_menu");
}
// Debug is switched on before the recipe runs, so every screen on its way is built with it. The
// table holds plain function pointers that take only the rig, which is why each debug variant
// needs a small named function of its own.
void with_debug(Rig& rig, void (*recipe)(Rig&)) {
  settings().set(setting::debug, 1);
  recipe(rig);
}
void debug_new_game_slots(Rig& rig) { with_debug(rig, &title_new_slots); }
void debug_load_full(Rig& rig) { with_debug(rig, &load_full); }
void debug_load_full_last(Rig& rig) { with_debug(rig, &load_full_last); }
void debug_save_screen(Rig& rig) { with_debug(rig, &save_screen); }
void route_choice(Rig& rig) {
  rig.play_event(
      "add_portrait;Alden;Left\n"
      "speak;Alden;The hills hide their raiders well.|Two roads lead north.\n"
      "choice;route;Which road?;Ford|Take the ford,Bridge|Cross the bridge");
  // Through the two lines of speech, until the choice is asked.
  for (int i = 0; i < 6 && rig.g.state().current() != "player_choice"; ++i) {
    // The state is checked before every key, so no SELECT is pressed once the choice is up and it
    // stays unanswered. Six rounds leave room for keys that only finish the typing of a line.
    rig.rest(120);
    rig.tap("SELECT", 10);
  }
  rig.reach("player_choice");
}
// Turn 2 of Chapter 1 with one unit turn in the log (a move and the
// longest line the combat writes), the wheel turned back onto it.
void turnwheel_rewound(Rig& rig) {
  chapter_one_free(rig);
  // Set after chapter_one_free, which starts the chapter, and before the entries below are logged.
  rig.g.turncount = 2;
  const std::shared_ptr<UnitObject> alden = rig.unit("Alden");
  const engine::Point from = rig.at("Alden");
  action::apply(std::make_shared<MarkPhase>("player"));
  // The start and end marks enclose the move and the messages, so the wheel treats them as one
  // unit turn. Both marks carry the same state name, "free", and the phase mark has to come before
  // the group.
  action::apply(std::make_shared<MarkActionGroupStart>(alden, "free"));
  // Applied as an action rather than by placing the unit, so that the move enters the log and can
  // be undone.
  action::apply(std::make_shared<Move>(alden, engine::Point{from.x + 1, from.y}, std::nullopt));
  action::apply(std::make_shared<Message>("Alden attacked Imperial Soldier"));
  action::apply(std::make_shared<Message>("Prevailed over Imperial Soldier"));
  action::apply(std::make_shared<MarkActionGroupEnd>("free"));
  rig.rest(4);
  // The wheel opens on the last unit turn, its lines shown; a step back
  // from there would undo the move and show none.
  rig.open({"free", "option_menu", "turnwheel"});
  rig.rest(40);
}
}  // namespace

const std::vector<GalleryScreen>& gallery_screens() {
  // Built on the first call, so callers in other source files do not depend on the order of static
  // initialization. Names must be unique, because they become test names and picture files and are
  // what known_layout_failures refers to. The rows' order is the order of the tiles on each
  // contact sheet. The trailing true asks the check to report figures without a label; rows that
  // leave it out get false.
  static const std::vector<GalleryScreen> screens = {
      {"title", "title_start", &title_start},
      {"title", "title_main", &title_main},
      {"title", "difficulty", &title_mode},
      {"title", "difficulty_last", &title_mode_last},
      {"title", "permadeath", &title_permadeath},
      {"title", "new_game_slots", &title_new_slots},
      {"title", "extras", &title_extras},
      {"title", "options", &settings_top},
      {"title", "options_last", &settings_last},
      {"title", "options_health_bars", &settings_health_bars},
      {"title", "achievements", &achievements},
      {"title", "credits", &credits},
      {"title", "credits_last", &credits_last},
      {"title", "sound_room", &sound_room},
      {"map", "free_unit_box", &map_free_unit},
      {"map", "free_terrain_box", &map_free_terrain},
      {"map", "free_corner", &map_corner},
      {"map", "action_menu", &action_menu},
      {"map", "action_menu_help", &action_menu_help},
      {"map", "option_menu", &option_menu},
      {"map", "unit_list", &unit_list},
      {"map", "objective", &objective},
      {"map", "minimap", &minimap},
      {"map", "turnwheel", &turnwheel},
      {"map", "turnwheel_rewound", &turnwheel_rewound},
      {"banners", "phase_banner", &phase_banner},
      {"info", "unit_info", &unit_info, true},
      {"info", "unit_info_full_inventory", &unit_info_full, true},
      {"info", "unit_info_enemy_boss", &unit_info_enemy, true},
      {"shop", "armory_buy", &armory},
      {"shop", "armory_sell_full", &armory_sell_full},
      {"saves", "load_full", &load_full},
      {"saves", "load_full_last", &load_full_last},
      {"saves", "save_screen", &save_screen},
      {"combat", "forecast", &forecast, true},
      {"combat", "forecast_doubling", &forecast_doubling, true},
      {"combat", "map_combat", &map_combat},
      {"combat", "duel", &duel},
      {"combat", "level_up", &level_up, true},
      {"map", "trade", &trade},
      {"events", "dialog", &dialog},
      {"events", "name_entry", &name_entry},
      {"events", "location_card", &location_card},
      {"events", "chapter_title", &chapter_title},
      {"banners", "alert_banner", &alert_banner},
      {"banners", "achievement_banner", &achievement_banner},
      {"banners", "victory", &victory},
      {"base", "base_main", &base},
      {"base", "base_market", &base_market},
      {"base", "base_manage", &base_manage},
      {"base", "base_codex", &base_codex},
      {"base", "base_library", &base_library},
      {"base", "base_library_empty", &base_library_empty},
      {"base", "base_records", &base_records},
      {"base", "base_records_data", &base_records_data},
      {"base", "base_bonus_exp", &base_bexp},
      {"base", "base_supports", &base_supports},
      {"base", "base_camp_talk", &base_camp_talk},
      {"prep", "prep_main", &prep},
      {"prep", "prep_pick_units", &prep_pick},
      {"prep", "prep_formation", &prep_formation},
      {"prep", "prep_manage", &prep_manage},
      {"prep", "prep_manage_unit", &prep_manage_unit},
      {"prep", "prep_trade", &prep_trade},
      {"prep", "prep_convoy", &prep_convoy},
      {"prep", "prep_restock", &prep_restock},
      {"overworld", "overworld", &overworld},
      {"overworld", "overworld_game_menu", &overworld_game_menu},
      {"overworld", "overworld_party_menu", &overworld_party_menu},
      {"map", "trade_full_last", &trade_full_last},
      {"prep", "prep_trade_full_last", &prep_trade_full_last},
      {"prep", "prep_manage_full", &prep_manage_full},
      {"base", "base_manage_full", &base_manage_full},
      {"base", "prep_market_buy", &base_market_buy},
      {"base", "base_bonus_exp_full", &base_bexp_full},
      {"base", "base_records_unit", &base_records_unit},
      {"map", "unit_list_character", &unit_list_character},
      {"map", "imperial_unit_box", &imperial_unit_box},
      {"combat", "imperial_forecast", &imperial_forecast, true},
      {"combat", "imperial_duel", &imperial_duel},
      {"map", "objective_chapter_one", &objective_chapter_one},
      {"saves", "debug_new_game_slots", &debug_new_game_slots},
      {"saves", "debug_load_full", &debug_load_full},
      {"saves", "debug_load_full_last", &debug_load_full_last},
      {"saves", "debug_save_screen", &debug_save_screen},
      {"events", "route_choice", &route_choice},
  };
  return screens;
}

}  // namespace qv::gallery
