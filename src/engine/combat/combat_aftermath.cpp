// The first two clean-up stages of a combat: deaths, then items, weapon
// experience, mana and experience.

#include <algorithm>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/growth_class_actions.h"
#include "engine/actions/progress_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/combat/playback_marks.h"
#include "engine/combat/simple_combat.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/controllers/ai_driver.h"
#include "engine/game/controllers/death_sequencer.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/exp_grants.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/exp_calculator.h"

namespace qv {

namespace {

// Playback records hand out bare pointers, while the event trigger takes shared ones. A null unit
// stays null, so a death with no striker passes straight through.
std::shared_ptr<UnitObject> shared(GameState& game, UnitObject* unit) {
  return unit ? game.shared_unit(*unit) : nullptr;
}

bool is_strike_mark(const PlaybackBrush& record) {
  return record.kind() == PlaybackKind::MarkHit || record.kind() == PlaybackKind::MarkCrit ||
         record.kind() == PlaybackKind::MarkMiss;
}

double number(std::string_view constant) { return db().constants.value(constant).as_number(); }

}  // namespace

// Settles the deaths of the whole combat before raising events for them. It has to come before
// clean_up1, which reads is_dying to decide who still earns weapon experience and experience.
void SimpleCombat::clean_up0() {
  for (const UnitPtr& unit : all_units()) {
    if (unit->get_hp() > 0) continue;
    if (game_.death) game_.death->should_die(*unit);
    else unit->is_dying = true;
  }
  handle_combat_death();
}

void SimpleCombat::handle_combat_death() {
  for (const UnitPtr& unit : all_units()) {
    if (!unit->is_dying) continue;
    UnitObject* killer = nullptr;
    // The loop has no early exit, so the last strike on the dying unit names the killer, and a
    // miss counts as a strike here. If one unit hits and then another does, the second is the
    // killer. A unit that died without being struck gets a null unit2.
    for (const PlaybackBrush& record : full_playback)
      if (is_strike_mark(record) && record.unit("defender") == unit.get()) killer = record.unit("attacker");
    if (!game_.events) continue;
    EventTrigger trigger{.nid = "combat_death", .unit1 = unit, .position = unit->position};
    trigger.unit2 = shared(game_, killer);
    game_.events->trigger(trigger);
  }
}

void SimpleCombat::clean_up1(const std::shared_ptr<ExpHost>& combat) {
  for (const UnitPtr& unit : all_units())
    if (unit->get_hp() > 0) unit->sprite().change_state("normal");
  cleanup_combat();
  handle_unusable_items();
  handle_broken_items();

  const bool pairup = db().constants.is_on("pairup");
  if (!attacker->is_dying) handle_wexp(attacker, main_item, defender);
  if (pairup && main_item) {
    if (UnitPtr partner = strike_partner(attacker)) handle_wexp(partner, main_item, defender);
    if (UnitPtr carried = traveler(attacker)) handle_wexp(carried, main_item, defender);
  }
  if (defender && def_item && !defender->is_dying) handle_wexp(defender, def_item, attacker);
  if (defender && pairup && def_item) {
    if (UnitPtr partner = strike_partner(defender)) handle_wexp(partner, def_item, attacker);
    if (UnitPtr carried = traveler(defender)) handle_wexp(carried, def_item, attacker);
  }
  // Mana goes before experience because handle_exp asks has_mana_grant: a grant queued here makes
  // it queue the unit's experience as well, even when that amount is zero.
  handle_mana();
  handle_exp(combat);
}

// The pairs (holder, item) whose state the combat may have spent: the two
// fighters' items and the weapons their strike partners held.
void SimpleCombat::handle_unusable_items() {
  const std::pair<UnitPtr, ItemPtr> held[] = {{attacker, main_item},
                                              {defender, def_item},
                                              {strike_partner(attacker), attack_partner_weapon},
                                              {strike_partner(defender), defense_partner_weapon}};
  // A combat without a defender, partner or item leaves a null in the pair, which is skipped
  // before the hooks are asked.
  for (const auto& [unit, item] : held)
    if (unit && item && item_system::is_unusable(unit.get(), item.get()))
      item_system::on_unusable(unit.get(), item.get());
}

void SimpleCombat::handle_broken_items() {
  // Both partners are looked up before the on_broken hooks run, so a hook that changes the units
  // cannot alter which partner a weapon is matched with.
  const UnitPtr attack_partner = strike_partner(attacker);
  const UnitPtr defense_partner = strike_partner(defender);
  struct Held {
    UnitPtr unit;
    ItemPtr item;
    UnitPtr leader;  // for a strike partner
  };
  const Held held[] = {{attacker, main_item, nullptr},
                       {defender, def_item, nullptr},
                       {attack_partner, attack_partner_weapon, attacker},
                       {defense_partner, defense_partner_weapon, defender}};
  for (const Held& h : held) {
    if (!h.unit || !h.item || !item_system::is_broken(h.unit.get(), h.item.get())) continue;
    item_system::on_broken(h.unit.get(), h.item.get());
    if (!alerts || !item_system::alerts_when_broken(h.unit.get(), h.item.get())) continue;
    // A partner's broken weapon is announced on its leader's team alone. A fighter's own item must
    // belong to a living player unit, and nothing is shown when a unit used the item on itself.
    const bool shown = h.leader ? h.leader->team == "player"
                                : attacker != defender && h.unit->team == "player" && !h.unit->is_dying;
    if (!shown) continue;
    // The record is pushed before the state change so that it is already waiting when the "alert"
    // state starts. Two broken items push two records and request the state twice.
    game_.alerts.push_back(Value::make_record(
        "BrokenItem", Value::dict({{"unit", Value(h.unit->nid)}, {"item", Value(h.item->uid)}})));
    game_.state().change("alert");
  }
}

// Grants weapon experience in one of two ways: with double_wexp one gain per strike mark,
// otherwise a single gain for the whole combat. An item that answers with no number is worth 0.
void SimpleCombat::handle_wexp(const UnitPtr& unit, const ItemPtr& item, const UnitPtr& target) {
  if (!unit || !item) return;
  const std::vector<const PlaybackBrush*> marks =
      strike_marks(full_playback, unit.get(), item.get(), db().constants.is_on("miss_wexp"));
  const Value answered = item_system::wexp(full_playback, unit.get(), item.get(), target.get());
  const double amount = answered.is_number() ? answered.as_number() : 0;
  const bool kill_wexp = db().constants.is_on("kill_wexp");
  // The cast drops the fraction after the multipliers are applied, separately for each gain. An
  // amount of 1 at a multiplier of 1.5 gives 1, and two such marks give 2, not 3.
  const auto gain = [&](double value) {
    auto action = std::make_shared<GainWexp>(unit, item, static_cast<int>(value));
    if (alerts) action::apply(action);
    else action::execute(action);
  };
  if (db().constants.is_on("double_wexp")) {
    for (const PlaybackBrush* mark : marks) {
      UnitObject* struck = mark->unit("defender");
      double multiplier = skill_system::wexp_multiplier(*unit, struck).value_or(1.0);
      if (struck) multiplier *= skill_system::enemy_wexp_multiplier(*struck, unit.get()).value_or(1.0);
      // The test is whether the struck unit is dying now, not whether this strike killed it. With
      // an amount of 2, neutral multipliers and kill_wexp on, two marks on a unit that dies give 4
      // + 4 = 8; the single gain further down would give 4.
      const bool doubled = kill_wexp && struck && struck->is_dying;
      gain(amount * (doubled ? 2 : 1) * multiplier);
    }
    return;
  }
  if (marks.empty()) return;
  double multiplier = skill_system::wexp_multiplier(*unit, target.get()).value_or(1.0);
  if (target) multiplier *= skill_system::enemy_wexp_multiplier(*target, unit.get()).value_or(1.0);
  // One dying unit among those struck is enough to double the single gain, even if it is not the
  // main target.
  const bool killed = std::any_of(marks.begin(), marks.end(), [](const PlaybackBrush* mark) {
    const UnitObject* struck = mark->unit("defender");
    return struck && struck->is_dying;
  });
  gain(amount * multiplier * (kill_wexp && killed ? 2 : 1));
}

void SimpleCombat::handle_mana() {
  const auto mana = [&](UnitObject& unit, ItemObject* item, UnitObject* target) {
    const Value answered = skill_system::mana(full_playback, unit, item, target);
    return answered.is_number() ? static_cast<int>(answered.as_number()) : 0;
  };
  // A zero amount must stop here, or an empty grant would be queued and would pull the experience
  // screen in behind it.
  const auto grant = [&](const UnitPtr& unit, int amount) {
    if (amount == 0) return;
    if (unit->team == "player") push_mana_grant(game_, *unit, amount);
    else action::apply(std::make_shared<ChangeMana>(unit, amount));
  };
  // The attacker is asked once for each other unit in the combat and the answers are summed; the
  // defender is asked about the attacker alone.
  int gained = 0;
  for (const UnitPtr& unit : all_units())
    if (unit != attacker) gained += mana(*attacker, main_item.get(), unit.get());
  grant(attacker, gained);
  if (defender) grant(defender, mana(*defender, def_item.get(), attacker.get()));
}

// The grant is pushed before the state change, so the "exp" state finds it on arrival. Fast play
// by the AI driver ends here too.
void SimpleCombat::queue_exp(const UnitPtr& unit, int amount, const std::shared_ptr<ExpHost>& combat) {
  push_exp_grant(game_, {unit, amount, combat, "init"});
  game_.state().change("exp");
  if (game_.ai) game_.ai->end_skip();
}

void SimpleCombat::handle_exp(const std::shared_ptr<ExpHost>& combat) {
  UnitPtr unit;
  ItemPtr item;
  int lowest = 0;
  if (attacker->team == "player" && !attacker->is_dying) {
    unit = attacker;
    item = main_item;
    // The attacker alone can lose experience; for a defender the lower bound stays 0, so a
    // negative answer becomes 0.
    lowest = -100;
  } else if (defender && defender->team == "player" && !defender->is_dying) {
    unit = defender;
    item = def_item;
  }
  if (!unit) return;
  const Value answered = item_system::exp(full_playback, unit.get(), item.get());
  const int amount = std::clamp(answered.is_number() ? static_cast<int>(answered.as_number()) : 0, lowest, 100);
  // The partner's grant is queued ahead of the leader's own.
  if (db().constants.is_on("pairup") && item) handle_paired_exp(unit, combat);

  const bool waiting_mana = has_mana_grant(game_, *unit);
  const int total = unit->exp + amount;
  // A total outside 0 to 99 is queued even without alerts: 95 + 10 = 105 goes to the "exp" state,
  // while 40 + 10 = 50 is applied directly.
  if ((alerts && amount != 0) || total >= 100 || total < 0 || waiting_mana) {
    queue_exp(unit, amount, combat);
  } else if (!alerts && amount != 0 && can_give_exp(*unit, amount)) {
    action::apply(std::make_shared<GainExp>(unit, amount));
  }
}

void SimpleCombat::handle_paired_exp(const UnitPtr& leader, const std::shared_ptr<ExpHost>& combat) {
  UnitPtr partner = strike_partner(leader);
  int amount = 0;
  if (partner) {
    const Value answered = item_system::exp(full_playback, partner.get(), partner->get_weapon().get());
    // A strike partner gets half of what its own weapon earned, rounded down: 25 becomes 12. A
    // carried unit is considered only when there is no strike partner.
    amount = std::clamp(answered.is_number() ? static_cast<int>(answered.as_number()) : 0, 0, 100) / 2;
  } else if ((partner = traveler(leader))) {
    amount = std::clamp(calculate_guard_stance_exp(), 0, 100);
  } else {
    return;
  }
  if ((alerts && amount > 0) || amount + partner->exp >= 100) queue_exp(partner, amount, combat);
  else if (!alerts && amount > 0) action::apply(std::make_shared<GainExp>(partner, amount));
}

int SimpleCombat::calculate_guard_stance_exp() const {
  int guard_hits = 0;
  for (const PlaybackBrush* hit : full_playback.get("mark_hit"))
    if (hit->value("guard_hit").truthy()) ++guard_hits;
  // The product is truncated and then raised to min_exp, so a carried unit earns that minimum even
  // with no guarded hit. If the magnitude were 2.5, three hits would give 7, or 10 with a minimum
  // of 10. The minimum may not exceed 100, as std::clamp needs ordered bounds.
  const int earned = static_cast<int>(guard_hits * number("exp_magnitude"));
  return std::clamp(earned, static_cast<int>(number("min_exp")), 100);
}

}  // namespace qv
