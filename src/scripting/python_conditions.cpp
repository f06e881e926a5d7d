/*
 * Evaluates condition and value texts as Python expressions. The C++ evaluator turns the units,
 * position and local arguments into Python objects and hands them to `evaluate` of a Python module
 * built from the source text below; that builds a fresh name table, runs the cached code in it,
 * and the result is turned back into a Value. The module is made when first needed and then found
 * in sys.modules, so C++ and project code share its compiled texts and function table.
 */
#include "scripting/python_conditions.h"

#include <fmt/format.h>
#include <pybind11/eval.h>
#include <pybind11/pybind11.h>

#include <string>

#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "scripting/conditions_module.h"
#include "scripting/engine_module.h"
#include "scripting/interpreter.h"
#include "scripting/object_views.h"
#include "scripting/python_error.h"
#include "scripting/python_value.h"
#include "scripting/query_view.h"

namespace py = pybind11;

namespace qv {

namespace {

constexpr const char* kModuleName = "quorvane.conditions";

// `evaluate` trims the text because compile() rejects leading spaces in eval mode; " x" and "x"
// thus share one cache entry. Each evaluation gets a copy of `_base`, as eval() writes into its
// globals and the next condition must not see that. Both check functions give False when a unit is
// missing and accept the units in either order: check_default('Boss', ('Ann',)) is True for Boss
// against player unit Bob, False against player unit Ann. `_game` and `_make_func_dict` are put
// into the globals from C++.
constexpr const char* kModuleSource = R"PY(
import builtins as _builtins
import functools as _functools
import logging
import math
import random
import re
from typing import Any, Dict

import quorvane as _quorvane
from quorvane import static_random, utils, engine, cf, item_funcs, unit_funcs, movement_funcs
from quorvane import item_system, skill_system, combat_calcs, combat_calcs_no_dynamic
from quorvane import DB, RESOURCES, RECORDS


def get_context(unit1=None, unit2=None, position=None, local_args=None, game=None):
    """The name table of one evaluation."""
    if game is None:
        game = _game()

    def check_pair(s1, s2):
        if unit1 is None or unit2 is None:
            return False
        return (unit1.nid == s1 and unit2.nid == s2) or (unit1.nid == s2 and unit2.nid == s1)

    def check_default(s1, t1=()):
        if unit1 is None or unit2 is None:
            return False
        if unit1.nid == s1 and unit2.team == 'player':
            return unit2.nid not in t1
        if unit2.nid == s1 and unit1.team == 'player':
            return unit1.nid not in t1
        return False

    context = _base.copy()
    context.update(unit1=unit1, unit=unit1, unit2=unit2, target=unit2, position=position,
                   check_pair=check_pair, check_default=check_default, game=game,
                   target_system=game.target_system)
    context.update(_func_dict())
    if local_args:
        context.update(local_args)
    return context


@_functools.lru_cache(maxsize=1024)
def _compiled(text):
    return compile(text, '<condition>', 'eval')


def evaluate(text, unit1=None, unit2=None, position=None, local_args=None, game=None):
    """The value of one condition or value text."""
    context = get_context(unit1, unit2, position, local_args, game)
    return eval(_compiled(text.strip()), context)


_func_table = None


def _func_dict():
    # Built once: each function reaches the game's query engine at its call.
    global _func_table
    if _func_table is None:
        _func_table = _make_func_dict()
    return _func_table


_base = dict(vars(_builtins))
_base.update(math=math, random=random, re=re, logging=logging, Any=Any, Dict=Dict,
             utils=utils, static_random=static_random, engine=engine, cf=cf, RECORDS=RECORDS, DB=DB, RESOURCES=RESOURCES,
             item_funcs=item_funcs, unit_funcs=unit_funcs, movement_funcs=movement_funcs,
             item_system=item_system, skill_system=skill_system,
             combat_calcs=combat_calcs, combat_calcs_no_dynamic=combat_calcs_no_dynamic,
             get_context=get_context, evaluate=evaluate)
)PY";

}  // namespace

py::object python::conditions_module() {
  const py::dict modules = py::module_::import("sys").attr("modules");
  if (modules.contains(kModuleName)) return modules[kModuleName];
  py::object module = py::module_::import("types").attr("ModuleType")(
      kModuleName, "Evaluation of the condition and value texts of the project data.");
  py::dict globals = module.attr("__dict__");
  globals["__builtins__"] = py::module_::import("builtins");
  // game() is asked at each call, so an evaluation follows the game of that moment although the
  // module is made once.
  globals["_game"] = py::cpp_function([] { return python::view_of(game()); });
  globals["_make_func_dict"] = py::cpp_function([] { return python::make_func_dict(); });
  py::exec(kModuleSource, globals);
  // Registered only after the source has run, so a failed run leaves no half-made module behind
  // and the next call starts over.
  modules[kModuleName] = module;
  python::engine_module().attr("conditions") = module;
  return module;
}

namespace {

class PythonConditionEvaluator final : public ConditionEvaluator {
 public:
  Value evaluate(std::string_view text, const ConditionArgs& args) override {
    Interpreter::require_main_thread();
    try {
      // The text goes with its length, as a string_view need not end in a null byte. No game is
      // passed, so `get_context` asks `_game`.
      const py::object result = python::conditions_module().attr("evaluate")(
          py::str(text.data(), text.size()), python::view_of(args.unit1.get()), python::view_of(args.unit2.get()),
          python::position_to_python(args.position), python::to_python(args.local_args));
      return python::to_value(result);
    } catch (py::error_already_set& error) {
      const ScriptError script_error = python::to_script_error(error);
      throw ScriptError(fmt::format("{} (condition \"{}\")", script_error.text(), text), script_error.traceback());
    } catch (const std::invalid_argument& error) {
      // This error comes from C++ and has no Python traceback, so the message fills both parts.
      const std::string message = fmt::format("{} (condition \"{}\")", error.what(), text);
      throw ScriptError(message, message);
    }
  }
};

}  // namespace

std::unique_ptr<ConditionEvaluator> make_python_condition_evaluator() {
  return std::make_unique<PythonConditionEvaluator>();
}

}  // namespace qv
