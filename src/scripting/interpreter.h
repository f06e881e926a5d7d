#pragma once
// Interpreter: the owner of the program's one embedded CPython interpreter.
// Start-up makes it on the main thread before the resources load; it installs
// the engine's script module ("quorvane", see engine_module.h), the
// interruption the script watchdog stops a runaway script with
// (python_interrupt.h) and the size limit of integers (python_int_limit.h),
// and lives until the program ends. Only the main thread may run Python
// code.
//
// A second Interpreter in one process throws std::logic_error.

#include <memory>

namespace qv {

class Interpreter {
 public:
  Interpreter();
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Whether an Interpreter lives now.
  static bool running();
  // Throws std::logic_error unless an Interpreter lives and this is the
  // thread that made it.
  static void require_main_thread();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The program's one interpreter: started on the first call (on the main
// thread) and kept until the process ends, since CPython is never started
// twice in one process.
Interpreter& program_interpreter();

}  // namespace qv
