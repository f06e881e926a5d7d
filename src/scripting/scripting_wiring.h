#pragma once
// Wires the script bridge: starts the interpreter, and installs the
// equation and condition back ends, the project's component module runner
// and the code-flavoured event scripts (which run in the running events).
// Start-up calls it first: the interpreter then outlives everything wired
// after it that holds its objects, and the equations compile through it.

#include <memory>

namespace qv {

class RunningEvents;

void wire_scripting(std::shared_ptr<const RunningEvents> running);

}  // namespace qv
