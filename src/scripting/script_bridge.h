#pragma once
// Installs the interpreter's side of the engine's two script interfaces:
// the equations' reference path (python_equations.h) and the condition
// evaluator (python_conditions.h). Start-up calls it once the Interpreter
// runs, before the first equations are compiled.

namespace qv {

void install_script_bridge();

}  // namespace qv
