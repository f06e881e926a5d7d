#pragma once
// How the script watchdog (engine/core/script_watchdog.h) stops a script:
// the interpreter's own interruption. A signal handler of the interpreter
// (SIGUSR1) asks the watchdog, on the main thread, whether the open scope
// must stop, and raises `quorvane.ScriptInterrupted` in the script's own
// frame when it must. The watchdog's thread sends the signal to the main
// thread, where it runs the handler at the script's next step and ends a
// sleep or another blocking call; the signal's action restarts the other
// system calls it interrupts, so the engine's own waits and reads are not
// disturbed. `ScriptInterrupted` derives from
// BaseException, so a script's `except Exception` does not swallow it.
// Internal to src/scripting.

namespace qv::python {

// Installs the handler and hands the interrupter to the watchdog; the
// Interpreter calls it once after starting, on the main thread.
void install_script_interruption();
// Takes the interrupter back before the interpreter ends.
void remove_script_interruption();

}  // namespace qv::python
