/*
 * Changes numbers held by a party or a unit, with undo by writing back a value kept earlier; only
 * the level increment is undone by arithmetic. Money and bonus experience take their snapshot on
 * each application, whereas the unit actions hold theirs from construction. A null unit makes the
 * unit actions do nothing.
 */
#include "engine/actions/progress_actions.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/game/game_state.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/unit_funcs.h"

namespace qv {

namespace {

// Adds `amount` to `held` without going below 0 (nor past the largest
// int, the sum taken in 64 bits); answers the amount used.
int gain_floored(int& held, int amount) {
  // Holding 30 with an amount of -50, the total is clamped from -20 to 0 and the answer is -30,
  // the part really taken.
  const std::int64_t total = std::clamp<std::int64_t>(std::int64_t{held} + amount, 0, std::numeric_limits<int>::max());
  amount = static_cast<int>(total - held);
  held = static_cast<int>(total);
  return amount;
}

}  // namespace

void GainMoney::on_apply(GameState& game) {
  PartyObject& party = game.get_party(party_nid);
  old_money = party.money;
  // The requested amount is overwritten by the amount used, so the field no longer tells what was
  // asked for.
  money = gain_floored(party.money, money);
}
void GainMoney::on_reverse(GameState& game) { game.get_party(party_nid).money = old_money; }

void GiveBexp::on_apply(GameState& game) {
  PartyObject& party = game.get_party(party_nid);
  old_bexp = party.bexp;
  bexp = gain_floored(party.bexp, bexp);
}
void GiveBexp::on_reverse(GameState& game) { game.get_party(party_nid).bexp = old_bexp; }

GainExp::GainExp(std::shared_ptr<UnitObject> unit_in, int exp_gain)
    : unit(std::move(unit_in)), old_exp(unit ? unit->get_exp() : 0), exp_gain(exp_gain) {}

// Works from old_exp and not from the current value, so a replay gives the same result. With 70 +
// 45 the result is 15; with 20 - 50 the first remainder is -30, and adding 100 makes it 70.
void GainExp::on_apply(GameState& game) {
  // The remainder takes the sign of 100.
  if (unit) unit->set_exp(((old_exp + exp_gain) % 100 + 100) % 100);
}
void GainExp::on_reverse(GameState& game) {
  if (unit) unit->set_exp(old_exp);
}

// No wrapping here, so 100 is passed on as 100. The undo is the inherited one, which writes
// old_exp.
void SetExp::on_apply(GameState& game) {
  if (unit) unit->set_exp(exp_gain);
}

void IncLevel::on_apply(GameState& game) {
  if (unit) unit->level += 1;
}
void IncLevel::on_reverse(GameState& game) {
  if (unit) unit->level -= 1;
}

SetLevel::SetLevel(std::shared_ptr<UnitObject> unit_in, int level)
    : unit(std::move(unit_in)), old_level(unit ? unit->level : 0), new_level(level) {}

void SetLevel::on_apply(GameState& game) {
  if (unit) unit->level = new_level;
}
void SetLevel::on_reverse(GameState& game) {
  if (unit) unit->level = old_level;
}

AutoLevel::AutoLevel(std::shared_ptr<UnitObject> unit_in, int diff, std::optional<std::string> growth_method)
    : unit(std::move(unit_in)), diff(diff), growth_method(std::move(growth_method)) {
  if (!unit) return;
  old_stats = unit->stats;
  old_growth_points = unit->growth_points;
  old_hp = unit->get_hp();
  old_mana = unit->get_mana();
}

void AutoLevel::on_apply(GameState& game) {
  if (unit) stat_changes = unit_funcs::auto_level(*unit, unit->get_internal_level(), diff, growth_method);
}

// Stats go back before HP and mana, so any limit the setters take from the stats is already the
// old one.
void AutoLevel::on_reverse(GameState& game) {
  if (!unit) return;
  unit->stats = old_stats;
  unit->growth_points = old_growth_points;
  unit->set_hp(old_hp);
  unit->set_mana(old_mana);
}

void GrowthPointChange::on_apply(GameState& game) {
  if (unit) unit->growth_points = new_growth_points;
}
void GrowthPointChange::on_reverse(GameState& game) {
  if (unit) unit->growth_points = old_growth_points;
}

}  // namespace qv
