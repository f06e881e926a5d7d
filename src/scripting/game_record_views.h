#pragma once
// Python views of the game's own records and controllers that scripts read
// through `game`: parties, teams, regions, the difficulty mode, the current
// level and map, the records, the phases, the state stack, the
// equations, the movement system, the initiative order and the supports
// (game_record_views.cpp). Internal to src/scripting.
//
// Parties, teams and regions are held by the game's registries through
// shared pointers, and their views share that ownership. The level, the
// map, the records, the phases and the state stack are found through the
// game afresh at every access, so a view kept across a new level reads the
// new one and never a freed one.

#include <pybind11/pybind11.h>

#include <memory>

namespace qv {
class PartyObject;
class RegionObject;
class TeamObject;
}  // namespace qv

namespace qv::python {

void bind_game_record_views(pybind11::module_& module);

pybind11::object party_view(const std::shared_ptr<PartyObject>& party);
pybind11::object team_view(const std::shared_ptr<TeamObject>& team);
pybind11::object region_view(const std::shared_ptr<RegionObject>& region);
// None when the game has none now.
pybind11::object current_mode_view();
pybind11::object level_view();
pybind11::object tilemap_view();
// The level's background map.
pybind11::object bg_tilemap_view();
pybind11::object records_view();
pybind11::object phase_view();
pybind11::object state_view();
pybind11::object equations_view();
pybind11::object movement_view();
pybind11::object initiative_view();
pybind11::object supports_view();

}  // namespace qv::python
