#include "road/demo_road.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/state_machine.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/menus/simple_menu.h"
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

void plan_demo_road(ScriptedPlayer& player) {
  // The title, then a new game: Normal, Casual, the first slot.
  player.then(wait_for("title_start", {}, 30));
  player.then(press("START"));
  player.then(wait_for("title_main"));
  player.then(choose("New Game"));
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

  // The Prologue's chapter title and opening: Alden is given the Door Key.
  player.then(read_until("the Prologue's free cursor", [] { return free_cursor_on_turn(1); }));
  player.then(expect("Alden holds the Door Key", [] { return items_named("Alden", "Door Key") == 1; }));

  // Turn 1: Alden visits the village; Brisa lands beside the armory.
  player.then(later("Alden to the village", [] { return move_and_choose("Alden", {1, 10}, "Visit"); }, player));
  player.then(read_until("the visit's end", unit_done));
  player.then(finish_unit(player));
  player.then(expect("the village's gifts", [] {
    return game().get_money() == 300 && items_named("Alden", "Vulnerary") == 2;
  }));
  player.then(later("Brisa by the armory", [] { return move_and_choose("Brisa", {0, 11}, "Wait"); }, player));

  // The raiders' first phase, then turn 2: Alden walks to the armory, talks
  // with Brisa there, then shops.
  player.then(read_until("turn 2", [] { return free_cursor_on_turn(2); }, 20000));
  player.then(later("Alden to the armory", [] { return move_and_choose("Alden", {0, 12}, "Talk"); }, player));
  player.then(read_until("the talk's end", unit_done));
  player.then(expect("the talk", [] { return backlog_has("The short way had wolves."); }));
  player.then(choose("Armory"));
  player.then(wait_for("shop", {}, 30));
  player.then(Step{"leave the armory", [](std::int64_t spent) {
                     if (unit_done()) return Act::done();
                     return spent % 30 == 29 ? Act::press("BACK") : Act::wait();
                   }});
  player.then(finish_unit(player));
  player.then(later("Brisa holds", [] { return move_and_choose("Brisa", at("Brisa"), "Wait"); }, player));

  // The raiders' second phase; turn 3 opens with Vesk's reinforcements.
  player.then(read_until("turn 3", [] { return free_cursor_on_turn(3); }, 20000));
  player.then(expect("the reinforcements", [] {
    return backlog_has("Now, lads! Down from the ridge!") && unit("104") && unit("104")->position;
  }));
  player.then(wait_for("free", {}, 60));
}

}  // namespace qv::road
