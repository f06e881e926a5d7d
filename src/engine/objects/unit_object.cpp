/*
 * Answers questions about one unit by combining its stored values with what the equations, the
 * skill and item hooks, the class record and the combat calculator return at that moment. Maxima,
 * bonuses and merged tags are asked for again on each call and not stored in the unit. The HP,
 * mana and guard setters clamp against such a maximum, but only at the time of the write. Turn
 * flags are copied out and back as one array, while the sprite and sound are built on first use
 * and live until reset_sprite.
 */
#include "engine/objects/unit_object.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/database/database.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/equations.h"

namespace qv {

namespace {

// The hook dispatchers take a mutable unit (the effect hooks share their
// argument lists); the questions asked here change nothing.
UnitObject& asked_by_hooks(const UnitObject& unit) { return const_cast<UnitObject&>(unit); }

// Stat maxima a class leaves unset.
constexpr int kDefaultStatCap = 30;
constexpr int kMaxExp = 100;

// The lower bound is applied last, so it wins when the maximum is negative: value 25 with maximum
// 20 gives 20, value 5 with maximum -3 gives 0.
int clamp_gauge(int value, int maximum) { return std::max(0, std::min(value, maximum)); }

// May be null, so each caller tests it: get_stat_cap then falls back to the default cap, and the
// field and tag lookups skip the class.
const Klass* class_of(const UnitObject& unit) { return unit.klass ? db().classes.get(*unit.klass) : nullptr; }

}  // namespace

UnitObject::UnitObject(NID nid_) : nid(std::move(nid_)) {}

UnitObject::~UnitObject() = default;

// --- Gauges -----------------------------------------------------------------

int UnitObject::get_max_hp() const { return whole_number(equations::parser().call("hitpoints", *this)); }

// The maximum is read now. If it drops later, current_hp stays above it until the next set_hp.
void UnitObject::set_hp(int value) { current_hp = clamp_gauge(value, get_max_hp()); }

int UnitObject::get_max_mana() const { return whole_number(equations::parser().get_mana(*this)); }

void UnitObject::set_mana(int value) { current_mana = clamp_gauge(value, get_max_mana()); }

int UnitObject::get_max_fatigue() const { return whole_number(equations::parser().get_max_fatigue(*this)); }

void UnitObject::set_fatigue(int value) { current_fatigue = std::max(0, value); }

int UnitObject::get_max_guard_gauge() const { return whole_number(equations::parser().get_max_guard(*this)); }

void UnitObject::set_guard_gauge(int value) { current_guard_gauge = clamp_gauge(value, get_max_guard_gauge()); }

int UnitObject::get_gauge_inc() const { return whole_number(equations::parser().get_gauge_inc(*this)); }

void UnitObject::set_exp(int value) { exp = clamp_gauge(value, kMaxExp); }

int UnitObject::get_movement() const { return whole_number(equations::parser().call("movement", *this)); }

// has_moved() is cumulative, so a unit that was only marked finished also reports the stored
// remainder, which starts at 0.
int UnitObject::movement_left() const { return has_moved() ? movement_left_ : get_movement(); }

// Each part is made whole before the sum, so fractions of the two are not added together.
int UnitObject::get_xcom_movement() const {
  return whole_number(equations::parser().get_xcom_movement(*this)) +
         whole_number(skill_system::xcom_movement(asked_by_hooks(*this)));
}

// --- Stats and growths ------------------------------------------------------

int UnitObject::stat_bonus(std::string_view stat_nid) const {
  int bonus = skill_system::stat_change(*this, stat_nid);
  for (const ItemObject* item : {equipped_weapon.get(), equipped_accessory.get()})
    if (item) bonus += item_system::stat_change(*this, *item, stat_nid);
  return bonus;
}

int UnitObject::subtle_stat_bonus(std::string_view stat_nid) const {
  return skill_system::subtle_stat_change(*this, stat_nid);
}

NidMap<int> UnitObject::stat_contribution(std::string_view stat_nid) const {
  NidMap<int> contribution = skill_system::stat_change_contribution(*this, stat_nid);
  for (const ItemObject* item : {equipped_weapon.get(), equipped_accessory.get()}) {
    if (!item) continue;
    // Amounts under one name are replaced, not summed: a weapon giving 2 and an accessory giving 3
    // under the same name leave 3.
    for (const auto& [source, amount] : item_system::stat_change_contribution(*this, *item, stat_nid))
      contribution.set(source, amount);
  }
  return contribution;
}

// The sum is not held to get_stat_cap, and a large enough penalty takes it below 0.
int UnitObject::get_stat(std::string_view stat_nid) const { return stats.get(stat_nid, 0) + stat_bonus(stat_nid); }

int UnitObject::growth_bonus(std::string_view stat_nid) const { return skill_system::growth_change(*this, stat_nid); }

int UnitObject::get_growth(std::string_view stat_nid) const {
  return growths.get(stat_nid, 0) + growth_bonus(stat_nid);
}

// A class maximum of 25 with a modifier of 2 gives 27; without a class the same modifier gives 32.
int UnitObject::get_stat_cap(std::string_view stat_nid) const {
  const Klass* k = class_of(*this);
  const int class_cap = k ? k->max_stats.get(stat_nid, kDefaultStatCap) : kDefaultStatCap;
  return class_cap + stat_cap_modifiers.get(stat_nid, 0);
}

std::optional<int> UnitObject::get_damage_with_current_weapon() const {
  return equipped_weapon ? combat_calcs().damage(*this, equipped_weapon.get()) : std::optional<int>(0);
}

std::optional<int> UnitObject::get_accuracy_with_current_weapon() const {
  return equipped_weapon ? combat_calcs().accuracy(*this, equipped_weapon.get()) : std::optional<int>(0);
}

// Unlike damage and accuracy, this is also asked for an unarmed unit; the calculator then receives
// a null item.
int UnitObject::get_avoid_with_current_weapon() const { return combat_calcs().avoid(*this, equipped_weapon.get()); }

// --- Other accessors --------------------------------------------------------

const UnitPrefab* UnitObject::prefab() const { return prefab_nid ? db().units.get(*prefab_nid) : nullptr; }

Value UnitObject::get_field(std::string_view key, const Value& fallback) const {
  // Tests for presence, not content, so an own field holding false or 0 still hides the class's
  // field of that key.
  if (const Value* own = _fields.find(key)) return *own;
  if (const Klass* k = class_of(*this)) {
    for (const auto& [field_key, value] : k->free_fields)
      if (field_key == key) return value;
  }
  return fallback;
}

std::vector<std::string> UnitObject::tags() const {
  std::vector<std::string> out;
  // Keeps the first occurrence, so the order of the calls sets the order of the result: own {a,
  // b}, class {b, c} and skills {a, d} give a, b, c, d.
  const auto add = [&out](const std::vector<std::string>& more) {
    for (const std::string& tag : more)
      if (std::find(out.begin(), out.end(), tag) == out.end()) out.push_back(tag);
  };
  add(_tags);
  if (const Klass* k = class_of(*this)) add(k->tags);
  add(skill_system::additional_tags(*this));
  return out;
}

bool UnitObject::has_tag(std::string_view tag) const {
  // Asked every frame (the cursor, the map): each list is searched in place
  // instead of building the merged list.
  const auto holds = [tag](const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), tag) != list.end();
  };
  // The stored lists come first, so the skill hooks are asked only when neither holds the tag. The
  // answer must agree with tags(), so a new tag source belongs in both.
  if (holds(_tags)) return true;
  if (const Klass* k = class_of(*this); k && holds(k->tags)) return true;
  return holds(skill_system::additional_tags(*this));
}

std::optional<NID> UnitObject::get_ai() const { return skill_system::change_ai(asked_by_hooks(*this)); }

std::optional<NID> UnitObject::get_roam_ai() const {
  return skill_system::change_roam_ai(asked_by_hooks(*this));
}

// The reference dies at reset_sprite, so ask again after a reset instead of keeping it.
UnitSprite& UnitObject::sprite() {
  if (!sprite_) sprite_ = make_unit_sprite(*this);
  return *sprite_;
}

UnitSound& UnitObject::sound() {
  if (!sound_) sound_ = std::make_unique<UnitSound>(*this);
  return *sound_;
}

// Drops the sound as well; the next sprite() or sound() call builds a new one.
void UnitObject::reset_sprite() {
  sprite_.reset();
  sound_.reset();
}

// --- Turn flags -------------------------------------------------------------

ActionState UnitObject::get_action_state() const {
  // Takes the raw flags, not the cumulative readers. For a unit with only finished_ set,
  // has_attacked() is true but false is stored here, so after a restore, clearing finished makes
  // has_attacked() false again. The order must match set_action_state, and it differs from the
  // field order, where has_dropped comes last.
  return {finished_, has_attacked_, has_traded_, has_moved_, has_rescued, has_dropped, has_taken, has_given};
}

void UnitObject::set_action_state(const ActionState& state) {
  finished_ = state[0];
  has_attacked_ = state[1];
  has_traded_ = state[2];
  has_moved_ = state[3];
  has_rescued = state[4];
  has_dropped = state[5];
  has_taken = state[6];
  has_given = state[7];
}

void UnitObject::reset() {
  // The empty braces make an array of eight false values. movement_left_ keeps its old number,
  // which movement_left() ignores while these flags are clear.
  set_action_state({});
  has_run_ai = false;
  strike_partner.reset();
}

std::string UnitObject::str() const {
  return position ? fmt::format("Unit {}: ({}, {})", nid, position->x, position->y)
                  : fmt::format("Unit {}: None", nid);
}

}  // namespace qv
