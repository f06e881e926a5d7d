#pragma once
// The interpreter's side of code-flavoured event scripts: reading a script
// with the interpreter's own parser for the compiler, the header that binds
// the script's names, the `EC` module of command wrappers (made at start-up
// from the command table), running the compiled generator under a file
// name of its own so failures map to script lines, and the late-bound
// `created_unit` of a running event. Start-up installs it as the
// code-script engine. Needs a running Interpreter, on the main thread.

#include <functional>
#include <memory>

#include "events/code_scripts/code_script_engine.h"

namespace qv {

class EventManager;

// The event manager whose running events a late-bound name looks through,
// or null while there is none.
using RunningEventsSource = std::function<EventManager*()>;

std::shared_ptr<const CodeScriptEngine> make_python_code_script_engine(RunningEventsSource events);

}  // namespace qv
