// The seeded random streams offered to project Python as
// `quorvane.static_random`, the name condition texts and code-flavoured
// scripts know them by. Every draw goes through the engine's own streams,
// so a script's randomness replays and rewinds with the game's.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "scripting/object_views.h"
#include "scripting/python_value.h"
#include "utilities/static_random.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// Shuffles a Python list in place with the generator's own swaps.
void shuffle_list(LCG& generator, py::list& items) {
  // The vector owns a reference to each member, which the write-back needs: turning [a, b, c] into
  // [c, a, b] first overwrites slot 0, dropping the list's own hold on `a` before slot 1 receives
  // it. Writing into the slots keeps the caller's list object.
  std::vector<py::object> members;
  members.reserve(py::len(items));
  for (py::handle item : items) members.push_back(py::reinterpret_borrow<py::object>(item));
  generator.shuffle(members);
  for (std::size_t i = 0; i < members.size(); ++i) items[i] = members[i];
}

}  // namespace

void bind_static_random(py::module_& module) {
  py::module_ streams = module.def_submodule("static_random", "The engine's seeded random streams.");

  py::class_<LCG>(streams, "LCG")
      .def(py::init<std::int64_t>(), py::arg("seed") = 1)
      .def("_random", &LCG::_random)
      .def("random", &LCG::random)
      .def("randint", &LCG::randint)
      .def("randrange", &LCG::randrange)
      .def("choice",
           [](LCG& generator, const py::sequence& seq) -> py::object {
             // The generator is asked for an index even when the length is zero, and an early
             // return would skip that call. An empty sequence answers None, where Python's own
             // random.choice raises.
             const std::size_t length = py::len(seq);
             const std::size_t at = generator.choice_index(length);
             return length == 0 ? py::none() : py::object(seq[at]);
           })
      .def("shuffle",
           [](LCG& generator, py::list items) { shuffle_list(generator, items); })
      .def("serialize", &LCG::serialize)
      .def("deserialize", &LCG::deserialize)
      .def_readwrite("state", &LCG::state);

  namespace sr = static_random;
  streams.def("set_seed", &sr::set_seed);
  streams.def("get_seed", &sr::get_seed);
  streams.def("get_combat", &sr::get_combat);
  streams.def("get_randint", &sr::get_randint);
  streams.def("get_growth", &sr::get_growth);
  streams.def("get_combat_random_state", &sr::get_combat_random_state);
  streams.def("set_combat_random_state", &sr::set_combat_random_state);
  streams.def("get_other_random_state", &sr::get_other_random_state);
  streams.def("set_other_random_state", &sr::set_other_random_state);
  streams.def("get_other", &sr::get_other);
  streams.def("get_random_float", &sr::get_random_float);
  // The choices become an engine value and the pick is converted back, so do not rely on getting
  // the identical Python object.
  streams.def("get_random_choice", [](py::handle choices) { return to_python(sr::get_random_choice(to_value(choices))); });
  // Draws from the combat stream, so it moves that stream on for later combat draws. The list is
  // shuffled in place and returned, so the result and the argument are one object.
  streams.def("shuffle", [](py::list items) {
    shuffle_list(sr::r().combat_random, items);
    return items;
  });
  // Weights must be integers, as pybind11 refuses floats here. An omitted or None generator
  // arrives as a null pointer.
  streams.def(
      "weighted_choice",
      [](const std::vector<std::int64_t>& weights, LCG* generator) { return sr::weighted_choice(weights, generator); },
      py::arg("weights"), py::arg("generator") = nullptr);
  streams.def("get_levelup", &sr::get_levelup);
  streams.def("get_generator", &sr::get_generator);
  streams.def("get_generator_from_pos", &sr::get_generator_from_pos);
  streams.def("get_generator_from_unit", &sr::get_generator_from_unit, py::arg("unit_nid"), py::arg("offset") = 0);
}

}  // namespace qv::python
