// The engine's rule modules as condition texts and project code name them:
// `item_system` and `skill_system` (every hook dispatcher of the two hook
// tables and the hand-written item hooks), `item_funcs`, `unit_funcs`,
// `movement_funcs`, `utils`, `engine`, `cf` (the settings), `DB` and
// `RESOURCES`, and `combat_calcs` / `combat_calcs_no_dynamic`, whose
// figures are not built yet: any call there raises NotImplementedError
// "combat_calcs.<name> is not available yet".

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/database/database.h"
#include "data/resources/resources.h"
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
#include "engine/settings.h"
#include "scripting/object_views.h"
#include "scripting/python_value.h"
#include "scripting/rule_modules.h"
#include "utilities/geometry.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// --- Answers of the engine's operations, as Python sees them ---

py::object answer(bool b) { return py::bool_(b); }
py::object answer(int i) { return py::int_(i); }
py::object answer(double d) { return py::float_(d); }
py::object answer(const std::string& s) { return py::str(s); }
py::object answer(const Value& v) { return to_python(v); }
py::object answer(const Positions& tiles) {
  py::list out;
  for (const Point tile : tiles) out.append(position_to_python(tile));
  return out;
}
py::object answer(const std::set<Point>& tiles) {
  py::set out;
  for (const Point tile : tiles) out.add(position_to_python(tile));
  return out;
}
py::object answer(const SplashAnswer& aim) {
  return py::make_tuple(position_to_python(aim.main), answer(aim.splash));
}
py::object answer(const ItemObjectPtr& item) { return view_of(item.get()); }
py::object answer(const ItemComponentPtr& component) {
  return component ? py::object(py::str(component->nid())) : py::none();
}
py::object answer(const ItemComponentList& components) {
  py::list out;
  for (const ItemComponentPtr& component : components) out.append(answer(component));
  return out;
}
template <typename T>
py::object answer(const std::optional<T>& value);
template <typename T>
py::object answer(const std::vector<T>& values) {
  py::list out;
  for (const T& value : values) out.append(answer(value));
  return out;
}
template <typename T>
py::object answer(const std::optional<T>& value) {
  return value ? answer(*value) : py::none();
}

template <typename F>
py::object call(F&& f) {
  if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
    f();
    return py::none();
  } else {
    return answer(f());
  }
}

#define QV_UNPAREN_ARGS(...) __VA_ARGS__

void bind_item_system(py::module_& parent) {
  py::module_ m = parent.def_submodule("item_system", "The item hook dispatchers.");
#define QV_ITEM_HOOK(name, policy, T, params, args, flags) \
  m.def(#name, [](QV_UNPAREN_ARGS params) { return call([&] { return item_system::name args; }); });
#include "engine/component_system/item_hooks.def"
#undef QV_ITEM_HOOK
  m.def("available", [](UnitObject* unit, ItemObject* item) { return item_system::available(unit, item); });
  m.def("stat_change", [](UnitObject& unit, ItemObject& item, const std::string& stat) {
    return item_system::stat_change(unit, item, stat);
  });
  m.def("valid_targets", [](UnitObject* unit, ItemObject* item) { return answer(item_system::valid_targets(unit, item)); });
  m.def("target_restrict", [](UnitObject* unit, ItemObject* item, const py::handle& def_pos, const py::handle& splash) {
    Positions tiles;
    for (const py::handle tile : splash)
      if (const std::optional<Point> p = position_from_python(tile)) tiles.push_back(*p);
    const std::optional<Point> aimed = position_from_python(def_pos);
    return aimed && item_system::target_restrict(unit, item, *aimed, tiles);
  });
  m.def("range_restrict",
        [](UnitObject* unit, ItemObject* item) { return answer(item_system::range_restrict(unit, item)); });
  m.def("splash", [](UnitObject* unit, ItemObject* item, const py::handle& position) {
    const std::optional<Point> aimed = position_from_python(position);
    if (!aimed) throw py::value_error("a position is a pair (x, y)");
    return answer(item_system::splash(unit, item, *aimed));
  });
}

void bind_skill_system(py::module_& parent) {
  py::module_ m = parent.def_submodule("skill_system", "The skill hook dispatchers.");
#define QV_SKILL_HOOK(name, policy, T, params, args, flags) \
  m.def(#name, [](QV_UNPAREN_ARGS params) { return call([&] { return skill_system::name args; }); });
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK
}

void bind_item_funcs(py::module_& parent) {
  py::module_ m = parent.def_submodule("item_funcs", "The item rules.");
  m.def("is_magic", [](UnitObject* unit, ItemObject& item, int distance) { return is_magic(unit, item, distance); },
        py::arg("unit"), py::arg("item"), py::arg("distance") = 0);
  m.def("is_ranged", [](UnitObject& unit, ItemObject& item) { return is_ranged(unit, item); });
  m.def("is_heal", [](UnitObject*, ItemObject& item) { return is_heal(item); });
  m.def("is_mana_restore", [](UnitObject*, ItemObject& item) { return is_mana_restore(item); });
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
  m.def("get_num_items", [](UnitObject& unit) { return get_num_items(unit); });
  m.def("get_num_accessories", [](UnitObject& unit) { return get_num_accessories(unit); });
  m.def("get_range", [](UnitObject* unit, ItemObject& item) {
    py::set out;
    for (const int d : get_range(unit, item).values()) out.add(py::int_(d));
    return out;
  });
  m.def("get_max_range", [](UnitObject& unit) { return get_max_range(unit); });
  m.def("get_range_string", [](UnitObject* unit, ItemObject& item) { return get_range_string(unit, item); });
  m.def("buy_price", [](UnitObject* unit, ItemObject& item) { return buy_price(unit, item); });
  m.def("sell_price", [](UnitObject* unit, ItemObject& item) { return sell_price(unit, item); });
  m.def("repair_price", [](UnitObject* unit, ItemObject& item) { return repair_price(unit, item); });
}

void bind_unit_funcs(py::module_& parent) {
  py::module_ m = parent.def_submodule("unit_funcs", "The unit rules: growths, skills, pairing, flanking.");
  m.def("growth_rate", [](UnitObject& unit, const std::string& stat) { return unit_funcs::growth_rate(unit, stat); });
  m.def("base_growth_rate", [](UnitObject& unit, const std::string& stat) { return unit_funcs::base_growth_rate(unit, stat); });
  m.def("difficulty_growth_rate",
        [](UnitObject& unit, const std::string& stat) { return unit_funcs::difficulty_growth_rate(unit, stat); });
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
}

void bind_movement_funcs(py::module_& parent) {
  py::module_ m = parent.def_submodule("movement_funcs", "The movement rules.");
  const auto tile = [](const py::handle& pos) {
    const std::optional<Point> p = position_from_python(pos);
    if (!p) throw py::value_error("a position is a pair (x, y)");
    return *p;
  };
  m.def("get_movement_group", [](UnitObject& unit) { return movement_funcs::get_movement_group(unit); });
  m.def("get_mcost", [tile](UnitObject* unit, const py::handle& pos) { return movement_funcs::get_mcost(unit, tile(pos)); });
  m.def("check_traversable",
        [tile](UnitObject& unit, const py::handle& pos) { return movement_funcs::check_traversable(unit, tile(pos)); });
  m.def("check_weakly_traversable", [tile](UnitObject& unit, const py::handle& pos) {
    return movement_funcs::check_weakly_traversable(unit, tile(pos));
  });
  m.def("check_simple_traversable",
        [tile](const py::handle& pos) { return movement_funcs::check_simple_traversable(tile(pos)); });
}

void bind_utils(py::module_& parent) {
  py::module_ m = parent.def_submodule("utils", "Maths and geometry helpers.");
  const auto tile = [](const py::handle& pos) {
    const std::optional<Point> p = position_from_python(pos);
    if (!p) throw py::value_error("a position is a pair (x, y)");
    return *p;
  };
  m.def("calculate_distance",
        [tile](const py::handle& a, const py::handle& b) { return calculate_distance(tile(a), tile(b)); });
  m.def("tuple_add", [tile](const py::handle& a, const py::handle& b) { return position_to_python(tuple_add(tile(a), tile(b))); });
  m.def("tuple_sub", [tile](const py::handle& a, const py::handle& b) { return position_to_python(tuple_sub(tile(a), tile(b))); });
  m.def("tmult", [tile](const py::handle& a, int b) { return position_to_python(tmult(tile(a), b)); });
  m.def("clamp", [](double i, double low, double high) { return i < low ? low : (i > high ? high : i); });
  m.def("raytrace", [tile](const py::handle& a, const py::handle& b) { return answer(raytrace(tile(a), tile(b))); });
  m.def("itergrid", [](int width, int height) { return answer(itergrid(width, height)); });
}

void bind_engine_and_settings(py::module_& parent) {
  py::module_ platform = parent.def_submodule("engine", "The platform layer.");
  platform.def("get_time", [] { return game().get_time(); });
  py::module_ cf = parent.def_submodule("cf", "The settings.");
  cf.def("get", [](const std::string& key) { return to_python(settings().value_of(key)); });
  cf.def("contains", [](const std::string& key) { return settings().contains(key); });
}

// A catalog of the database or the resources by key: its records by nid,
// as read-only records of their saved fields.
struct CatalogView {
  Value records;
};

py::object record_view(const Value& record) {
  if (!record.is_dict()) return to_python(record);
  py::dict fields;
  for (const auto& [name, field] : record.as_dict().entries) fields[to_python(name)] = to_python(field);
  return py::module_::import("types").attr("SimpleNamespace")(**fields);
}

struct DatabaseView {};
struct ResourcesView {};

void bind_catalogs(py::module_& parent) {
  py::class_<CatalogView>(parent, "CatalogView", "One catalog: its records by nid.")
      .def("get",
           [](const CatalogView& view, const std::string& nid) -> py::object {
             if (view.records.is_list())
               for (const Value& record : view.records.items())
                 if (record.is_dict() && record.get(Value("nid")) == Value(nid)) return record_view(record);
             return py::none();
           })
      .def("keys", [](const CatalogView& view) {
        py::list out;
        if (view.records.is_list())
          for (const Value& record : view.records.items())
            if (record.is_dict()) out.append(to_python(record.get(Value("nid"))));
        return out;
      });
  py::class_<DatabaseView>(parent, "Database", "The project's database, by catalog key.")
      .def("__getattr__",
           [](const DatabaseView&, const std::string& key) {
             const Value saved = db().save();
             if (!saved.contains(Value(key))) throw py::attribute_error("DB has no catalog " + key);
             return CatalogView{saved.get(Value(key))};
           })
      .def("get_constant", [](const DatabaseView&, const std::string& nid) { return to_python(db().constants.value(nid)); });
  py::class_<ResourcesView>(parent, "Resources", "The project's resources, by catalog key.")
      .def("__getattr__", [](const ResourcesView&, const std::string& key) {
        std::vector<Value> records;
        bool found = false;
        visit_catalogs(Resources::catalog_table(), resources(), [&](std::string_view catalog_key, const auto& catalog) {
          if (catalog_key != key) return;
          found = true;
          if constexpr (requires { catalog.begin()->nid; })
            for (const auto& record : catalog) {
              records.push_back(Value::dict({{Value("nid"), Value(record.nid)}}));
            }
        });
        if (!found) throw py::attribute_error("RESOURCES has no catalog " + key);
        return CatalogView{Value::list(std::move(records))};
      });
  parent.attr("DB") = py::cast(DatabaseView{});
  parent.attr("RESOURCES") = py::cast(ResourcesView{});
}

// The figures of subsystem 10 are not built yet.
void bind_combat_placeholders(py::module_& parent) {
  for (const char* name : {"combat_calcs", "combat_calcs_no_dynamic"}) {
    py::module_ m = parent.def_submodule(name, "The combat figures (not available yet).");
    const std::string module_name = name;
    m.def("__getattr__", [module_name](const std::string& attribute) -> py::object {
      if (attribute.starts_with("__")) throw py::attribute_error(attribute);
      return py::cpp_function([module_name, attribute](const py::args&, const py::kwargs&) -> py::object {
        PyErr_SetString(PyExc_NotImplementedError,
                        (module_name + "." + attribute + " is not available yet").c_str());
        throw py::error_already_set();
      });
    });
  }
}

}  // namespace

void bind_rule_modules(py::module_& module) {
  bind_item_system(module);
  bind_skill_system(module);
  bind_item_funcs(module);
  bind_unit_funcs(module);
  bind_movement_funcs(module);
  bind_utils(module);
  bind_engine_and_settings(module);
  bind_catalogs(module);
  bind_combat_placeholders(module);
}

}  // namespace qv::python
