/*
 * Forwards engine hook calls to the Python methods of script components. One table per component
 * family holds a C++ thunk for every hook index, and a script class receives the entries whose
 * names it defines. When a dispatcher calls a thunk, the arguments are converted to Python, the
 * method runs, list arguments are copied back, the call scope is committed and the answer is
 * converted by the hook's answer type. Python errors, failed casts and refused answers on that
 * path leave as ScriptError. Both tables are built at the first attach and shared by all classes
 * attached afterwards.
 */
#include "scripting/script_hooks.h"

#include <fmt/format.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "data/database/component_registry.h"
#include "data/database/component_prefab.h"
#include "engine/actions/action.h"
#include "engine/component_system/hook_table.h"
#include "engine/objects/item_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "scripting/engine_module.h"
#include "scripting/object_views.h"
#include "scripting/python_error.h"
#include "scripting/python_value.h"
#include "scripting/script_component.h"
#include "scripting/script_component_class.h"

namespace py = pybind11;

namespace qv::python {

namespace {

using HookFn = ComponentClass::HookFn;

// --- Arguments, as the method sees them ---

py::object to_py(const UnitObject* unit) { return view_of(unit); }
py::object to_py(const UnitObject& unit) { return view_of(&unit); }
py::object to_py(const ItemObject* item) { return view_of(item); }
py::object to_py(const SkillObject* skill) { return view_of(skill); }
// Regions and skill prefabs cross as their nid text, and a null pointer becomes None, so a method
// must be ready for either.
py::object to_py(const RegionObject* region) { return region ? py::object(py::str(region->nid)) : py::object(py::none()); }
py::object to_py(const SkillPrefab* prefab) { return prefab ? py::object(py::str(prefab->nid)) : py::object(py::none()); }
py::object to_py(std::string_view text) { return py::str(text.data(), text.size()); }
py::object to_py(const AttackInfo& info) { return py::make_tuple(info.first, info.second); }
py::object to_py(const Value& value) { return to_python(value); }
py::object to_py(Strike strike) { return to_python(enum_to_value(strike)); }
py::object to_py(bool flag) { return py::bool_(flag); }
py::object to_py(Point position) { return position_to_python(position); }
py::object to_py(const Positions& positions) {
  py::list out;
  for (const Point position : positions) out.append(position_to_python(position));
  return out;
}
py::object to_py(const Surface& sprite) {
  // The platform module registers the surface class; it is bound at its
  // first use, which a hook's sprite may come before.
  if (!py::detail::get_type_info(typeid(Surface))) bind_part("engine", "Surface");
  // Casting an lvalue reference makes pybind11 copy-construct a Surface that Python owns, so the
  // object does not depend on how long the caller's reference lives.
  return py::cast(sprite);
}
// A copy the method may read and append to (quorvane.playback).
py::object to_py(const PlaybackList& records) { return py::cast(records); }

// One argument converted for the call; a list the method may add to is
// read back after it returns.
template <typename P>
struct PyArg {
  // Holds the converted argument for the length of the call. The empty write_back lets
  // MethodCall::run treat all arguments alike, whether or not they have something to copy back.
  py::object object;
  explicit PyArg(P arg) : object(to_py(arg)) {}
  void write_back() {}
};

// The method works on a Python copy. Afterwards the whole copy replaces the engine's list, so
// records the method removed or changed in place count as well as those it appended.
template <>
struct PyArg<PlaybackList&> {
  PlaybackList& records;
  py::object object;
  explicit PyArg(PlaybackList& list) : records(list), object(to_py(list)) {}
  void write_back() {
    try {
      records = object.cast<PlaybackList>();
    } catch (const py::cast_error&) {
      throw std::invalid_argument("the playback list was replaced by something else");
    }
  }
};

// The method sees an empty list even when the engine's list already has entries. What it appends
// is added behind them in the same order, and the shared pointers keep the actions alive once the
// Python list is gone.
template <>
struct PyArg<ActionList&> {
  ActionList& actions;
  py::object object = py::list();
  explicit PyArg(ActionList& list) : actions(list) {}
  void write_back() {
    for (const py::handle action : object) {
      try {
        actions.push_back(action.cast<std::shared_ptr<Action>>());
      } catch (const py::cast_error&) {
        throw std::invalid_argument(
            fmt::format("expected actions in the action list, got {}", py::repr(action).cast<std::string>()));
      }
    }
  }
};

// --- Answers, converted by the hook's answer type ---

[[noreturn]] void expected(const char* what, const py::handle& answer) {
  // The message describes only the mismatch, because MethodCall::run catches this exception type
  // and adds the component and hook names.
  throw std::invalid_argument(fmt::format("expected {}, got {}", what, py::repr(answer).cast<std::string>()));
}

// Booleans are turned into 1 or 0 before the number check, so True is a valid answer for a numeric
// hook. Integers and floats keep their kind, which the int conversion below depends on.
Value number_of(const py::handle& answer) {
  Value value = to_value(answer);
  if (value.is_bool()) return Value(static_cast<std::int64_t>(value.as_bool()));
  if (!value.is_number()) expected("a number", answer);
  return value;
}

// The Python object is only a description: its `nid` selects a class in the item registry and its
// `value` goes to make(). An object without a text `nid`, or with an unregistered one, is refused;
// a missing `value` counts as None. The static cast relies on the class coming from the item
// registry.
ItemComponentPtr item_component_of(const py::handle& answer) {
  const py::object nid = py::getattr(answer, "nid", py::none());
  const ComponentClass* klass =
      py::isinstance<py::str>(nid) ? get_item_components().find(nid.cast<std::string>()) : nullptr;
  if (!klass) expected("an item component", answer);
  return std::static_pointer_cast<ItemComponent>(klass->make(to_value(py::getattr(answer, "value", py::none()))));
}

// The conversion is picked at compile time from the hook's answer type. call_hook filters out None
// first, so the branches need not allow for it at the top level. The static_assert depends on T
// and therefore fires only when a hook with an unsupported type is instantiated.
template <typename T>
T answer_from(const py::handle& answer) {
  if constexpr (std::is_same_v<T, bool>) {
    // Python truth rules apply: an empty list is false and any non-empty text is true. A negative
    // result means the truth test itself raised, and that pending Python error is passed on.
    const int truth = PyObject_IsTrue(answer.ptr());
    if (truth < 0) throw py::error_already_set();
    return truth == 1;
  } else if constexpr (std::is_same_v<T, int>) {
    const Value number = number_of(answer);
    // Floats are cut toward zero, not rounded: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(number.is_int() ? number.as_int() : static_cast<std::int64_t>(number.as_float()));
  } else if constexpr (std::is_same_v<T, double>) {
    return number_of(answer).as_number();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!py::isinstance<py::str>(answer)) expected("a text", answer);
    return answer.cast<std::string>();
  } else if constexpr (std::is_same_v<T, Value>) {
    return to_value(answer);
  } else if constexpr (std::is_same_v<T, UsesDisplayConfig>) {
    if (!py::isinstance<UsesDisplayConfig>(answer)) expected("a UsesDisplayConfig", answer);
    return answer.cast<UsesDisplayConfig>();
  } else if constexpr (std::is_same_v<T, ItemObjectPtr>) {
    if (!py::isinstance<ItemObject>(answer)) expected("an item", answer);
    return answer.cast<std::shared_ptr<ItemObject>>();
  } else if constexpr (std::is_same_v<T, ItemComponentPtr>) {
    return item_component_of(answer);
  } else if constexpr (std::is_same_v<T, ItemComponentList>) {
    ItemComponentList out;
    for (const py::handle component : answer) out.push_back(item_component_of(component));
    return out;
  } else if constexpr (std::is_same_v<T, SplashAnswer>) {
    // Only tuples and lists pass, so a two-letter text is refused although it too is a sequence of
    // length two.
    if (!py::isinstance<py::tuple>(answer) && !py::isinstance<py::list>(answer)) expected("a (target, splash) pair", answer);
    const py::sequence items = py::reinterpret_borrow<py::sequence>(answer);
    if (items.size() != 2) expected("a (target, splash) pair", answer);
    SplashAnswer out;
    // Either half may be None. For example (None, [(1, 2)]) leaves `main` empty and gives one
    // splash position.
    if (!items[0].is_none()) {
      out.main = position_from_python(items[0]);
      if (!out.main) expected("a position", items[0]);
    }
    if (!items[1].is_none()) out.splash = answer_from<Positions>(items[1]);
    return out;
  } else if constexpr (std::is_same_v<T, Surface>) {
    try {
      return answer.cast<Surface>();
    } catch (const py::cast_error&) {
      expected("a surface", answer);
    }
  } else if constexpr (std::is_same_v<T, Positions>) {
    Positions out;
    // Any iterable will do, a generator included. Something that cannot be iterated raises
    // Python's TypeError, which MethodCall::run reports like an error from the method.
    for (const py::handle position : answer) {
      const std::optional<Point> point = position_from_python(position);
      if (!point) expected("a position", position);
      out.push_back(*point);
    }
    return out;
  } else {
    static_assert(sizeof(T) == 0, "a hook answer type without a conversion from Python");
  }
}

ScriptError call_error(const Component& component, std::string_view hook, const std::string& text,
                       const std::string& traceback) {
  return ScriptError(fmt::format("Component {}, {}: {}", component.nid(), hook, text), traceback);
}

// Calls the component's Python method named `hook` with the arguments, and
// hands its answer to `convert`.
template <typename... P>
struct MethodCall {
  // The explicit P types keep their references, which is what selects the PyArg specialisations
  // for the two mutable lists. Exceptions other than the three kinds caught here pass through
  // unchanged.
  template <typename Convert>
  static auto run(std::string_view hook, Component& component, Convert&& convert, P... args) {
    try {
      // Declared first, so it is destroyed last, after the method and converted arguments. A raise
      // in the method or a failed write-back skips commit(), while an answer of the wrong type is
      // discovered only after it.
      ScriptCallScope scope(component);
      std::tuple<PyArg<P>...> converted{PyArg<P>(args)...};
      const py::object method = scope.self().attr(py::str(hook.data(), hook.size()));
      const py::object answer = std::apply([&](auto&... arg) { return method(arg.object...); }, converted);
      std::apply([](auto&... arg) { (arg.write_back(), ...); }, converted);
      scope.commit();
      return convert(answer);
    } catch (py::error_already_set& error) {
      const ScriptError script_error = to_script_error(error);
      throw call_error(component, hook, script_error.text(), script_error.traceback());
    } catch (const py::cast_error& error) {
      // There is no Python traceback for a failed conversion, so the message stands in for it.
      throw call_error(component, hook, error.what(), error.what());
    } catch (const std::invalid_argument& error) {
      throw call_error(component, hook, error.what(), error.what());
    }
  }
};

// For hooks with an answer, None becomes an empty optional, while False or 0 is a real answer; a
// method that ends without `return` therefore answers nothing. For void hooks whatever the method
// returns is ignored.
template <typename T, typename... P>
AnswerOf<T> call_hook(std::string_view hook, Component& component, P... args) {
  return MethodCall<P...>::run(
      hook, component,
      [](const py::object& answer) -> AnswerOf<T> {
        if constexpr (std::is_void_v<T>) {
          return;
        } else {
          if (answer.is_none()) return std::nullopt;
          return answer_from<T>(answer);
        }
      },
      args...);
}

// A stat-map operation: the method answers the whole map; the dispatcher
// reads one stat of it.
std::optional<Value> call_stat_map(std::string_view hook, Component& component, const UnitObject& unit,
                                   std::string_view stat_nid) {
  // Only the unit is passed to the method. The stat's nid stays on this side and picks the entry
  // from the returned map.
  return MethodCall<const UnitObject*>::run(
      hook, component,
      [stat_nid](const py::object& answer) -> std::optional<Value> { return stat_entry(to_value(answer), stat_nid); },
      &unit);
}

// Left undefined on purpose: the specialisation takes the function pointer type apart, so `call`
// gets exactly the signature the traits declare.
template <typename Traits, typename Thunk = typename Traits::Thunk>
struct PythonThunk;

template <typename Traits, typename R, typename... P>
struct PythonThunk<Traits, R (*)(Component&, P...)> {
  static R call(Component& component, P... args) {
    // Traits with a nested Answer type are ordinary hooks; those without one are stat-map
    // operations.
    if constexpr (requires { typename Traits::Answer; })
      return call_hook<typename Traits::Answer, P...>(Traits::hook_name, component, args...);
    else
      return call_stat_map(Traits::hook_name, component, args...);
  }
};

template <typename Traits>
HookFn thunk_of() {
  // The static_cast lets the compiler check the signature before the type is erased. A caller must
  // cast the pointer back to the same Thunk type, since calling through another type is undefined.
  return reinterpret_cast<HookFn>(static_cast<typename Traits::Thunk>(&PythonThunk<Traits>::call));
}

// Every index of the family, its Python thunk.
std::vector<HookFn> item_thunks() {
  // Slots are filled by the index in each hook's traits, so the order of the entries in the .def
  // files does not matter here.
  std::vector<HookFn> table(kItemHookCount, nullptr);
#define QV_PYTHON_THUNK(name) table[ItemHookTraits<ItemHook::name>::index] = thunk_of<ItemHookTraits<ItemHook::name>>();
#define QV_ITEM_HOOK(name, policy, T, params, args, flags) QV_PYTHON_THUNK(name)
#include "engine/component_system/item_hooks.def"
#undef QV_ITEM_HOOK
#define QV_ITEM_METHOD(name, T, params, args) QV_PYTHON_THUNK(name)
#define QV_ITEM_STAT_METHOD(name) QV_PYTHON_THUNK(name)
#include "engine/component_system/item_methods.def"
#undef QV_ITEM_METHOD
#undef QV_ITEM_STAT_METHOD
#undef QV_PYTHON_THUNK
  return table;
}

std::vector<HookFn> skill_thunks() {
  std::vector<HookFn> table(kSkillHookCount, nullptr);
#define QV_PYTHON_THUNK(name) \
  table[SkillHookTraits<SkillHook::name>::index] = thunk_of<SkillHookTraits<SkillHook::name>>();
#define QV_SKILL_HOOK(name, policy, T, params, args, flags) QV_PYTHON_THUNK(name)
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK
// A second pass over the same list fills each hook's `_unconditional` slot, which has its own
// traits and so its own index and Python name.
#define QV_SKILL_HOOK(name, policy, T, params, args, flags) QV_PYTHON_THUNK(name##_unconditional)
#include "engine/component_system/skill_hooks.def"
#undef QV_SKILL_HOOK
#define QV_SKILL_METHOD(name, T, params, args) QV_PYTHON_THUNK(name)
#define QV_SKILL_STAT_METHOD(name) QV_PYTHON_THUNK(name)
#include "engine/component_system/skill_methods.def"
#undef QV_SKILL_METHOD
#undef QV_SKILL_STAT_METHOD
#undef QV_PYTHON_THUNK
  return table;
}

}  // namespace

void attach_script_hooks(ScriptComponentClass& klass, const std::unordered_set<std::string>& class_names) {
  const bool item = klass.family() == ComponentFamily::Item;
  static const std::vector<HookFn> item_table = item_thunks();
  static const std::vector<HookFn> skill_table = skill_thunks();
  const std::vector<HookFn>& thunks = item ? item_table : skill_table;
  const std::span<const std::string_view> names = item ? item_hook_names() : skill_hook_names();
  std::vector<HookFn> hooks(thunks.size(), nullptr);
  // Thunks and names must share one numbering. Hooks the class does not define stay null: a class
  // defining only names[3] gets a full-length table with just slot 3 set.
  for (std::size_t index = 0; index < names.size() && index < hooks.size(); ++index)
    if (class_names.contains(std::string(names[index]))) hooks[index] = thunks[index];
  klass.set_hooks(std::move(hooks), names);
}

}  // namespace qv::python
