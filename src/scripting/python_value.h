#pragma once
// Conversion between Python objects and Value trees. Internal to src/scripting.
//
// Python to Value: None, bool, int, float, str, list, tuple, set and
// frozenset, dict (keys in insertion order), and enumeration members (as the
// member of the enumeration class's name). Anything else throws
// std::invalid_argument naming its type.
//
// Value to Python: the same kinds back; an enumeration member becomes the
// member of the engine module's enumeration of that name when there is one,
// else its member name as text. A unit, item or skill reference becomes the
// registered object's view (None when the game no longer has it), and a
// view converts back to the reference. Date-times and records are not
// offered to Python yet and throw std::invalid_argument.

#include <pybind11/pybind11.h>

#include "utilities/value.h"

namespace qv::python {

Value to_value(pybind11::handle object);
pybind11::object to_python(const Value& value);

}  // namespace qv::python
