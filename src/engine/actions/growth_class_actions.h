#pragma once
// The actions that change a unit's stats, growths and stat cap modifiers,
// move it into a new class by promotion or class change, and raise or set
// its weapon experience.
//
// The weapon-experience actions alone announce something: on their first
// application, a newly reached weapon rank puts a banner in the game's
// alerts, fires the "unit_weapon_rank_up" trigger and pushes the "alert"
// screen. A replay changes the value silently.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "data/database/nid_map.h"
#include "engine/actions/action_fields.h"
#include "utilities/types.h"

namespace qv {

class ItemObject;
class UnitObject;

using StatChangeMap = NidMap<int>;

class ApplyStatChanges final : public ActionClass<ApplyStatChanges> {
 public:
  static constexpr std::string_view name = "ApplyStatChanges";
  using ActionClass::ActionClass;
  ApplyStatChanges(std::shared_ptr<UnitObject> unit, StatChangeMap stat_changes, bool increase_current_stats = true);

  std::shared_ptr<UnitObject> unit;
  StatChangeMap stat_changes;
  bool increase_current_stats = true;
  int current_hp = 0;
  int current_mana = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(stat_changes), QV_FIELD(increase_current_stats), QV_FIELD(current_hp),
                   QV_FIELD(current_mana))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class ApplyGrowthChanges final : public ActionClass<ApplyGrowthChanges> {
 public:
  static constexpr std::string_view name = "ApplyGrowthChanges";
  using ActionClass::ActionClass;
  ApplyGrowthChanges(std::shared_ptr<UnitObject> unit, StatChangeMap stat_changes);

  std::shared_ptr<UnitObject> unit;
  StatChangeMap stat_changes;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(stat_changes))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// A stat the unit had no modifier for gets one at 0 first; undone, that
// entry stays, back at 0.
class ChangeStatCapModifiers final : public ActionClass<ChangeStatCapModifiers> {
 public:
  static constexpr std::string_view name = "ChangeStatCapModifiers";
  using ActionClass::ActionClass;
  ChangeStatCapModifiers(std::shared_ptr<UnitObject> unit, StatChangeMap stat_changes);

  std::shared_ptr<UnitObject> unit;
  StatChangeMap stat_changes;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(stat_changes))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Promotion and class change share their fields and operations; they
// differ in the stat changes worked out at construction and in the
// constant that resets the level.
template <typename Derived>
class ClassMoveAction : public ActionClass<Derived> {
 public:
  static constexpr ActionOperations rebuilds_unit_sprite = ActionOperation::Apply | ActionOperation::Reverse;
  using ActionClass<Derived>::ActionClass;

  // The stat changes and the weapon experience joining the class gives,
  // as worked out at construction; the caller shows the first and gives
  // the second.
  std::pair<StatChangeMap, StatChangeMap> get_data() const { return {stat_changes, new_wexp}; }

  std::shared_ptr<UnitObject> unit;
  int old_exp = 0;
  int old_level = 1;
  std::optional<NID> old_klass;
  NID new_klass;
  int current_hp = 0;
  int current_mana = 0;
  StatChangeMap stat_changes;
  bool should_add_growths = false;
  StatChangeMap growth_changes;
  StatChangeMap new_wexp;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_exp), QV_FIELD(old_level), QV_FIELD(old_klass), QV_FIELD(new_klass),
                   QV_FIELD(current_hp), QV_FIELD(current_mana), QV_FIELD(stat_changes),
                   QV_FIELD(should_add_growths), QV_FIELD(growth_changes), QV_FIELD(new_wexp))

 protected:
  // Snapshots the unit and fills the growth and weapon experience changes;
  // the derived class fills `stat_changes`.
  ClassMoveAction(std::shared_ptr<UnitObject> unit, NID new_klass);
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class Promote final : public ClassMoveAction<Promote> {
 public:
  static constexpr std::string_view name = "Promote";
  static constexpr std::string_view level_reset_constant = "promote_level_reset";
  using ClassMoveAction::ClassMoveAction;
  Promote(std::shared_ptr<UnitObject> unit, NID new_klass);
};

class ClassChange final : public ClassMoveAction<ClassChange> {
 public:
  static constexpr std::string_view name = "ClassChange";
  static constexpr std::string_view level_reset_constant = "class_change_level_reset";
  using ClassMoveAction::ClassMoveAction;
  ClassChange(std::shared_ptr<UnitObject> unit, NID new_klass);
};

// Weapon experience from using an item, in the item's weapon type. An item
// without a weapon type changes nothing either way.
class GainWexp final : public ActionClass<GainWexp> {
 public:
  static constexpr std::string_view name = "GainWexp";
  using ActionClass::ActionClass;
  GainWexp(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item, int wexp_gain);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<ItemObject> item;
  int wexp_gain = 0;
  int old_value = 0;
  int current_value = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(item), QV_FIELD(wexp_gain), QV_FIELD(old_value), QV_FIELD(current_value))

 protected:
  void on_apply(GameState& game) override;
  void on_execute(GameState& game) override;
  void on_reverse(GameState& game) override;

 private:
  std::optional<NID> weapon_type() const;
};

class AddWexp final : public ActionClass<AddWexp> {
 public:
  static constexpr std::string_view name = "AddWexp";
  using ActionClass::ActionClass;
  AddWexp(std::shared_ptr<UnitObject> unit, NID weapon_type, int wexp_gain);

  std::shared_ptr<UnitObject> unit;
  NID weapon_type;
  int wexp_gain = 0;
  int old_value = 0;
  int current_value = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(weapon_type), QV_FIELD(wexp_gain), QV_FIELD(old_value),
                   QV_FIELD(current_value))

 protected:
  void on_apply(GameState& game) override;
  void on_execute(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The value is clamped between 0 and the type's cap at construction.
class SetWexp final : public ActionClass<SetWexp> {
 public:
  static constexpr std::string_view name = "SetWexp";
  using ActionClass::ActionClass;
  SetWexp(std::shared_ptr<UnitObject> unit, NID weapon_type, int value);

  std::shared_ptr<UnitObject> unit;
  NID weapon_type;
  int old_wexp = 0;
  int wexp = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(weapon_type), QV_FIELD(old_wexp), QV_FIELD(wexp))

 protected:
  void on_apply(GameState& game) override;
  void on_execute(GameState& game) override;
  void on_reverse(GameState& game) override;
};

}  // namespace qv
