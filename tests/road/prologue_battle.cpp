#include "road/prologue_battle.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/board/game_board.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/path_system.h"
#include "engine/screens/battle/combat_targeting_state.h"
#include "engine/screens/battle/item_discard_state.h"
#include "engine/screens/battle/item_list_screen.h"
#include "engine/screens/battle/weapon_choice_state.h"
#include "road/road_steps.h"

namespace qv::road {

namespace {

using UnitPtr = std::shared_ptr<UnitObject>;

// A fight that has not won by then has lost its way.
constexpr int kTurnLimit = 20;
// The damage of Vesk's Steel Sword on Alden.
constexpr int kVeskBlow = 12;

// The reach of the weapons the Prologue's units carry.
struct Reach {
  const char* item;
  int low;
  int high;
};
constexpr Reach kReaches[] = {{"Runeblade", 1, 2}, {"Iron Sword", 1, 1}, {"Javelin", 1, 2}, {"Iron Lance", 1, 1},
                              {"Iron Axe", 1, 1},  {"Steel Sword", 1, 1}, {"Iron Bow", 2, 2}};

const Reach* reach_of(const ItemObject* item) {
  if (!item) return nullptr;
  for (const Reach& reach : kReaches)
    if (item->nid == reach.item) return &reach;
  return nullptr;
}

// The weapons each player unit fights with, the one it prefers first.
std::vector<std::string> weapons_of(const UnitObject& unit) {
  if (unit.nid == "Alden") return {"Runeblade", "Iron Sword"};
  return {"Javelin", "Iron Lance"};
}

int distance(Point a, Point b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

bool alive_on_map(const UnitPtr& unit) { return unit && !unit->dead && unit->position && unit->get_hp() > 0; }

std::vector<UnitPtr> foes() {
  std::vector<UnitPtr> out;
  for (const UnitPtr& unit : game().get_enemy_units())
    if (alive_on_map(unit)) out.push_back(unit);
  return out;
}

bool is_guard(const UnitObject& unit) { return unit.get_ai() == std::optional<NID>("Guard"); }

// Nothing of Brisa's gets through the gate guard's armour.
bool can_hurt(const UnitObject& unit, const UnitObject& foe) { return !(unit.nid == "Brisa" && foe.nid == "103"); }

std::shared_ptr<ItemObject> held(const UnitObject& unit, const std::string& nid) {
  for (const auto& item : unit.items)
    if (item && item->nid == nid) return item;
  return nullptr;
}

bool chest_opened() {
  const UnitPtr alden = game().get_unit("Alden");
  return alden && std::ranges::any_of(alden->items, [](const auto& item) { return item && item->nid == "Guard Ring"; });
}

bool free_for(const UnitObject& unit, Point tile) {
  const UnitObject* there = game().board->get_unit(tile);
  return !there || there == &unit;
}

struct Plan {
  Point to;
  std::string entry;  // "Attack", "Heal", "Open Chest" or "Wait"
  std::string weapon;
  Point target;
};

// How many foes could strike the tile in their next phase: a guard from
// where it stands, any other from anywhere its move takes it (counted
// without terrain, so a little warier than the map needs).
int threat(Point tile) {
  int count = 0;
  for (const UnitPtr& foe : foes()) {
    const Reach* reach = reach_of(foe->get_weapon().get());
    if (!reach) continue;
    const int d = distance(tile, *foe->position);
    const int walk = is_guard(*foe) ? 0 : foe->get_movement();
    if (d <= walk + reach->high) ++count;
  }
  return count;
}

std::vector<Point> open_moves(UnitObject& unit) {
  std::vector<Point> out;
  for (const Point tile : game().path_system->get_valid_moves(unit))
    if (free_for(unit, tile)) out.push_back(tile);
  return out;
}

// Alden leaves Vesk for last and opens the chest first.
bool saving_for_last(const UnitObject& unit, const UnitObject& foe) {
  return foe.nid == "Vesk" && (foes().size() > 1 || (unit.nid == "Alden" && !chest_opened()));
}

// The best attack the unit can make this turn, if any. Brisa strikes only
// where nothing answers and flies off after; Alden, who can take a blow,
// prefers such tiles and few foes around them.
std::optional<Plan> best_attack(UnitObject& unit) {
  const std::vector<Point> moves = open_moves(unit);
  std::optional<Plan> best;
  int best_score = std::numeric_limits<int>::min();
  for (const UnitPtr& foe : foes()) {
    if (!can_hurt(unit, *foe) || saving_for_last(unit, *foe)) continue;
    const Reach* counter = reach_of(foe->get_weapon().get());
    for (const std::string& weapon : weapons_of(unit)) {
      const Reach* reach = reach_of(held(unit, weapon).get());
      if (!reach) continue;
      for (const Point tile : moves) {
        const int d = distance(tile, *foe->position);
        if (d < reach->low || d > reach->high) continue;
        const bool answered = counter && d >= counter->low && d <= counter->high;
        if (unit.nid == "Brisa" && (answered || threat(tile) > 1)) continue;
        int score = (answered ? 0 : 1000) - foe->get_hp() * 10 - distance(tile, *unit.position);
        if (unit.nid == "Alden") score -= 300 * std::max(0, threat(tile) - 1);
        if (score > best_score) {
          best_score = score;
          best = Plan{tile, "Attack", weapon, *foe->position};
        }
      }
    }
  }
  return best;
}

// The open tile with the fewest foes in reach, then the nearest to `near`.
Point safest(UnitObject& unit, const std::vector<Point>& moves, Point near) {
  Point best = *unit.position;
  auto key = [near](Point tile) {
    return std::pair{threat(tile), distance(tile, near) == 0 ? 99 : distance(tile, near)};
  };
  for (const Point tile : moves)
    if (key(tile) < key(best)) best = tile;
  return best;
}

// Toward `goal`, onto tiles at most `dare` foes reach.
Point toward(UnitObject& unit, Point goal, int dare) {
  Point best = *unit.position;
  for (const Point tile : open_moves(unit))
    if (threat(tile) <= dare && distance(tile, goal) < distance(best, goal)) best = tile;
  return best;
}

Plan plan_for(UnitObject& unit) {
  const Point chest{17, 2};
  const UnitPtr guard = game().get_unit("103");
  const bool gate_free = !alive_on_map(guard);
  const UnitPtr alden = game().get_unit("Alden");
  if (unit.nid == "Alden" && gate_free && !chest_opened() && held(unit, "Door Key")) {
    const std::vector<Point> moves = open_moves(unit);
    if (std::ranges::find(moves, chest) != moves.end()) return {chest, "Open Chest", {}, {}};
  }
  std::optional<Plan> attack = best_attack(unit);
  // Alden keeps enough health for one of Vesk's blows: he heals unless he
  // can strike unanswered.
  const bool unanswered = attack && threat(attack->to) <= 1;
  if (unit.nid == "Alden" && unit.get_hp() <= kVeskBlow && held(unit, "Vulnerary") && !unanswered) {
    const Point goal = gate_free ? chest : (alive_on_map(guard) ? *guard->position : *unit.position);
    return {toward(unit, goal, 0), "Heal", {}, {}};
  }
  if (attack) return *attack;
  if (unit.nid == "Brisa") return {safest(unit, open_moves(unit), *alden->position), "Wait", {}, {}};
  // Alden walks toward the nearest foe he can hurt, or the chest once the
  // gate is free.
  std::optional<Point> goal;
  if (gate_free && !chest_opened()) goal = chest;
  for (const UnitPtr& foe : foes()) {
    if (!can_hurt(unit, *foe) || saving_for_last(unit, *foe)) continue;
    if (!goal || distance(*foe->position, *unit.position) < distance(*goal, *unit.position)) goal = *foe->position;
  }
  if (!goal) return {*unit.position, "Wait", {}, {}};
  return {toward(unit, *goal, 1), "Wait", {}, {}};
}

// Chooses the weapon on the weapon choice screen.
Step choose_weapon(std::string nid) {
  return {"choose the " + nid, [nid](std::int64_t spent) {
            if (spent < 6) return Act::wait();
            const auto* screen = dynamic_cast<const WeaponChoiceState*>(game().state().current_state());
            if (!screen || !screen->menu()) return Act::wait();
            const auto shown = screen->shown();
            const auto at = std::ranges::find_if(shown, [&nid](const auto& item) { return item && item->nid == nid; });
            if (at == shown.end()) throw std::runtime_error("the weapon choice offers no " + nid);
            return toward_row(*screen->menu(), static_cast<int>(at - shown.begin()));
          }};
}

// Moves the targeting cursor onto the target and strikes.
Step strike(Point target) {
  auto last_press = std::make_shared<std::int64_t>(-100);
  return {"strike (" + std::to_string(target.x) + ", " + std::to_string(target.y) + ")",
          [target, last_press](std::int64_t spent) {
            const auto* screen = dynamic_cast<const CombatTargetingState*>(game().state().current_state());
            if (!screen || spent < 6) return Act::wait();
            const std::optional<Point> at = game().cursor ? game().cursor->get_position() : std::nullopt;
            if (!at) return Act::wait();
            if (*at == target) return Act::press_done("SELECT");
            if (spent - *last_press < 6) return Act::wait();
            *last_press = spent;
            if (at->x != target.x) return Act::press(at->x < target.x ? "RIGHT" : "LEFT");
            return Act::press(at->y < target.y ? "DOWN" : "UP");
          },
          300};
}

bool vesk_fallen() {
  const UnitPtr vesk = game().get_unit("Vesk");
  return !vesk || vesk->dead || vesk->get_hp() <= 0;
}

// The row of the first of `nids` an item list shows, -1 when none.
int item_row(const menus::Choice& menu, std::initializer_list<const char*> nids) {
  for (const char* nid : nids)
    for (int i = 0; i < menu.num_options(); ++i) {
      const MenuValue value = menu.option(i).get();
      const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&value);
      if (item && *item && (*item)->nid == nid) return i;
    }
  return -1;
}

const menus::Choice* item_menu() {
  State* top = game().state().current_state();
  if (const auto* list = dynamic_cast<const ItemListScreen*>(top)) return list->menu();
  if (const auto* discard = dynamic_cast<const ItemDiscardState*>(top)) return discard->menu();
  return nullptr;
}

// Selects the first of `nids` on the item list on top.
Step choose_item(std::string what, std::initializer_list<const char*> nids) {
  std::vector<const char*> wanted(nids);
  return {"choose " + what, [wanted](std::int64_t spent) {
            const menus::Choice* menu = item_menu();
            if (!menu || spent < 10) return Act::wait();
            int row = -1;
            for (const char* nid : wanted)
              if (row < 0) row = item_row(*menu, {nid});
            if (row < 0) throw std::runtime_error("the list shows none of the items");
            return toward_row(*menu, row);
          }};
}

// Reads on after the unit's action until it is over, this turn: the
// combat, the conversations, a full inventory, and a flier's canto, which
// takes it to the tile fewest foes reach, near Alden.
Step after_action(ScriptedPlayer& player, std::string nid) {
  const int turn = game().turncount;
  auto reader = std::make_shared<Step>(read_until(nid + "'s action", [] { return false; }));
  return {"after " + nid + "'s action", [&player, nid, turn, reader](std::int64_t spent) {
            const UnitPtr unit = game().get_unit(nid);
            if (!alive_on_map(unit) || vesk_fallen() || game().turncount != turn) return Act::done();
            const std::optional<std::string> top = game().state().current();
            if (top == "item_discard") {
              // On a full inventory the spare weapon (or else a Vulnerary) goes
              // to the convoy.
              player.first({choose_item("the spare", {"Iron Sword", "Iron Lance", "Vulnerary"}),
                            wait_for("option_child", {}, 6), press("SELECT"), after_action(player, nid)});
              return Act::done();
            }
            if (top == "move" && !unit->finished()) {
              const UnitPtr alden = game().get_unit("Alden");
              const Point to = safest(*unit, open_moves(*unit), alden ? *alden->position : *unit->position);
              player.first({wait_for("move", {}, 4), cursor_to(to), press("SELECT"), wait_for("canto_wait", {}, 4),
                            choose("Wait"), after_action(player, nid)});
              return Act::done();
            }
            if (top == "menu" && !unit->finished() && spent > 30) {
              // An event of the tile (the chest) is over and the unit's
              // menu is back: its turn ends there.
              player.first({choose("Wait"), after_action(player, nid)});
              return Act::done();
            }
            if (unit->finished() && top != "menu" && top != "move" && top != "combat_targeting" &&
                top != "weapon_choice" && top != "option_child" && top != "canto_wait")
              return Act::done();
            return reader->act(spent);
          },
          6000};
}

std::vector<Step> act(ScriptedPlayer& player, UnitObject& unit, const Plan& plan) {
  const std::string nid = unit.nid;
  std::string what = fmt::format("{}: {} from ({}, {})", nid, plan.entry, plan.to.x, plan.to.y);
  if (plan.entry == "Attack") {
    const UnitObject* foe = game().board->get_unit(plan.target);
    what += " on " + (foe ? foe->nid : std::string("?")) + " with the " + plan.weapon;
  }
  what += fmt::format(", turn {}, HP {}; foes", game().turncount, unit.get_hp());
  for (const UnitPtr& foe : foes())
    what += fmt::format(" {} ({}, {}) HP {}", foe->nid, foe->position->x, foe->position->y, foe->get_hp());
  std::vector<Step> steps = {
      note(what),
      wait_for("free"),   cursor_to(*unit.position), press("SELECT"), wait_for("move", {}, 4),
      cursor_to(plan.to), press("SELECT"),           wait_for("menu"),
  };
  if (plan.entry == "Attack") {
    steps.push_back(choose("Attack"));
    steps.push_back(wait_for("weapon_choice", {}, 4));
    steps.push_back(choose_weapon(plan.weapon));
    steps.push_back(wait_for("combat_targeting", {}, 4));
    steps.push_back(strike(plan.target));
  } else if (plan.entry == "Heal") {
    steps.push_back(choose("Item"));
    steps.push_back(choose_item("a Vulnerary", {"Vulnerary"}));
    steps.push_back(wait_for("item_child", {}, 6));
    steps.push_back(choose("Use"));
  } else {
    steps.push_back(choose(plan.entry));
  }
  steps.push_back(after_action(player, nid));
  return steps;
}

// A unit of the player's that still has its action on the player's turn.
UnitPtr next_to_act() {
  if (stack() != std::vector<std::string>{"free"}) return nullptr;
  for (const char* nid : {"Alden", "Brisa"}) {
    const UnitPtr unit = game().get_unit(nid);
    if (alive_on_map(unit) && !unit->finished()) return unit;
  }
  return nullptr;
}

}  // namespace

Step fight_until_vesk_falls(ScriptedPlayer& player) {
  auto reader =
      std::make_shared<Step>(read_until("the next player turn", [] { return vesk_fallen() || next_to_act(); }));
  return {"fight until Vesk falls", [&player, reader](std::int64_t spent) {
            if (vesk_fallen()) return Act::done();
            if (game().turncount > kTurnLimit)
              throw std::runtime_error("Vesk still stands after turn " + std::to_string(kTurnLimit));
            if (const UnitPtr unit = next_to_act()) {
              if (spent < 10) return Act::wait();
              std::vector<Step> steps = act(player, *unit, plan_for(*unit));
              steps.push_back(fight_until_vesk_falls(player));
              player.first(std::move(steps));
              return Act::done();
            }
            const Act reading = reader->act(spent);
            return reading.kind == Act::Kind::done ? Act::wait() : reading;
          },
          40000};
}

}  // namespace qv::road
