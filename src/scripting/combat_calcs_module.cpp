// `combat_calcs` and `combat_calcs_no_dynamic`: the combat figures as
// condition texts and project code name them. `combat_calcs` asks the
// calculator installed at the moment of the call (the engine's figures
// after start-up); `combat_calcs_no_dynamic` is the expression copy, which
// leaves out the skills' per-strike terms and offers no
// compute_advantage_attr. Both answer None for "no value". Weapon and
// support bonuses are read-only records of the eight effects.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/combat/combat_figures.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/combat_calcs.h"
#include "scripting/object_views.h"
#include "scripting/rule_modules.h"

namespace py = pybind11;

namespace qv::python {

namespace {

using Calculator = std::function<const CombatCalcs&()>;

// Attack information from a pair; anything else is (0, 0).
AttackInfo info_of(const py::handle& value) {
  // Tuples and lists are tested by name because strings are sequences too, and a two-letter text
  // must not be taken for a pair.
  if (py::isinstance<py::tuple>(value) || py::isinstance<py::list>(value)) {
    const py::sequence pair = py::reinterpret_borrow<py::sequence>(value);
    // The length must be exactly two: (1, 2) gives {1, 2}, while (1, 2, 3) falls through to {0,
    // 0}. A pair with an element that is no integer does not fall back; the cast throws.
    if (pair.size() == 2) return {pair[0].cast<int>(), pair[1].cast<int>()};
  }
  return {0, 0};
}

// Only None means "no answer". Anything else goes through Python's str(), so 5 becomes "5" and an
// empty string still counts as an answer.
std::optional<NID> nid_answer(const py::object& answer) {
  if (answer.is_none()) return std::nullopt;
  return py::str(answer).cast<std::string>();
}

// The four formula hooks as the script passes them (any callables; None
// for a hook that never answers) and the default equation.
FormulaHooks hooks_of(const py::object& item_hook, const py::object& skill_hook, const py::object& item_override,
                      const py::object& skill_override, const std::string& fallback) {
  // A None hook becomes an empty std::function, which can be tested without calling into Python.
  // Otherwise the lambda captures the hook by value and so holds a reference that keeps the
  // callable alive. An exception raised in the hook passes out through the calculator to the
  // script.
  const auto item_side = [](const py::object& hook) -> FormulaHooks::ItemHook {
    if (hook.is_none()) return {};
    return [hook](UnitObject* unit, ItemObject* item) { return nid_answer(hook(view_of(unit), view_of(item))); };
  };
  // Skill hooks receive the unit alone, without the item. The unit comes as a reference here,
  // hence the address for view_of.
  const auto skill_side = [](const py::object& hook) -> FormulaHooks::SkillHook {
    if (hook.is_none()) return {};
    return [hook](UnitObject& unit) { return nid_answer(hook(view_of(&unit))); };
  };
  // The order must match the fields of FormulaHooks. The two item hooks share one type and so do
  // the two skill hooks, so swapping a hook with its override would still compile and quietly
  // change which one is asked.
  return {item_side(item_hook), skill_side(skill_hook), item_side(item_override), skill_side(skill_override),
          fallback};
}

// The eight effects of a bonus record, read-only.
template <typename Record>
void bind_effects(py::class_<Record>& record) {
  // Works for any record that has these eight members under the same names; one that lacks a
  // member fails to compile. Assigning to a field from Python raises AttributeError.
  record.def_readonly("damage", &Record::damage)
      .def_readonly("resist", &Record::resist)
      .def_readonly("accuracy", &Record::accuracy)
      .def_readonly("avoid", &Record::avoid)
      .def_readonly("crit", &Record::crit)
      .def_readonly("dodge", &Record::dodge)
      .def_readonly("attack_speed", &Record::attack_speed)
      .def_readonly("defense_speed", &Record::defense_speed);
}

void bind_bonus_records(py::module_& parent) {
  // Weapon bonuses carry three fields of their own besides the shared eight, so they are bound
  // here and bind_effects then extends the same class object.
  py::class_<CombatBonus> bonus(parent, "CombatBonus");
  bonus.def_readonly("weapon_type", &CombatBonus::weapon_type)
      .def_readonly("weapon_rank", &CombatBonus::weapon_rank)
      .def_readonly("modification", &CombatBonus::modification);
  bind_effects(bonus);
  py::class_<SupportEffect> support(parent, "SupportEffect");
  bind_effects(support);
}

// The formulas resolved through hooks, the rank and support bonuses, the
// weapon triangle and whether a counter is possible.
void bind_calculator_rules(py::module_& m, const Calculator& calcs, bool with_advantage_attr) {
  // Defaults are stored when the function is bound, not when it is called. None as a default for a
  // pointer parameter arrives in C++ as null.
  const py::object none = py::none();
  // Every lambda copies calcs, because the bound function outlives this call and a captured
  // reference would dangle. The copy is only the way to the calculator; calcs() is evaluated anew
  // at each call.
  m.def(
      "resolve_offensive_formula",
      [calcs](UnitObject& unit, ItemObject* item, const py::object& item_hook, const py::object& skill_hook,
              const py::object& item_override, const py::object& skill_override, const std::string& fallback) {
        // The hooks are wrapped afresh for each call and passed as a temporary. In Python the last
        // argument is called "default", a name C++ reserves, so the parameter here is fallback.
        return calcs().resolve_offensive_formula(
            unit, item, hooks_of(item_hook, skill_hook, item_override, skill_override, fallback));
      },
      py::arg("unit"), py::arg("item"), py::arg("item_hook"), py::arg("skill_hook"), py::arg("item_override_hook"),
      py::arg("skill_override_hook"), py::arg("default"));
  // Attacker and attack item may be None but have no defaults, so the script must pass them
  // explicitly. Only the unit is required to be a real object.
  m.def(
      "resolve_defensive_formula",
      [calcs](UnitObject& unit, ItemObject* item, UnitObject* attacker, ItemObject* attack_item,
              const py::object& item_hook, const py::object& skill_hook, const py::object& item_override,
              const py::object& skill_override, const std::string& fallback) {
        return calcs().resolve_defensive_formula(
            unit, item, attacker, attack_item, hooks_of(item_hook, skill_hook, item_override, skill_override, fallback));
      },
      py::arg("unit"), py::arg("item"), py::arg("attacker"), py::arg("attack_item"), py::arg("item_hook"),
      py::arg("skill_hook"), py::arg("item_override_hook"), py::arg("skill_override_hook"), py::arg("default"));
  // Bound without argument names, so it takes positional arguments only; a keyword call raises
  // TypeError. The same holds for the other functions here that list no py::arg.
  m.def("get_weapon_rank_bonus",
        [calcs](UnitObject& unit, ItemObject* item) { return calcs().get_weapon_rank_bonus(unit, item); });
  m.def(
      "get_support_rank_bonus",
      [calcs](UnitObject& unit, UnitObject* target) {
        // The result is held in a local so that its partner list and bonuses stay valid while they
        // are converted. The bonuses are copied into Python, so the returned tuple does not depend
        // on it.
        const SupportBonuses found = calcs().get_support_rank_bonus(unit, target);
        py::list partners;
        for (const UnitObject* partner : found.partners) partners.append(view_of(partner));
        return py::make_tuple(py::cast(found.bonuses), partners);
      },
      py::arg("unit"), py::arg("target") = none);
  m.def(
      "compute_advantage",
      [calcs](UnitObject& unit1, UnitObject& unit2, ItemObject* item1, ItemObject* item2, bool advantage) {
        return calcs().compute_advantage(unit1, unit2, item1, item2, advantage);
      },
      py::arg("unit1"), py::arg("unit2"), py::arg("item1"), py::arg("item2"), py::arg("advantage") = true);
  // When the flag is false the name is not defined at all, so a script sees an AttributeError on
  // access rather than a None answer.
  if (with_advantage_attr)
    m.def("compute_advantage_attr", [calcs](UnitObject& attacker, UnitObject& defender, ItemObject* weapon,
                                            ItemObject* def_weapon, const std::string& effect) {
      return calcs().compute_advantage_attr(attacker, defender, weapon, def_weapon, effect);
    });
  // Both units must be real, but either weapon may be None; a null weapon goes to the calculator,
  // which decides what it means.
  m.def("can_counterattack", [calcs](UnitObject& attacker, ItemObject* aweapon, UnitObject& defender,
                                     ItemObject* dweapon) {
    return calcs().can_counterattack(attacker, aweapon, defender, dweapon);
  });
}

// One unit's figures with an item.
void bind_calculator_unit_figures(py::module_& m, const Calculator& calcs) {
  const py::object none = py::none();
  // The item may be left out in every function of this group except for defense's def_item. No
  // substitute is chosen here: the calculator receives null and settles which figure applies.
  m.def(
      "accuracy", [calcs](UnitObject& unit, ItemObject* item) { return calcs().accuracy(unit, item); },
      py::arg("unit"), py::arg("item") = none);
  m.def(
      "crit_accuracy", [calcs](UnitObject& unit, ItemObject* item) { return calcs().crit_accuracy(unit, item); },
      py::arg("unit"), py::arg("item") = none);
  m.def(
      "damage", [calcs](UnitObject& unit, ItemObject* item) { return calcs().damage(unit, item); }, py::arg("unit"),
      py::arg("item") = none);
  m.def(
      "attack_speed", [calcs](UnitObject& unit, ItemObject* item) { return calcs().attack_speed(unit, item); },
      py::arg("unit"), py::arg("item") = none);
  // The two items are independent, so avoid(unit, item_to_avoid=x) leaves the unit's own item
  // null. crit_avoid and defense_speed follow the same pattern.
  m.def(
      "avoid",
      [calcs](UnitObject& unit, ItemObject* item, ItemObject* item_to_avoid) {
        return calcs().avoid(unit, item, item_to_avoid);
      },
      py::arg("unit"), py::arg("item") = none, py::arg("item_to_avoid") = none);
  m.def(
      "crit_avoid",
      [calcs](UnitObject& unit, ItemObject* item, ItemObject* item_to_avoid) {
        return calcs().crit_avoid(unit, item, item_to_avoid);
      },
      py::arg("unit"), py::arg("item") = none, py::arg("item_to_avoid") = none);
  m.def(
      "defense_speed",
      [calcs](UnitObject& unit, ItemObject* item, ItemObject* item_to_avoid) {
        return calcs().defense_speed(unit, item, item_to_avoid);
      },
      py::arg("unit"), py::arg("item") = none, py::arg("item_to_avoid") = none);
  // The defending item comes before the attacking one and has to be passed, even as None; only the
  // last item can be omitted. Both are pointers of one type, so exchanged arguments raise no
  // error.
  m.def(
      "defense",
      [calcs](UnitObject& attacker, UnitObject& defender, ItemObject* def_item, ItemObject* item) {
        return calcs().defense(attacker, defender, def_item, item);
      },
      py::arg("attacker"), py::arg("defender"), py::arg("def_item"), py::arg("item") = none);
}

// The figures of one exchange between two units.
void bind_calculator_exchange_figures(py::module_& m, const Calculator& calcs) {
  // attack_info is taken as a plain object and read by info_of, so None or a list of the wrong
  // length counts as (0, 0) instead of raising TypeError. Clamping is on unless the script asks
  // for the raw figure.
  m.def(
      "compute_hit",
      [calcs](UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item, const std::string& mode,
              const py::object& attack_info, bool clamp_hit) {
        return calcs().compute_hit(unit, target, item, def_item, mode, info_of(attack_info), clamp_hit);
      },
      py::arg("unit"), py::arg("target"), py::arg("item"), py::arg("def_item"), py::arg("mode"),
      py::arg("attack_info"), py::arg("clamp_hit") = true);
  m.def("compute_crit", [calcs](UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item,
                                const std::string& mode, const py::object& attack_info) {
    return calcs().compute_crit(unit, target, item, def_item, mode, info_of(attack_info));
  });
  // Both flags default to false, so a call with six arguments asks for an ordinary, unassisted
  // strike. compute_assist_damage below has no assist flag of its own.
  m.def(
      "compute_damage",
      [calcs](UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item, const std::string& mode,
              const py::object& attack_info, bool crit, bool assist) {
        return calcs().compute_damage(unit, target, item, def_item, mode, info_of(attack_info), crit, assist);
      },
      py::arg("unit"), py::arg("target"), py::arg("item"), py::arg("def_item"), py::arg("mode"),
      py::arg("attack_info"), py::arg("crit") = false, py::arg("assist") = false);
  m.def(
      "compute_assist_damage",
      [calcs](UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item, const std::string& mode,
              const py::object& attack_info, bool crit) {
        return calcs().compute_assist_damage(unit, target, item, def_item, mode, info_of(attack_info), crit);
      },
      py::arg("unit"), py::arg("target"), py::arg("item"), py::arg("def_item"), py::arg("mode"),
      py::arg("attack_info"), py::arg("crit") = false);
  m.def("compute_true_speed", [calcs](UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item,
                                      const std::string& mode, const py::object& attack_info) {
    return calcs().compute_true_speed(unit, target, item, def_item, mode, info_of(attack_info));
  });
  m.def("outspeed", [calcs](UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item,
                            const std::string& mode, const py::object& attack_info) {
    return calcs().outspeed(unit, target, item, def_item, mode, info_of(attack_info));
  });
  // The target is a pointer here and in compute_multiattacks, so None is accepted, whereas the
  // other exchange figures refuse it with a TypeError.
  m.def("compute_attack_phases", [calcs](UnitObject& unit, UnitObject* target, ItemObject* item, ItemObject* def_item,
                                         const std::string& mode, const py::object& attack_info) {
    return calcs().compute_attack_phases(unit, target, item, def_item, mode, info_of(attack_info));
  });
  // Takes no def_item: the mode follows the item directly. Arguments laid out as for
  // compute_attack_phases are one too many and raise TypeError.
  m.def("compute_multiattacks", [calcs](UnitObject& unit, UnitObject* target, ItemObject* item,
                                        const std::string& mode, const py::object& attack_info) {
    return calcs().compute_multiattacks(unit, target, item, mode, info_of(attack_info));
  });
}

// The operations of one calculator, each bound once for both sets.
void bind_calculator(py::module_& m, const Calculator& calcs, bool with_advantage_attr) {
  // Only the rules differ between the two sets, so the flag goes no further than this call.
  bind_calculator_rules(m, calcs, with_advantage_attr);
  bind_calculator_unit_figures(m, calcs);
  bind_calculator_exchange_figures(m, calcs);
}

}  // namespace

void bind_combat_calcs_modules(py::module_& parent) {
  // The records are registered once on the parent and serve both submodules. Doing it in
  // bind_calculator would register the types a second time, which pybind11 rejects.
  bind_bonus_records(parent);
  py::module_ main_set = parent.def_submodule("combat_calcs", "The combat figures.");
  // The return type is spelled out because a lambda would otherwise deduce a value and try to copy
  // the calculator instead of referring to it.
  bind_calculator(main_set, []() -> const CombatCalcs& { return combat_calcs(); }, true);
  // One set of figures is shared by all functions of the submodule. Each of them copies the
  // lambda, and with it the shared pointer, so the object lives as long as any function bound to
  // it.
  auto copy = std::make_shared<const CombatFigures>(CombatFigures::Variant::no_dynamic);
  py::module_ expression_copy =
      parent.def_submodule("combat_calcs_no_dynamic", "The combat figures without the skills' per-strike terms.");
  bind_calculator(expression_copy, [copy]() -> const CombatCalcs& { return *copy; }, false);
}

}  // namespace qv::python
