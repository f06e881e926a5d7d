#pragma once
// The test program's one interpreter: the program's own, started at first
// use and kept until the program ends (CPython is started once per process).

#include "scripting/interpreter.h"

namespace qv::test {

inline void ensure_interpreter() { program_interpreter(); }

}  // namespace qv::test
