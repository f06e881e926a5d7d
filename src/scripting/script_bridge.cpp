/*
 * Makes the Python equation back end and condition evaluator and hands each to its engine
 * namespace, equations first.
 */
#include "scripting/script_bridge.h"

#include "engine/rules/conditions.h"
#include "engine/rules/equations.h"
#include "scripting/python_conditions.h"
#include "scripting/python_equations.h"

namespace qv {

void install_script_bridge() {
  equations::install_back_end(make_python_equation_back_end());
  conditions::install_evaluator(make_python_condition_evaluator());
}

}  // namespace qv
