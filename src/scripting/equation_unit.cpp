/*
 * Gives equations a lasting Python `unit` whose answers come from whichever unit the shared slot
 * points at. The constructor wraps C functions around that slot and runs a small Python source
 * that builds the object from them. During a bound call, stat lookups, stat bonuses and tags read
 * the C++ unit directly, while other names pass through `_view()` to the full view. Outside a
 * binding the slot is empty and those functions raise RuntimeError.
 */
#include "scripting/equation_unit.h"

#include <pybind11/eval.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/unit_object.h"
#include "scripting/object_views.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// The Python side: a stats object whose `get` and a unit whose
// `stat_bonus` are the C functions below, and which hand everything else
// to the full view of the current unit.
constexpr const char* kClasses = R"PY(
class Stats:
    __slots__ = ()
    get = _stat_get
    __hash__ = None
    def __getattr__(self, name): return getattr(_view().stats, name)
    def __getitem__(self, key): return _view().stats[key]
    def __setitem__(self, key, value): _view().stats[key] = value
    def __contains__(self, key): return key in _view().stats
    def __len__(self): return len(_view().stats)
    def __iter__(self): return iter(_view().stats)
    def __eq__(self, other): return _view().stats == other
    def __repr__(self): return repr(_view().stats)

class Unit:
    __slots__ = ()
    stats = Stats()
    stat_bonus = _stat_bonus
    tags = property(_tags)
    def __getattr__(self, name): return getattr(_view(), name)
    def __setattr__(self, name, value): setattr(_view(), name, value)
    def __eq__(self, other): return _view() == (_view() if other is self else other)
    def __hash__(self): return hash(_view())
    def __repr__(self): return repr(_view())

unit = Unit()
)PY";

// The C functions' own object: the slot they read, shared with the
// EquationUnit that moves it.
using SlotRef = std::shared_ptr<EquationUnit::Slot>;

// A null result comes with a Python error already set, so callers just return nullptr. The capsule
// was made without a name, and PyCapsule_GetPointer must be given the same null name to accept it.
const UnitObject* current_unit(PyObject* self) {
  const auto* slot = static_cast<const SlotRef*>(PyCapsule_GetPointer(self, nullptr));
  if (!slot) return nullptr;
  if (!(*slot)->unit) PyErr_SetString(PyExc_RuntimeError, "the equation's unit is read outside its call");
  return (*slot)->unit;
}

// On success nid points into the UTF-8 text that the str object itself keeps, so it is valid only
// while key lives. On false a Python error is set, either for a key that is not text or for text
// that cannot be encoded.
bool nid_of(PyObject* key, std::string_view& nid) {
  if (!PyUnicode_Check(key)) {
    PyErr_Format(PyExc_TypeError, "a stat nid is text, not %s", Py_TYPE(key)->tp_name);
    return false;
  }
  Py_ssize_t size = 0;
  const char* text = PyUnicode_AsUTF8AndSize(key, &size);
  if (!text) return false;
  nid = std::string_view(text, static_cast<std::size_t>(size));
  return true;
}

// An engine error raised as the full view would raise it.
PyObject* raise_current() {
  // Must be called inside a catch block, because the translators rethrow the exception in flight
  // to find its type. The module's own translators go before the shared ones, the order pybind11
  // itself uses.
  if (py::detail::apply_exception_translators(py::detail::get_local_internals().registered_exception_translators))
    return nullptr;
  if (py::detail::apply_exception_translators(py::detail::get_internals().registered_exception_translators))
    return nullptr;
  PyErr_SetString(PyExc_SystemError, "an engine error escaped its translators");
  return nullptr;
}

// stats.get(nid, default=None); with keywords, the full view's get.
PyObject* stat_get(PyObject* self, PyObject* const* args, Py_ssize_t count, PyObject* keywords) {
  const UnitObject* unit = current_unit(self);
  if (!unit) return nullptr;
  try {
    // Calls outside the plain one- or two-argument form are passed on unchanged, so the full view
    // either answers them or raises its usual error. Keyword values follow the positional ones in
    // args and are not part of count.
    if (keywords || count < 1 || count > 2)
      return PyObject_Vectorcall(view_of(unit).attr("stats").attr("get").ptr(), args,
                                 static_cast<std::size_t>(count), keywords);
    std::string_view nid;
    if (!nid_of(args[0], nid)) return nullptr;
    // Presence decides, not the value: a stored stat of 0 is returned as 0 even when the script
    // gives 5 as default.
    if (const int* value = unit->stats.find(nid)) return PyLong_FromLong(*value);
    PyObject* fallback = count == 2 ? args[1] : Py_None;
    // args only lends its objects, while the caller expects a reference of its own.
    Py_INCREF(fallback);
    return fallback;
  } catch (...) {
    return raise_current();
  }
}

PyObject* stat_bonus(PyObject* self, PyObject* key) {
  const UnitObject* unit = current_unit(self);
  if (!unit) return nullptr;
  std::string_view nid;
  if (!nid_of(key, nid)) return nullptr;
  try {
    return PyLong_FromLong(unit->stat_bonus(nid));
  } catch (...) {
    return raise_current();
  }
}

// unit.tags: the list the full view gives, made straight from the unit
// (a text like `'Mounted' in unit.tags` runs in every rescue check).
PyObject* unit_tags(PyObject* self, PyObject* /*instance*/) {
  const UnitObject* unit = current_unit(self);
  if (!unit) return nullptr;
  try {
    const std::vector<std::string> tags = unit->tags();
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(tags.size()));
    if (!list) return nullptr;
    for (std::size_t i = 0; i < tags.size(); ++i) {
      PyObject* tag = PyUnicode_FromStringAndSize(tags[i].data(), static_cast<Py_ssize_t>(tags[i].size()));
      if (!tag) {
        Py_DECREF(list);
        return nullptr;
      }
      // PyList_SET_ITEM takes over the reference to tag, so releasing the list on a later failure
      // also releases the tags already placed.
      PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), tag);
    }
    return list;
  } catch (...) {
    return raise_current();
  }
}

PyObject* full_view(PyObject* self, PyObject*) {
  const UnitObject* unit = current_unit(self);
  if (!unit) return nullptr;
  try {
    return view_of(unit).release().ptr();
  } catch (...) {
    return raise_current();
  }
}

// These definitions are static because a Python function keeps a pointer to its PyMethodDef.
// Built-in functions do not bind as methods, so `stats.get(nid)` passes nid alone, whereas `tags`,
// wrapped in a property, is handed the instance and ignores it.
PyMethodDef kStatGet{"get", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&stat_get)),
                     METH_FASTCALL | METH_KEYWORDS, "The unit's stat of that nid, else the default."};
PyMethodDef kStatBonus{"stat_bonus", &stat_bonus, METH_O, "The unit's bonus to the stat of that nid."};
PyMethodDef kUnitTags{"tags", &unit_tags, METH_O, "The unit's tags."};
PyMethodDef kFullView{"_view", &full_view, METH_NOARGS, "The full view of the unit."};

}  // namespace

// The capsule owns a shared_ptr of its own and each function holds the capsule, so a function that
// a script keeps can still read the slot after this EquationUnit is gone.
EquationUnit::EquationUnit() : slot_(std::make_shared<Slot>()) {
  const py::capsule self(new SlotRef(slot_), [](void* pointer) { delete static_cast<SlotRef*>(pointer); });
  const auto function = [&self](PyMethodDef& definition) {
    PyObject* made = PyCFunction_New(&definition, self.ptr());
    if (!made) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(made);
  };
  py::dict scope;
  scope["__builtins__"] = py::module_::import("builtins");
  scope["__name__"] = "quorvane.equation_unit";
  scope["_stat_get"] = function(kStatGet);
  scope["_stat_bonus"] = function(kStatBonus);
  scope["_tags"] = function(kUnitTags);
  scope["_view"] = function(kFullView);
  py::exec(kClasses, scope);
  // The dictionary outlives this scope, since the methods of the two classes keep it as their
  // globals.
  object_ = scope["unit"];
}

EquationUnit::~EquationUnit() {
  // Dropping a reference after the interpreter's end would touch memory Python has given up;
  // release() forgets the pointer without counting down.
  if (!Py_IsInitialized()) object_.release();
}

const UnitObject& EquationUnit::unit_of(const py::handle& candidate) const {
  // The object is an ordinary Python instance that pybind11 cannot cast, so identity is tested
  // first. With no unit bound it falls through to the cast and throws cast_error.
  if (candidate.is(object_) && slot_->unit) return *slot_->unit;
  return candidate.cast<const UnitObject&>();
}

}  // namespace qv::python
