#pragma once
// The interpreter's side of the equations (the reference path): every
// rewritten equation text becomes a function `NID(equations, unit)` of one
// shared table, in which it sees `unit`, `equations`, the compiled
// equations by nid and the built-ins, and nothing of the game. An
// equation's name in the table calls back into the parser, so nested calls
// go through its depth counter whichever path runs them. An ad-hoc text
// (`get_expression`) sees the same names and the database `DB` as well.
//
// Every call runs under the script watchdog's budget (a call made while
// an event runs shares the event's); an equation that runs past it fails
// with a ScriptError naming it.
//
// Compiling throws ScriptError with the interpreter's error and the
// equation's nid for a text that is no single expression or a nid that is
// no valid name. Needs a running Interpreter, on the main thread.

#include <memory>

#include "engine/rules/equations.h"

namespace qv {

std::unique_ptr<EquationBackEnd> make_python_equation_back_end();

}  // namespace qv
