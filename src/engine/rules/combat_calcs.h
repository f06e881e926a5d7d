#pragma once
// The combat figures a unit shows for itself: damage, accuracy and avoid
// with an item. The combat rules install their calculator at start-up;
// until then the null calculator answers no damage or accuracy figure for
// any item and an avoid of 0.

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace qv {

class ItemObject;
class UnitObject;

class CombatCalcs {
 public:
  virtual ~CombatCalcs() = default;
  // Nothing for an item without a damage (accuracy) value.
  virtual std::optional<int> damage(const UnitObject& unit, const ItemObject& item) const = 0;
  virtual std::optional<int> accuracy(const UnitObject& unit, const ItemObject& item) const = 0;
  // With an item, or with none (null).
  virtual int avoid(const UnitObject& unit, const ItemObject* item) const = 0;
  // The unit's attack speed with the item; nothing until the combat rules
  // answer.
  virtual std::optional<int> attack_speed(const UnitObject& /*unit*/, const ItemObject& /*item*/) const {
    return std::nullopt;
  }
  // The damage a strike partner adds to a strike on `target`, and the hit
  // chance of the unit's strike in percent, with the two items, the side
  // ("attack", "defense", "splash") and the (attacks, strikes) so far.
  // Nothing until the combat rules answer.
  virtual std::optional<int> compute_assist_damage(UnitObject& /*unit*/, UnitObject& /*target*/, ItemObject* /*item*/,
                                                   ItemObject* /*def_item*/, std::string_view /*mode*/,
                                                   std::pair<int, int> /*attack_info*/) const {
    return std::nullopt;
  }
  virtual std::optional<int> compute_hit(UnitObject& /*unit*/, UnitObject& /*target*/, ItemObject* /*item*/,
                                         ItemObject* /*def_item*/, std::string_view /*mode*/,
                                         std::pair<int, int> /*attack_info*/) const {
    return std::nullopt;
  }
};

class NullCombatCalcs final : public CombatCalcs {
 public:
  std::optional<int> damage(const UnitObject&, const ItemObject&) const override { return std::nullopt; }
  std::optional<int> accuracy(const UnitObject&, const ItemObject&) const override { return std::nullopt; }
  int avoid(const UnitObject&, const ItemObject*) const override { return 0; }
};

CombatCalcs& combat_calcs();
// Installs the calculator the unit uses from now on; null puts back the
// null calculator.
void install_combat_calcs(std::unique_ptr<CombatCalcs> calcs);

}  // namespace qv
