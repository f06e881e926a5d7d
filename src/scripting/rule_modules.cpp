// The engine's rule modules as condition texts and project code name them:
// `item_system` and `skill_system` (every hook dispatcher of the two hook
// tables and the hand-written item hooks), `item_funcs`, `unit_funcs`,
// and `movement_funcs`. The other modules of the name table have files of
// their own (rule_modules.h).

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/database/database.h"
#include "engine/board/movement_rules.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/unit_funcs.h"
#include "engine/component_system/skill_commands.h"
#include "scripting/lazy_names.h"
#include "scripting/object_views.h"
#include "scripting/python_value.h"
#include "scripting/rule_modules.h"
#include "utilities/geometry.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// --- Answers of the engine's operations, as Python sees them ---

py::object answer(bool b) { return py::bool_(b); }
// The answer overloads are chosen by the C++ type of the result. bool and int are kept apart so
// that a yes-or-no hook gives True and not 1.
py::object answer(int i) { return py::int_(i); }
py::object answer(double d) { return py::float_(d); }
py::object answer(const std::string& s) { return py::str(s); }
// A kind that to_python does not offer to Python throws there, and the script sees a ValueError.
py::object answer(const Value& v) { return to_python(v); }
// Casting a const reference makes a copy, so Python's object does not depend on the lifetime of
// the engine's.
py::object answer(const UsesDisplayConfig& config) { return py::cast(config); }
// Gives a new list of positions in the engine's order.
py::object answer(const Positions& tiles) {
  py::list out;
  for (const Point tile : tiles) out.append(position_to_python(tile));
  return out;
}
// Gives a pair: the main position first, then the list of splash tiles.
py::object answer(const SplashAnswer& aim) {
  return py::make_tuple(position_to_python(aim.main), answer(aim.splash));
}
py::object answer(const ItemObjectPtr& item) { return view_of(item.get()); }
// A component is shown by its nid alone, and a null one as None.
py::object answer(const ItemComponentPtr& component) {
  return component ? py::object(py::str(component->nid())) : py::none();
}
// Declared ahead because the vector template below may hold optionals. For a type such as
// std::optional<std::string>, look-up at instantiation searches only namespace std, so the
// overload must already be visible where the vector template is defined.
template <typename T>
py::object answer(const std::optional<T>& value);
// Converts item by item through the overload for T, so nested results need no code of their own: a
// vector of texts becomes a list of str.
template <typename T>
py::object answer(const std::vector<T>& values) {
  py::list out;
  for (const T& value : values) out.append(answer(value));
  return out;
}
template <typename T>
py::object answer(const std::optional<T>& value) {
  // Only an empty optional becomes None. One that holds 0 or false still gives 0 or False, so
  // scripts can tell "no answer" from a zero.
  return value ? answer(*value) : py::none();
}

// Items and skills a rule made or listed: owning views, so an object the
// game has not registered (a new item) lives as long as Python holds it.
template <typename T>
py::list owned_views(const std::vector<std::shared_ptr<T>>& objects) {
  py::list out;
  for (const auto& object : objects) out.append(py::cast(object));
  return out;
}

// Gives a dict from stat nid to amount. changes_of reads the same shape, so what auto_level
// returns can be passed to apply_stat_changes unchanged.
py::dict changes_answer(const unit_funcs::StatChanges& changes) {
  py::dict out;
  for (const std::string& nid : changes.keys()) out[py::str(nid)] = changes.get(nid);
  return out;
}

unit_funcs::StatChanges changes_of(const py::dict& changes) {
  unit_funcs::StatChanges out;
  // The casts are strict about type: an amount of 1.5 is refused and not rounded. Since the whole
  // dict is read before the caller's rule runs, a bad entry leaves the unit untouched.
  for (const auto& [nid, change] : changes) out.set(nid.cast<std::string>(), change.cast<int>());
  return out;
}

// A nid given as text or as an object that has one.
std::string nid_of(const py::handle& object) {
  // An object that is not text and has no `nid` raises Python's AttributeError here.
  return py::isinstance<py::str>(object) ? object.cast<std::string>() : object.attr("nid").cast<std::string>();
}

Point tile_of(const py::handle& pos) {
  const std::optional<Point> p = position_from_python(pos);
  // Without this test the next line would read an empty optional. pybind11 turns py::value_error
  // into Python's ValueError.
  if (!p) throw py::value_error("a position is a pair (x, y)");
  return *p;
}

// Runs a hook and converts its result, so the hook tables need one form of binding for hooks with
// and without a result.
template <typename F>
py::object call(F&& f) {
  // The choice has to be made at compile time: answer(f()) does not compile when f returns void.
  if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
    f();
    return py::none();
  } else {
    return answer(f());
  }
}

}  // namespace

// Removes the parentheses around a hook's parameter list. The hook tables write parameters as one
// parenthesised macro argument, so that their commas do not split it: QV_UNPAREN_ARGS (A a, B b)
// becomes A a, B b, ready for a lambda's own parentheses.
#define QV_UNPAREN_ARGS(...) __VA_ARGS__

namespace {

// The item operations written by hand, bound together at the first use of
// any of them.
void bind_item_operations(py::module_& m) {
  // The parameter types decide what None does, here and in the rest of the file. A pointer
  // parameter accepts None and receives nullptr; a reference parameter refuses it with a TypeError
  // before the lambda runs. Changing one to the other changes what scripts may pass.
  m.def("available", [](UnitObject* unit, ItemObject* item) { return item_system::available(unit, item); });
  m.def("stat_change", [](UnitObject& unit, ItemObject& item, const std::string& stat) {
    return item_system::stat_change(unit, item, stat);
  });
  m.def("valid_targets", [](UnitObject* unit, ItemObject* item) { return answer(item_system::valid_targets(unit, item)); });
  m.def("target_restrict", [](UnitObject* unit, ItemObject* item, const py::handle& def_pos, const py::handle& splash) {
    Positions tiles;
    // Entries that position_from_python cannot read are left out, so the rule sees only real
    // tiles.
    for (const py::handle tile : splash)
      if (const std::optional<Point> p = position_from_python(tile)) tiles.push_back(*p);
    const std::optional<Point> aimed = position_from_python(def_pos);
    // An unreadable target position answers False without asking item_system. The splash functions
    // below raise a ValueError in that case.
    return aimed && item_system::target_restrict(unit, item, *aimed, tiles);
  });
  m.def("range_restrict",
        [](UnitObject* unit, ItemObject* item) { return answer(item_system::range_restrict(unit, item)); });
  m.def("splash", [](UnitObject* unit, ItemObject* item, const py::handle& position) {
    const std::optional<Point> aimed = position_from_python(position);
    // There is no sensible splash without a target tile, so a bad position is an error and not an
    // empty answer.
    if (!aimed) throw py::value_error("a position is a pair (x, y)");
    return answer(item_system::splash(unit, item, *aimed));
  });
  m.def("splash_positions", [](UnitObject* unit, ItemObject* item, const py::handle& position) {
    const std::optional<Point> aimed = position_from_python(position);
    if (!aimed) throw py::value_error("a position is a pair (x, y)");
    return answer(item_system::splash_positions(unit, item, *aimed));
  });
  m.def("exp", [](const PlaybackList& playback, UnitObject* unit, ItemObject* item) {
    return answer(item_system::exp(playback, unit, item));
  });
  // The item is taken by reference and passed on by address, so None is refused for the item but
  // accepted for the unit. The three bindings after this one do the same.
  m.def("is_broken", [](UnitObject* unit, ItemObject& item) { return item_system::is_broken(unit, &item); });
  m.def("on_broken", [](UnitObject* unit, ItemObject& item) { item_system::on_broken(unit, &item); });
  m.def("is_unusable", [](UnitObject* unit, ItemObject& item) { return item_system::is_unusable(unit, &item); });
  m.def("on_unusable", [](UnitObject* unit, ItemObject& item) { item_system::on_unusable(unit, &item); });
  m.def("item_restrict", [](UnitObject* unit, ItemObject* item, UnitObject* defender, ItemObject* def_item) {
    return item_system::item_restrict(unit, item, defender, def_item);
  });
  m.def("ai_priority", [](UnitObject* unit, ItemObject* item, UnitObject* target, const py::handle& move) {
    const std::optional<Point> from = position_from_python(move);
    // The tile to act from is required, as the rule takes it by value.
    if (!from) throw py::value_error("a position is a pair (x, y)");
    return answer(item_system::ai_priority(unit, item, target, *from));
  });
  m.def("item_icon_mod", [](UnitObject* unit, ItemObject* item, UnitObject* target, ItemObject* item2,
                           const Surface& sprite) { return item_system::item_icon_mod(unit, item, target, item2, sprite); });
  // The item comes first here and cannot be None; the unit comes second and can be.
  m.def("get_multi_desc",
        [](ItemObject& item, UnitObject* unit) { return answer(item_system::get_multi_desc(item, unit)); });
}

// Each hook dispatcher is bound at its first use: a start that reaches the
// module binds only the few a project's module names.
const LazyName kItemSystemNames[] = {
#define QV_ITEM_HOOK(name, policy, T, params, args, flags)                                          \
  {#name, [](py::module_& m) {                                                                     \
     m.def(#name, [](QV_UNPAREN_ARGS params) { return call([&] { return item_system::name args; }); }); \
   }},
#include "engine/component_system/item_hooks.def"
#undef QV_ITEM_HOOK
    {"available", &bind_item_operations},      {"stat_change", &bind_item_operations},
    {"valid_targets", &bind_item_operations},  {"target_restrict", &bind_item_operations},
    {"range_restrict", &bind_item_operations}, {"splash", &bind_item_operations},
    {"splash_positions", &bind_item_operations}, {"exp", &bind_item_operations},
    {"is_broken", &bind_item_operations},      {"on_broken", &bind_item_operations},
    {"is_unusable", &bind_item_operations},    {"on_unusable", &bind_item_operations},
    {"item_restrict", &bind_item_operations},  {"ai_priority", &bind_item_operations},
    {"item_icon_mod", &bind_item_operations},  {"get_multi_desc", &bind_item_operations},
};

}  // namespace

void bind_item_system(py::module_& parent) {
  py::module_ m = parent.def_submodule("item_system", "The item hook dispatchers.");
  // bind_at_first_use learns the names from the table alone. An operation added to
  // bind_item_operations therefore needs its own entry there as well, or it would appear only
  // after another hand-written operation had been used.
  bind_at_first_use(m, kItemSystemNames);
}

namespace {

// The commands skills give, flat or by category, as Python dicts.
py::object commands(const ExtraAbilities& abilities) {
  // Gives a dict from ability name to item.
  py::dict out;
  for (const auto& [name, item] : abilities) out[py::str(name)] = py::cast(item);
  return out;
}
// Each art becomes a pair: its skill, then the list of weapons listed for it. A script reads it as
// `skill, weapons = arts[name]`.
py::object commands(const CombatArts& arts) {
  py::dict out;
  for (const auto& [name, art] : arts) {
    py::list weapons;
    for (const auto& weapon : art.weapons) weapons.append(py::cast(weapon));
    out[py::str(name)] = py::make_tuple(py::cast(art.skill), weapons);
  }
  return out;
}
// Adds one outer level, from category to the dict that the matching overload above makes. Combat
// arts by category are thus read as arts[category][name].
template <typename Commands>
py::object commands(const ByCategory<Commands>& grouped) {
  py::dict out;
  for (const auto& [category, listed] : grouped) out[py::str(category)] = commands(listed);
  return out;
}

// The skill operations written by hand, bound together at the first use
// of any of them.
void bind_skill_operations(py::module_& m) {
  m.def(
      "get_extra_abilities",
      [](UnitObject& unit, bool categorized) {
        // The flag changes the shape of the answer: by default a flat dict by name, with
        // categorized=True a dict of such dicts by category. Both branches give a py::object, so
        // one function can return either.
        return categorized ? commands(skill_system::get_categorized_extra_abilities(unit))
                           : commands(skill_system::get_extra_abilities(unit));
      },
      py::arg("unit"), py::arg("categorized") = false);
  m.def(
      "get_combat_arts",
      [](UnitObject& unit, bool categorized) {
        // The same two shapes as for the extra abilities, with (skill, weapons) pairs as the
        // innermost values.
        return categorized ? commands(skill_system::get_categorized_combat_arts(unit))
                           : commands(skill_system::get_combat_arts(unit));
      },
      py::arg("unit"), py::arg("categorized") = false);
  // Unit and skill are both references, so None is refused for either. The skill to pass is the
  // first part of the pair that get_combat_arts gives.
  m.def("activate_combat_art",
        [](UnitObject& unit, SkillObject& skill) { skill_system::activate_combat_art(unit, skill); });
  m.def("deactivate_combat_art",
        [](UnitObject& unit, SkillObject& skill) { skill_system::deactivate_combat_art(unit, skill); });
  m.def("deactivate_all_combat_arts", [](UnitObject& unit) { skill_system::deactivate_all_combat_arts(unit); });
}

// The hook list is included while QV_SKILL_HOOK is defined, so each of its lines turns into a pair
// of a name and a function that binds that name. The generated lambda takes the hook's own
// parameters and sends the result through call. `args` keeps its parentheses, because it serves as
// the argument list of the dispatcher's call. The policy, T and flags columns are not used here.
// The five hand-written operations follow, sharing one binder.
const LazyName kSkillSystemNames[] = {
#define QV_SKILL_HOOK(name, policy, T, params, args, flags)                                           \
  {#name, [](py::module_& m) {                                                                      \
     m.def(#name, [](QV_UNPAREN_ARGS params) { return call([&] { return skill_system::name args; }); }); \
   }},
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK
    {"get_extra_abilities", &bind_skill_operations},   {"get_combat_arts", &bind_skill_operations},
    {"activate_combat_art", &bind_skill_operations},   {"deactivate_combat_art", &bind_skill_operations},
    {"deactivate_all_combat_arts", &bind_skill_operations},
};

}  // namespace

void bind_skill_system(py::module_& parent) {
  py::module_ m = parent.def_submodule("skill_system", "The skill hook dispatchers.");
  // As with item_system, a new hand-written operation must be added both to bind_skill_operations
  // and to the table.
  bind_at_first_use(m, kSkillSystemNames);
}

// Unlike the two hook modules, this one binds its functions at once and has no table of names to
// keep in step.
void bind_item_funcs(py::module_& parent) {
  py::module_ m = parent.def_submodule("item_funcs", "The item rules.");
  m.def("is_magic", [](UnitObject* unit, ItemObject& item, int distance) { return is_magic(unit, item, distance); },
        py::arg("unit"), py::arg("item"), py::arg("distance") = 0);
  m.def("is_ranged", [](UnitObject& unit, ItemObject& item) { return is_ranged(unit, item); });
  // The unit is accepted and ignored, so a script can call this with (unit, item) like the
  // neighbouring rules; is_heal asks the item alone. is_mana_restore does the same.
  m.def("is_heal", [](UnitObject*, ItemObject& item) { return is_heal(item); });
  m.def("is_mana_restore", [](UnitObject*, ItemObject& item) { return is_mana_restore(item); });
  // Calls the free function, not item_system::available. This one refuses None for unit and item,
  // while the item_system binding accepts it for both.
  m.def("available", [](UnitObject& unit, ItemObject& item) { return available(unit, item); });
  m.def("has_magic", [](UnitObject& unit) { return has_magic(unit); });
  m.def("can_use", [](UnitObject& unit, ItemObject& item) { return can_use(unit, item); });
  m.def("can_be_used_in_base", [](UnitObject& unit, ItemObject& item) { return can_be_used_in_base(unit, item); });
  m.def("can_repair", [](UnitObject* unit, ItemObject& item) { return can_repair(unit, item); });
  m.def("has_repair", [](UnitObject& unit) { return has_repair(unit); });
  m.def("is_weapon_recursive", [](UnitObject* unit, ItemObject& item) { return is_weapon_recursive(unit, item); });
  m.def("is_spell_recursive", [](UnitObject* unit, ItemObject& item) { return is_spell_recursive(unit, item); });
  m.def("inventory_full", [](UnitObject& unit, ItemObject& item) { return inventory_full(unit, item); });
  m.def("too_much_in_inventory", [](UnitObject& unit) { return too_much_in_inventory(unit); });
  m.def("get_all_items", [](UnitObject& unit) {
    py::list out;
    for (const auto& item : get_all_items(unit)) out.append(view_of(item.get()));
    return out;
  });
  // Uses owned_views where get_all_items uses view_of, so what this returns stays alive for as
  // long as the script holds it.
  m.def("get_all_items_and_abilities", [](UnitObject& unit) { return owned_views(get_all_items_and_abilities(unit)); });
  m.def("get_num_items", [](UnitObject& unit) { return get_num_items(unit); });
  m.def("get_num_accessories", [](UnitObject& unit) { return get_num_accessories(unit); });
  m.def("get_range", [](UnitObject* unit, ItemObject& item) {
    // The distances are given as a set, so a script can test `2 in get_range(unit, item)`. It
    // should not rely on their order.
    py::set out;
    for (const int d : get_range(unit, item).values()) out.add(py::int_(d));
    return out;
  });
  m.def("get_max_range", [](UnitObject& unit) { return get_max_range(unit); });
  m.def("get_range_string", [](UnitObject* unit, ItemObject& item) { return get_range_string(unit, item); });
  m.def("buy_price", [](UnitObject* unit, ItemObject& item) { return buy_price(unit, item); });
  m.def("sell_price", [](UnitObject* unit, ItemObject& item) { return sell_price(unit, item); });
  m.def("repair_price", [](UnitObject* unit, ItemObject& item) { return repair_price(unit, item); });

  // The unit is again part of the call's shape only; the rule looks at the item.
  m.def("get_all_items_from_multi_item",
        [](UnitObject*, ItemObject& item) { return owned_views(get_all_items_from_multi_item(item)); });
  m.def("get_all_items_with_multiitems", [](const std::vector<ItemObject*>& items) {
    ItemList list;
    // pybind11 hands over plain pointers, while the rule works on shared ones. shared_of gets the
    // shared pointer for an item, so the list takes part in its ownership.
    for (ItemObject* item : items) list.push_back(shared_of(*item));
    return owned_views(get_all_items_with_multiitems(list));
  });
  m.def("get_all_tradeable_items", [](UnitObject& unit) { return owned_views(get_all_tradeable_items(unit)); });
  m.def("get_all_storeable_items", [](UnitObject& unit) { return owned_views(get_all_storeable_items(unit)); });
  m.def("num_stacks", [](UnitObject& unit, const std::string& skill_nid) { return num_stacks(unit, skill_nid); });
  m.def(
      "create_item",
      [](UnitObject* unit, const std::string& item_nid, bool droppable, ItemObject* parent, bool assign_ownership) {
        // A parent of None becomes a null pointer. The new item is cast as a shared pointer, so
        // Python's reference keeps it alive even before the game knows it.
        return py::cast(create_item(unit, item_nid, droppable, parent ? shared_of(*parent) : nullptr, assign_ownership));
      },
      py::arg("unit"), py::arg("item_nid"), py::arg("droppable") = false, py::arg("parent") = py::none(),
      py::arg("assign_ownership") = true);
  m.def("create_items", [](UnitObject* unit, const py::handle& entries) {
    // An entry is either a nid or a sequence of a nid and a flag, and both forms can be mixed, as
    // in ["a", ("b", True)]. The list is read completely before create_items runs, so an entry
    // that cannot be read means that nothing is created.
    std::vector<ItemEntry> list;
    for (const py::handle entry : entries) {
      // Text has to be tested first: a str is a sequence too, and indexing it would take its first
      // two characters as nid and flag.
      if (py::isinstance<py::str>(entry))
        list.emplace_back(entry.cast<std::string>());
      else
        list.emplace_back(py::reinterpret_borrow<py::sequence>(entry)[0].cast<std::string>(),
                          py::reinterpret_borrow<py::sequence>(entry)[1].cast<bool>());
    }
    return owned_views(create_items(unit, list));
  });
  m.def("create_skill",
        [](UnitObject* unit, const std::string& skill_nid) { return py::cast(create_skill(unit, skill_nid)); });
  // pybind11 does not accept a str for a vector of strings, so one nid must still be given inside
  // a list. The alternative would be a skill for each letter.
  m.def("create_skills", [](UnitObject* unit, const std::vector<std::string>& skill_nids) {
    return owned_views(create_skills(unit, skill_nids));
  });
}

// Most of these take the unit by reference and so refuse None. Rules that work out stat changes
// return them as dicts through changes_answer; those that apply changes read such dicts through
// changes_of.
void bind_unit_funcs(py::module_& parent) {
  py::module_ m = parent.def_submodule("unit_funcs", "The unit rules: growths, skills, pairing, flanking.");
  m.def("growth_rate", [](UnitObject& unit, const std::string& stat) { return unit_funcs::growth_rate(unit, stat); });
  m.def("base_growth_rate", [](UnitObject& unit, const std::string& stat) { return unit_funcs::base_growth_rate(unit, stat); });
  m.def("difficulty_growth_rate",
        [](UnitObject& unit, const std::string& stat) { return unit_funcs::difficulty_growth_rate(unit, stat); });
  // None, the default, arrives as an empty optional, so the rule can tell that no method was named
  // from any text that was given.
  m.def(
      "get_leveling_method",
      [](UnitObject& unit, std::optional<std::string> custom) { return unit_funcs::get_leveling_method(unit, custom); },
      py::arg("unit"), py::arg("custom_method") = py::none());
  m.def("can_pairup", [](UnitObject& rescuer, UnitObject& rescuee) { return unit_funcs::can_pairup(rescuer, rescuee); });
  m.def(
      "check_focus", [](UnitObject& unit, int limit) { return unit_funcs::check_focus(unit, limit); }, py::arg("unit"),
      py::arg("limit") = 3);
  m.def("check_flanked", [](UnitObject& unit) { return unit_funcs::check_flanked(unit); });
  m.def("check_flanking", [](UnitObject& unit) { return unit_funcs::check_flanking(unit); });
  m.def("usable_wtypes", [](UnitObject& unit) { return unit_funcs::usable_wtypes(unit); });
  m.def("get_weapon_cap", [](UnitObject& unit, const std::string& wtype) { return unit_funcs::get_weapon_cap(unit, wtype); });
  m.def("growth_contribution", [](UnitObject& unit, const std::string& stat) {
    return changes_answer(unit_funcs::growth_contribution(unit, stat));
  });
  m.def(
      "get_next_level_up",
      [](UnitObject& unit, int level, std::optional<std::string> custom) {
        return changes_answer(unit_funcs::get_next_level_up(unit, level, custom));
      },
      py::arg("unit"), py::arg("level"), py::arg("custom_method") = py::none());
  m.def(
      "auto_level",
      [](UnitObject& unit, int base_level, int num_levels, std::optional<std::string> custom) {
        return changes_answer(unit_funcs::auto_level(unit, base_level, num_levels, custom));
      },
      py::arg("unit"), py::arg("base_level"), py::arg("num_levels"), py::arg("custom_method") = py::none());
  m.def("difficulty_auto_level", [](UnitObject& unit, int base_level, int num_levels) {
    return changes_answer(unit_funcs::difficulty_auto_level(unit, base_level, num_levels));
  });
  // The dict is converted to StatChanges before the rule is called. A wrong key or amount
  // therefore raises without a part of the changes having been applied.
  m.def(
      "apply_stat_changes",
      [](UnitObject& unit, const py::dict& changes, bool increase_current_stats) {
        unit_funcs::apply_stat_changes(unit, changes_of(changes), increase_current_stats);
      },
      py::arg("unit"), py::arg("changes"), py::arg("increase_current_stats") = true);
  m.def("apply_growth_changes", [](UnitObject& unit, const py::dict& changes) {
    unit_funcs::apply_growth_changes(unit, changes_of(changes));
  });
  m.def(
      "get_starting_skills",
      [](UnitObject& unit, int starting_level) { return owned_views(unit_funcs::get_starting_skills(unit, starting_level)); },
      py::arg("unit"), py::arg("starting_level") = 0);
  m.def(
      "get_personal_skills",
      [](UnitObject& unit, const py::handle& prefab, int starting_level) {
        // Only the nid of the prefab argument is used; the record itself comes from the database.
        // A text, a record view or another object with that nid all give the same answer, and
        // changes a script made to the object's other fields have no effect.
        const std::string nid = nid_of(prefab);
        const UnitPrefab* record = db().units.get(nid);
        // The record is dereferenced in the next line, so an unknown nid has to stop here; the
        // script sees a ValueError naming it.
        if (!record) throw py::value_error("DB.units has no unit " + nid);
        return owned_views(unit_funcs::get_personal_skills(unit, *record, starting_level));
      },
      py::arg("unit"), py::arg("prefab"), py::arg("starting_level") = 0);
  m.def("get_global_skills", [](UnitObject& unit) { return owned_views(unit_funcs::get_global_skills(unit)); });
  m.def("can_unlock", [](UnitObject& unit, const py::handle& region) {
    const std::string nid = nid_of(region);
    // A region reaches Python as a plain namespace of its saved fields, with no link to the C++
    // object. It is therefore found again by its nid, and the shared pointer keeps it alive during
    // the call.
    const std::shared_ptr<RegionObject> found = game().get_region(nid);
    if (!found) throw py::value_error("the game has no region " + nid);
    return unit_funcs::can_unlock(unit, *found);
  });
  m.def(
      "wait", [](UnitObject& unit, bool actively_chosen) { unit_funcs::wait(shared_of(unit), actively_chosen); },
      py::arg("unit"), py::arg("actively_chosen") = false);
}

void bind_movement_funcs(py::module_& parent) {
  py::module_ m = parent.def_submodule("movement_funcs", "The movement rules.");
  // The lambdas below capture a copy of this function pointer, so they stay valid after this
  // function returns. Positions that cannot be read raise tile_of's ValueError before a movement
  // rule is called.
  const auto tile = &tile_of;
  m.def("get_movement_group", [](UnitObject& unit) { return movement_funcs::get_movement_group(unit); });
  // The unit may be None here, unlike in the traversal checks that follow.
  m.def("get_mcost", [tile](UnitObject* unit, const py::handle& pos) { return movement_funcs::get_mcost(unit, tile(pos)); });
  m.def("check_traversable",
        [tile](UnitObject& unit, const py::handle& pos) { return movement_funcs::check_traversable(unit, tile(pos)); });
  m.def("check_weakly_traversable", [tile](UnitObject& unit, const py::handle& pos) {
    return movement_funcs::check_weakly_traversable(unit, tile(pos));
  });
  m.def("check_simple_traversable",
        [tile](const py::handle& pos) { return movement_funcs::check_simple_traversable(tile(pos)); });
  m.def(
      "check_position",
      [](UnitObject& unit, const py::handle& pos, bool is_final_pos, bool event) {
        // The braces fill the rule's options by position. Both are bools, so swapping them would
        // still compile and would change the answer. The second parameter is called `new_position`
        // when given by keyword.
        return movement_funcs::check_position(unit, tile_of(pos), {is_final_pos, event});
      },
      py::arg("unit"), py::arg("new_position"), py::arg("is_final_pos") = true, py::arg("event") = false);
  m.def("check_region_interrupt", [](UnitObject& unit) {
    // Each region is sent through to_python as a reference, which gives the same snapshot of saved
    // fields that scripts get elsewhere. to_python looks the region up by nid again, so one that
    // the game does not have registered appears as None.
    py::list out;
    for (const auto& region : movement_funcs::check_region_interrupt(unit))
      out.append(to_python(Value::make_object("RegionObject", Value(region->nid))));
    return out;
  });
  // There are no defaults here: a script must say whether the position is the final one, although
  // check_position assumes that it is.
  m.def("handle_terrain_traversal", [](UnitObject& unit, const py::handle& pos, bool is_final_pos) {
    movement_funcs::handle_terrain_traversal(unit, tile_of(pos), is_final_pos);
  });
}

}  // namespace qv::python
