#include "engine/actions/growth_class_actions.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/component_system/item_system.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/unit_funcs.h"

namespace qv {

namespace {

StatChangeMap negated(const StatChangeMap& changes) {
  StatChangeMap out;
  for (const auto& [nid, amount] : changes) out.set(nid, -amount);
  return out;
}

// Bounds given in either order: the lower of the two is the lower bound.
int clamp_between(int value, int a, int b) { return std::clamp(value, std::min(a, b), std::max(a, b)); }

const Klass* klass_of(const std::optional<NID>& nid) { return nid ? db().classes.get(*nid) : nullptr; }

int entry(const Klass* klass, const StatMap Klass::*map, const std::string& stat) {
  return klass ? (klass->*map).get(stat) : 0;
}

// What the new class's promotion gain `gain` does to a stat of value
// `current`: -99 sets it to the new base, -98 raises it to the new base,
// -97 moves it by the difference of the bases; any other gain adds up to
// the new cap (dropping a stat above the cap to it).
int promotion_change(int gain, int current, int new_base, int old_base, int new_cap) {
  switch (gain) {
    case -99:
      return new_base - current;
    case -98:
      return std::max(0, new_base - current);
    case -97:
      return clamp_between(new_base - old_base, -current, new_cap - current);
    default:
      return std::min(gain, new_cap - current);
  }
}

// Walks the rank catalog from its last rank and announces the first rank
// passed on the way from `old_value` to `new_value`: a banner in the
// alerts, the "unit_weapon_rank_up" trigger and a push of "alert".
void announce_rank_up(GameState& game, UnitObject& unit, const NID& weapon_type, int old_value, int new_value) {
  if (new_value <= old_value) return;
  const auto& ranks = db().weapon_ranks;
  for (std::size_t i = ranks.size(); i-- > 0;) {
    const WeaponRank& rank = ranks[i];
    if (rank.requirement <= old_value || rank.requirement > new_value) continue;
    // The alerts hold the banner as its record (the HUD, above this layer,
    // builds the "GainWexp" banner from it): the unit, the rank's name and
    // the weapon type.
    game.alerts.push_back(Value::make_record(
        "GainWexp",
        Value::dict({{"unit", Value(unit.nid)}, {"rank", Value(rank.rank)}, {"weapon_type", Value(weapon_type)}})));
    if (game.events) {
      EventTrigger trigger;
      trigger.nid = "unit_weapon_rank_up";
      trigger.extra = Value::dict({{"unit", unit.memo_key()},
                                   {"weapon_type", Value(weapon_type)},
                                   {"old_wexp", Value(old_value)},
                                   {"rank", Value(rank.rank)}});
      game.events->trigger(trigger);
    }
    game.cues.push_screen("alert");
    return;
  }
}

// Adds the amount to the unit's experience in the type, clamped between 0
// and the type's cap; the old and the stored value.
std::pair<int, int> raise_wexp(UnitObject& unit, const NID& weapon_type, int amount) {
  const int cap = unit_funcs::get_weapon_cap(unit, weapon_type);
  const int old_value = unit.wexp.get(weapon_type);
  const int stored = clamp_between(old_value + amount, 0, cap);
  unit.wexp.set(weapon_type, stored);
  return {old_value, stored};
}

}  // namespace

// --- Stats, growths, caps ---

ApplyStatChanges::ApplyStatChanges(std::shared_ptr<UnitObject> unit, StatChangeMap stat_changes,
                                   bool increase_current_stats)
    : unit(std::move(unit)),
      stat_changes(std::move(stat_changes)),
      increase_current_stats(increase_current_stats),
      current_hp(this->unit->get_hp()),
      current_mana(this->unit->get_mana()) {}

void ApplyStatChanges::on_apply(GameState& game) { unit_funcs::apply_stat_changes(*unit, stat_changes, increase_current_stats); }

void ApplyStatChanges::on_reverse(GameState& game) {
  unit_funcs::apply_stat_changes(*unit, negated(stat_changes), increase_current_stats);
  unit->set_hp(current_hp);
  unit->set_mana(current_mana);
}

ApplyGrowthChanges::ApplyGrowthChanges(std::shared_ptr<UnitObject> unit, StatChangeMap stat_changes)
    : unit(std::move(unit)), stat_changes(std::move(stat_changes)) {}

void ApplyGrowthChanges::on_apply(GameState& game) { unit_funcs::apply_growth_changes(*unit, stat_changes); }
void ApplyGrowthChanges::on_reverse(GameState& game) { unit_funcs::apply_growth_changes(*unit, negated(stat_changes)); }

ChangeStatCapModifiers::ChangeStatCapModifiers(std::shared_ptr<UnitObject> unit, StatChangeMap stat_changes)
    : unit(std::move(unit)), stat_changes(std::move(stat_changes)) {}

void ChangeStatCapModifiers::on_apply(GameState& game) {
  for (const auto& [nid, amount] : stat_changes)
    unit->stat_cap_modifiers.set(nid, unit->stat_cap_modifiers.get(nid) + amount);
}

void ChangeStatCapModifiers::on_reverse(GameState& game) {
  for (const auto& [nid, amount] : stat_changes)
    unit->stat_cap_modifiers.set(nid, unit->stat_cap_modifiers.get(nid) - amount);
}

// --- Promotion and class change ---

template <typename Derived>
ClassMoveAction<Derived>::ClassMoveAction(std::shared_ptr<UnitObject> unit_, NID new_klass_)
    : unit(std::move(unit_)),
      old_exp(unit->exp),
      old_level(unit->level),
      old_klass(unit->klass),
      new_klass(std::move(new_klass_)),
      current_hp(unit->get_hp()),
      current_mana(unit->get_mana()),
      should_add_growths(db().constants.is_on("unit_stats_as_bonus")) {
  const Klass* old_class = klass_of(old_klass);
  const Klass* new_class = db().classes.get(new_klass);
  if (should_add_growths)
    for (const StatPrefab& stat : db().stats)
      growth_changes.set(stat.nid, entry(new_class, &Klass::growths, stat.nid) -
                                       entry(old_class, &Klass::growths, stat.nid));
  for (const WeaponType& weapon : db().weapons) {
    const WexpGain* gain = new_class ? new_class->wexp_gain.find(weapon.nid) : nullptr;
    new_wexp.set(weapon.nid, gain ? gain->wexp_gain : 0);
  }
}

template <typename Derived>
void ClassMoveAction<Derived>::on_apply(GameState& game) {
  unit->klass = new_klass;
  if (db().constants.is_on(Derived::level_reset_constant)) {
    unit->set_exp(0);
    unit->level = 1;
  }
  unit_funcs::apply_stat_changes(*unit, stat_changes, true);
  if (should_add_growths) unit_funcs::apply_growth_changes(*unit, growth_changes);
}

template <typename Derived>
void ClassMoveAction<Derived>::on_reverse(GameState& game) {
  unit->klass = old_klass;
  unit->set_exp(old_exp);
  unit->level = old_level;
  unit_funcs::apply_stat_changes(*unit, negated(stat_changes), true);
  if (should_add_growths) unit_funcs::apply_growth_changes(*unit, negated(growth_changes));
  unit->set_hp(current_hp);
  unit->set_mana(current_mana);
}

namespace {

// For each stat in database order: the new class's base B', the old
// class's base B, the new cap M' plus the unit's cap modifier k, and the
// unit's current value c.
template <typename Change>
StatChangeMap class_stat_changes(const UnitObject& unit, const NID& new_klass, Change change) {
  const Klass* old_class = klass_of(unit.klass);
  const Klass* new_class = db().classes.get(new_klass);
  StatChangeMap out;
  for (const StatPrefab& stat : db().stats) {
    const int current = unit.stats.get(stat.nid);
    const int new_base = entry(new_class, &Klass::bases, stat.nid);
    const int old_base = entry(old_class, &Klass::bases, stat.nid);
    const int new_cap = entry(new_class, &Klass::max_stats, stat.nid) + unit.stat_cap_modifiers.get(stat.nid);
    const int gain = entry(new_class, &Klass::promotion, stat.nid);
    out.set(stat.nid, change(gain, current, new_base, old_base, new_cap));
  }
  return out;
}

}  // namespace

Promote::Promote(std::shared_ptr<UnitObject> unit_, NID new_klass_)
    : ClassMoveAction(std::move(unit_), std::move(new_klass_)) {
  stat_changes = class_stat_changes(*unit, new_klass, promotion_change);
}

ClassChange::ClassChange(std::shared_ptr<UnitObject> unit_, NID new_klass_)
    : ClassMoveAction(std::move(unit_), std::move(new_klass_)) {
  stat_changes = class_stat_changes(*unit, new_klass, [](int, int current, int new_base, int old_base, int new_cap) {
    return clamp_between(new_base - old_base, -current, new_cap - current);
  });
}

template class ClassMoveAction<Promote>;
template class ClassMoveAction<ClassChange>;

// --- Weapon experience ---

GainWexp::GainWexp(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item, int wexp_gain)
    : unit(std::move(unit)), item(std::move(item)), wexp_gain(wexp_gain) {}

std::optional<NID> GainWexp::weapon_type() const {
  return item ? item_system::weapon_type(unit.get(), item.get()) : std::nullopt;
}

void GainWexp::on_apply(GameState& game) {
  on_execute(game);
  if (const std::optional<NID> type = weapon_type()) announce_rank_up(game, *unit, *type, old_value, current_value);
}

void GainWexp::on_execute(GameState& game) {
  const std::optional<NID> type = weapon_type();
  if (!type) {
    old_value = current_value = 0;
    return;
  }
  std::tie(old_value, current_value) = raise_wexp(*unit, *type, wexp_gain);
}

void GainWexp::on_reverse(GameState& game) {
  if (const std::optional<NID> type = weapon_type()) unit->wexp.set(*type, old_value);
}

AddWexp::AddWexp(std::shared_ptr<UnitObject> unit, NID weapon_type, int wexp_gain)
    : unit(std::move(unit)), weapon_type(std::move(weapon_type)), wexp_gain(wexp_gain) {}

void AddWexp::on_apply(GameState& game) {
  on_execute(game);
  announce_rank_up(game, *unit, weapon_type, old_value, current_value);
}

void AddWexp::on_execute(GameState& game) { std::tie(old_value, current_value) = raise_wexp(*unit, weapon_type, wexp_gain); }
void AddWexp::on_reverse(GameState& game) { unit->wexp.set(weapon_type, old_value); }

SetWexp::SetWexp(std::shared_ptr<UnitObject> unit, NID weapon_type, int value)
    : unit(std::move(unit)),
      weapon_type(std::move(weapon_type)),
      old_wexp(this->unit->wexp.get(this->weapon_type)),
      wexp(clamp_between(value, 0, unit_funcs::get_weapon_cap(*this->unit, this->weapon_type))) {}

void SetWexp::on_apply(GameState& game) {
  on_execute(game);
  announce_rank_up(game, *unit, weapon_type, old_wexp, wexp);
}

void SetWexp::on_execute(GameState& game) { unit->wexp.set(weapon_type, wexp); }
void SetWexp::on_reverse(GameState& game) { unit->wexp.set(weapon_type, old_wexp); }

}  // namespace qv
