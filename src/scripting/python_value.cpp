/*
 * Converts between Python objects and Value trees by recursion: to_value tests an object's type in
 * a fixed order, and to_python switches on the Value's kind. Containers are rebuilt item by item
 * in both directions, so changing a converted list does not change its source. Game objects are
 * the exception: they cross as references, which to_python resolves through game() at the time of
 * the conversion.
 */
#include "scripting/python_value.h"

#include <fmt/format.h>

#include <stdexcept>
#include <string>

#include "engine/game/game_state.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "scripting/engine_module.h"
#include "scripting/object_views.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// Walks the object with Python's iterator protocol, so a generator passed here is used up
// afterwards.
std::vector<Value> elements(py::handle sequence) {
  std::vector<Value> out;
  for (const py::handle item : sequence) out.push_back(to_value(item));
  return out;
}

bool is_enum_member(py::handle object) {
  // An enumeration's class has a metaclass of its own: an object whose
  // class is a plain type (every int, str, list, ...) is answered without a
  // look-up. The Enum class is looked up, not kept: a Python object held in
  // a C++ static would be released after the interpreter has ended.
  PyObject* metaclass = reinterpret_cast<PyObject*>(Py_TYPE(reinterpret_cast<PyObject*>(Py_TYPE(object.ptr()))));
  if (metaclass == reinterpret_cast<PyObject*>(&PyType_Type)) return false;
  return py::isinstance(object, py::module_::import("enum").attr("Enum"));
}

bool is_engine_view(py::handle object) {
  const py::module_ module = engine_module();
  // A name that the engine module does not have is passed over, so the attribute look-up does not
  // raise.
  for (const char* name : {"ValueProxy", "StatMap", "FloatStatMap"})
    if (py::hasattr(module, name) && py::isinstance(object, module.attr(name))) return true;
  return false;
}

}  // namespace

// The order of the tests matters, because Python's subclasses also pass the test for their base
// class. An object that no test accepts ends in the std::invalid_argument at the bottom, and one
// such item inside a container fails the whole conversion.
Value to_value(py::handle object) {
  if (object.is_none()) return Value();
  // bool is a subclass of int: tested after int, True would become the integer 1.
  if (py::isinstance<py::bool_>(object)) return Value(object.cast<bool>());
  // This comes before the int and str tests because a member of an IntEnum or of a str-based
  // enumeration is also an int or a str, and would lose its class and name there.
  if (is_enum_member(object)) {
    return Value::enum_member(py::type::handle_of(object).attr("__name__").cast<std::string>(),
                              object.attr("name").cast<std::string>());
  }
  if (py::isinstance<py::int_>(object)) return Value(object.cast<long long>());
  if (py::isinstance<py::float_>(object)) return Value(object.cast<double>());
  if (py::isinstance<py::str>(object)) return Value(object.cast<std::string>());
  if (py::isinstance<py::list>(object)) return Value::list(elements(object));
  if (py::isinstance<py::tuple>(object)) return Value::tuple(elements(object));
  // What a loop walks without being a list (`range(n)`, a generator, a
  // dict's keys) gives its items as one.
  if (PyRange_Check(object.ptr()) || PyGen_Check(object.ptr()) || PyDictKeys_Check(object.ptr()) ||
      PyDictValues_Check(object.ptr()) || PyDictItems_Check(object.ptr())) {
    // Walking a range runs no script step at which a budget could stop it.
    constexpr Py_ssize_t kMaxRangeItems = 1'000'000;
    // Only a range is measured beforehand: range(1000000) is converted and range(1000001) is
    // refused. A generator has no length to ask for.
    if (PyRange_Check(object.ptr()) && py::len(object) > static_cast<std::size_t>(kMaxRangeItems))
      throw std::invalid_argument(fmt::format("a range of {} items is longer than the {} a value may hold",
                                              py::len(object), kMaxRangeItems));
    return Value::list(elements(object));
  }
  if (py::isinstance<py::set>(object) || py::isinstance<py::frozenset>(object)) {
    Value set = Value::set();
    // Items are added in the set's own iteration order, which Python does not define.
    for (const py::handle item : object) set.push_back(to_value(item));
    return set;
  }
  if (py::isinstance<py::dict>(object)) {
    ValueDict dict;
    // Keys go through to_value as well, so a tuple or an enumeration member can be a key, and the
    // pairs keep the dict's insertion order.
    for (const auto& [key, item] : object.cast<py::dict>()) dict.entries.emplace_back(to_value(key), to_value(item));
    return Value(std::move(dict));
  }
  // Live views of engine values (ValueProxy, stat maps) give their current contents.
  if (is_engine_view(object)) return to_value(object.attr("copy")());
  // A unit, item or skill becomes its memo_key and not a copy of its fields.
  if (py::isinstance<UnitObject>(object)) return object.cast<const UnitObject&>().memo_key();
  if (py::isinstance<ItemObject>(object)) return object.cast<const ItemObject&>().memo_key();
  if (py::isinstance<SkillObject>(object)) return object.cast<const SkillObject&>().memo_key();
  throw std::invalid_argument("cannot use a Python value of type " +
                              py::type::handle_of(object).attr("__name__").cast<std::string>());
}

namespace {

// A read-only view of a registered region: its saved fields as attributes
// (`region.nid`, `region.sub_nid`, `region.position`, ...), or None.
py::object region_view(const std::string& nid) {
  // The namespace is a snapshot: assigning to one of its attributes does not change the region,
  // and later changes to the region do not show in it.
  const std::shared_ptr<RegionObject> region = game().get_region(nid);
  if (!region) return py::none();
  py::dict fields;
  const Value saved = region->save();
  for (const auto& [name, field] : saved.as_dict().entries) fields[to_python(name)] = to_python(field);
  return py::module_::import("types").attr("SimpleNamespace")(**fields);
}

}  // namespace

py::object to_python(const Value& value) {
  switch (value.kind()) {
    case ValueKind::None:
      return py::none();
    case ValueKind::Bool:
      return py::bool_(value.as_bool());
    case ValueKind::Int:
      return py::int_(value.as_int());
    case ValueKind::Float:
      return py::float_(value.as_float());
    case ValueKind::String:
      return py::str(value.as_string());
    case ValueKind::List: {
      py::list out;
      for (const Value& item : value.items()) out.append(to_python(item));
      return out;
    }
    case ValueKind::Tuple: {
      // A Python tuple cannot grow, so it is made at its full size and then filled by index.
      py::tuple out(value.items().size());
      for (std::size_t i = 0; i < value.items().size(); ++i) out[i] = to_python(value.items()[i]);
      return out;
    }
    case ValueKind::Set: {
      py::set out;
      for (const Value& item : value.items()) out.add(to_python(item));
      return out;
    }
    case ValueKind::Dict: {
      py::dict out;
      for (const auto& [key, item] : value.as_dict().entries) out[to_python(key)] = to_python(item);
      return out;
    }
    case ValueKind::Enum: {
      const EnumMember& member = value.as_enum();
      const py::module_ module = engine_module();
      if (py::hasattr(module, member.type.c_str())) {
        const py::object enumeration = module.attr(member.type.c_str());
        const py::dict members = enumeration.attr("__members__");
        // When the engine module lacks the enumeration, or the enumeration lacks this member,
        // control falls through to the member's name as text.
        if (members.contains(member.name)) return members[py::str(member.name)];
      }
      return py::str(member.name);
    }
    case ValueKind::Object: {
      const ObjectRef& ref = value.as_object();
      // The key's kind is tested together with the type name: units and regions are found by text,
      // items and skills by integer. A key of the wrong kind matches no branch and reaches the
      // throw below.
      const Value& key = *ref.key;
      if (ref.type == "UnitObject" && key.is_string()) return view_of(game().get_unit(key.as_string()).get());
      if (ref.type == "ItemObject" && key.is_int()) return view_of(game().get_item(key.as_int()).get());
      if (ref.type == "SkillObject" && key.is_int()) return view_of(game().get_skill(key.as_int()).get());
      if (ref.type == "RegionObject" && key.is_string()) return region_view(key.as_string());
      throw std::invalid_argument("cannot give an object of type " + ref.type + " to Python");
    }
    default:
      throw std::invalid_argument("cannot give a value of kind " + std::string(kind_name(value.kind())) +
                                  " to Python");
  }
}

}  // namespace qv::python
