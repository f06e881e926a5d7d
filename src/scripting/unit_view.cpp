/*
 * Presents the game's units to Python as the class UnitObject, with stat maps, positions, items
 * and skills converted on the way. Objects leave C++ through view_of, which asks shared_of whether
 * the running game holds the unit and so decides between shared ownership and a plain reference.
 * Stat maps leave as live views that write to the unit, while item and skill lists are built
 * afresh on each read. A name that Python finds nowhere on the class ends in fall_through, which
 * searches the saved form of the unit's prefab. The bind function has to run before a unit or stat
 * map is first handed to Python.
 */
#include <fmt/format.h>
#include <pybind11/stl.h>

#include <string>

#include "data/database/unit_prefab.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "scripting/object_views.h"
#include "scripting/python_value.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// A live mapping view of one of a unit's stat maps (stats, growths, ...):
// reads and writes go to the unit itself.
template <typename V>
class StatMapView {
 public:
  using Member = NidMap<V> UnitObject::*;
  // The view stores a pointer to member, not a reference to the map, so each access goes through
  // the unit again and sees its present contents.
  StatMapView(std::shared_ptr<UnitObject> unit, Member member) : unit_(std::move(unit)), member_(member) {}

  // Const here covers only the view: the map comes back mutable, which is what lets the const
  // set_item change the unit. The unit pointer is used without a test, so a view must be built on
  // a real unit.
  NidMap<V>& map() const { return (*unit_).*member_; }
  // A missing nid raises KeyError, as a Python dict does; get below answers the fallback for the
  // same case.
  V get_item(const std::string& nid) const {
    const V* value = map().find(nid);
    if (!value) throw py::key_error(nid);
    return *value;
  }
  py::object get(const std::string& nid, const py::object& fallback) const {
    const V* value = map().find(nid);
    return value ? py::cast(*value) : fallback;
  }
  void set_item(const std::string& nid, V value) const { map().set(nid, value); }
  // Builds a separate dict. Iteration, comparison, repr, keys, values and items all go through it,
  // so a script may change the unit's map while looping without disturbing the loop, and will not
  // see those changes in it.
  py::dict copy() const {
    py::dict out;
    for (const auto& [nid, value] : map()) out[py::str(nid)] = value;
    return out;
  }

 private:
  std::shared_ptr<UnitObject> unit_;
  Member member_;
};

// Each value type needs its own instantiation and its own Python name, because every
// StatMapView<V> is a distinct C++ type to pybind11.
template <typename V>
void bind_stat_map(py::module_& module, const char* name) {
  using View = StatMapView<V>;
  py::class_<View>(module, name, "A live view of one of a unit's stat maps.")
      .def("__getitem__", &View::get_item)
      .def("__setitem__", &View::set_item)
      .def("__contains__", [](const View& self, const std::string& nid) { return self.map().contains(nid); })
      .def("__len__", [](const View& self) { return self.map().size(); })
      .def("__iter__", [](const View& self) { return py::iter(self.copy()); })
      .def("__eq__", [](const View& self, const py::object& other) { return self.copy().equal(other); })
      .def("__repr__", [](const View& self) { return py::repr(self.copy()); })
      .def("get", &View::get, py::arg("key"), py::arg("default") = py::none())
      .def("keys", [](const View& self) { return self.copy().attr("keys")(); })
      .def("values", [](const View& self) { return self.copy().attr("values")(); })
      .def("items", [](const View& self) { return self.copy().attr("items")(); })
      .def("copy", &View::copy);
  // Equality follows contents that can change, so hashing is switched off: hash(view) raises
  // TypeError and a view cannot be a dict key.
  module.attr(name).attr("__hash__") = py::none();
}

// V is deduced from the member pointer, so an int map yields the int view and a double map the
// double view. The view shares ownership of the unit only when shared_of finds it in the game.
template <typename V>
py::object stat_map(UnitObject& unit, NidMap<V> UnitObject::*member) {
  return py::cast(StatMapView<V>(shared_of(unit), member));
}

// The list is new on every call: appending to it in Python leaves the unit's own container as it
// was, though the elements still stand for the engine's objects.
template <typename Items>
py::list item_list(const Items& objects) {
  py::list out;
  for (const auto& object : objects) out.append(view_of(object.get()));
  return out;
}

// A read-write property over an optional position.
using PositionMember = std::optional<Point> UnitObject::*;
// Optional points need this helper because Python sees them as None or a tuple. The member pointer
// is captured by value since both lambdas outlive this call. Assigning None clears the position.
void position_property(py::class_<UnitObject, std::shared_ptr<UnitObject>>& cls, const char* name,
                       PositionMember member) {
  cls.def_property(
      name, [member](const UnitObject& unit) { return position_to_python(unit.*member); },
      [member](UnitObject& unit, const py::object& value) { unit.*member = position_from_python(value); });
}

// Reading a name the unit lacks: its database unit's field of that name.
py::object fall_through(const UnitObject& unit, const std::string& name) {
  // Python calls __getattr__ only after ordinary lookup fails, so bound fields win over prefab
  // fields. Names starting with two underscores are refused at once, which keeps Python's own
  // probes for special methods from reaching the database.
  if (!unit.nid.empty() && !name.starts_with("__")) {
    if (const UnitPrefab* prefab = unit.prefab()) {
      // The prefab is turned into a Value so that its fields can be searched by name. The pointer
      // found points into this local, so it is converted before the block ends.
      const Value saved = prefab->save();
      if (const Value* found = saved.find(name)) return to_python(*found);
    }
  }
  // It has to be AttributeError: hasattr and getattr with a default depend on that type.
  throw py::attribute_error(fmt::format("UnitObject has no attribute {}", name));
}

}  // namespace

// The answer is a tuple, so a script cannot alter a coordinate in place; it must assign a whole
// new position.
py::object position_to_python(const std::optional<Point>& position) {
  if (!position) return py::none();
  return py::make_tuple(position->x, position->y);
}

// Inverse of position_to_python: None becomes an empty optional, (3, 4) becomes Point{3, 4}. A
// sequence of another length raises ValueError, and a coordinate such as 1.5 fails the int cast
// instead of being cut to 1.
std::optional<Point> position_from_python(const py::handle& object) {
  if (object.is_none()) return std::nullopt;
  const py::sequence pair = py::reinterpret_borrow<py::sequence>(object);
  if (pair.size() != 2) throw py::value_error("a position is a pair (x, y)");
  return Point{pair[0].cast<int>(), pair[1].cast<int>()};
}

// None is tested first so that the script gets a TypeError with a readable text. The reference
// points into the object Python holds and must not be kept beyond it.
UnitObject& unit_from_python(const py::handle& unit) {
  if (unit.is_none()) throw py::type_error("a unit is needed");
  return unit.cast<UnitObject&>();
}

// For callers that need an actual tile: None, which position_from_python accepts, is an error
// here.
Point tile_from_python(const py::handle& object) {
  const std::optional<Point> position = position_from_python(object);
  if (!position) throw py::value_error("a position is (x, y)");
  return *position;
}

// The nid only finds a candidate; the address decides. A copy carrying the same nid as the game's
// unit therefore doesn't get the game's pointer. Such a unit gets an aliasing pointer with an
// empty owner: get() returns its address, use_count() is 0, and it neither deletes the unit nor
// keeps it alive.
std::shared_ptr<UnitObject> shared_of(const UnitObject& unit) {
  std::shared_ptr<UnitObject> held = game().get_unit(unit.nid);
  if (held.get() == &unit) return held;
  return std::shared_ptr<UnitObject>(std::shared_ptr<UnitObject>(), const_cast<UnitObject*>(&unit));
}

py::object view_of(const UnitObject* unit) {
  if (!unit) return py::none();
  std::shared_ptr<UnitObject> held = shared_of(*unit);
  // A count above zero means the game really holds the unit, so Python shares ownership. With the
  // ownerless pointer from shared_of the count is 0, and Python receives a reference that does not
  // own the unit.
  if (held.use_count() > 0) return py::cast(std::move(held));
  return py::cast(unit, py::return_value_policy::reference);
}

namespace {

using UnitClass = py::class_<UnitObject, std::shared_ptr<UnitObject>>;

// The unit's fields, its stat maps, items and skills, and its turn flags.
void bind_unit_fields(UnitClass& cls) {
  using U = UnitObject;
  // The nid has no setter: equality, hashing and shared_of all depend on it. Stat maps have no
  // setter either, yet unit.stats[key] = 5 reaches the unit through the live view. The turn flags
  // go through the unit's own setters instead of being written as fields.
  cls.def_property_readonly("nid", [](const U& u) { return u.nid; })
      .def_readwrite("prefab_nid", &U::prefab_nid)
      .def_readwrite("generic", &U::generic)
      .def_readwrite("persistent", &U::persistent)
      .def_readwrite("ai", &U::ai)
      .def_readwrite("ai_group", &U::ai_group)
      .def_readwrite("roam_ai", &U::roam_ai)
      .def_readwrite("faction", &U::faction)
      .def_readwrite("team", &U::team)
      .def_readwrite("portrait_nid", &U::portrait_nid)
      .def_readwrite("affinity", &U::affinity)
      .def_readwrite("notes", &U::notes)
      .def_readwrite("klass", &U::klass)
      .def_readwrite("variant", &U::variant)
      .def_readwrite("name", &U::name)
      .def_readwrite("desc", &U::desc)
      .def_readwrite("party", &U::party)
      .def_readwrite("level", &U::level)
      .def_readwrite("exp", &U::exp)
      .def_readwrite("current_hp", &U::current_hp)
      .def_readwrite("current_mana", &U::current_mana)
      .def_readwrite("current_fatigue", &U::current_fatigue)
      .def_readwrite("current_guard_gauge", &U::current_guard_gauge)
      .def_readwrite("traveler", &U::traveler)
      .def_readwrite("lead_unit", &U::lead_unit)
      .def_readwrite("built_guard", &U::built_guard)
      .def_readwrite("dead", &U::dead)
      .def_readwrite("is_dying", &U::is_dying)
      .def_readwrite("has_rescued", &U::has_rescued)
      .def_readwrite("has_taken", &U::has_taken)
      .def_readwrite("has_given", &U::has_given)
      .def_readwrite("has_dropped", &U::has_dropped)
      .def_readwrite("has_run_ai", &U::has_run_ai)
      .def_property_readonly("stats", [](U& u) { return stat_map(u, &U::stats); })
      .def_property_readonly("growths", [](U& u) { return stat_map(u, &U::growths); })
      .def_property_readonly("growth_points", [](U& u) { return stat_map(u, &U::growth_points); })
      .def_property_readonly("stat_cap_modifiers", [](U& u) { return stat_map(u, &U::stat_cap_modifiers); })
      .def_property_readonly("wexp", [](U& u) { return stat_map(u, &U::wexp); })
      .def_property_readonly("tags", &U::tags)
      .def_property_readonly("items", [](const U& u) { return item_list(u.items); })
      .def_property_readonly("skills", [](const U& u) { return item_list(u.skills()); })
      .def_property_readonly("all_skills", [](const U& u) { return item_list(u.all_skills()); })
      .def_property_readonly("equipped_weapon", [](const U& u) { return view_of(u.equipped_weapon.get()); })
      .def_property_readonly("equipped_accessory", [](const U& u) { return view_of(u.equipped_accessory.get()); })
      .def_property_readonly("strike_partner", [](const U& u) { return view_of(u.strike_partner.lock().get()); })
      .def_property("finished", &U::finished, &U::set_finished)
      .def_property("has_attacked", &U::has_attacked, &U::set_has_attacked)
      .def_property("has_traded", &U::has_traded, &U::set_has_traded)
      .def_property("has_moved", &U::has_moved, &U::set_has_moved);
}

// The unit's figures (hit points, mana, fatigue, stats, movement) and lookups.
void bind_unit_methods(UnitClass& cls) {
  using U = UnitObject;
  // Methods with plain arguments are bound directly; those that take or return engine objects or
  // Values are wrapped in lambdas that convert, with view_of giving Python its view of the result.
  cls.def("get_max_hp", &U::get_max_hp)
      .def("get_hp", &U::get_hp)
      .def("set_hp", &U::set_hp)
      .def("get_max_mana", &U::get_max_mana)
      .def("get_mana", &U::get_mana)
      .def("set_mana", &U::set_mana)
      .def("get_max_fatigue", &U::get_max_fatigue)
      .def("get_fatigue", &U::get_fatigue)
      .def("set_fatigue", &U::set_fatigue)
      .def("get_max_guard_gauge", &U::get_max_guard_gauge)
      .def("get_guard_gauge", &U::get_guard_gauge)
      .def("set_guard_gauge", &U::set_guard_gauge)
      .def("get_gauge_inc", &U::get_gauge_inc)
      .def("get_exp", &U::get_exp)
      .def("set_exp", &U::set_exp)
      .def("get_movement", &U::get_movement)
      .def("movement_left", &U::movement_left)
      .def("get_xcom_movement", &U::get_xcom_movement)
      .def("stat_bonus", &U::stat_bonus)
      .def("subtle_stat_bonus", &U::subtle_stat_bonus)
      .def("get_stat", &U::get_stat)
      .def("growth_bonus", &U::growth_bonus)
      .def("get_growth", &U::get_growth)
      .def("get_stat_cap", &U::get_stat_cap)
      .def("get_damage_with_current_weapon", &U::get_damage_with_current_weapon)
      .def("get_accuracy_with_current_weapon", &U::get_accuracy_with_current_weapon)
      .def("get_avoid_with_current_weapon", &U::get_avoid_with_current_weapon)
      .def("get_field", [](const U& u, const std::string& key,
                           const py::object& fallback) { return to_python(u.get_field(key, to_value(fallback))); },
           py::arg("key"), py::arg("fallback") = py::none())
      .def("has_tag", &U::has_tag)
      .def("get_ai", &U::get_ai)
      .def("get_roam_ai", &U::get_roam_ai)
      .def("get_weapon", [](const U& u) { return view_of(u.get_weapon().get()); })
      .def("get_accessory", [](const U& u) { return view_of(u.get_accessory().get()); })
      .def("get_skill", [](const U& u, const std::string& nid) { return view_of(u.get_skill(nid).get()); })
      .def("reset", &U::reset)
      .def("__getattr__", &fall_through)
      .def("__eq__", [](const U& u, const py::object& other) {
        // Two objects are equal when their nids match, even at different addresses, and anything
        // that is not a unit compares unequal. The hash is taken from the nid as well, so equal
        // units land in the same dict slot; change both together.
        return py::isinstance<U>(other) && other.cast<const U&>().nid == u.nid;
      })
      .def("__hash__", [](const U& u) { return py::hash(py::str(u.nid)); })
      .def("__str__", &U::str)
      .def("__repr__", &U::str);
}

}  // namespace

// Both stat map classes must be registered before a script reads such a property, since the cast
// in stat_map fails for an unknown type. A map with another value type would need its own line
// here.
void bind_unit_view(py::module_& module) {
  bind_stat_map<int>(module, "StatMap");
  bind_stat_map<double>(module, "FloatStatMap");

  using U = UnitObject;
  UnitClass cls(module, "UnitObject", "One unit of the running game.");
  bind_unit_fields(cls);
  bind_unit_methods(cls);
  position_property(cls, "position", &U::position);
  position_property(cls, "starting_position", &U::starting_position);
  position_property(cls, "previous_position", &U::previous_position);
}

}  // namespace qv::python
