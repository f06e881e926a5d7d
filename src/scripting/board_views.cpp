// Python views of the game's target system, path system and board queries.
// Each view reaches the game's current controller at every call (the game
// rebuilds them for every level), so a view kept by a script never reads a
// controller that was replaced; a call while the game has none raises
// RuntimeError. Tiles go to Python as (x, y) tuples, tile sets as sets.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/board/game_board.h"
#include "engine/board/target_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/path_system.h"
#include "scripting/board_views.h"
#include "scripting/object_views.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// Dereferences the game's pointer or throws std::runtime_error, which pybind11 hands to Python as
// RuntimeError. With the name "board" the text reads "the game has no board now". The reference is
// good only while the game keeps that controller, so callers use it within one expression and
// never store it.
template <typename T>
T& current(const std::unique_ptr<T>& controller, const char* name) {
  if (!controller) throw std::runtime_error(std::string("the game has no ") + name + " now");
  return *controller;
}
TargetSystem& targets() { return current(game().target_system, "target system"); }
PathSystem& paths() { return current(game().path_system, "path system"); }
GameBoard& board() { return current(game().board, "board"); }

// The order of the std::set is lost here, since a Python set has none. Results whose order or
// repeats matter must go through tile_list instead.
py::set tiles_to_python(const std::set<Point>& tiles) {
  py::set out;
  for (const Point tile : tiles) out.add(position_to_python(tile));
  return out;
}

// Keeps the vector's order and any repeated tile. get_path depends on this: as a set, the steps
// (1, 1), (1, 2), (1, 1) would shrink to two tiles and no longer tell the way.
py::list tile_list(const std::vector<Point>& tiles) {
  py::list out;
  for (const Point tile : tiles) out.append(position_to_python(tile));
  return out;
}

// Lenient reading: an element that position_from_python cannot turn into a point is left out
// without an error, and repeats collapse. Use tile_of where one bad tile must stop the call. The
// argument itself has to be iterable, otherwise Python raises TypeError.
std::set<Point> tiles_from_python(const py::handle& tiles) {
  std::set<Point> out;
  for (const py::handle tile : tiles)
    if (const std::optional<Point> point = position_from_python(tile)) out.insert(*point);
  return out;
}

// Distances are a set too, so [1, 2, 2] gives {1, 2}. Unlike an unreadable tile, an element that
// is no integer is not skipped: the cast throws and the call fails.
std::set<int> distances_from_python(const py::handle& distances) {
  std::set<int> out;
  for (const py::handle d : distances) out.insert(d.cast<int>());
  return out;
}

// Casting to shared_ptr shares ownership with the Python objects, so the items stay alive as long
// as the list does. The script's order is kept.
TargetSystem::ItemList items_from_python(const py::handle& items) {
  TargetSystem::ItemList out;
  for (const py::handle item : items) out.push_back(item.cast<std::shared_ptr<ItemObject>>());
  return out;
}

// Each unit goes out through view_of, in the order the target system gave. The vector's pointers
// own nothing and are read only during this loop.
py::list units_to_python(const std::vector<UnitObject*>& units) {
  py::list out;
  for (const UnitObject* unit : units) out.append(view_of(unit));
  return out;
}

py::list items_to_python(const TargetSystem::ItemList& items) {
  py::list out;
  for (const auto& item : items) out.append(view_of(item.get()));
  return out;
}

// Strict counterpart of tiles_from_python for calls that need exactly one tile: an unreadable
// position becomes a Python ValueError. Methods that accept a missing position call
// position_from_python directly and pass the optional on.
Point tile_of(const py::handle& object) {
  const std::optional<Point> tile = position_from_python(object);
  if (!tile) throw py::value_error("a position is a pair (x, y)");
  return *tile;
}

// The views hold nothing: every call goes to the game's current controller.
struct TargetSystemView {};
// The three views are separate types although all are empty, because pybind11 ties one Python
// class to one C++ type and each class has its own methods.
struct PathSystemView {};
struct BoardView {};

using TargetSystemClass = py::class_<TargetSystemView>;

// Ranges, shells, open and reachable tiles, and the tiles around a unit.
void bind_target_tiles(TargetSystemClass& cls) {
  using V = TargetSystemView;
  // These two are static and never call targets(), so scripts can use them on the class itself,
  // even while the game has no target system.
  cls.def_static("find_manhattan_spheres",
                  [](const py::handle& rng, int x, int y) {
                    return tiles_to_python(TargetSystem::find_manhattan_spheres(distances_from_python(rng), x, y));
                  })
      .def_static("restricted_manhattan_spheres",
                  [](const py::handle& rng, int x, int y, const py::handle& restriction) {
                    // The restriction is required here and is iterated as it comes, so None raises
                    // TypeError. get_shell below is the one that accepts None.
                    return tiles_to_python(TargetSystem::restricted_manhattan_spheres(
                        distances_from_python(rng), x, y, tiles_from_python(restriction)));
                  })
      .def(
          "get_shell",
          [](V&, const py::handle& moves, const py::handle& rng, const py::handle& bounds,
             const py::handle& restriction) {
            // reinterpret_borrow neither checks nor converts, so a tuple and a list both work
            // through the sequence protocol. The four integers are taken by index and fill Bounds
            // in the order of its fields; further elements are ignored.
            const py::sequence b = py::reinterpret_borrow<py::sequence>(bounds);
            const Bounds box{b[0].cast<int>(), b[1].cast<int>(), b[2].cast<int>(), b[3].cast<int>()};
            // None and an empty restriction reach get_shell alike, as a pointer to an empty set.
            // The set needs a name because its address is passed and must stay valid through the
            // call.
            const std::set<Point> restrict_to =
                restriction.is_none() ? std::set<Point>{} : tiles_from_python(restriction);
            // Although bound as a method, this calls a static function and so does not need a
            // current target system.
            return tiles_to_python(TargetSystem::get_shell(tiles_from_python(moves), distances_from_python(rng), box,
                                                           &restrict_to));
          },
          py::arg("valid_moves"), py::arg("potential_range"), py::arg("bounds"),
          py::arg("manhattan_restriction") = py::none())
      .def(
          "get_nearest_open_tile",
          [](V&, UnitObject& unit, const py::handle& position, bool check) {
            // tile_of runs before the search, so an unreadable position raises ValueError instead
            // of being treated as "no position".
            return position_to_python(targets().get_nearest_open_tile(unit, tile_of(position), check));
          },
          py::arg("unit"), py::arg("position"), py::arg("check_for_valid_path") = false)
      .def("get_closest_reachable_tile",
           [](V&, UnitObject& unit, const py::handle& position) {
             return position_to_python(targets().get_closest_reachable_tile(unit, tile_of(position)));
           })
      .def(
          "distance_to_closest_enemy",
          [](V&, UnitObject& unit, const py::handle& pos) {
            // The position stays optional: what cannot be read as a point arrives as an empty
            // optional and the target system decides what that means, where tile_of would have
            // raised.
            return targets().distance_to_closest_enemy(unit, position_from_python(pos));
          },
          py::arg("unit"), py::arg("pos") = py::none())
      .def("get_adjacent_positions",
           [](V&, const py::handle& pos) { return tile_list(targets().get_adjacent_positions(tile_of(pos))); })
      .def("get_adj_units", [](V&, UnitObject& unit) { return units_to_python(targets().get_adj_units(unit)); })
      .def("get_adj_allies", [](V&, UnitObject& unit) { return units_to_python(targets().get_adj_allies(unit)); });
}

// What a unit can aim at with its items, and the items it aims with.
void bind_target_aims(TargetSystemClass& cls) {
  using V = TargetSystemView;
  // Parameters taken by reference refuse None with a TypeError, while pointer parameters receive
  // it as null. That is how the item is required here but optional in get_attackable_positions.
  cls.def("apply_fog_of_war", [](V&, UnitObject& unit, ItemObject& item) { return targets().apply_fog_of_war(unit, item); })
      .def("get_target_from_position",
           [](V&, UnitObject& unit, ItemObject& item, const py::handle& pos) {
             // The answer becomes a pair of main position and splash list. A main tile (3, 4) with
             // splash (3, 5), (4, 4) reads ((3, 4), [(3, 5), (4, 4)]) in Python.
             const SplashAnswer aim = targets().get_target_from_position(unit, item, tile_of(pos));
             return py::make_tuple(position_to_python(aim.main), tile_list(aim.splash));
           })
      .def("check_target_from_position",
           [](V&, UnitObject& unit, ItemObject& item, const py::handle& pos) {
             return targets().check_target_from_position(unit, item, tile_of(pos));
           })
      .def(
          "get_attackable_positions",
          [](V&, UnitObject& unit, ItemObject* item, bool force) {
            // The item goes on as a pointer, null included, so the meaning of "no item" is left to
            // the target system.
            return tiles_to_python(targets().get_attackable_positions(unit, item, force));
          },
          py::arg("unit"), py::arg("item") = nullptr, py::arg("force") = false)
      .def(
          "get_all_attackable_positions_weapons",
          [](V&, UnitObject& unit, const py::handle& moves, bool force) {
            return tiles_to_python(targets().get_all_attackable_positions_weapons(unit, tiles_from_python(moves), force));
          },
          py::arg("unit"), py::arg("valid_moves"), py::arg("force") = false)
      .def(
          "get_all_attackable_positions_spells",
          [](V&, UnitObject& unit, const py::handle& moves, bool force) {
            return tiles_to_python(targets().get_all_attackable_positions_spells(unit, tiles_from_python(moves), force));
          },
          py::arg("unit"), py::arg("valid_moves"), py::arg("force") = false)
      .def("get_possible_attack_positions",
           [](V&, UnitObject& unit, const py::handle& target, const py::handle& moves, ItemObject& item) {
             // The answer is a list, so the order in which the target system ranks or finds the
             // positions survives. The moves are read leniently, the target strictly.
             return tile_list(
                 targets().get_possible_attack_positions(unit, tile_of(target), tiles_from_python(moves), item));
           })
      .def("targets_in_range",
           [](V&, UnitObject& unit, ItemObject& item) { return tiles_to_python(targets().targets_in_range(unit, item)); })
      .def(
          "get_valid_targets",
          [](V&, UnitObject& unit, ItemObject* item) {
            // The form with an item needs a real object to dereference, so a null item must choose
            // the overload that takes the unit alone.
            return tiles_to_python(item ? targets().get_valid_targets(unit, *item) : targets().get_valid_targets(unit));
          },
          py::arg("unit"), py::arg("item") = nullptr)
      .def("get_valid_targets_recursive_with_availability_check",
           [](V&, UnitObject& unit, ItemObject& item) {
             return tiles_to_python(targets().get_valid_targets_recursive_with_availability_check(unit, item));
           })
      .def("get_ai_targets",
           [](V&, UnitObject& unit, const py::handle& moves, const py::handle& items) {
             // The items are converted to shared pointers in the order given, while unreadable
             // moves simply drop out of the set.
             return tiles_to_python(
                 targets().get_ai_targets(unit, tiles_from_python(moves), items_from_python(items)));
           })
      .def("get_weapons", [](V&, UnitObject& unit) { return items_to_python(targets().get_weapons(unit)); })
      .def("get_spells", [](V&, UnitObject& unit) { return items_to_python(targets().get_spells(unit)); })
      .def("get_all_weapon_targets",
           [](V&, UnitObject& unit) { return tiles_to_python(targets().get_all_weapon_targets(unit)); })
      .def("get_all_spell_targets",
           [](V&, UnitObject& unit) { return tiles_to_python(targets().get_all_spell_targets(unit)); });
}

void bind_strike_partners(TargetSystemClass& cls) {
  using V = TargetSystemView;
  cls.def("find_strike_partners",
           [](V&, UnitObject* attacker, UnitObject* defender, ItemObject* item) {
             // The two partners keep their order in the tuple, so a script can unpack them as the
             // C++ pair is unpacked here.
             const auto [a, d] = targets().find_strike_partners(attacker, defender, item);
             return py::make_tuple(view_of(a), view_of(d));
           })
      .def(
          "strike_partner_formula",
          [](V&, const py::handle& allies, UnitObject& attacker, UnitObject& defender, const std::string& mode,
             const py::handle& attack_info) {
            // Candidates keep the order of the allies passed in. The vector holds plain pointers
            // and owns none of the units.
            std::vector<UnitObject*> candidates;
            for (const py::handle ally : allies) candidates.push_back(ally.cast<UnitObject*>());
            // Only the first two elements are read, both as integers. There is no fallback for a
            // malformed pair; the default (0, 0) applies only when the argument is omitted.
            const py::sequence info = py::reinterpret_borrow<py::sequence>(attack_info);
            return view_of(targets().strike_partner_formula(candidates, attacker, defender, mode,
                                                            {info[0].cast<int>(), info[1].cast<int>()}));
          },
          py::arg("allies"), py::arg("attacker"), py::arg("defender"), py::arg("mode"),
          py::arg("attack_info") = py::make_tuple(0, 0));
}

void bind_target_system(py::module_& module) {
  // One class object is created here and passed by reference to the three functions below, which
  // all add methods to it. Creating it again in any of them would register the type twice, which
  // pybind11 refuses.
  TargetSystemClass cls(module, "TargetSystem", "The game's target system: reach, targets, free tiles and partners.");
  bind_target_tiles(cls);
  bind_target_aims(cls);
  bind_strike_partners(cls);
}

void bind_path_system(py::module_& module) {
  using V = PathSystemView;
  py::class_<V>(module, "PathSystem", "The game's path system: where a unit can go and how.")
      .def(
          "get_valid_moves",
          [](V&, UnitObject& unit, bool force, bool witch_warp) {
            // The options are named in the braces, so a Python argument cannot land in the wrong
            // flag. Witch warp is on unless the script turns it off, force is off.
            return tiles_to_python(paths().get_valid_moves(unit, {.force = force, .witch_warp = witch_warp}));
          },
          py::arg("unit"), py::arg("force") = false, py::arg("witch_warp") = true)
      .def("get_valid_xcom_moves", [](V&, UnitObject& unit) { return tiles_to_python(paths().get_valid_xcom_moves(unit)); })
      .def(
          "get_path",
          [](V&, UnitObject& unit, const py::handle& position, bool ally_block, std::optional<int> use_limit,
             bool free_movement) {
            // An omitted or None use_limit arrives as an empty optional, which is distinct from a
            // limit of 0. The path is returned as a list to keep its steps in order.
            return tile_list(paths().get_path(unit, tile_of(position),
                                              {.ally_block = ally_block, .use_limit = use_limit,
                                               .free_movement = free_movement}));
          },
          py::arg("unit"), py::arg("position"), py::arg("ally_block") = false, py::arg("use_limit") = py::none(),
          py::arg("free_movement") = false)
      .def("check_path", [](V&, UnitObject& unit, const py::handle& path) {
        // Every step is read strictly. Dropping a bad one, as tiles_from_python does, would turn
        // (1, 1), bad, (1, 3) into a different path and check that instead. An empty path gives an
        // empty vector.
        std::vector<Point> tiles;
        for (const py::handle tile : path) tiles.push_back(tile_of(tile));
        return paths().check_path(unit, tiles);
      });
}

void bind_board(py::module_& module) {
  using V = BoardView;
  // Methods that use tile_of raise ValueError for an unreadable position. get_unit, get_units and
  // get_team pass the optional on, so the board itself answers for a missing position.
  py::class_<V>(module, "GameBoard", "The board of the shown map: who stands where and what each team sees.")
      .def_property_readonly("width", [](V&) { return board().width(); })
      .def_property_readonly("height", [](V&) { return board().height(); })
      .def_property_readonly("bounds", [](V&) {
        // The numbers are copied into a new tuple, so a script that keeps it does not see later
        // changes of the board and must read the property again.
        const Bounds& b = board().bounds();
        return py::make_tuple(b.left, b.top, b.right, b.bottom);
      })
      .def("check_bounds", [](V&, const py::handle& pos) { return board().check_bounds(tile_of(pos)); })
      .def("get_unit", [](V&, const py::handle& pos) { return view_of(board().get_unit(position_from_python(pos))); })
      .def("get_units",
           [](V&, const py::handle& pos) { return units_to_python(board().get_units(position_from_python(pos))); })
      .def("get_team", [](V&, const py::handle& pos) { return board().get_team(position_from_python(pos)); })
      .def("is_tile", [](V&, const py::handle& pos) { return board().is_tile(tile_of(pos)); })
      .def("can_move_through",
           [](V&, const std::string& team, const py::handle& pos) { return board().can_move_through(team, tile_of(pos)); })
      .def(
          "in_vision",
          [](V&, const py::handle& pos, const std::string& team) { return board().in_vision(tile_of(pos), team); },
          py::arg("pos"), py::arg("team") = "player")
      .def("check_fog_of_war",
           [](V&, UnitObject& unit, const py::handle& pos) { return board().check_fog_of_war(unit, tile_of(pos)); })
      .def("get_all_positions_in_bounds", [](V&) { return tiles_to_python(board().get_all_positions_in_bounds()); });
}

}  // namespace

// Has to run before any of the three functions below, because pybind11 can only cast types that
// are registered, and only once per module, since a type cannot be registered twice.
void bind_board_views(py::module_& module) {
  bind_target_system(module);
  bind_path_system(module);
  bind_board(module);
}

// Each call builds a new Python object that owns its empty view. Two results are therefore not
// identical under "is", yet both reach the same controller.
py::object target_system_view() { return py::cast(TargetSystemView{}); }
py::object path_system_view() { return py::cast(PathSystemView{}); }
py::object board_view() { return py::cast(BoardView{}); }

}  // namespace qv::python
