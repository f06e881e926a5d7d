/*
 * Gathers the participants of a combat, drives the solver phase by phase and runs the hooks around
 * it. Each target entry becomes one index across parallel lists, and the lists of distinct units
 * and the single defender are derived from them. Records from hooks and phases collect in one full
 * playback, in the order they arise. The hook stages share one list of sides, rebuilt from the
 * strike partner links, so those links have to last until the end hooks have run.
 */
#include "engine/combat/simple_combat.h"

#include <algorithm>
#include <utility>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/random_state_actions.h"
#include "engine/board/game_board.h"
#include "engine/combat/solver.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_commands.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/static_random.h"

namespace qv {

namespace {

void push_unique(std::vector<std::shared_ptr<UnitObject>>& units, const std::shared_ptr<UnitObject>& unit) {
  if (unit && std::find(units.begin(), units.end(), unit) == units.end()) units.push_back(unit);
}

}  // namespace

SimpleCombat::SimpleCombat(GameState& game, UnitPtr attacker, ItemPtr main_item, CombatEntries entries,
                           std::vector<std::string> script, int total_rounds)
    : SimpleCombat(Unsolved{}, game, std::move(attacker), std::move(main_item), std::move(entries), std::move(script),
                   total_rounds, false) {
  // The solver exists before the start hooks and the event, and solving waits for both. Virtual
  // calls made in this constructor reach this class's own versions, so a subclass that overrides
  // them starts from the Unsolved constructor.
  build_solver();
  state = "combat";
  start_combat();
  start_event(false);
  solve_all();
}

SimpleCombat::SimpleCombat(Unsolved, GameState& game, UnitPtr attacker_, ItemPtr main_item_, CombatEntries entries,
                           std::vector<std::string> script, int total_rounds, bool alerts_)
    : game_(game),
      attacker(std::move(attacker_)),
      main_item(std::move(main_item_)),
      script_(std::move(script)),
      total_rounds_(total_rounds),
      alerts(alerts_) {
  set_up_targets(entries);
}

SimpleCombat::~SimpleCombat() = default;

void SimpleCombat::set_up_targets(const CombatEntries& entries) {
  items = entries.items;
  target_positions = entries.positions;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // An entry with no unit on its main tile still takes its place as null, keeping the lists in
    // step by index.
    UnitPtr on_tile;
    if (entries.main_targets[i] && game_.board)
      if (UnitObject* found = game_.board->get_unit(*entries.main_targets[i])) on_tile = game_.shared_unit(*found);
    defenders.push_back(on_tile);
    push_unique(all_defenders, on_tile);
    def_items.push_back(on_tile ? on_tile->get_weapon() : nullptr);
    std::vector<UnitPtr> splash;
    for (const Point& tile : entries.splashes[i])
      if (UnitObject* found = game_.board ? game_.board->get_unit(tile) : nullptr) {
        splash.push_back(game_.shared_unit(*found));
        push_unique(all_splash, splash.back());
      }
    splashes.push_back(std::move(splash));
  }
  // Distinct units are counted: two entries on the same unit still give a defender, while two
  // different units leave it null, and its weapon with it.
  if (all_defenders.size() == 1) defender = all_defenders.front();
  def_item = defender ? defender->get_weapon() : nullptr;
  if (UnitPtr partner = strike_partner(attacker)) attack_partner_weapon = partner->get_weapon();
  if (UnitPtr partner = strike_partner(defender)) defense_partner_weapon = partner->get_weapon();
}

void SimpleCombat::build_solver() {
  state_machine = std::make_unique<CombatPhaseSolver>(attacker, main_item, items, defenders, splashes,
                                                      target_positions, defender, def_item, script_, total_rounds_);
}

void SimpleCombat::solve_all() {
  while (state_machine->get_state()) {
    // These two hold the latest phase only, hence the copy into the full playback below.
    std::tie(actions, playback) = state_machine->do_phase();
    for (const PlaybackBrush& record : playback) full_playback.append(record);
    apply_actions();
    // Runs after the actions, so the next state is chosen from what they have changed.
    state_machine->setup_next_state();
  }
}

void SimpleCombat::apply_actions() {
  for (const std::shared_ptr<Action>& made : actions) action::execute(made);
}

// Call until it returns true. The third call runs the last stage and returns true at once; further
// calls return true and repeat nothing.
bool SimpleCombat::update() {
  if (state == "combat") {
    clean_up0();
    state = "post_combat";
    return false;
  }
  if (state == "post_combat") {
    clean_up1();
    state = "exp_pause";
    return false;
  }
  if (state == "exp_pause") {
    clean_up2();
    state = "done";
  }
  return true;
}

// The solver compares the total only when a round ends. It has then counted at least one round,
// and 1 >= 0 stops it, so the round in progress is still played out.
void SimpleCombat::stop_arena() { state_machine->total_rounds = 0; }

void SimpleCombat::start_event(bool full_animation) {
  if (!game_.events) return;
  EventTrigger trigger{.nid = "combat_start", .unit1 = attacker, .position = attacker ? attacker->position : std::nullopt};
  trigger.unit2 = defender;
  trigger.extra = Value::dict({{"item", main_item ? main_item->memo_key() : Value()},
                               {"is_animation_combat", Value(full_animation)}});
  game_.events->trigger(trigger);
}

SimpleCombat::UnitPtr SimpleCombat::strike_partner(const UnitPtr& unit) const {
  return unit ? unit->strike_partner.lock() : nullptr;
}

SimpleCombat::UnitPtr SimpleCombat::traveler(const UnitPtr& unit) const {
  return unit && unit->traveler ? game_.get_unit(*unit->traveler) : nullptr;
}

// The start hooks run in the order of this list. The sides hold plain pointers and own nothing, so
// they are for use at once and not for keeping.
std::vector<SimpleCombat::Side> SimpleCombat::sides() const {
  std::vector<Side> out;
  ItemObject* main = main_item.get();
  out.push_back({attacker.get(), main, defender.get(), def_item.get(), "attack"});
  if (UnitPtr partner = strike_partner(attacker))
    out.push_back({partner.get(), partner->get_weapon().get(), defender.get(), def_item.get(), "attack", false, true});
  std::vector<UnitPtr> seen;
  for (std::size_t i = 0; i < defenders.size(); ++i) {
    const UnitPtr& unit = defenders[i];
    // An empty entry, the attacker targeting itself and a unit already listed are passed over; a
    // repeated unit keeps the weapon of its first entry.
    if (!unit || unit == attacker || std::find(seen.begin(), seen.end(), unit) != seen.end()) continue;
    seen.push_back(unit);
    out.push_back({unit.get(), def_items[i].get(), attacker.get(), main, "defense"});
    if (UnitPtr partner = strike_partner(unit))
      out.push_back({partner.get(), partner->get_weapon().get(), attacker.get(), main, "defense", false, true});
  }
  // With no item of their own, splash units get the skill hooks but not the item ones.
  for (const UnitPtr& unit : all_splash) out.push_back({unit.get(), nullptr, attacker.get(), main, "defense", true});
  return out;
}

void SimpleCombat::start_combat() {
  // Saved before the first hook, so that draws made by hooks fall inside the recorded span.
  initial_random_state = static_random::get_combat_random_state();
  const std::vector<Side> all = sides();
  // Two passes are needed so that pre_combat has run for every side before start_combat runs for
  // the first.
  for (const Side& s : all) skill_system::pre_combat(full_playback, *s.unit, s.item, s.target, s.item2, s.mode);
  for (const Side& s : all) start_hooks(*s.unit, s.splash ? nullptr : s.item, s.target, s.item2, s.mode);
}

void SimpleCombat::start_hooks(UnitObject& unit, ItemObject* item, UnitObject* target, ItemObject* item2,
                               std::string_view mode) {
  skill_system::start_combat(full_playback, unit, item, target, item2, mode);
  if (item) item_system::start_combat(full_playback, &unit, item, target, item2, mode);
}

void SimpleCombat::end_hooks(UnitObject& unit, ItemObject* item, UnitObject* target, ItemObject* item2,
                             std::string_view mode) {
  skill_system::end_combat(full_playback, unit, item, target, item2, mode);
  if (item) item_system::end_combat(full_playback, &unit, item, target, item2, mode);
}

void SimpleCombat::cleanup_combat() {
  for (const Side& s : sides())
    if (!s.partner) skill_system::cleanup_combat(full_playback, *s.unit, s.item, s.target, s.item2, s.mode);
}

void SimpleCombat::end_combat() {
  ItemObject* main = main_item.get();
  // The end hooks keep their own order: the attacker, its partner, the single defender's partner,
  // then the defenders and last the splash units.
  end_hooks(*attacker, main, defender.get(), def_item.get(), "attack");
  if (UnitPtr partner = strike_partner(attacker))
    end_hooks(*partner, partner->get_weapon().get(), defender.get(), def_item.get(), "attack");
  if (UnitPtr partner = strike_partner(defender))
    end_hooks(*partner, partner->get_weapon().get(), attacker.get(), main, "defense");
  const std::vector<Side> all = sides();
  for (const Side& s : all)
    if (!s.partner && !s.splash && s.unit != attacker.get()) end_hooks(*s.unit, s.item, s.target, s.item2, s.mode);
  for (const Side& s : all)
    if (s.splash) skill_system::end_combat(full_playback, *s.unit, s.item, s.target, s.item2, s.mode);
  skill_system::deactivate_all_combat_arts(*attacker);
  // Runs over the full list, partners and splash included, once the end hooks are done.
  for (const Side& s : all) skill_system::post_combat(full_playback, *s.unit, s.item, s.target, s.item2, s.mode);
  // The links are cut only now because the partner lookups above read them.
  attacker->strike_partner.reset();
  if (defender) defender->strike_partner.reset();
  // Comes last so that the final state also covers draws made by the end hooks.
  record_random_state();
}

void SimpleCombat::record_random_state() {
  final_random_state = static_random::get_combat_random_state();
  action::apply(std::make_shared<RecordRandomState>(initial_random_state, final_random_state));
}

std::vector<SimpleCombat::UnitPtr> SimpleCombat::all_units() const {
  std::vector<UnitPtr> units;
  const bool pairup = db().constants.is_on("pairup");
  push_unique(units, attacker);
  if (pairup) {
    // The attacker's traveler counts only when there is no strike partner; for a single defender
    // both are added below.
    if (UnitPtr partner = strike_partner(attacker)) push_unique(units, partner);
    else push_unique(units, traveler(attacker));
  }
  for (const UnitPtr& unit : all_splash) push_unique(units, unit);
  for (const UnitPtr& unit : all_defenders) push_unique(units, unit);
  if (pairup) {
    if (defender) push_unique(units, strike_partner(defender));
    for (const UnitPtr& unit : all_defenders) push_unique(units, traveler(unit));
  }
  return units;
}

}  // namespace qv
