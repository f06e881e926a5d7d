#pragma once
// The test program's one interpreter, started at first use and kept until
// the program ends (CPython is started once per process).

#include "scripting/interpreter.h"

namespace qv::test {

inline void ensure_interpreter() {
  static Interpreter interpreter;
}

}  // namespace qv::test
