#pragma once
// The engine's own item component classes. Each declares its nid, group,
// value kind, default value and description once in `spec()`; the hook
// operations a class answers are member functions named after the hook,
// added to the class body.

#include <optional>

#include "data/database/component.h"
#include "data/database/component_class.h"
#include "engine/component_system/native_component.h"

namespace qv::item_components {

using T = ComponentType;
using G = ItemTags;

// clang-format off
#define QV_ITEM_SPEC(...) static ComponentSpec spec() { return {__VA_ARGS__}; }

// The component's value as a whole number, or nothing when it is none.
std::optional<int> whole_value(const Component& component);
// The component's value as a text, or nothing when it is not one.
std::optional<NID> text_value(const Component& component);

// The item is a weapon: it attacks, can be equipped and gains weapon experience.
class Weapon final : public ItemComponent {
 public:
  QV_ITEM_SPEC("Weapon", "weapon", G::WEAPON, {}, {}, "Item will be treated as a normal weapon")
  bool is_weapon(UnitObject*, ItemObject*) const { return true; }
  bool equippable(UnitObject*, ItemObject*) const { return true; }
  bool can_counter(UnitObject*, ItemObject*) const { return true; }
  bool can_be_countered(UnitObject*, ItemObject*) const { return true; }
  bool can_double(UnitObject*, ItemObject*) const { return true; }
  Value wexp(const PlaybackList&, UnitObject*, ItemObject*, UnitObject*) const { return 1; }
};
class Spell final : public ItemComponent {
 public:
  QV_ITEM_SPEC("Spell", "spell", G::WEAPON, {}, {}, "Item will be treated as a spell (cannot counterattack, be countered, or double)")
  bool is_spell(UnitObject*, ItemObject*) const { return true; }
  bool can_counter(UnitObject*, ItemObject*) const { return false; }
  bool can_be_countered(UnitObject*, ItemObject*) const { return false; }
  bool can_double(UnitObject*, ItemObject*) const { return false; }
  Value wexp(const PlaybackList&, UnitObject*, ItemObject*, UnitObject*) const { return 1; }
};
// A unit may use the item only when the type is among its usable weapon
// types (its class's, plus what its skills add, less what they forbid).
class WeaponType final : public ItemComponent {
 public:
  QV_ITEM_SPEC("WeaponType", "weapon_type", G::WEAPON, T::WeaponType, {}, "Item has a weapon type and can only be used by units with wexp in that type")
  std::optional<NID> weapon_type(UnitObject*, ItemObject*) const { return text_value(*this); }
  bool available(UnitObject* unit, ItemObject* item) const;
};
// A unit may use the item only when its weapon experience in the item's
// type reaches the rank's requirement. A rank the catalog lacks, or an item
// without a type, asks for nothing.
class WeaponRank final : public ItemComponent {
 public:
  QV_ITEM_SPEC("WeaponRank", "weapon_rank", G::WEAPON, T::WeaponRank, {}, "Item has a weapon rank and can only be used by units with high enough wexp")
  std::optional<NID> weapon_rank(UnitObject*, ItemObject*) const { return text_value(*this); }
  bool available(UnitObject* unit, ItemObject* item) const;
};
class Magic final : public ItemComponent {
 public:
  QV_ITEM_SPEC("Magic", "magic", G::WEAPON, {}, {}, "Makes the item use the magic damage and defense formulas")
  std::optional<NID> damage_formula(UnitObject*, ItemObject*) const { return NID("MAGIC_DAMAGE"); }
  std::optional<NID> resist_formula(UnitObject*, ItemObject*) const { return NID("MAGIC_DEFENSE"); }
};
// A landed strike takes the strike's damage from the target (a strike
// partner's when the phase is a partner's): a `ChangeHP` and a damage
// record whose true damage is the HP the target really loses.
class Damage final : public ItemComponent {
 public:
  QV_ITEM_SPEC("Damage", "damage", G::WEAPON, T::Int, 0, "Damage added to the wielder's attack")
  std::optional<int> damage(UnitObject*, ItemObject*) const { return whole_value(*this); }
  void on_hit(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item, UnitObject* target,
              ItemObject* item2, Point target_pos, std::string_view mode, const AttackInfo& attack_info) const;
  void on_crit(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item, UnitObject* target,
               ItemObject* item2, Point target_pos, std::string_view mode, const AttackInfo& attack_info) const;
};
class Hit final : public ItemComponent {
 public:
  QV_ITEM_SPEC("Hit", "hit", G::WEAPON, T::Int, 75, "Accuracy added to the wielder's hit rate")
  std::optional<int> hit(UnitObject*, ItemObject*) const { return whole_value(*this); }
};
class Crit final : public ItemComponent {
 public:
  QV_ITEM_SPEC("Crit", "crit", G::WEAPON, T::Int, 0, "Critical chance added to the wielder's crit rate")
  std::optional<int> crit(UnitObject*, ItemObject*) const { return whole_value(*this); }
};
class Weight final : public ItemComponent { public: QV_ITEM_SPEC("Weight", "weight", G::WEAPON, T::Int, 0, "Weight that slows the wielder's attack speed") };
// A landed use restores the value's HP to the target: a `ChangeHP` and a
// heal record whose true amount is the HP the target really gains.
class Heal final : public ItemComponent {
 public:
  QV_ITEM_SPEC("Heal", "heal", G::WEAPON, T::Int, 10, "Restores this much HP to the target")
  // The AI's interest in healing the target: the share of its HP it lacks.
  Value ai_priority(UnitObject* unit, ItemObject* item, UnitObject* target, Point move) const;
  void on_hit(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item, UnitObject* target,
              ItemObject* item2, Point target_pos, std::string_view mode, const AttackInfo& attack_info) const;
  // Healing another unit earns `heal_curve` x the HP restored plus
  // `heal_magnitude`, at least `heal_min`; healing nobody else earns 0.
  Value exp(const PlaybackList& playback, UnitObject* unit, ItemObject* item) const;
  // Only a wounded unit is a target: a heal at full HP would spend a use
  // (and the turn) for nothing. Aimed at a tile, some unit on it or on the
  // splash must lack HP; used on oneself (in the base), the user must.
  bool target_restrict(UnitObject* unit, ItemObject* item, Point def_pos, const Positions& splash) const;
  bool simple_target_restrict(UnitObject* unit, ItemObject* item) const;
};
class MinimumRange final : public ItemComponent {
 public:
  QV_ITEM_SPEC("MinimumRange", "min_range", G::TARGET, T::Int, 0, "Nearest distance the item reaches")
  std::optional<int> minimum_range(UnitObject*, ItemObject*) const { return whole_value(*this); }
};
class MaximumRange final : public ItemComponent {
 public:
  QV_ITEM_SPEC("MaximumRange", "max_range", G::TARGET, T::Int, 0, "Farthest distance the item reaches")
  std::optional<int> maximum_range(UnitObject*, ItemObject*) const { return whole_value(*this); }
};
// The tiles of the units on the field that the user counts as enemies
// (allies), in the game's unit order.
class TargetsEnemies final : public ItemComponent {
 public:
  QV_ITEM_SPEC("TargetsEnemies", "target_enemy", G::TARGET, {}, {}, "Item targets enemy units")
  Positions valid_targets(UnitObject* unit, ItemObject*) const;
};
class TargetsAllies final : public ItemComponent {
 public:
  QV_ITEM_SPEC("TargetsAllies", "target_ally", G::TARGET, {}, {}, "Item targets allied units")
  Positions valid_targets(UnitObject* unit, ItemObject*) const;
};
class NoAttackAfterMove final : public ItemComponent {
 public:
  QV_ITEM_SPEC("NoAttackAfterMove", "no_attack_after_move", G::TARGET, {}, {}, "Item cannot be used after the wielder has moved")
  bool no_attack_after_move(UnitObject*, ItemObject*) const { return true; }
};
class NumTargets final : public ItemComponent {
 public:
  QV_ITEM_SPEC("NumTargets", "num_targets", G::TARGET, T::Int, 2, "Item is aimed at this many targets in one use")
  std::optional<int> num_targets(UnitObject*, ItemObject*) const { return whole_value(*this); }
};
class Uses final : public ItemComponent {
 public:
  QV_ITEM_SPEC("Uses", "uses", G::USES, T::Int, 1, "Number of uses before the item breaks")
  // A new item starts with all its uses; a restored one keeps what it had.
  void init(ItemObject* item) const;
  // A landed use outside a combat (no mode) spends one: a `SetObjData` of
  // "uses" one below the count the list already leaves it at.
  void on_hit(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item, UnitObject* target,
              ItemObject* item2, Point target_pos, std::string_view mode, const AttackInfo& attack_info) const;
  // Every strike in a combat spends one the same way.
  void after_strike(ActionList& actions, PlaybackList& playback, UnitObject* unit, ItemObject* item,
                    UnitObject* target, ItemObject* item2, std::string_view mode, const AttackInfo& attack_info,
                    Strike strike) const;
  // No uses left.
  bool is_broken(UnitObject* unit, ItemObject* item) const;
  // A spent item leaves its holder.
  void on_broken(UnitObject* unit, ItemObject* item) const;
};
// Prices from the value: a full item's price, the buy price scaled by the
// uses left, and half that to sell; each cut toward zero.
class ItemValue final : public ItemComponent {
 public:
  QV_ITEM_SPEC("Value", "value", G::BASE, T::Int, 0, "Price of the item in shops")
  std::optional<int> full_price(UnitObject*, ItemObject*) const { return whole_value(*this); }
  std::optional<int> buy_price(UnitObject*, ItemObject* asked) const;
  std::optional<int> sell_price(UnitObject*, ItemObject* asked) const;

 private:
  // value x uses / starting uses, or the value for an item without uses.
  double scaled_price(const ItemObject* asked) const;
};
class Accessory final : public ItemComponent {
 public:
  QV_ITEM_SPEC("Accessory", "accessory", G::BASE, {}, {}, "Item is an accessory: it takes an accessory slot and can be equipped there")
  bool is_accessory(UnitObject*, ItemObject*) const { return true; }
  bool equippable(UnitObject*, ItemObject*) const { return true; }
};
class Unrepairable final : public ItemComponent {
 public:
  QV_ITEM_SPEC("Unrepairable", "unrepairable", G::USES, {}, {}, "Item cannot be repaired")
  bool unrepairable(UnitObject*, ItemObject*) const { return true; }
};
class Unlock final : public ItemComponent {
 public:
  QV_ITEM_SPEC("Unlock", "unlock", G::UTILITY, {}, {}, "Item can open locked regions")
  bool can_unlock(UnitObject*, ItemObject*, RegionObject*) const { return true; }
};
// Stat bonuses the item gives while equipped.
class ItemStatChange final : public ItemComponent {
 public:
  QV_ITEM_SPEC("StatChange", "stat_change", G::EXTRA, ComponentExpose::pair(T::Dict, T::Stat), qv::Value::list(), "Changes the holder's stats by the given amounts while equipped")
  const Value& stat_change(const UnitObject&) const { return value(); }
};
class Usable final : public ItemComponent {
 public:
  QV_ITEM_SPEC("Usable", "usable", G::BASE, {}, {}, "Item can be used from the item menu")
  bool can_use(UnitObject*, ItemObject*) const { return true; }
};
// Per enemy the user marked (hit, critical or miss): the curve of
// `exp_formula` at the level difference (the enemy's internal level less
// the user's), times `kill_multiplier` for a dying enemy, plus
// `boss_bonus` when it is also a "Boss"; the whole part of the sum, at
// least `min_exp`.
class LevelExp final : public ItemComponent {
 public:
  QV_ITEM_SPEC("LevelExp", "level_exp", G::EXP, {}, {}, "Using the item gives experience by the level difference")
  Value exp(const PlaybackList& playback, UnitObject* unit, ItemObject* item) const;
};
class ItemTagList final : public ItemComponent { public: QV_ITEM_SPEC("ItemTags", "item_tags", G::ADVANCED, ComponentExpose::pair(T::List, T::String), Value::list(), "Tags the item carries") };
class MultiItem final : public ItemComponent { public: QV_ITEM_SPEC("MultiItem", "multi_item", G::ADVANCED, ComponentExpose::pair(T::List, T::Item), Value::list(), "Item holds these items; the holder picks one to use") };
class MultiItemHidesUnavailable final : public ItemComponent { public: QV_ITEM_SPEC("MultiItemHidesUnavailable", "multi_item_hides_unavailable", G::ADVANCED, {}, {}, "Expanding the multi-item lists only the sub-items its holder may use now") };
class SequenceItem final : public ItemComponent { public: QV_ITEM_SPEC("SequenceItem", "sequence_item", G::ADVANCED, ComponentExpose::pair(T::List, T::Item), Value::list(), "Item uses these items one after another") };
class BorrowedItem final : public ItemComponent { public: QV_ITEM_SPEC("ItemPrefab", "item_prefab", G::ADVANCED, T::Item, {}, "Item starts with the components of this item; its own replace them") };

#undef QV_ITEM_SPEC
// clang-format on

}  // namespace qv::item_components
