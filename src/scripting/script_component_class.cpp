/*
 * Turns Python subclasses of the engine's component bases into C++ component classes. Collection
 * walks the subclasses, drops those already known or not usable as components, and describes the
 * rest: class attributes become a ComponentSpec, and the names found on the class decide its
 * hooks. A bad nid or tag costs only that class and a warning, but another unreadable attribute
 * ends the whole collection with an exception. The resulting class keeps a reference to its Python
 * class, from which each component later makes its own instance.
 */
#include "scripting/script_component_class.h"

#include <stdexcept>
#include <string>
#include <unordered_set>

#include "data/database/component_tags.h"
#include "scripting/engine_module.h"
#include "scripting/python_value.h"
#include "scripting/script_component.h"
#include "scripting/script_hooks.h"
#include "utilities/logging.h"
#include "utilities/message_excerpt.h"

namespace py = pybind11;

namespace qv::python {

namespace {

const char* base_name(ComponentFamily family) {
  return family == ComponentFamily::Item ? "ItemComponent" : "SkillComponent";
}

py::list recursive_subclasses(ComponentFamily family) {
  const py::module_ module = engine_module();
  return module.attr("_recursive_subclasses")(module.attr(base_name(family)));
}

ComponentType to_component_type(py::handle kind) {
  // Any Python int passes, including members of int-based enumerations; the search below then
  // rejects numbers that match no entry.
  if (!py::isinstance<py::int_>(kind)) throw std::invalid_argument("expected a ComponentType");
  const int number = kind.cast<int>();
  for (const auto& entry : enum_entries<ComponentType>())
    if (static_cast<int>(entry.member) == number) return entry.member;
  throw std::invalid_argument("no ComponentType of value " + std::to_string(number));
}

ComponentExpose to_expose(py::handle expose) {
  if (expose.is_none()) return ComponentExpose::nothing();
  // Only a tuple counts as a pair; a list falls through to the single-kind path and is refused
  // there.
  if (py::isinstance<py::tuple>(expose)) {
    const py::tuple pair = py::reinterpret_borrow<py::tuple>(expose);
    if (pair.size() != 2) throw std::invalid_argument("expose must be a kind or a pair of kinds");
    return ComponentExpose::pair(to_component_type(pair[0]), to_component_type(pair[1]));
  }
  return ComponentExpose::single(to_component_type(expose));
}

std::string text_or_empty(py::handle object) {
  if (object.is_none()) return {};
  if (!py::isinstance<py::str>(object)) throw std::invalid_argument("expected a text");
  return object.cast<std::string>();
}

// Reads one class attribute, naming it when it cannot be read.
template <typename Read>
auto read_attribute(const py::handle& cls, const char* attribute, Read read) {
  try {
    // A missing attribute reaches the reader as None, so each reader decides what absence means:
    // nothing exposed, an empty text or an empty list.
    return read(py::getattr(cls, attribute, py::none()));
  } catch (const std::exception& error) {
    throw std::invalid_argument(std::string("attribute ") + attribute + ": " + error.what());
  }
}

// Whether a class's tag names a group: a member of either enumeration or a
// group's text. A text outside the tables, or no tag at all, is a group the
// registries sort last; a number, a list or a member of another enumeration
// names none.
bool is_group(const py::handle& tag) {
  if (tag.is_none() || py::isinstance<py::str>(tag)) return true;
  Value value;
  try {
    value = to_value(tag);
  } catch (const std::exception&) {
    return false;
  }
  return enum_from_value<ItemTags>(value).has_value() || enum_from_value<SkillTags>(value).has_value();
}

// Expects a class whose nid is already known to be a text, since name and nid are read without
// read_attribute's error naming.
ComponentClassPtr describe(ComponentFamily family, const py::handle& cls) {
  ComponentSpec spec{.class_name = cls.attr("__name__").cast<std::string>(),
                     .nid = cls.attr("nid").cast<std::string>(),
                     .tag = {},
                     .expose = {},
                     .value = {},
                     .desc = {}};
  spec.desc = read_attribute(cls, "desc", text_or_empty);
  spec.author = read_attribute(cls, "author", text_or_empty);
  spec.expose = read_attribute(cls, "expose", to_expose);
  spec.tag = ComponentTag(read_attribute(cls, "tag", [](py::handle tag) { return to_value(tag); }));
  spec.value = read_attribute(cls, "value", [](py::handle value) { return to_value(value); });
  spec.paired_with = read_attribute(cls, "paired_with", [](py::handle paired) {
    std::vector<std::string> nids;
    if (!paired.is_none())
      for (const py::handle nid : paired) nids.push_back(text_or_empty(nid));
    return nids;
  });
  spec.options = read_attribute(cls, "options", [](py::handle options) {
    std::vector<ComponentOption> out;
    // The cast demands a real dict. Each value follows the rules of expose, so None gives an
    // option without a kind and a two-element tuple gives a pair.
    if (!options.is_none())
      for (const auto& [key, kind] : options.cast<py::dict>()) out.emplace_back(key.cast<std::string>(), to_expose(kind));
    return out;
  });
  // Python truth decides, so an absent attribute, read as None, gives false.
  spec.ignore_conditional = read_attribute(cls, "ignore_conditional", [](py::handle flag) { return PyObject_IsTrue(flag.ptr()) == 1; });

  auto klass = std::make_shared<ScriptComponentClass>(family, std::move(spec), py::reinterpret_borrow<py::object>(cls));
  std::unordered_set<std::string> names;
  // dir lists inherited names too, so a hook written on a shared base class counts for every
  // component class derived from it.
  for (const py::handle name : py::module_::import("builtins").attr("dir")(cls)) names.insert(name.cast<std::string>());
  for (const std::string& name : names)
    if (!name.starts_with("__")) klass->add_defined_name(name);
  // Gets the full set, double-underscore names included, unlike the names recorded on the class
  // above.
  attach_script_hooks(*klass, names);
  return klass;
}

}  // namespace

ScriptComponentClass::ScriptComponentClass(ComponentFamily family, ComponentSpec spec, py::object python_class)
    : ComponentClass(family, std::move(spec)), python_class_(std::move(python_class)) {}

std::shared_ptr<Component> ScriptComponentClass::instantiate() const {
  // The ScriptComponent wrapper adds the ScriptInstance base that a ScriptCallScope looks for; a
  // bare ItemComponent would be refused there.
  if (family() == ComponentFamily::Item) return std::make_shared<ScriptComponent<ItemComponent>>();
  return std::make_shared<ScriptComponent<SkillComponent>>();
}

ScriptComponentClass::~ScriptComponentClass() {
  // A record that outlives the interpreter (a database catalog at program
  // exit) may still hold the class: then Python is gone and the reference
  // is dropped without touching it.
  if (!Py_IsInitialized()) python_class_.release();
}

// Returns the new classes in the order the subclass walk gives them. The caller's set of known
// classes is only read.
std::vector<ComponentClassPtr> collect_script_classes(ComponentFamily family, const py::set& known) {
  std::vector<ComponentClassPtr> classes;
  for (const py::handle cls : recursive_subclasses(family)) {
    // Set lookup goes by the class object, by default its identity, so a class defined again under
    // the same name is collected as new.
    if (known.contains(cls)) continue;
    const std::string class_name = py::str(py::getattr(cls, "__name__", py::str("?"))).cast<std::string>();
    const py::object nid = py::getattr(cls, "nid", py::none());
    // A class without a nid is a shared base of other classes, not a component.
    if (nid.is_none()) continue;
    if (!py::isinstance<py::str>(nid)) {
      QV_WARNING("Component class {}: its nid {} is not a text; the class is skipped", class_name,
                 message_excerpt(py::repr(nid).cast<std::string>()));
      continue;
    }
    // Checked before describe, so that a foreign tag skips one class instead of throwing.
    if (!is_group(py::getattr(cls, "tag", py::none()))) {
      QV_WARNING("Component class {}: its tag {} is not a group; the class is skipped",
                 class_name, message_excerpt(py::repr(py::getattr(cls, "tag", py::none())).cast<std::string>()));
      continue;
    }
    try {
      classes.push_back(describe(family, cls));
    } catch (const std::exception& error) {
      // Puts the class name before the attribute's message. An expose tuple of three on class Foo
      // reads: component class Foo, attribute expose: expose must be a kind or a pair of kinds.
      throw std::invalid_argument("component class " + cls.attr("__name__").cast<std::string>() + ", " +
                                  error.what());
    }
  }
  return classes;
}

// The set is a snapshot in the form collect_script_classes takes as known: classes defined
// afterwards are not in it. It holds references, so its classes stay alive as long as it does.
py::set current_script_classes(ComponentFamily family) { return py::set(recursive_subclasses(family)); }

}  // namespace qv::python
