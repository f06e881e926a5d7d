#pragma once
// The interpreter refuses to make an integer past MAX_SCRIPT_INT_BITS bits
// with `**`, `<<` or `*`: one such operation (10**10**8) runs in the
// interpreter's C code for minutes without a step at which a script can be
// interrupted. The refusal is an OverflowError naming the size asked for.
// Multiplications the interpreter has specialised for two plain integers
// pass unchecked; they at most double the size at each step, and the
// script's time budget stops a loop of them. Internal to src/scripting.

#include <cstddef>

namespace qv::python {

// About 19,700 decimal digits.
inline constexpr std::size_t MAX_SCRIPT_INT_BITS = std::size_t{1} << 16;

// Puts the checks in front of the integer type's operations; the
// Interpreter calls it once after starting.
void install_int_limit();

}  // namespace qv::python
