/*
 * Plays out a fight between two units on top of SimpleCombat, with both sides, their items and the
 * current state kept in fields inherited from it. Construction fills those fields before the
 * opening hooks run, since the hooks are passed them. After that update() advances one stage per
 * call, steered by the solved flag and the state text. The opening and closing hooks share one
 * guard, so a missing defender, or one that is the attacker, gets no defense hooks of its own.
 */
#include "engine/combat/base_combat.h"

#include <utility>

#include "engine/combat/solver.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_commands.h"
#include "engine/component_system/skill_system.h"
#include "engine/objects/unit_object.h"
#include "utilities/static_random.h"

namespace qv {

namespace {

CombatEntries single_entry(const std::shared_ptr<ItemObject>& item, const std::shared_ptr<UnitObject>& target) {
  // A null target, or one off the map, leaves the tile empty, so the constructor below sets the
  // defender directly.
  const std::optional<Point> tile = target ? target->position : std::nullopt;
  return CombatEntries{{item}, {tile}, {tile}, {{}}};
}

}  // namespace

BaseCombat::BaseCombat(GameState& game, UnitPtr attacker, ItemPtr main_item, UnitPtr target,
                       std::vector<std::string> script, int total_rounds)
    : BaseCombat(Unstarted{}, game, std::move(attacker), std::move(main_item), std::move(target), std::move(script),
                 total_rounds) {
  // Virtual calls made here stop at this class, so a deriving class's own start_combat would not
  // run; such a class uses the Unstarted constructor instead.
  build_solver();
  state = "init";
  start_combat();
  start_event(false);
}

// The pointers are copied into the base, not moved, because main_item is used twice in one
// argument list and target is needed again in the body.
BaseCombat::BaseCombat(Unstarted, GameState& game, UnitPtr attacker, ItemPtr main_item, UnitPtr target,
                       std::vector<std::string> script, int total_rounds)
    : SimpleCombat(Unsolved{}, game, attacker, main_item, single_entry(main_item, target), std::move(script),
                   total_rounds, true) {
  // The target is the one given, on the map or not.
  defenders = {target};
  all_defenders = {target};
  defender = target;
  def_item = target ? target->get_weapon() : nullptr;
  def_items = {def_item};
  splashes = {{}};
  all_splash.clear();
  defense_partner_weapon = nullptr;
  if (UnitPtr partner = strike_partner(defender)) defense_partner_weapon = partner->get_weapon();
}

bool BaseCombat::update() {
  // Starting from "init", the first call solves, the second and third run clean_up0 and clean_up1,
  // and the fourth runs clean_up2 and returns true. Once the state is "done", further calls return
  // true without repeating anything.
  if (!solved_) {
    solve_all();
    solved_ = true;
    return false;
  }
  if (state == "init") {
    clean_up0();
    state = "cleanup1";
    return false;
  }
  if (state == "cleanup1") {
    clean_up1();
    state = "cleanup2";
    return false;
  }
  if (state == "cleanup2") {
    clean_up2();
    state = "done";
  }
  return true;
}

std::vector<SimpleCombat::UnitPtr> BaseCombat::all_units() const {
  std::vector<UnitPtr> units{attacker};
  if (defender && defender != attacker) units.push_back(defender);
  return units;
}

void BaseCombat::start_combat() {
  // Taken before any hook runs, so random numbers drawn by the hooks come after this snapshot.
  initial_random_state = static_random::get_combat_random_state();
  const bool other = defender && defender != attacker;
  const UnitPtr a_partner = strike_partner(attacker);
  const UnitPtr d_partner = strike_partner(defender);
  ItemObject* main = main_item.get();
  ItemObject* weapon = def_item.get();
  skill_system::pre_combat(full_playback, *attacker, main, defender.get(), weapon, "attack");
  if (other) skill_system::pre_combat(full_playback, *defender, weapon, attacker.get(), main, "defense");
  if (a_partner)
    skill_system::pre_combat(full_playback, *a_partner, a_partner->get_weapon().get(), defender.get(), weapon, "attack");
  if (d_partner)
    skill_system::pre_combat(full_playback, *d_partner, d_partner->get_weapon().get(), attacker.get(), main, "defense");
  // Every pre_combat call comes before the first start hook. A partner faces the opposing main
  // combatant, not the opposing partner, and uses its own weapon.
  start_hooks(*attacker, main, defender.get(), weapon, "attack");
  if (a_partner) start_hooks(*a_partner, a_partner->get_weapon().get(), defender.get(), weapon, "attack");
  if (d_partner) start_hooks(*d_partner, d_partner->get_weapon().get(), attacker.get(), main, "defense");
  if (other) start_hooks(*defender, weapon, attacker.get(), main, "defense");
}

void BaseCombat::cleanup_combat() {
  ItemObject* main = main_item.get();
  skill_system::cleanup_combat(full_playback, *attacker, main, defender.get(), def_item.get(), "attack");
  if (defender && defender != attacker)
    skill_system::cleanup_combat(full_playback, *defender, def_item.get(), attacker.get(), main, "defense");
}

void BaseCombat::end_combat() {
  const bool other = defender && defender != attacker;
  const UnitPtr a_partner = strike_partner(attacker);
  const UnitPtr d_partner = strike_partner(defender);
  ItemObject* main = main_item.get();
  ItemObject* weapon = def_item.get();
  end_hooks(*attacker, main, defender.get(), weapon, "attack");
  if (a_partner) end_hooks(*a_partner, a_partner->get_weapon().get(), defender.get(), weapon, "attack");
  if (d_partner) end_hooks(*d_partner, d_partner->get_weapon().get(), attacker.get(), main, "defense");
  if (other) end_hooks(*defender, weapon, attacker.get(), main, "defense");
  // The end hooks above run before the combat arts are switched off, the post_combat hooks below
  // after it.
  skill_system::deactivate_all_combat_arts(*attacker);
  skill_system::post_combat(full_playback, *attacker, main, defender.get(), weapon, "attack");
  if (a_partner)
    skill_system::post_combat(full_playback, *a_partner, a_partner->get_weapon().get(), defender.get(), weapon,
                              "attack");
  if (other) {
    skill_system::post_combat(full_playback, *defender, weapon, attacker.get(), main, "defense");
    if (d_partner)
      skill_system::post_combat(full_playback, *d_partner, d_partner->get_weapon().get(), attacker.get(), main,
                                "defense");
  }
  // The partner links are cleared only once the last hook has returned, and the random state is
  // recorded last.
  attacker->strike_partner.reset();
  if (defender) defender->strike_partner.reset();
  record_random_state();
}

}  // namespace qv
