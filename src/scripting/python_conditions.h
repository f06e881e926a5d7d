#pragma once
// The interpreter's condition evaluator (see engine/rules/conditions.h),
// and the module "quorvane.conditions" whose `get_context` and `evaluate`
// project code may call too.
//
// Name table of one evaluation, later entries replacing earlier ones: a
// copy of a base table built once (the built-ins, `math`, `random`, `re`,
// `logging`, `Any`, `Dict`, the engine's modules `utils`, `static_random`,
// `engine`, `cf`, `DB`, `RESOURCES`, `item_funcs`, `unit_funcs`,
// `movement_funcs`, `item_system`, `skill_system`, `combat_calcs`,
// `combat_calcs_no_dynamic`, and `get_context`, `evaluate`); then `unit1`
// and `unit`, `unit2` and `target`, `position`, `check_pair` and
// `check_default` made fresh for the two units, `game` and
// `target_system`; then the query engine's function table (its functions,
// `game` and `logger`); then the local arguments. The trimmed text is compiled once and kept in a bounded cache
// of compiled code; the table and the result are fresh at every
// evaluation. Needs a running Interpreter, on the main thread.

#include <memory>

#include "engine/rules/conditions.h"

namespace qv {

// Errors come back as ScriptError whose text ends naming the condition.
std::unique_ptr<ConditionEvaluator> make_python_condition_evaluator();

}  // namespace qv
