#pragma once
// The game's query functions as a Python table (query_view.cpp). Internal
// to src/scripting.

#include <pybind11/pybind11.h>

namespace qv::python {

// Name to callable: every query function (get_class beside get_klass),
// then `game` and `logger` (the "query_engine" logger).
pybind11::dict make_func_dict();

}  // namespace qv::python
