#pragma once
// Python views of the per-level controllers and the play records that
// scripts reach through `game` (game_controller_views.cpp): the cursor, the
// camera, the highlights, the threat grids, the map view, the HUD, the
// death sequencer, the computer's driver, the events, the dialog backlog,
// the speak styles, the action log, the combat queue, the overworld
// controller and registry and the map sprite cache.
//
// Every view finds its object through the game afresh at each access, so a
// view kept across a new level reads the new controller and never a freed
// one; an access when the game has none raises AttributeError. What only
// the engine's own presentation offers (a camera's pans, the level
// cursor's looks, ...) raises AttributeError on a stand-in.

#include <pybind11/pybind11.h>

#include <memory>

namespace qv {
class OverworldObject;
}

namespace qv::python {

void bind_game_controller_views(pybind11::module_& module);

// None when the game has none now.
pybind11::object cursor_view();
pybind11::object camera_view();
pybind11::object highlight_view();
pybind11::object boundary_view();
pybind11::object map_view_view();
pybind11::object ui_view_view();
pybind11::object death_view();
pybind11::object ai_view();
pybind11::object events_view();
pybind11::object dialog_log_view();
pybind11::object speak_styles_view();
pybind11::object action_log_view();
pybind11::object combat_instance_view();
pybind11::object overworld_controller_view();
pybind11::object map_sprite_registry_view();
// An overworld of the game's registry, sharing its ownership.
pybind11::object overworld_view(const std::shared_ptr<OverworldObject>& overworld);

}  // namespace qv::python
