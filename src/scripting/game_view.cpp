#include <pybind11/stl.h>

#include <string>

#include "engine/game/game_state.h"
#include "scripting/object_views.h"

namespace py = pybind11;

namespace qv::python {

py::object view_of(GameState& game) { return py::cast(&game, py::return_value_policy::reference); }

void bind_game_view(py::module_& module) {
  // The game object lives as long as the program: Python never deletes it.
  py::class_<GameState, std::unique_ptr<GameState, py::nodelete>>(module, "GameState", "The running game.")
      .def_readonly("playtime", &GameState::playtime)
      .def("get_unit", [](const GameState& game, const std::string& nid) { return view_of(game.get_unit(nid).get()); })
      .def("get_item", [](const GameState& game, UID uid) { return view_of(game.get_item(uid).get()); })
      .def("get_skill", [](const GameState& game, UID uid) { return view_of(game.get_skill(uid).get()); })
      .def_property_readonly("units", [](const GameState& game) {
        py::list out;
        for (const auto& unit : game.units()) out.append(view_of(unit.get()));
        return out;
      });
}

}  // namespace qv::python
