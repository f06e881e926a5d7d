#pragma once
// The Python view of the game's run-time objects, in the engine module:
// units, items, skills, their components and the game object. Internal to
// src/scripting.
//
// Each live object has one wrapper at a time (a unit handed to Python twice
// is the same Python object while the first is alive), and a wrapper of an
// object the game's registries hold shares its ownership, so Python never
// reads a unit, item or skill that was freed. Units compare and
// hash by nid, items and skills by uid; their printable forms are
// "Unit %s: %s", "Item: %s %s" and "Skill: %s %s".
//
// A unit reads its fields and operations and live mapping views of its
// stat maps; any other name falls through to its database unit, else
// raises AttributeError "UnitObject has no attribute %s". An item or skill
// answers any other name with its component of that nid, or None.
// `data` and a component's `value` are ValueProxy views (value_proxy.h).

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>

#include "utilities/types.h"

namespace qv {
class GameState;
class ItemObject;
class SkillObject;
class UnitObject;
}  // namespace qv

namespace qv::python {

void bind_unit_view(pybind11::module_& module);
void bind_item_views(pybind11::module_& module);
void bind_game_view(pybind11::module_& module);
// `quorvane.UsesDisplayConfig`: what item rows show as uses (uses_display_view.cpp).
void bind_uses_display_config(pybind11::module_& module);
// `quorvane.static_random`: the seeded random streams (static_random_module.cpp).
void bind_static_random(pybind11::module_& module);
// `quorvane.action`: the action runner and the action classes (action_module.cpp).
void bind_action_module(pybind11::module_& module);
// `quorvane.playback`: the playback records and their lists (playback_module.cpp).
void bind_playback_module(pybind11::module_& module);

// The shared pointer the game's registries hold to that very object, else
// a pointer that does not own it (an object made outside the game).
std::shared_ptr<UnitObject> shared_of(const UnitObject& unit);
std::shared_ptr<ItemObject> shared_of(const ItemObject& item);
std::shared_ptr<SkillObject> shared_of(const SkillObject& skill);

// Wrappers of C++ objects; None for null.
pybind11::object view_of(const UnitObject* unit);
pybind11::object view_of(const ItemObject* item);
pybind11::object view_of(const SkillObject* skill);
pybind11::object view_of(GameState& game);

// (x, y) or None, and back.
pybind11::object position_to_python(const std::optional<Point>& position);
std::optional<Point> position_from_python(const pybind11::handle& object);
// The unit a script passes: TypeError for None.
UnitObject& unit_from_python(const pybind11::handle& unit);
// A position that must be there: ValueError for None.
Point tile_from_python(const pybind11::handle& object);
// Tiles as a Python list of (x, y) tuples, in their order.
template <typename Tiles>
pybind11::list tiles_to_python(const Tiles& tiles) {
  pybind11::list out;
  for (const Point p : tiles) out.append(position_to_python(p));
  return out;
}

}  // namespace qv::python
