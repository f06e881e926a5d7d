/*
 * Runs code-flavoured event scripts as Python generators that hand out numbered commands.
 * Compiling parses the script with Python's own ast module and passes the resulting layout to the
 * Compiler. Starting a script builds its namespace, executes the compiled text there and wraps the
 * generator in a runnable, from which the caller pulls one command at a time. All of this leans on
 * a helper module that is made on first need, kept in sys.modules and filled with C++ bindings,
 * Python helpers and the command wrappers. Python errors leave as CodeScriptFailure, with the
 * script's own line where one is found.
 */
#include "scripting/event_scripts.h"

#include <fmt/format.h>
#include <pybind11/eval.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/script_watchdog.h"
#include "engine/graphics/help/speak_style.h"
#include "events/code_scripts/command_wrappers.h"
#include "events/commands/argument_types.h"
#include "events/commands/event_command_kind.h"
#include "events/event.h"
#include "events/event_manager.h"
#include "scripting/conditions_module.h"
#include "scripting/engine_module.h"
#include "scripting/interpreter.h"
#include "scripting/object_views.h"
#include "scripting/python_error.h"
#include "scripting/python_value.h"
#include "utilities/constants.h"
#include "utilities/logging.h"

namespace py = pybind11;

namespace qv {
namespace {

// The import line in kHeader spells this name out as text, so the two must change together.
constexpr const char* kEventModuleName = "quorvane.event_scripts";

// The names every compiled script sees, bound in one line after an empty one.
constexpr const char* kHeader =
    "\nfrom quorvane.event_scripts import (EC, DO_NOT_EXECUTE_SENTINEL, ResumeCheck, SpeakStyle, WINHEIGHT, WINWIDTH, "
    "action, background, image_mods, dialog, engine, str_utils, utils, static_random, evaluate, item_funcs, "
    "movement_funcs)";

// ResumeCheck.check_set_caught_up returns the state from before its update, so the command a save
// stopped after still counts as caught up on, not as new. With line_no 3, calls for 1, 2 and 3
// return True and the call for 4 is the first to return False. _command_number compares the exact
// type because True is also an int in Python, and `yield True` must not pass for command 1.
constexpr const char* kEventModuleSource = R"PY(
import ast as _ast
import inspect as _inspect
import linecache as _linecache
import types as _types

import quorvane as _quorvane
from quorvane import (action, background, image_mods, dialog, engine, str_utils, utils, static_random, item_funcs,
                      movement_funcs)

DO_NOT_EXECUTE_SENTINEL = -1


class ResumeCheck:
    """Catching up to the command a saved game stopped after."""

    def __init__(self, line_no):
        self.catching_up = True
        self.line_no = line_no

    def check_set_caught_up(self, line_no):
        was_catching_up = self.catching_up
        if line_no == self.line_no:
            self.catching_up = False
        return was_catching_up


class _ReplayAction(_types.ModuleType):
    """The action module of a replayed event: actions are made as usual and
    none is applied, so a replay cannot change the game."""

    def __init__(self, refuse):
        super().__init__('action')
        self._refuse = refuse

    def __getattr__(self, name):
        if name.startswith('__'):
            raise AttributeError(name)
        return getattr(action, name)

    def do(self, act):
        self._refuse('do', act)

    def execute(self, act):
        self._refuse('execute', act)

    def reverse(self, act):
        self._refuse('reverse', act)


def create_null_event():
    yield (DO_NOT_EXECUTE_SENTINEL, None)


def _command_number(node):
    # A command stands as "yield n" in the text analysed.
    if isinstance(node.value, _ast.Constant) and type(node.value.value) is int:
        return node.value.value
    return None


def _analyze(text, filename):
    tree = _ast.parse(text, filename)
    statements = []
    commands = []
    continued = set()
    for node in _ast.walk(tree):
        if isinstance(node, (_ast.If, _ast.While)):
            statements.append(node)
        elif isinstance(node, _ast.Yield):
            number = _command_number(node)
            if number is not None:
                commands.append((node.lineno, number))
        elif isinstance(node, (_ast.Constant, _ast.JoinedStr)) and node.end_lineno > node.lineno:
            # A literal over several lines: its later lines keep their text.
            if isinstance(node, _ast.JoinedStr) or isinstance(node.value, (str, bytes)):
                continued.update(range(node.lineno + 1, node.end_lineno + 1))
    blocks = []
    for node in statements:
        # The body's lines run from its first statement to its last; its
        # own else part comes after them.
        first, last = node.body[0].lineno, node.body[-1].end_lineno
        numbers = sorted(number for line, number in commands if first <= line <= last)
        test = node.test
        blocks.append((test.lineno, test.col_offset, test.end_lineno, test.end_col_offset, numbers))
    return blocks, sorted(continued), bool(tree.body)


def _shifted(code, shift):
    consts = tuple(_shifted(c, shift) if isinstance(c, _types.CodeType) else c for c in code.co_consts)
    return code.replace(co_firstlineno=code.co_firstlineno - shift, co_consts=consts)


def _start(compiled, filename, namespace, shift, source):
    code = compile(compiled, filename, 'exec')
    # The generator's lines become the script's own, so that line n of a
    # traceback is line n of the script, and shows that line.
    code = code.replace(co_consts=tuple(_shifted(c, shift) if isinstance(c, _types.CodeType) else c
                                        for c in code.co_consts))
    _linecache.cache[filename] = (len(source), None, [line + '\n' for line in source.split('\n')], filename)
    exec(code, namespace)
    return namespace['_qv_event_gen']


def _forget(filename):
    _linecache.cache.pop(filename, None)


def _call(function):
    result = function()
    # A script without commands is a plain function: it ran whole.
    return result if _inspect.isgenerator(result) else create_null_event()


def _failure_line(trace, filename):
    line = None
    while trace is not None:
        if trace.tb_frame.f_code.co_filename == filename:
            line = trace.tb_lineno
        trace = trace.tb_next
    return line


def _paused_line(generator, filename):
    if generator.gi_code.co_filename != filename:
        return None
    if _inspect.getgeneratorstate(generator) != _inspect.GEN_SUSPENDED:
        return None
    return generator.gi_frame.f_lineno
)PY";

// Python objects held past the interpreter's end are let go unseen.
void drop(py::object& object) {
  // release() leaves the reference count alone. While the interpreter runs this does nothing, and
  // the object's own destructor counts down as usual.
  if (!Interpreter::running() || !Py_IsInitialized()) object.release();
}

// A value of a script that has no engine form, kept as the script gave it.
class PythonArgument final : public ScriptArgument {
 public:
  explicit PythonArgument(py::object object) : object_(std::move(object)) {}
  ~PythonArgument() override { drop(object_); }
  PythonArgument(const PythonArgument&) = delete;
  PythonArgument& operator=(const PythonArgument&) = delete;
  std::string text() const override { return py::str(object_).cast<std::string>(); }

 private:
  py::object object_;
};

// Turns one keyword value from a script into an engine argument. Text is converted only when the
// keyword's type is an enumeration; for other types, or a keyword without one, it stays as
// written, so the text "3" remains text here. Other values go through to_value.
EventArgument argument_of(const EventCommandKind& kind, std::string_view keyword, const py::handle& value) {
  if (py::isinstance<py::str>(value)) {
    const std::optional<std::string_view> type = kind.get_validator_from_keyword(keyword);
    const ArgumentType* found = type ? get(*type) : nullptr;
    if (found && found->is_enum()) return EventArgument(convert(*type, value.cast<std::string>()));
    return EventArgument(Value(value.cast<std::string>()));
  }
  try {
    // Only the last keyword can be the star one. If the kind's keywords end in "*names", a tuple
    // given for "names" becomes a list, while a tuple given for an earlier keyword stays a tuple.
    Value converted = python::to_value(value);
    // The star keyword collects its values as a list.
    if (converted.is_tuple() && kind.keywords.size() > 0 && !kind.keywords.back().empty() &&
        kind.keywords.back().front() == '*' && std::string_view(kind.keywords.back()).substr(1) == keyword)
      converted = Value::list(converted.items());
    return EventArgument(std::move(converted));
  } catch (const std::invalid_argument&) {
    // to_value reports a value without an engine form by invalid_argument. The argument then takes
    // its own reference to the Python object, since value is only borrowed from the script's
    // dictionary.
    return EventArgument(std::make_shared<const PythonArgument>(py::reinterpret_borrow<py::object>(value)));
  }
}

// The body of every wrapper: the command of that name from the keywords
// the script set (every required one, the optional ones not None).
EventCommand build_command(const std::string& name, const py::dict& arguments, const std::vector<std::string>& required) {
  const EventCommandKind* kind = code_event_commands().get(name);
  // Raised through pybind11 as a Python ValueError, so it surfaces in the script at the line that
  // called the wrapper.
  if (!kind) throw py::value_error(fmt::format("{} is no event command of code-flavoured scripts", name));
  // The required list may write a star keyword with its star while the script's key has none, so
  // "*names" in the list matches the key "names" as well as a plain "names" does.
  auto is_required = [&](std::string_view keyword) {
    return std::ranges::any_of(required, [&](const std::string& entry) {
      return std::string_view(entry) == keyword || (entry.size() == keyword.size() + 1 && entry.front() == '*' &&
                                                    std::string_view(entry).substr(1) == keyword);
    });
  };
  EventParameters parameters;
  parameters.reserve(arguments.size());
  for (const auto& [key, value] : arguments) {
    const std::string keyword = key.cast<std::string>();
    // None on an optional keyword means it was not given, and the parameter is left out
    // altogether. A required keyword keeps its None, so the command still carries an entry for it.
    if (value.is_none() && !is_required(keyword)) continue;
    parameters.set(keyword, argument_of(*kind, keyword, value));
  }
  return EventCommand(*kind, std::move(parameters), FlagSet{"from_python"});
}

void bind_event_command(py::module_& module) {
  py::class_<EventCommand>(module, "EventCommand")
      .def("set_flags",
           [](EventCommand& command, const py::args& flags) -> EventCommand& {
             // Each flag goes through str(), so values other than text are accepted too; the names
             // are not checked here.
             for (const py::handle flag : flags) command.chosen_flags.insert(py::str(flag).cast<std::string>());
             return command;
           },
           py::return_value_policy::reference)
      .def_property_readonly("nid", [](const EventCommand& command) { return command.nid(); })
      .def_property_readonly("flags", [](const EventCommand& command) {
        // A fresh list each time: changing it in a script does not change the command's flags,
        // which takes set_flags.
        return std::vector<std::string>(command.chosen_flags.begin(), command.chosen_flags.end());
      })
      .def("__repr__", [](const EventCommand& command) { return command.to_plain_text(); });
  module.def("_command", &build_command);
}

// A running event's name that a command sets only later (`created_unit`):
// every use reads it afresh from the event of that nid. An event that no
// longer runs answers None, never another event's value.
class PythonProxy {
 public:
  PythonProxy(std::string name, std::string nid, RunningEventsSource events)
      : name_(std::move(name)), nid_(std::move(nid)), events_(std::move(events)) {}

  py::object resolve() {
    // Holding the event weakly lets it be destroyed when it finishes. Once it is gone, or before
    // the first use, the running events are searched by nid, and the match is remembered for later
    // reads.
    std::shared_ptr<Event> event = event_.lock();
    if (!event) {
      if (EventManager* manager = events_ ? events_() : nullptr) {
        for (const auto& running : manager->all_events())
          if (running->nid() == nid_) {
            event = running;
            break;
          }
      }
      if (!event) {
        QV_ERROR("Event with {} not found in the game registry. Perhaps you deleted an event then loaded a bad save?",
                 nid_);
        return py::none();
      }
      event_ = event;
    }
    const Value& args = event->local_args();
    // Local arguments that are no dictionary, a name not set yet and a name set to None all come
    // out as None, with a note in the log.
    const Value value = args.is_dict() && args.contains(name_) ? args.get(name_) : Value();
    py::object resolved = value.is_none() ? py::none() : python::to_python(value);
    if (resolved.is_none()) QV_INFO("name '{}' is not defined", name_);
    return resolved;
  }

 private:
  std::string name_;
  std::string nid_;
  std::weak_ptr<Event> event_;
  RunningEventsSource events_;
};

void bind_python_proxy(py::module_& module) {
  // Python looks up special methods on the class and not through __getattr__, so each operation
  // that should reach the current value needs an entry of its own here.
  py::class_<PythonProxy>(module, "PythonProxy")
      .def("__getattr__", [](PythonProxy& proxy, const std::string& attribute) {
        return py::getattr(proxy.resolve(), attribute.c_str());
      })
      .def("__eq__", [](PythonProxy& proxy, const py::object& other) { return proxy.resolve().equal(other); })
      .def("__ne__", [](PythonProxy& proxy, const py::object& other) { return !proxy.resolve().equal(other); })
      .def("__bool__", [](PythonProxy& proxy) { return py::bool_(proxy.resolve()).cast<bool>(); })
      .def("__repr__", [](PythonProxy& proxy) { return py::repr(proxy.resolve()).cast<std::string>(); })
      .def("__str__", [](PythonProxy& proxy) { return py::str(proxy.resolve()).cast<std::string>(); });
  // A proxy equals whatever its event holds at that moment, so it can have no stable hash. Using
  // one as a dictionary key or set member raises TypeError.
  module.attr("PythonProxy").attr("__hash__") = py::none();
}

// A style's box place: None when unset, an alignment name, or (x, y).
py::object speak_style_position(const SpeakStyle& style) {
  if (!style.position) return py::none();
  if (const auto* alignment = std::get_if<std::string>(&*style.position)) return py::str(*alignment);
  return python::position_to_python(std::get<Point>(*style.position));
}

// None clears the position, so the style counts as having none. The text test has to come before
// the sequence test, because a Python str is a sequence too and an alignment name would otherwise
// be read as coordinates.
void set_speak_style_position(SpeakStyle& style, const py::object& value) {
  if (value.is_none()) {
    style.position.reset();
  } else if (py::isinstance<py::str>(value)) {
    style.position = value.cast<std::string>();
  } else if (py::isinstance<py::sequence>(value)) {
    style.position = *python::position_from_python(value);
  } else {
    throw py::type_error("SpeakStyle.position takes an alignment name, an (x, y) pair or None");
  }
}

void bind_speak_style(py::module_& module) {
  py::class_<SpeakStyle>(module, "SpeakStyle")
      .def(py::init<>())
      .def_readwrite("nid", &SpeakStyle::nid)
      .def_readwrite("speaker", &SpeakStyle::speaker)
      .def_property("position", &speak_style_position, &set_speak_style_position)
      .def_readwrite("width", &SpeakStyle::width)
      .def_readwrite("speed", &SpeakStyle::speed)
      .def_readwrite("font_color", &SpeakStyle::font_color)
      .def_readwrite("font_type", &SpeakStyle::font_type)
      .def_readwrite("background", &SpeakStyle::background)
      .def_readwrite("num_lines", &SpeakStyle::num_lines)
      .def_readwrite("draw_cursor", &SpeakStyle::draw_cursor)
      .def_readwrite("message_tail", &SpeakStyle::message_tail)
      .def_readwrite("transparency", &SpeakStyle::transparency)
      .def_readwrite("name_tag_bg", &SpeakStyle::name_tag_bg)
      .def_readwrite("boop_sound", &SpeakStyle::boop_sound)
      .def_readwrite("flags", &SpeakStyle::flags)
      .def("update", &SpeakStyle::update)
      .def("copy", &SpeakStyle::copy);
}

// Returns the one helper module, building it on the first call and finding it in sys.modules from
// then on. The engine module must be installed before, since the helper source imports from
// "quorvane" at its top level.
py::object event_scripts_module() {
  const py::dict modules = py::module_::import("sys").attr("modules");
  if (modules.contains(kEventModuleName)) return modules[kEventModuleName];
  // Made once, at the first script's start: not the script's time.
  const ScriptWatchdog::Pause pause(script_watchdog());
  py::module_ module = py::reinterpret_borrow<py::module_>(py::module_::import("types").attr("ModuleType")(
      kEventModuleName, "The names and helpers of code-flavoured event scripts."));
  py::dict globals = module.attr("__dict__");
  globals["__builtins__"] = py::module_::import("builtins");
  globals["WINWIDTH"] = WINWIDTH;
  globals["WINHEIGHT"] = WINHEIGHT;
  // Scripts know the conditions module itself under the name `evaluate`.
  globals["evaluate"] = python::conditions_module();
  bind_event_command(module);
  bind_speak_style(module);
  bind_python_proxy(module);
  py::exec(kEventModuleSource, globals);
  modules[kEventModuleName] = module;
  // The wrappers import from this module, so it is registered first.
  py::object ec = py::module_::import("types").attr("ModuleType")("EC", "The event commands of scripts.");
  // The wrappers get a dictionary of their own, so the command names they define cannot overwrite
  // the helpers and imports of the module around them.
  py::dict ec_globals = ec.attr("__dict__");
  ec_globals["__builtins__"] = py::module_::import("builtins");
  py::exec(event_command_python_wrappers(), ec_globals);
  // The header of each compiled script imports EC from this module, so it has to be set before a
  // script starts.
  globals["EC"] = ec;
  // An ordinary import of a submodule also sets it on its parent; this module was put in
  // sys.modules by hand, so that is done here.
  python::engine_module().attr("event_scripts") = module;
  return module;
}

// A script's failure with the line of the script it happened on: the
// innermost frame of the script's code, or the line a syntax error names in
// the compiled text (`shift` lines below the script's own).
CodeScriptFailure failure_of(py::error_already_set& error, const std::string& filename, bool with_line, int shift = 0) {
  const ScriptError printed = python::to_script_error(error);
  std::optional<int> line;
  // A fallback that stays in force if reading the exception below fails, for example because its
  // __str__ raises.
  std::string message = printed.text();
  try {
    const py::object value = error.value() ? error.value() : py::none();
    message = py::str(value).cast<std::string>();
    if (error.matches(PyExc_SyntaxError) && py::hasattr(value, "filename") &&
        py::str(value.attr("filename")).cast<std::string>() == filename && !value.attr("lineno").is_none()) {
      line = value.attr("lineno").cast<int>() - shift;
      message = printed.text();
    } else if (with_line) {
      const py::object trace = error.trace() ? error.trace() : py::none();
      // Runs through the whole traceback and keeps the last match, which is the innermost. No
      // shift is taken off, since _start has already moved the code's lines to those of the
      // script.
      const py::object found = event_scripts_module().attr("_failure_line")(trace, filename);
      if (!found.is_none()) line = found.cast<int>();
    }
  } catch (const py::error_already_set&) {
  }
  return CodeScriptFailure(message, printed.traceback(), line);
}

class PythonRunnable final : public CodeScriptRunnable {
 public:
  PythonRunnable(py::object generator, std::string filename)
      : generator_(std::move(generator)), filename_(std::move(filename)) {}
  ~PythonRunnable() override {
    // Removes the script's source from linecache, where _start put it; file names are unique per
    // start, so entries would otherwise pile up. A Python error is swallowed because a destructor
    // must not throw.
    if (Interpreter::running() && Py_IsInitialized()) {
      try {
        event_scripts_module().attr("_forget")(filename_);
      } catch (const py::error_already_set&) {
      }
    }
    drop(generator_);
  }
  PythonRunnable(const PythonRunnable&) = delete;
  PythonRunnable& operator=(const PythonRunnable&) = delete;

  std::optional<std::pair<int, EventCommand>> next() override {
    Interpreter::require_main_thread();
    py::gil_scoped_acquire gil;
    // PyIter_Next gives null both at the end of the generator and on an exception. Only the error
    // indicator tells them apart, so it is checked before the script is reported as finished.
    PyObject* item = PyIter_Next(generator_.ptr());
    if (!item) {
      if (PyErr_Occurred()) {
        py::error_already_set error;
        throw failure_of(error, filename_, true);
      }
      return std::nullopt;
    }
    const py::object pair = py::reinterpret_steal<py::object>(item);
    try {
      const py::tuple numbered = pair.cast<py::tuple>();
      if (numbered.size() != 2) throw py::cast_error();
      const int number = numbered[0].cast<int>();
      // The pair of a script without commands carries None in second place, which would not cast
      // to a command, so a comment command takes its place.
      if (number == DO_NOT_EXECUTE_SENTINEL) return std::pair<int, EventCommand>(number, EventCommand(comment_kind()));
      // The command is copied out of Python, so it stays valid when the pair is released.
      return std::pair<int, EventCommand>(number, numbered[1].cast<EventCommand>());
    } catch (const py::cast_error&) {
      // Reached by a pair such as (5, 'text') or a tuple of three. The generator is paused at the
      // yield that gave it, so paused_line() can name the line.
      throw CodeScriptFailure(fmt::format("the script handed out {} where a numbered command belongs",
                                          py::repr(pair).cast<std::string>()),
                              {}, paused_line());
    }
  }

  std::optional<int> paused_line() const override {
    const py::object line = event_scripts_module().attr("_paused_line")(generator_, filename_);
    return line.is_none() ? std::nullopt : std::optional<int>(line.cast<int>());
  }

 private:
  py::object generator_;
  // Unique to this start of the script; it ties together the linecache entry, the traceback frames
  // and the check in _paused_line.
  std::string filename_;
};

// The standard modules the condition and script helpers import, each after
// the ones it imports itself, so that each costs only its own loading.
constexpr std::array kScriptHelperImports{"enum",     "functools", "collections", "types", "re",   "tokenize",
                                          "linecache", "dis",      "ast",         "inspect", "weakref", "string",
                                          "threading", "traceback", "logging",    "math",  "random", "typing"};

// One standard module imported ahead (nullptr: the condition helpers
// made); a failure is left for the helpers' own making to report.
void import_script_helper_module(const char* name) {
  Interpreter::require_main_thread();
  try {
    if (name) py::module_::import(name);
    else python::conditions_module();
  } catch (py::error_already_set& error) {
    // The error is logged and goes no further, so the steps that follow still run.
    QV_WARNING("Could not prepare {} for event scripts: {}", name ? name : "the condition helpers", error.what());
  }
}

void make_event_scripts_module_logged() {
  Interpreter::require_main_thread();
  try {
    event_scripts_module();
  } catch (py::error_already_set& error) {
    QV_ERROR("The event scripts' module could not be made: {}", error.what());
  }
}

class PythonCodeScriptEngine final : public CodeScriptEngine {
 public:
  explicit PythonCodeScriptEngine(RunningEventsSource events) : events_(std::move(events)) {}

  // The helper module scripts run in: making it runs its Python source and
  // binds the command wrappers, tens of milliseconds.
  void prepare() const override { make_event_scripts_module_logged(); }

  // The standard modules the helpers import come in one at a time, before
  // the condition helpers and then the script helpers, so that no step
  // holds more than a few milliseconds of a frame.
  std::vector<std::function<void()>> preparation_steps() const override {
    // Gives 20 steps: the 18 modules listed above, the condition helpers and the script helpers.
    // The lambdas keep only pointers to string literals and nothing of this engine, so the steps
    // may be run after it is gone.
    std::vector<std::function<void()>> steps;
    for (const char* name : kScriptHelperImports) steps.emplace_back([name] { import_script_helper_module(name); });
    steps.emplace_back([] { import_script_helper_module(nullptr); });
    steps.emplace_back(&make_event_scripts_module_logged);
    return steps;
  }

  CompiledEvent compile(std::string_view event_name, std::string_view script, int pointer) const override {
    Interpreter::require_main_thread();
    // The text analysed keeps the script's lines, so a syntax error names
    // the event and the script's own line.
    const std::string filename(event_name);
    const PostComp postcomp{[&filename](std::string_view text) { return analyze(text, filename); }, kHeader};
    try {
      return Compiler::compile(postcomp, event_name, script, pointer);
    } catch (py::error_already_set& error) {
      // No script code has run yet, so there are no frames to search, and the parsed text has the
      // script's own line numbers, so no shift is given.
      throw failure_of(error, filename, false);
    }
  }

  std::unique_ptr<CodeScriptRunnable> get_runnable(const CompiledEvent& compiled,
                                                   const CodeScriptContext& context) const override {
    Interpreter::require_main_thread();
    // One script can be started several times, also while an earlier start is still in progress;
    // the number keeps their linecache entries and frames apart.
    static std::atomic<unsigned> counter{0};
    // A file name of its own, so the traceback's frames of this script are found.
    const std::string filename = fmt::format("<event {} #{}>", compiled.event, ++counter);
    const py::object module = event_scripts_module();
    py::object function;
    try {
      // Made once and used twice below, for the name table and for the entry that goes over it.
      const py::object game_view = context.game ? python::view_of(*context.game) : py::none();
      py::dict namespace_ = python::conditions_module().attr("get_context")(
          python::view_of(context.unit1.get()), python::view_of(context.unit2.get()),
          python::position_to_python(context.position),
          context.local_args ? python::to_python(*context.local_args) : py::none(), game_view);
      // The query functions' table names the game in play; the event's own
      // game (a replay's) goes over it.
      if (context.game) namespace_["game"] = game_view;
      // A command may set created_unit after the script has started, so a plain value stored now
      // would go stale. Without an event nid there is nothing to look it up by, and the name is
      // not set here.
      if (!context.event_nid.empty())
        namespace_["created_unit"] = PythonProxy("created_unit", context.event_nid, events_);
      function = module.attr("_start")(compiled.compiled, filename, namespace_, compiled.gen_def_line, compiled.source);
      // Bound after the script's own imports, which the function sees.
      if (context.replay) {
        // The Python function may outlive this call, so it holds a copy of the event's name. It
        // takes the place of do, execute and reverse; other names that do not begin with two
        // underscores are still read from the real action module.
        const auto refuse = [event = compiled.event](const std::string& verb, const py::object& act) {
          QV_WARNING("{}: a replayed event applies no action (action.{} {})", event, verb,
                     py::str(act).cast<std::string>());
        };
        // The namespace serves as the function's globals, so the replacement takes effect although
        // the function already exists.
        namespace_["action"] = module.attr("_ReplayAction")(py::cpp_function(refuse));
      }
    } catch (py::error_already_set& error) {
      // A syntax error here counts lines in the compiled text, header and definition included, so
      // gen_def_line is taken off to get the script's line.
      throw failure_of(error, filename, false, compiled.gen_def_line);
    }
    try {
      // Calling a generator function runs none of its body, which waits for next(). A script that
      // yields nothing is a plain function and runs to its end right here, which is why this step
      // too can fail on a line of the script.
      return std::make_unique<PythonRunnable>(module.attr("_call")(function), filename);
    } catch (py::error_already_set& error) {
      // The failure is described before the source is forgotten, because the traceback takes its
      // source lines from linecache. No runnable exists yet whose destructor would do the
      // forgetting.
      CodeScriptFailure failure = failure_of(error, filename, true);
      module.attr("_forget")(filename);
      throw failure;
    }
  }

 private:
  static ScriptLayout analyze(std::string_view text, const std::string& filename) {
    // Brings back three parts: the conditions of the if and while statements, the later lines of
    // literals that span several, and whether there is any statement at all.
    const py::tuple read = event_scripts_module().attr("_analyze")(py::str(text.data(), text.size()), filename);
    ScriptLayout layout;
    for (const py::handle block : read[0]) {
      const py::tuple entry = block.cast<py::tuple>();
      // Holds the condition's start and end, lines counted from 1 and columns in UTF-8 bytes as
      // ast gives them, then the commands of its body. For an if with command 0 in the body and
      // command 1 under else, the block lists only 0. An outer block also lists the commands of
      // blocks nested in its body, and an elif forms a block of its own.
      layout.blocks.push_back(ConditionalBlock{entry[0].cast<int>(), entry[1].cast<std::size_t>(), entry[2].cast<int>(),
                                               entry[3].cast<std::size_t>(), entry[4].cast<std::vector<int>>()});
    }
    layout.string_continuation_lines = read[1].cast<std::vector<int>>();
    // False for text that is empty or holds nothing but comments.
    layout.has_statement = read[2].cast<bool>();
    return layout;
  }

  // Copied into the proxy of each script started, which calls it at the moment of reading, so it
  // has to be usable for as long as scripts run.
  RunningEventsSource events_;
};

}  // namespace

std::shared_ptr<const CodeScriptEngine> make_python_code_script_engine(RunningEventsSource events) {
  return std::make_shared<PythonCodeScriptEngine>(std::move(events));
}

}  // namespace qv
