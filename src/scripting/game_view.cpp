#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/game/game_state.h"
#include "scripting/board_views.h"
#include "scripting/object_views.h"
#include "scripting/query_view.h"
#include "scripting/python_value.h"

namespace py = pybind11;

namespace qv::python {

py::object view_of(GameState& game) { return py::cast(&game, py::return_value_policy::reference); }

void bind_game_view(py::module_& module) {
  // The game object lives as long as the program: Python never deletes it.
  py::class_<GameState, std::unique_ptr<GameState, py::nodelete>>(module, "GameState", "The running game.")
      .def_readonly("playtime", &GameState::playtime)
      .def_readonly("turncount", &GameState::turncount)
      .def("get_unit", [](const GameState& game, const std::string& nid) { return view_of(game.get_unit(nid).get()); })
      .def("get_item", [](const GameState& game, UID uid) { return view_of(game.get_item(uid).get()); })
      .def("get_skill", [](const GameState& game, UID uid) { return view_of(game.get_skill(uid).get()); })
      // The recorded draws for scripts: each draw from the other stream is
      // logged as a RecordOtherRandomState, so the turnwheel replays it.
      .def("get_random", &GameState::get_random, py::arg("a"), py::arg("b"))
      .def("get_random_float", &GameState::get_random_float)
      .def(
          "get_random_choice",
          [](GameState& game, py::handle choices, std::optional<std::int64_t> seed) {
            return to_python(game.get_random_choice(to_value(choices), seed));
          },
          py::arg("choices"), py::arg("seed") = py::none())
      .def(
          "get_random_weighted_choice",
          [](GameState& game, py::handle choices, const std::vector<std::int64_t>& weights) {
            return to_python(game.get_random_weighted_choice(to_value(choices), weights));
          },
          py::arg("choices"), py::arg("weights"))
      .def_property_readonly("target_system", [](const GameState&) { return target_system_view(); })
      .def_property_readonly("path_system", [](const GameState&) { return path_system_view(); })
      .def_property_readonly("board", [](const GameState&) { return board_view(); })
      // The query engine: its function table, the game and its logger.
      .def_property_readonly("query_engine",
                             [](const GameState&) {
                               const py::dict table = make_func_dict();
                               return py::module_::import("types").attr("SimpleNamespace")(
                                   py::arg("func_dict") = table, py::arg("game") = table["game"],
                                   py::arg("logger") = table["logger"]);
                             })
      .def_property_readonly("units", [](const GameState& game) {
        py::list out;
        for (const auto& unit : game.units()) out.append(view_of(unit.get()));
        return out;
      });
}

}  // namespace qv::python
