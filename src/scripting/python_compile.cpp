/*
 * Turns Python text or bytes into a code object straight through the C API, with failures thrown
 * as C++ exceptions.
 */
#include "scripting/python_compile.h"

#include <cstring>

namespace py = pybind11;

namespace qv::python {

py::object compile_source(const py::handle& source, const py::handle& filename, int start) {
  PyCompilerFlags flags{};
  flags.cf_feature_version = PY_MINOR_VERSION;
  const char* text = nullptr;
  Py_ssize_t size = 0;
  if (PyUnicode_Check(source.ptr())) {
    text = PyUnicode_AsUTF8AndSize(source.ptr(), &size);
    // Text is already decoded: a coding declaration in it means nothing.
    flags.cf_flags = PyCF_IGNORE_COOKIE;
  } else {
    char* bytes = nullptr;
    if (PyBytes_AsStringAndSize(source.ptr(), &bytes, &size) == 0) text = bytes;
  }
  if (!text) throw py::error_already_set();
  // Py_CompileStringObject takes no length and stops at the first null byte, so "a\0b", size 3 but
  // strlen 1, would otherwise compile as just "a".
  if (std::strlen(text) != static_cast<std::size_t>(size))
    throw py::value_error("source code string cannot contain null bytes");
  PyObject* code = Py_CompileStringObject(text, filename.ptr(), start, &flags, -1);
  if (!code) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(code);
}

}  // namespace qv::python
