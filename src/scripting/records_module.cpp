// `RECORDS`: the cross-save records as condition texts and event code reach
// them. Every operation of the store answers through the program's single
// store, found again at each call, so a text always reads the store of the
// project loaded now.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>

#include "engine/game/persistent_records.h"
#include "scripting/python_value.h"
#include "scripting/rule_modules.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// Holds no state. It gives pybind11 a type to attach the methods to, and each method reaches the
// store through RECORDS() instead of its own object.
struct RecordsView {};

Value value_of(const py::handle& value) { return to_value(value); }

}  // namespace

// Values written by a script pass through to_value before the store's operation is entered. A
// value it refuses therefore raises a ValueError, which is how pybind11 passes on
// std::invalid_argument, and leaves the record as it was.
void bind_records_module(py::module_& parent) {
  using Self = const RecordsView&;
  // No constructor is bound, so Python cannot make another instance. `create` without a value
  // stores an empty Value, because its default is None.
  py::class_<RecordsView>(parent, "PersistentRecordManager", "The cross-save records of the current game.")
      .def("get", [](Self, const std::string& nid) { return to_python(RECORDS().get(nid)); })
      .def(
          "create", [](Self, const std::string& nid, const py::handle& value) { RECORDS().create(nid, value_of(value)); },
          py::arg("nid"), py::arg("value") = py::none())
      .def("update",
           [](Self, const std::string& nid, const py::handle& value) { RECORDS().update(nid, value_of(value)); })
      .def("replace",
           [](Self, const std::string& nid, const py::handle& value) { RECORDS().replace(nid, value_of(value)); })
      .def("delete", [](Self, const std::string& nid) { RECORDS().delete_record(nid); })
      .def("unlock_difficulty", [](Self, const std::string& nid) { RECORDS().unlock_difficulty(nid); })
      .def("check_difficulty_unlocked",
           [](Self, const std::string& nid) { return RECORDS().check_difficulty_unlocked(nid); })
      .def("unlock_song", [](Self, const std::string& nid) { RECORDS().unlock_song(nid); })
      .def("check_song_unlocked", [](Self, const std::string& nid) { return RECORDS().check_song_unlocked(nid); })
      .def("unlock_support_rank",
           [](Self, const std::string& pair, const std::string& rank) { RECORDS().unlock_support_rank(pair, rank); })
      .def("check_support_unlocked", [](Self, const std::string& pair, const std::string& rank) {
        // The answer is returned as a C++ type for pybind11 to convert; `get` and
        // `check_support_room_unlocked` go through to_python instead.
        return RECORDS().check_support_unlocked(pair, rank);
      })
      .def("mark_unit_as_loaded", [](Self, const std::string& nid) { RECORDS().mark_unit_as_loaded(nid); })
      .def("check_unit_loaded", [](Self, const std::string& nid) { return RECORDS().check_unit_loaded(nid); })
      .def("unlock_support_room", [](Self) { RECORDS().unlock_support_room(); })
      .def("check_support_room_unlocked", [](Self) { return to_python(RECORDS().check_support_room_unlocked()); })
      .def("keys", [](Self) { return RECORDS().keys(); })
      .def("reset", [](Self) { persistent_records::reset(); });
  // The class has to be registered before this line, since py::cast fails for a type pybind11 does
  // not know. Python owns the instance.
  parent.attr("RECORDS") = py::cast(RecordsView{});
}

}  // namespace qv::python
