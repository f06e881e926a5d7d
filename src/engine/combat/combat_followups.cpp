// The last clean-up stage of a combat: everything after its presentation.

#include <algorithm>
#include <set>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/markers.h"
#include "engine/actions/object_data_actions.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/combat/playback_marks.h"
#include "engine/combat/simple_combat.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/controllers/death_sequencer.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/controllers/script_events.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/recordkeeper.h"
#include "engine/rules/support_points.h"

namespace qv {

namespace {

// The pattern with each "%s" replaced by the next argument.
std::string text_format(std::string_view pattern, std::initializer_list<std::string> args) {
  // Text already inserted is not scanned again, so a name that itself holds "%s" stays as it is.
  // Once the arguments run out, further "%s" pairs are copied literally, and surplus arguments are
  // dropped.
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && next != args.end()) {
      out += *next++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string unit_name(const UnitObject& unit) { return unit.name.value_or(unit.nid); }

// A missing unit becomes an empty value, so record lists keep their length and order when a combat
// has no defender.
Value nid_of(const UnitObject* unit) { return unit ? Value(unit->nid) : Value(); }

void record(std::string kind, Value data) {
  action::apply(std::make_shared<UpdateRecords>(std::move(kind), std::move(data)));
}

bool in_enemy_team(const UnitObject& unit) {
  const std::vector<std::string> enemies = db().teams.enemies();
  return std::find(enemies.begin(), enemies.end(), unit.team) != enemies.end();
}

}  // namespace

// The order matters. The state is popped before handle_state_stack pushes what comes next, since a
// later pop would take the new state away. The kill records must exist before handle_death, which
// asks the records for each killer.
void SimpleCombat::clean_up2() {
  game_.state().back();
  // This has to come before handle_state_stack, which may apply HasNotAttacked to take it back for
  // a unit that can attack again.
  action::apply(std::make_shared<HasAttacked>(attacker));
  handle_records();
  handle_messages();
  turnwheel_death_messages();
  handle_state_stack();
  if (game_.events) {
    EventTrigger trigger{.nid = "combat_end", .unit1 = attacker, .position = attacker->position};
    trigger.unit2 = defender;
    // The records themselves stay with the controller; events read the
    // combat's outcome from the records and the units.
    trigger.extra = Value::dict({{"item", main_item ? main_item->memo_key() : Value()}, {"playback", Value()}});
    game_.events->trigger(trigger);
  }
  handle_item_gain();
  handle_support_pairs(handle_supports());
  end_combat();
  handle_death();
  attacker->built_guard = true;
  if (defender) defender->built_guard = true;
}

void SimpleCombat::handle_records() {
  const auto pair_of = [](const PlaybackBrush& mark) {
    return Value::list({nid_of(mark.unit("attacker")), nid_of(mark.unit("defender"))});
  };
  // Records are grouped by kind, not kept in strike order: a hit, a miss and a second hit are
  // written as miss, hit, hit.
  for (const auto& [nid, kind] : {std::pair{"mark_miss", "miss"}, {"mark_hit", "hit"}, {"mark_crit", "crit"}})
    for (const PlaybackBrush* mark : full_playback.get(nid)) record(kind, pair_of(*mark));
  // Builds six entries in a fixed order: attacker, defender, item, damage, true damage, strike.
  // Heals use the same layout, so their amounts also sit in the damage entries.
  const auto amount_of = [](const PlaybackBrush& entry, std::string_view strike) {
    const ItemObject* item = playback_item(entry);
    return Value::list({nid_of(entry.unit("attacker")), nid_of(entry.unit("defender")),
                        item ? Value(item->nid) : Value(), entry.value("damage"), entry.value("true_damage"),
                        Value(std::string(strike))});
  };
  for (const PlaybackBrush* entry : full_playback.get("damage_hit")) record("damage", amount_of(*entry, "hit"));
  for (const PlaybackBrush* entry : full_playback.get("damage_crit")) record("damage", amount_of(*entry, "crit"));
  for (const PlaybackBrush* entry : full_playback.get("heal_hit")) record("heal", amount_of(*entry, "hit"));

  // One kill per (killer, killed) pair, however many strikes show it.
  std::set<std::pair<const UnitObject*, const UnitObject*>> killed;
  const auto kill = [&](const UnitObject* killer, const UnitObject* victim) {
    // The insert is tested last, so only pairs with a dying victim enter the set. If one unit
    // lands three strikes on a dying target, the first mark inserts the pair and the other two
    // return here.
    if (!victim || !victim->is_dying || !killed.insert({killer, victim}).second) return;
    const Value data = Value::list({nid_of(killer), nid_of(victim)});
    record("kill", data);
    // Through the runner too, so rewinding the combat takes it back.
    if (victim->team == "player") record("death", data);
  };
  for (const PlaybackBrush& mark : full_playback) {
    // Misses count as well. Each mark is then tried in both directions, so a striker who ends up
    // dying is credited to the unit it struck at, whatever its own strike did.
    if (mark.kind() != PlaybackKind::MarkHit && mark.kind() != PlaybackKind::MarkCrit &&
        mark.kind() != PlaybackKind::MarkMiss)
      continue;
    kill(mark.unit("attacker"), mark.unit("defender"));
    kill(mark.unit("defender"), mark.unit("attacker"));
  }
}

void SimpleCombat::handle_messages() {
  std::string line;
  if (defender) {
    // Hostility is checked before identity, so the "used" line is reached only when the defender
    // is the attacker and does not count as its own enemy. Without a main item that line ends in
    // an empty name.
    if (truthy(skill_system::check_enemy(*attacker, defender.get())))
      line = text_format("%s attacked %s", {unit_name(*attacker), unit_name(*defender)});
    else if (defender != attacker)
      line = text_format("%s helped %s", {unit_name(*attacker), unit_name(*defender)});
    else
      line = text_format("%s used %s", {unit_name(*attacker), main_item ? main_item->name : std::string()});
  } else {
    line = text_format("%s attacked", {unit_name(*attacker)});
  }
  action::apply(std::make_shared<Message>(line));
}

void SimpleCombat::turnwheel_death_messages() {
  std::vector<UnitPtr> dying;
  for (const UnitPtr& unit : all_units())
    if (unit->is_dying) dying.push_back(unit);
  // The whole list has to be collected first, because one fallen unit outside the enemy teams
  // changes the wording for all of them. With one enemy and one player unit dying, both lines read
  // "was defeated"; with the enemy alone, it reads "Prevailed over".
  const bool a_friend_fell =
      std::any_of(dying.begin(), dying.end(), [](const UnitPtr& unit) { return !in_enemy_team(*unit); });
  for (const UnitPtr& unit : dying) {
    const char* pattern = in_enemy_team(*unit) && !a_friend_fell ? "Prevailed over %s" : "%s was defeated";
    action::apply(std::make_shared<Message>(text_format(pattern, {unit_name(*unit)})));
  }
}

// The first case that holds decides what follows the combat.
void SimpleCombat::handle_state_stack() {
  UnitObject& unit = *attacker;
  const bool canto = truthy(skill_system::has_canto(unit, defender.get()));
  const auto free_and_wait = [&] {
    game_.state().clear();
    game_.state().change("free");
    game_.state().change("wait");
  };
  if (flags.event_combat) return;
  // A computer unit with canto gets no state pushed here; one without it goes to "wait".
  if (flags.ai_combat) {
    if (!canto) game_.state().change("wait");
    return;
  }
  // Tested ahead of the menu and canto cases, so a dying attacker is never offered either.
  if (unit.is_dying) return free_and_wait();
  // The menu takes precedence over canto, and only units of the "player" team can get it.
  if (unit.team == "player" && item_system::menu_after_combat(&unit, main_item.get())) {
    if (item_system::can_attack_after_combat(&unit, main_item.get())) {
      action::apply(std::make_shared<HasNotAttacked>(attacker));
      action::apply(std::make_shared<HasTraded>(attacker));
    }
    game_.state().change("menu");
    return;
  }
  if (canto) {
    // An attacker without a position leaves the cursor where it was.
    if (game_.cursor && unit.position) game_.cursor->set_pos(*unit.position);
    game_.state().change("move");
    action::apply(
        std::make_shared<SetMovementLeft>(attacker, skill_system::canto_movement(unit, defender.get())));
    if (game_.cursor) game_.cursor->place_arrows();
    return;
  }
  free_and_wait();
}

void SimpleCombat::handle_item_gain() {
  // One counter runs through every drop_items call, so event names do not repeat within a combat
  // even when several units drop items.
  int counter = 0;
  for (const UnitPtr& unit : all_units())
    if (unit != attacker && unit->is_dying) drop_items(unit, attacker, counter);
  // The attacker's own drops go to the defender, and without a defender they stay with the
  // attacker.
  if (attacker->is_dying && defender) drop_items(attacker, defender, counter);
}

// Each droppable item of the fallen holder leaves it, its uses refilled
// when the project says so, and an event of its own gives it to the
// receiver ("DropItem" and a number counted from 0 in each combat).
void SimpleCombat::drop_items(const UnitPtr& holder, const UnitPtr& receiver, int& counter) {
  const bool reset_uses = db().constants.is_on("reset_uses");
  // Works on a copy, because RemoveItem changes the holder's own list while the loop runs.
  const std::vector<ItemPtr> held = holder->items;
  for (const ItemPtr& item : held) {
    if (!item->droppable) continue;
    // "uses" is preferred over "c_uses", and only one of them is refilled. An item with 3 uses
    // left and 30 starting uses leaves with 30; if the starting value is absent, the count stays
    // untouched.
    if (reset_uses) {
      if (item->data.contains("uses") && item->data.contains("starting_uses"))
        action::apply(std::make_shared<SetObjData>(item, "uses", item->data.get("starting_uses")));
      else if (item->data.contains("c_uses") && item->data.contains("starting_c_uses"))
        action::apply(std::make_shared<SetObjData>(item, "c_uses", item->data.get("starting_c_uses")));
    }
    action::apply(std::make_shared<RemoveItem>(holder, item));
    // The "{unit}" is left literal in the script, while the item is named by its uid because it no
    // longer belongs to the holder. For uid 57 with alerts off the text is
    // "give_item;{unit};57;;no_banner".
    std::string script = "give_item;{unit};" + std::to_string(item->uid);
    if (!alerts) script += ";;no_banner";
    const EventTrigger trigger =
        generic_trigger(Value::dict({{"item_uid", Value(item->uid)}}), receiver, holder, receiver->position);
    const std::string name = "DropItem" + std::to_string(counter++);
    add_event_from_script(name, script, trigger);
  }
}

SimpleCombat::UnitPairs SimpleCombat::handle_supports() {
  UnitPairs pairs;
  if (!game_.game_vars.get("_supports").truthy()) return pairs;
  const auto add = [&](const UnitPtr& a, const UnitPtr& b) { pairs.emplace_back(a, b); };
  const bool pairup = db().constants.is_on("pairup");
  const std::vector<UnitPtr> units = all_units();
  for (const UnitPtr& unit : units) {
    // Only the attacker gets a target here, and only if the defender is a different unit; everyone
    // else is passed null.
    const UnitObject* target = unit == attacker && defender && defender != attacker ? defender.get() : nullptr;
    for (const auto& [first, second] : increment_end_combat_supports(*unit, target))
      add(game_.get_unit(first), game_.get_unit(second));
  }
  const UnitPtr carried = traveler(attacker);
  const UnitPtr partner = strike_partner(attacker);
  for (const UnitPtr& unit : units) {
    // With pairup on, the attacker's traveler and strike partner are left out here, because the
    // pairup loop below handles them through its own increment.
    if (unit == attacker || (pairup && (unit == carried || unit == partner))) continue;
    if (increment_interact_supports(*attacker, *unit)) add(attacker, unit);
  }
  if (pairup)
    for (const UnitPtr& unit : units)
      for (const UnitPtr& other : {traveler(unit), strike_partner(unit)})
        if (other && increment_pairup_supports(*unit, *other)) add(unit, other);
  // A pair can be listed more than once, since the three passes add to the same list without
  // checking for repeats.
  return pairs;
}

void SimpleCombat::handle_death() {
  std::vector<UnitPtr> dying;
  for (const UnitPtr& unit : all_units())
    if (unit->is_dying) dying.push_back(unit);
  // The "dying" state is pushed once for the whole group. Arena combats skip it and call
  // force_death on each unit in the loop instead.
  if (!flags.arena_combat && !dying.empty()) game_.state().change("dying");
  for (const UnitPtr& unit : dying) {
    UnitPtr killer;
    // The killer stays null when there are no records or none names one; the event still fires,
    // with an empty second unit.
    if (game_.records)
      if (const auto nid = game_.records->get_killer(unit->nid, game_.level_nid())) killer = game_.get_unit(*nid);
    if (game_.events) {
      EventTrigger trigger{.nid = "unit_death", .unit1 = unit, .position = unit->position};
      trigger.unit2 = killer;
      game_.events->trigger(trigger);
    }
    // Runs after the death event has been triggered and before an arena's force_death.
    skill_system::on_death(*unit);
    if (flags.arena_combat && game_.death) game_.death->force_death(*unit);
  }
}

}  // namespace qv
