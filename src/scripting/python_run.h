#pragma once
// Running Python text directly, in the namespace of the interpreter's
// "__main__" module (the debug console's and the tests' way in). Python
// errors come back as ScriptError. Needs a running Interpreter, on the main
// thread.

#include <string>

#include "utilities/script_error.h"
#include "utilities/value.h"

namespace qv {

void run_python(const std::string& statements);
Value evaluate_python(const std::string& expression);

}  // namespace qv
