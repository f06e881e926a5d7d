/*
 * Answers combat questions by table lookup instead of by any rule. Figures of a weapon alone come
 * through item_row from `items` and leave no record; figures of a strike come through strike,
 * which adds a Query to `queries` before it reads `strikes`. A test fills the two maps first, lets
 * the screen ask, then reads the questions back with asked(). The items and trailing flags passed
 * with a strike change no answer, save the flag that picks advantage or disadvantage.
 */
#pragma once
// Combat figures read from tables, for tests of the screens that show them:
// a unit's own figures by the item's nid, a strike's figures by the striking
// unit's nid (the defender's nid for `can_counterattack`). A missing row or
// figure answers nothing, like the null calculator. Every targeted question
// is recorded, so a test can check the sides and attack information asked.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/combat_calcs.h"
#include "utilities/types.h"

namespace qv::test {

class TableCombatCalcs final : public CombatCalcs {
 public:
  // Unset optionals answer nothing, but `avoid` is a plain number, since avoid() must always give
  // one: a row that sets only `damage` still answers avoid 0.
  struct ItemFigures {
    std::optional<int> damage{};
    std::optional<int> accuracy{};
    std::optional<int> crit_accuracy{};
    int avoid = 0;
    std::optional<int> attack_speed{};
  };
  struct StrikeFigures {
    std::optional<int> damage{};
    std::optional<int> assist_damage{};
    std::optional<int> hit{};
    std::optional<int> crit{};
    std::optional<int> attack_phases{};
    std::optional<int> multiattacks{};
    // The `modification` of the advantage (disadvantage) bonus, or no bonus.
    std::optional<double> advantage{};
    std::optional<double> disadvantage{};
    bool can_counter = false;
  };
  // Holds copies of the nids and the mode, so a record stays readable after the units and the
  // caller's string are gone. `target` is a default NID when the question named no target.
  struct Query {
    std::string figure;
    NID unit;
    NID target;
    std::string mode;
    AttackInfo attack_info;
  };

  std::map<NID, ItemFigures> items;
  std::map<NID, StrikeFigures> strikes;
  // Used only when no item is passed: an item without a row in `items` answers avoid 0, not this.
  int unarmed_avoid = 0;  // a unit's avoid without a weapon
  // Mutable because the const overrides record into it. It grows until the test clears it.
  mutable std::vector<Query> queries;

  std::optional<int> damage(const UnitObject&, const ItemObject* item) const override {
    return item ? item_row(*item).damage : std::nullopt;
  }
  std::optional<int> accuracy(const UnitObject&, const ItemObject* item) const override {
    return item ? item_row(*item).accuracy : std::nullopt;
  }
  std::optional<int> crit_accuracy(const UnitObject&, const ItemObject* item) const override {
    return item ? item_row(*item).crit_accuracy : std::nullopt;
  }
  int avoid(const UnitObject&, const ItemObject* item, const ItemObject*) const override {
    return item ? item_row(*item).avoid : unarmed_avoid;
  }
  std::optional<int> attack_speed(const UnitObject&, const ItemObject* item) const override {
    return item ? item_row(*item).attack_speed : std::nullopt;
  }

  std::optional<int> compute_damage(UnitObject& unit, UnitObject& target, ItemObject*, ItemObject*,
                                    std::string_view mode, AttackInfo info, bool, bool) const override {
    return strike("damage", unit, target, mode, info).damage;
  }
  std::optional<int> compute_assist_damage(UnitObject& unit, UnitObject& target, ItemObject*, ItemObject*,
                                           std::string_view mode, AttackInfo info, bool) const override {
    return strike("assist_damage", unit, target, mode, info).assist_damage;
  }
  std::optional<int> compute_hit(UnitObject& unit, UnitObject& target, ItemObject*, ItemObject*, std::string_view mode,
                                 AttackInfo info, bool) const override {
    return strike("hit", unit, target, mode, info).hit;
  }
  std::optional<int> compute_crit(UnitObject& unit, UnitObject& target, ItemObject*, ItemObject*,
                                  std::string_view mode, AttackInfo info) const override {
    return strike("crit", unit, target, mode, info).crit;
  }
  std::optional<int> compute_attack_phases(UnitObject& unit, UnitObject* target, ItemObject*, ItemObject*,
                                           std::string_view mode, AttackInfo info) const override {
    return strike("attack_phases", unit, target, mode, info).attack_phases;
  }
  std::optional<int> compute_multiattacks(UnitObject& unit, UnitObject* target, ItemObject*, std::string_view mode,
                                          AttackInfo info) const override {
    return strike("multiattacks", unit, target, mode, info).multiattacks;
  }
  // A set figure makes a bonus even when it is 0; only an unset one means no bonus. With
  // `advantage` at 1.5 and `disadvantage` unset, asking with true gives a bonus whose modification
  // is 1.5, and asking with false gives nothing.
  std::optional<CombatBonus> compute_advantage(UnitObject& unit1, UnitObject& unit2, ItemObject*, ItemObject*,
                                               bool advantage) const override {
    // The call carries no mode or attack information, so the record gets an empty mode and {0, 0}.
    const StrikeFigures& row = strike(advantage ? "advantage" : "disadvantage", unit1, unit2, "", {0, 0});
    const std::optional<double>& modification = advantage ? row.advantage : row.disadvantage;
    if (!modification) return std::nullopt;
    CombatBonus bonus;
    bonus.modification = *modification;
    return bonus;
  }
  // The sides swap here: the defender is the one who would strike back, so its row decides and it
  // is recorded as `unit`, with the attacker as `target`.
  bool can_counterattack(UnitObject& attacker, ItemObject*, UnitObject& defender, ItemObject*) const override {
    return strike("can_counterattack", defender, attacker, "defense", {0, 0}).can_counter;
  }

  // The recorded questions for one figure, in order.
  std::vector<Query> asked(std::string_view figure) const {
    std::vector<Query> found;
    for (const Query& query : queries)
      if (query.figure == figure) found.push_back(query);
    return found;
  }

 private:
  const ItemFigures& item_row(const ItemObject& item) const {
    // The answer is a reference, so the empty row must outlive the call; one static row serves
    // every miss.
    static const ItemFigures none;
    const auto found = items.find(item.nid);
    return found == items.end() ? none : found->second;
  }
  const StrikeFigures& strike(std::string figure, const UnitObject& unit, const UnitObject& target,
                              std::string_view mode, AttackInfo info) const {
    return strike(std::move(figure), unit, &target, mode, info);
  }
  // The pointer form does the work, as phases and multiattacks may be asked without a target; the
  // reference form above only passes the address on.
  const StrikeFigures& strike(std::string figure, const UnitObject& unit, const UnitObject* target,
                              std::string_view mode, AttackInfo info) const {
    static const StrikeFigures none;
    // Recorded before the lookup, so a question about a unit without a row is still seen by
    // asked().
    queries.push_back({std::move(figure), unit.nid, target ? target->nid : NID(), std::string(mode), info});
    const auto found = strikes.find(unit.nid);
    return found == strikes.end() ? none : found->second;
  }
};

}  // namespace qv::test
