#pragma once
// Compiling Python source as the builtin compile() does, through the C API.
// The first call of compile() in a run makes every node class of the ast
// module (about 120 of them), which the C API's compiler never needs: the
// engine's own compiling at start-up goes through here instead.

#include <pybind11/pybind11.h>

namespace qv::python {

// The code object compile(source, filename, mode) gives, `start` being
// Py_file_input ("exec") or Py_eval_input ("eval"). Bytes follow their coding
// declaration; text is taken as it is. Raises what compile() raises
// (SyntaxError, or ValueError for a null byte) as error_already_set.
pybind11::object compile_source(const pybind11::handle& source, const pybind11::handle& filename, int start);

}  // namespace qv::python
