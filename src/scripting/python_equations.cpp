#include "scripting/python_equations.h"

#include <fmt/format.h>
#include <pybind11/eval.h>
#include <pybind11/pybind11.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/script_watchdog.h"
#include "engine/objects/unit_object.h"
#include "scripting/engine_module.h"
#include "scripting/equation_unit.h"
#include "scripting/interpreter.h"
#include "scripting/object_views.h"
#include "scripting/python_compile.h"
#include "scripting/python_error.h"
#include "scripting/python_value.h"

namespace py = pybind11;

namespace qv {

namespace {

// What the table's call-backs share with the compiled equations; the
// call-backs hold it, so a table that Python keeps never reaches freed
// memory.
struct CallState {
  explicit CallState(EquationCallback callback_) : callback(std::move(callback_)) {}
  EquationCallback callback;
  // An engine error raised inside a nested call, handed back unchanged to
  // the C++ caller once the interpreter has unwound.
  std::exception_ptr pending;
  // The `unit` every call passes, pointed at the call's unit; made with the
  // functions, at the first call.
  std::optional<python::EquationUnit> unit;
};

[[noreturn]] void rethrow(py::error_already_set& error, CallState& state, std::string_view nid) {
  if (state.pending) {
    std::exception_ptr pending = std::exchange(state.pending, nullptr);
    std::rethrow_exception(pending);
  }
  ScriptError script_error = python::to_script_error(error);
  if (nid.empty()) throw script_error;
  throw ScriptError(fmt::format("{} (equation {})", script_error.text(), nid), script_error.traceback());
}

// What an equation's name in the table calls: `NID(equations, unit)` asks
// the parser for that equation of that unit. A plain C function, as an
// equation may call several others at every evaluation.
struct NestedCall {
  std::shared_ptr<CallState> state;
  std::size_t index;
};

PyObject* call_nested(PyObject* self, PyObject* const* args, Py_ssize_t count) {
  const auto* call = static_cast<const NestedCall*>(PyCapsule_GetPointer(self, nullptr));
  if (!call) return nullptr;
  if (count != 2) {
    PyErr_SetString(PyExc_TypeError, "an equation takes the equations and a unit");
    return nullptr;
  }
  CallState& state = *call->state;
  const UnitObject* target = nullptr;
  try {
    target = &state.unit->unit_of(args[1]);
  } catch (py::error_already_set& error) {
    error.restore();
    return nullptr;
  } catch (const std::exception& error) {
    PyErr_SetString(PyExc_TypeError, error.what());
    return nullptr;
  }
  try {
    return python::to_python(state.callback(call->index, *target)).release().ptr();
  } catch (const std::exception&) {
    state.pending = std::current_exception();
    PyErr_SetString(PyExc_RuntimeError, "an equation failed");
    return nullptr;
  }
}

PyMethodDef kNestedCall{"equation", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&call_nested)),
                        METH_FASTCALL, "The equation of this name for the unit."};

class PythonCompiledEquations final : public CompiledEquations {
 public:
  // Every name and text is checked now, so a project's faulty equation is
  // reported while it loads, and the functions are made now too: the first
  // frame that needs an equation finds it compiled.
  PythonCompiledEquations(const std::vector<EquationSource>& sources, EquationCallback callback)
      : state_(std::make_shared<CallState>(std::move(callback))), sources_(sources) {
    Interpreter::require_main_thread();
    const py::object is_keyword = py::module_::import("keyword").attr("iskeyword");
    for (const EquationSource& source : sources) {
      try {
        if (!py::str(source.nid).attr("isidentifier")().cast<bool>() || is_keyword(source.nid).cast<bool>()) {
          const std::string message =
              fmt::format("SyntaxError: the equation name {} is not a valid name", source.nid);
          throw ScriptError(message, message);
        }
        // The text must be one expression on its own before it becomes a
        // function's result.
        python::compile_source(py::str(source.text), py::str(fmt::format("<equation {}>", source.nid)), Py_eval_input);
      } catch (py::error_already_set& error) {
        rethrow(error, *state_, source.nid);
      }
    }
    build();
  }

  ~PythonCompiledEquations() override {
    // Objects the interpreter can no longer release are let go unseen.
    if (!Py_IsInitialized()) {
      table_.release();
      for (py::object& function : functions_) function.release();
    }
  }

  Value call(std::size_t index, const UnitObject& unit) const override {
    Interpreter::require_main_thread();
    build();
    const py::object& function = functions_.at(index);
    const ScriptWatchdog::Scope budget(script_watchdog());
    try {
      const auto binding = state_->unit->bind(unit);
      PyObject* const arguments[] = {table_.ptr(), state_->unit->object().ptr()};
      const auto result = py::reinterpret_steal<py::object>(PyObject_Vectorcall(function.ptr(), arguments, 2, nullptr));
      if (!result) throw py::error_already_set();
      return to_value(result);
    } catch (py::error_already_set& error) {
      rethrow(error, *state_, sources_[index].nid);
    }
  }

  Value evaluate(const std::string& text, const UnitObject& unit) const override {
    Interpreter::require_main_thread();
    build();
    const ScriptWatchdog::Scope budget(script_watchdog());
    try {
      // An ad-hoc text also reaches the database; the stored equations,
      // whose globals are the shared table, still do not.
      py::dict locals;
      locals["unit"] = python::view_of(&unit);
      locals["equations"] = table_;
      locals["DB"] = python::engine_module().attr("DB");
      return to_value(py::eval(text, table_, locals));
    } catch (py::error_already_set& error) {
      rethrow(error, *state_, "");
    }
  }

 private:
  // Makes the table and its functions once; a failure leaves nothing made,
  // so the next call reports it again.
  void build() const {
    if (built_) return;
    py::dict table;
    table["__builtins__"] = py::module_::import("builtins");
    // One text for all the functions, compiled at once; when it fails, each
    // function alone, so the error names its equation.
    std::string functions_text;
    for (const EquationSource& source : sources_) functions_text += function_text(source);
    try {
      py::exec(functions_text, table);
    } catch (py::error_already_set&) {
      for (const EquationSource& source : sources_) {
        try {
          py::exec(function_text(source), table);
        } catch (py::error_already_set& error) {
          rethrow(error, *state_, source.nid);
        }
      }
    }
    // Each name now calls back into the parser; the functions are kept here.
    std::vector<py::object> functions;
    functions.reserve(sources_.size());
    for (std::size_t index = 0; index < sources_.size(); ++index) {
      const py::str nid(sources_[index].nid);
      functions.push_back(table[nid]);
      table[nid] = nested_call(index);
    }
    if (!state_->unit) state_->unit.emplace();
    table_ = std::move(table);
    functions_ = std::move(functions);
    built_ = true;
  }

  static std::string function_text(const EquationSource& source) {
    return fmt::format("def {}(equations, unit):\n    return ({}\n)\n", source.nid, source.text);
  }

  py::object nested_call(std::size_t index) const {
    const py::capsule self(new NestedCall{state_, index},
                           [](void* pointer) { delete static_cast<NestedCall*>(pointer); });
    PyObject* made = PyCFunction_New(&kNestedCall, self.ptr());
    if (!made) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(made);
  }

  static Value to_value(const py::object& result) {
    // Most equations give a plain whole number or float: read at once.
    if (PyLong_CheckExact(result.ptr())) {
      int overflow = 0;
      const long long number = PyLong_AsLongLongAndOverflow(result.ptr(), &overflow);
      if (overflow == 0 && !(number == -1 && PyErr_Occurred())) return Value(static_cast<std::int64_t>(number));
      PyErr_Clear();
    } else if (PyFloat_CheckExact(result.ptr())) {
      return Value(PyFloat_AS_DOUBLE(result.ptr()));
    }
    try {
      return python::to_value(result);
    } catch (const std::invalid_argument& error) {
      throw ScriptError(error.what(), error.what());
    }
  }

  std::shared_ptr<CallState> state_;
  std::vector<EquationSource> sources_;
  // Made by build(), at the first call.
  mutable bool built_ = false;
  mutable py::dict table_;
  mutable std::vector<py::object> functions_;
};

class PythonEquationBackEnd final : public EquationBackEnd {
 public:
  std::unique_ptr<CompiledEquations> compile(const std::vector<EquationSource>& equations,
                                             EquationCallback callback) override {
    return std::make_unique<PythonCompiledEquations>(equations, std::move(callback));
  }
};

}  // namespace

std::unique_ptr<EquationBackEnd> make_python_equation_back_end() { return std::make_unique<PythonEquationBackEnd>(); }

}  // namespace qv
