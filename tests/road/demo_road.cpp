#include "road/demo_road.h"

#include <algorithm>
#include <filesystem>

#include "engine/board/game_board.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/overworld_controller.h"
#include "engine/game/controllers/triggers.h"
#include "engine/game/game_state.h"
#include "engine/menus/inventory_menus.h"
#include "engine/menus/simple_menu.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/overworld/overworld_node_object.h"
#include "engine/objects/unit_object.h"
#include "engine/overworld/overworld_cursor.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_scene.h"
#include "engine/pathfinding/path_system.h"
#include "engine/screens/shop/shop_state.h"
#include "road/prologue_battle.h"
#include "road/road_steps.h"
#include "road/scripted_player.h"

namespace qv::road {

namespace {

std::shared_ptr<UnitObject> unit(const char* nid) { return game().get_unit(nid); }

Point at(const char* nid) {
  const std::shared_ptr<UnitObject> u = unit(nid);
  return u && u->position ? *u->position : Point{-1, -1};
}

int items_named(const char* nid, const char* item) {
  const std::shared_ptr<UnitObject> u = unit(nid);
  if (!u) return 0;
  return static_cast<int>(std::ranges::count_if(u->items, [item](const auto& it) { return it && it->nid == item; }));
}

bool backlog_has(const std::string& line) {
  return game().dialog_log && game().dialog_log->save().repr().find(line) != std::string::npos;
}

// A unit's action is over: its menu is back, or the free cursor.
bool unit_done() {
  const std::optional<std::string> top = game().state().current();
  return top == "menu" || top == "free";
}

bool free_cursor_on_turn(int turn) {
  return stack() == std::vector<std::string>{"free"} && game().turncount == turn;
}

// A unit's move onto a tile and the entry chosen in its action menu.
std::vector<Step> move_and_choose(const char* nid, Point to, const std::string& entry) {
  return {
      wait_for("free"),
      cursor_to(at(nid)),
      press("SELECT"),
      wait_for("move", {}, 4),
      cursor_to(to),
      press("SELECT"),
      wait_for("menu"),
      choose(entry),
  };
}

// Steps that are made when they come up: they read where the units stand
// then.
Step later(std::string name, std::function<std::vector<Step>()> make, ScriptedPlayer& player) {
  return {std::move(name), [make, &player](std::int64_t) {
            player.first(make());
            return Act::done();
          }};
}

}  // namespace

std::vector<std::pair<std::string, std::string>> demo_road_settings() {
  return {{"debug", "0"}, {"random_seed", "20260217"}};
}

namespace {

// The title, then the entry of its main menu.
void plan_title_entry(ScriptedPlayer& player, const std::string& entry) {
  player.then(wait_for("title_start", {}, 30));
  player.then(press("START"));
  player.then(wait_for("title_main"));
  player.then(choose(entry));
}

// The title, then a new game: Normal, Casual, the first slot; then the
// Prologue's chapter title and opening, where Alden is given the Door Key.
void plan_new_game(ScriptedPlayer& player) {
  plan_title_entry(player, "New Game");
  player.then(wait_for("title_mode"));
  player.then(choose("Normal"));
  player.then(wait_for("title_mode", [] {
    const menus::Simple* menu = top_menu();
    if (!menu) return false;
    const std::vector<std::string> rows = menu_entries(*menu);
    return std::ranges::find(rows, "Casual") != rows.end();
  }));
  player.then(choose("Casual"));
  player.then(wait_for("title_new"));
  player.then(press("SELECT"));
  player.then(expect("the first slot saved", [] {
    return std::filesystem::exists("saves/quorvane_demo-0.p") && game().current_mode &&
           game().current_mode->nid == "Normal" && !game().current_mode->permadeath;
  }));

  player.then(read_until("the Prologue's free cursor", [] { return free_cursor_on_turn(1); }));
  player.then(expect("Alden holds the Door Key", [] { return items_named("Alden", "Door Key") == 1; }));
}

// In the armory: Buy, then the Runeblade.
Step buy_runeblade() {
  auto last_press = std::make_shared<std::int64_t>(-100);
  return {"buy the Runeblade", [last_press](std::int64_t spent) {
            if (items_named("Alden", "Runeblade") == 1) return Act::done();
            const auto* shop = dynamic_cast<const ShopState*>(game().state().current_state());
            if (!shop || spent - *last_press < 12) return Act::wait();
            *last_press = spent;
            if (shop->shop_phase() != "buy") return Act::press("SELECT");
            const menus::Shop* wares = shop->buy_menu();
            int row = -1;
            for (int i = 0; i < wares->num_options(); ++i) {
              const MenuValue value = wares->option(i).get();
              const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&value);
              if (item && *item && (*item)->nid == "Runeblade") row = i;
            }
            if (row < 0) throw std::runtime_error("the armory sells no Runeblade");
            const int current = wares->get_current_index();
            if (current == row) return Act::press("SELECT");
            return Act::press(current < row ? "DOWN" : "UP");
          }};
}

void plan_prologue(ScriptedPlayer& player) {
  // Turn 1: Alden visits the village; Brisa lands beside the armory.
  player.then(later("Alden to the village", [] { return move_and_choose("Alden", {1, 10}, "Visit"); }, player));
  player.then(read_until("the visit's end", unit_done));
  player.then(finish_unit(player));
  player.then(expect("the village's gifts", [] {
    return game().get_money() == 300 && items_named("Alden", "Vulnerary") == 2;
  }));
  player.then(later("Brisa by the armory", [] { return move_and_choose("Brisa", {0, 11}, "Wait"); }, player));

  // The raiders' first phase, then turn 2: Alden walks to the armory, talks
  // with Brisa there, then buys the Runeblade with the village's gold.
  player.then(read_until("turn 2", [] { return free_cursor_on_turn(2); }, 20000));
  player.then(later("Alden to the armory", [] { return move_and_choose("Alden", {0, 12}, "Talk"); }, player));
  player.then(read_until("the talk's end", unit_done));
  player.then(expect("the talk", [] { return backlog_has("The short way had wolves."); }));
  player.then(choose("Armory"));
  player.then(wait_for("shop", {}, 30));
  player.then(buy_runeblade());
  player.then(Step{"leave the armory", [](std::int64_t spent) {
                     if (unit_done()) return Act::done();
                     return spent % 30 == 29 ? Act::press("BACK") : Act::wait();
                   }});
  player.then(finish_unit(player));
  player.then(expect("the Runeblade bought", [] { return game().get_money() == 0; }));
  player.then(later("Brisa holds", [] { return move_and_choose("Brisa", at("Brisa"), "Wait"); }, player));

  // From turn 3 on, with Vesk's reinforcements, the fight to the keep.
  player.then(fight_until_vesk_falls(player));
}

// Chapter 1's first player turn: the squad holds where it stands while the
// enemy comes on.
void plan_chapter_one_turn_one(ScriptedPlayer& player) {
  for (const char* nid : {"Alden", "Brisa", "Corvin", "Dara", "Edric"})
    player.then(later(std::string(nid) + " holds", [nid] { return move_and_choose(nid, at(nid), "Wait"); }, player));
}

// Where Alden stood before his move of turn 2, for the turnwheel to bring
// him back to.
struct AldenMove {
  Point from{-1, -1};
  Point to{-1, -1};
};

// The first open tile of Alden's moves, scanned row by row.
Point first_open_move() {
  const std::shared_ptr<UnitObject> alden = unit("Alden");
  Point best = at("Alden");
  for (const Point tile : game().path_system->get_valid_moves(*alden)) {
    const UnitObject* there = game().board->get_unit(tile);
    if (there || tile == best) continue;
    if (best == at("Alden") || std::pair{tile.y, tile.x} < std::pair{best.y, best.x}) best = tile;
  }
  return best;
}

// In the turnwheel: steps back one action at a time until Alden stands
// where he began, then confirms.
Step rewind_until_alden_at(std::shared_ptr<AldenMove> move) {
  auto last_press = std::make_shared<std::int64_t>(-100);
  return {"rewind Alden's move", [move, last_press](std::int64_t spent) {
            if (game().state().current() != "turnwheel" || spent - *last_press < 20) return Act::wait();
            *last_press = spent;
            if (at("Alden") == move->from) return Act::press_done("SELECT");
            return Act::press("UP");
          },
          600};
}

// Chapter 1 to its turn 2: the fight begins, the squad holds through the
// first enemy phase; the river floods the bridge (rain, the flooded tile,
// the new objective); Alden moves, and the turnwheel takes his move back.
void plan_chapter_one(ScriptedPlayer& player) {
  player.then(choose("Fight"));
  player.then(read_until("Chapter 1's free cursor", [] {
    return free_cursor_on_turn(1) && game().level() && game().level()->nid == "1";
  }));
  plan_chapter_one_turn_one(player);

  player.then(read_until("the flood of turn 2", [] {
    return free_cursor_on_turn(2) && backlog_has("The river has burst its banks!");
  }, 20000));
  player.then(expect("the flooded bridge", [] {
    return game().tilemap()->get_terrain({12, 7}) == "Flooded Bridge" &&
           game().level()->objective.win == "Hold the bridge until turn 5";
  }));

  auto move = std::make_shared<AldenMove>();
  player.then(later("Alden steps out", [move] {
    move->from = at("Alden");
    move->to = first_open_move();
    return move_and_choose("Alden", move->to, "Wait");
  }, player));
  player.then(wait_for("free"));
  player.then(expect("Alden moved", [move] { return move->to != move->from && at("Alden") == move->to; }));

  // The map's option menu, opened on Alden's finished turn, offers the
  // turnwheel.
  player.then(later("the option menu", [] { return std::vector<Step>{cursor_to(at("Alden")), press("SELECT")}; },
                    player));
  player.then(wait_for("option_menu"));
  player.then(choose("Turnwheel"));
  player.then(wait_for("turnwheel", {}, 30));
  player.then(rewind_until_alden_at(move));
  player.then(wait_for("free", {}, 60));
  player.then(expect("Alden's move taken back", [move] {
    return at("Alden") == move->from && free_cursor_on_turn(2) &&
           game().game_vars.get("_current_turnwheel_uses") == Value(std::int64_t{2});
  }));
}

}  // namespace

void plan_demo_road(ScriptedPlayer& player) {
  plan_new_game(player);
  plan_prologue(player);

  // Vesk's fall, the victory card and the achievement; then the save
  // screen, where the second slot keeps the won Prologue.
  player.then(read_until("the save screen", [] { return game().state().current() == "title_save"; }));
  player.then(wait_for("title_save"));
  player.then(choose_row(1));

  // The road to the hills is told and revealed; the party walks to Hill
  // Pass.
  player.then(read_until("the free overworld with Hill Pass", [] {
    OverworldScene* scene = game().overworld_controller ? game().overworld_controller->scene() : nullptr;
    return game().state().current() == "overworld" && scene &&
           scene->manager().revealed_node_nids().contains("hillpass");
  }, 6000));
  player.then(wait_for("overworld", {}, 30));
  player.then(Step{"the cursor onto Hill Pass", [](std::int64_t spent) {
                     OverworldScene* scene = game().overworld_controller->scene();
                     const Point to = scene->manager().node("hillpass")->position();
                     const Point at = scene->cursor().position;
                     if (at == to) return Act::press_done("SELECT");
                     if (at.x != to.x) return Act::press(at.x < to.x ? "RIGHT" : "LEFT");
                     return Act::press(at.y < to.y ? "DOWN" : "UP");
                   },
                   600});

  // Chapter 1's opening: the bridge, then the squad's name.
  player.then(read_until("the road's choice", [] { return game().state().current() == "player_choice"; }, 12000));
  player.then(wait_for("player_choice"));
  player.then(press("DOWN"));
  player.then(press("SELECT"));
  player.then(expect("the bridge", [] { return game().game_vars.get("route") == Value("Bridge"); }));
  player.then(wait_for("text_entry"));
  player.then(press("SELECT"));
  player.then(press("SELECT"));
  player.then(press("START"));
  player.then(wait_for("text_confirm"));
  player.then(press("SELECT"));
  player.then(expect("the squad's name", [] { return game().game_vars.get("squad") == Value("AA"); }));

  // The base: the camp talk and a purchase at the market, then on to the
  // preparations.
  player.then(read_until("the base", [] { return game().state().current() == "base_main"; }));
  player.then(wait_for("base_main", {}, 30));
  player.then(choose("Convos"));
  player.then(wait_for("base_convos_child"));
  player.then(choose("Camp Talk"));
  player.then(read_until("the camp talk's end", [] {
    return backlog_has("Fed and shod.") && game().state().current() == "base_convos_child";
  }));
  player.then(wait_for("base_convos_child"));
  player.then(press("BACK"));
  player.then(wait_for("base_main", {}, 30));

  // The market: Alden buys the first ware shown with the opening's gold.
  player.then(choose("Market"));
  player.then(wait_for("base_market_select", {}, 30));
  player.then(press("SELECT"));
  player.then(wait_for("prep_market", {}, 30));
  player.then(press("SELECT"));  // "Buy"
  player.then(press("SELECT"));  // the ware under the cursor
  player.then(expect("a purchase", [] { return game().get_money() > 0 && game().get_money() < 1000; }));
  player.then(press("BACK"));
  player.then(press("BACK"));
  player.then(wait_for("base_market_select", {}, 30));
  player.then(press("BACK"));
  player.then(wait_for("base_main", {}, 30));
  player.then(choose("Continue"));
  player.then(read_until("the preparations", [] { return game().state().current() == "prep_main"; }));
  player.then(wait_for("prep_main", {}, 60));
  player.then(expect("the preparation menu's entries", [] {
    const menus::Simple* menu = top_menu();
    return menu && menu_entries(*menu) == std::vector<std::string>{"Pick Units", "Manage", "Formation", "Scout",
                                                                    "Options", "Save", "Fight"};
  }));

  plan_chapter_one(player);
}

}  // namespace qv::road
