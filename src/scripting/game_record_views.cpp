/*
 * Registers the Python classes through which scripts read, and in places change, the game's
 * records, and makes the objects handed to them. Parties, teams and regions are cast with their
 * shared_ptr, so Python shares ownership. The level, maps, records, phases and similar are small
 * tag values: their members go through a `..._now()` helper or an accessor at each use, so a kept
 * view follows whatever the game holds then. The `..._view()` functions at the end create the
 * views and turn a missing object into None. They need `bind_game_record_views` to have run first,
 * because `py::cast` throws for a class that is not registered.
 */
#include "scripting/game_record_views.h"

#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "data/database/region.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/objects/difficulty_mode_object.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/team_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/movement/movement_system.h"
#include "engine/rules/equations.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/phase_controller.h"
#include "engine/rules/recordkeeper.h"
#include "engine/rules/support_controller.h"
#include "engine/rules/support_pair.h"
#include "scripting/object_views.h"
#include "scripting/python_value.h"
#include "scripting/value_proxy.h"
#include "utilities/attribute_error.h"
#include "utilities/text_enum.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// Views that find their object through the game at every access.
struct CurrentLevel {};
// The map shown now, or the level's background map.
struct CurrentTilemap {
  // Kept in the view itself, so one Python class serves both maps: `CurrentTilemap{}` follows the
  // map shown now and `CurrentTilemap{true}` the level's background map.
  bool background = false;
};
// The empty types carry no state, so copying one into a binding costs nothing. They differ only in
// type, which is what lets pybind11 give each its own Python class.
struct CurrentRecords {};
struct CurrentPhase {};
struct CurrentState {};
struct CurrentEquations {};
struct CurrentMovement {};
struct CurrentInitiative {};
struct CurrentSupports {};
// A support pair, found by its nid in the game's supports at every access.
struct SupportPairView {
  // A copy of the text, not a pointer to the pair, so a view kept after its pair is gone finds
  // nothing and raises instead of reading freed memory.
  std::string nid;
};

// Throws pybind11's attribute error, which Python sees as AttributeError, so `hasattr` and
// `getattr` with a default work on the properties built on it. The reference is meant for the
// current access only: take it again each time, since the game may hold another level by the next
// call. The helpers below follow the same pattern.
LevelObject& level_now() {
  LevelObject* level = game().level();
  if (!level) throw py::attribute_error("the game has no level now");
  return *level;
}
// Picks the map by the view's flag, and the error text by the same flag, so a script can tell a
// missing background map from a missing main map.
TileMapObject& tilemap_now(CurrentTilemap view = {}) {
  TileMapObject* tilemap = view.background ? game().bg_tilemap() : game().tilemap();
  if (!tilemap) throw py::attribute_error(view.background ? "the level has no background map now" : "the game has no map now");
  return *tilemap;
}
Recordkeeper& records_now() {
  if (!game().records) throw py::attribute_error("the game has no records now");
  return *game().records;
}
MovementSystem& movement_now() {
  if (!game().movement) throw py::attribute_error("the game has no movement system now");
  return *game().movement;
}
InitiativeTracker& initiative_now() {
  if (!game().initiative) throw py::attribute_error("the game keeps no initiative order now");
  return *game().initiative;
}
SupportController& supports_now() {
  if (!game().supports) throw py::attribute_error("the game has no supports now");
  return *game().supports;
}
// Fails in two ways, both as AttributeError: `supports_now` raises when the game has no supports,
// and the test here raises when they hold no pair of that nid.
SupportPair& pair_now(const SupportPairView& view) {
  SupportPair* pair = supports_now().get_pair(view.nid);
  if (!pair) throw py::attribute_error("no support pair " + view.nid);
  return *pair;
}
// Takes only the nid out of the pointer, so the pointer need not outlive this call. Each call
// makes a new Python object and no equality is defined, so two views of one pair do not compare
// equal in a script; compare their `nid` instead.
py::object pair_view(const SupportPair* pair) {
  return pair ? py::cast(SupportPairView{pair->nid}) : py::object(py::none());
}
PhaseController& phase_now() {
  if (!game().phase) throw py::attribute_error("the game has no phases now");
  return *game().phase;
}

Point tile_of(const py::handle& object) { return tile_from_python(object); }

// Builds a new list in the level's order. Appending to it or removing from it in a script leaves
// the level's own units as they were.
py::list level_units_answer(const std::vector<std::shared_ptr<UnitObject>>& units) {
  py::list out;
  for (const auto& unit : units) out.append(view_of(unit.get()));
  return out;
}

py::list region_positions_answer(const std::vector<Point>& positions) {
  py::list out;
  for (const Point p : positions) out.append(position_to_python(p));
  return out;
}

// The shared_ptr holder must match the one `party_view` casts. A script that keeps a party keeps
// it alive, even after the game lets go of it. Writes to `money`, `bexp` and the sort order go
// straight into the field; this binding does no range check and runs no other code on them.
void bind_party(py::module_& m) {
  py::class_<PartyObject, std::shared_ptr<PartyObject>>(m, "PartyObject", "A party: its money, convoy and bonus experience.")
      .def_readonly("nid", &PartyObject::nid)
      .def_readonly("name", &PartyObject::name)
      .def_readonly("leader_nid", &PartyObject::leader_nid)
      .def_readwrite("money", &PartyObject::money)
      .def_readwrite("bexp", &PartyObject::bexp)
      .def_readwrite("party_prep_manage_sort_order", &PartyObject::party_prep_manage_sort_order)
      .def_property_readonly("convoy",
                             [](const PartyObject& p) {
                               // A new list at each read, so `party.convoy.append(x)` changes only
                               // that list and not the party. `items` reads this same property and
                               // behaves alike.
                               py::list out;
                               for (const auto& item : p.convoy) out.append(view_of(item.get()));
                               return out;
                             })
      .def_property_readonly("items", [](const py::object& self) { return py::object(self.attr("convoy")); })
      .def("__repr__", [](const PartyObject& p) { return "Party: " + p.nid; });
}

// Every member is read-only, so a script can look at a team's palettes here but cannot assign
// them.
void bind_team(py::module_& m) {
  py::class_<TeamObject, std::shared_ptr<TeamObject>>(m, "TeamObject", "A team's current palettes and colour.")
      .def_readonly("nid", &TeamObject::nid)
      .def_readonly("map_sprite_palette", &TeamObject::map_sprite_palette)
      .def_readonly("combat_variant_palette", &TeamObject::combat_variant_palette)
      .def_readonly("combat_color", &TeamObject::combat_color);
}

// The region's own fields are read-only from Python. The type goes out as text, so scripts compare
// it with a string and need no enum class, and the size goes out as an (x, y) tuple. `data`
// differs: it answers with a proxy over the region's value.
void bind_region(py::module_& m) {
  py::class_<RegionObject, std::shared_ptr<RegionObject>>(m, "RegionObject", "A region of the level's map.")
      .def_readonly("nid", &RegionObject::nid)
      .def_property_readonly("region_type", [](const RegionObject& r) { return std::string(to_text(r.region_type)); })
      .def_property_readonly("position", [](const RegionObject& r) { return position_to_python(r.position); })
      .def_property_readonly("size", [](const RegionObject& r) { return py::make_tuple(r.size.x, r.size.y); })
      .def_readonly("sub_nid", &RegionObject::sub_nid)
      .def_readonly("highlight", &RegionObject::highlight)
      .def_readonly("condition", &RegionObject::condition)
      .def_readonly("time_left", &RegionObject::time_left)
      .def_readonly("only_once", &RegionObject::only_once)
      .def_readonly("interrupt_move", &RegionObject::interrupt_move)
      .def_readonly("hide_time", &RegionObject::hide_time)
      .def_property_readonly("data",
                             [](const std::shared_ptr<RegionObject>& r) {
                               // The proxy holds the region weakly, so keeping `region.data` does
                               // not keep the region alive. The root finds the value afresh each
                               // time it is asked and gives null once the last owner has gone.
                               // `held` is released on return, so the pointer it gives lasts only
                               // while someone else owns the region.
                               const std::weak_ptr<RegionObject> weak = r;
                               const ValueProxy::Root root = [weak](bool) -> Value* {
                                 const auto held = weak.lock();
                                 return held ? &held->data : nullptr;
                               };
                               return ValueProxy::view(root, {}, r->data);
                             })
      .def("contains", [](const RegionObject& r, const py::handle& pos) { return r.contains(tile_of(pos)); })
      .def("get_all_positions", [](const RegionObject& r) { return region_positions_answer(r.get_all_positions()); })
      .def("__repr__", [](const RegionObject& r) { return "Region: " + r.nid; });
}

// Bound without a shared holder, because the mode is handed out by reference from
// `current_mode_view`. The writable members therefore change the game's current mode directly,
// while `nid` and `rng_mode` cannot be assigned.
void bind_mode(py::module_& m) {
  py::class_<DifficultyModeObject>(m, "DifficultyModeObject", "The chosen difficulty mode.")
      .def_readonly("nid", &DifficultyModeObject::nid)
      .def_readwrite("permadeath", &DifficultyModeObject::permadeath)
      .def_readwrite("growths", &DifficultyModeObject::growths)
      .def_readonly("rng_mode", &DifficultyModeObject::rng_mode)
      .def_readwrite("enemy_autolevels", &DifficultyModeObject::enemy_autolevels)
      .def_readwrite("enemy_truelevels", &DifficultyModeObject::enemy_truelevels)
      .def_readwrite("boss_autolevels", &DifficultyModeObject::boss_autolevels)
      .def_readwrite("boss_truelevels", &DifficultyModeObject::boss_truelevels);
}

// The Python name is LevelObject, but the bound C++ type is the tag `CurrentLevel`. A function
// bound elsewhere that takes a C++ `LevelObject&` would not accept this view.
void bind_level(py::module_& m) {
  py::class_<CurrentLevel>(m, "LevelObject", "The level being played.")
      .def_property_readonly("nid", [](CurrentLevel) { return level_now().nid; })
      .def_property_readonly("name", [](CurrentLevel) { return level_now().name; })
      .def_property_readonly("party", [](CurrentLevel) { return level_now().party; })
      .def_property_readonly("music",
                             [](CurrentLevel) {
                               // A new dict at each read; setting a slot in it does not change the
                               // level's music.
                               py::dict out;
                               for (const auto& [slot, song] : level_now().music.entries) out[py::str(slot)] = py::cast(song);
                               return out;
                             })
      .def_property_readonly("objective",
                             [](CurrentLevel) {
                               const LevelObjective& o = level_now().objective;
                               py::dict out;
                               out["simple"] = o.simple;
                               out["win"] = o.win;
                               out["loss"] = o.loss;
                               return out;
                             })
      .def_property_readonly("units", [](CurrentLevel) { return level_units_answer(level_now().units); })
      .def_property_readonly("regions",
                             [](CurrentLevel) {
                               // The list is a copy but its entries share ownership of the level's
                               // own regions. A script can loop over it while regions are added to
                               // or removed from the level.
                               py::list out;
                               for (const auto& region : level_now().regions) out.append(region_view(region));
                               return out;
                             })
      .def_property_readonly("unit_groups",
                             [](CurrentLevel) {
                               // A SimpleNamespace gives scripts attribute access, as in
                               // `group.positions`, without a bound class for groups. The records
                               // are snapshots: changing one does not reach the level's group, and
                               // a kept one does not follow later changes.
                               const py::object record = py::module_::import("types").attr("SimpleNamespace");
                               py::list out;
                               for (const UnitGroup& group : level_now().unit_groups) {
                                 py::dict positions;
                                 for (const auto& [nid, p] : group.positions) positions[py::str(nid)] = position_to_python(p);
                                 out.append(record(py::arg("nid") = group.nid, py::arg("units") = group.units,
                                                   py::arg("positions") = positions));
                               }
                               return out;
                             })
      .def_property_readonly("tilemap", [](CurrentLevel) { return level_now().tilemap ? tilemap_view() : py::object(py::none()); })
      .def("get_unit", [](CurrentLevel, const std::string& nid) { return view_of(level_now().get_unit(nid).get()); })
      .def("get_region", [](CurrentLevel, const std::string& nid) { return region_view(level_now().get_region(nid)); })
      .def("__getattr__", [](CurrentLevel, const std::string& name) {
        // What the level does not keep itself comes from its database level.
        try {
          // Python calls `__getattr__` only after the normal lookup has failed, so the members
          // registered above win over a database field of the same name. A property whose getter
          // raised AttributeError also lands here: with no level, `level.nid` fails in its getter,
          // then `level_now` raises again at this line, and the script still sees AttributeError.
          return to_python(level_now().get_field(name));
        } catch (const AttributeError& e) {
          // Turns the engine's own exception type into Python's AttributeError, so `hasattr(level,
          // name)` answers False for an unknown field. Other exception types pass through
          // untouched.
          throw py::attribute_error(e.what());
        }
      });
}

// The view is passed to `tilemap_now` in each member because it carries the choice of map. Leaving
// out `v` would still compile, through the default argument, and a background view would then
// silently read the shown map.
void bind_tilemap(py::module_& m) {
  py::class_<CurrentTilemap>(m, "TileMapObject", "The map shown now.")
      .def_property_readonly("nid", [](CurrentTilemap v) { return tilemap_now(v).nid; })
      .def_property_readonly("width", [](CurrentTilemap v) { return tilemap_now(v).width; })
      .def_property_readonly("height", [](CurrentTilemap v) { return tilemap_now(v).height; })
      .def("check_bounds", [](CurrentTilemap v, const py::handle& pos) { return tilemap_now(v).check_bounds(tile_of(pos)); })
      .def("get_terrain", [](CurrentTilemap v, const py::handle& pos) { return tilemap_now(v).get_terrain(tile_of(pos)); })
      .def("get_layer", [](CurrentTilemap v, const py::handle& pos) { return tilemap_now(v).get_layer(tile_of(pos)); });
}

void bind_records(py::module_& m) {
  using Opt = std::optional<std::string>;
  // The optional level may be left out or given as None; both arrive as an empty optional, which
  // is passed on as it is. The conversion comes from `pybind11/stl.h`, so that include has to
  // stay. The argument names are part of what scripts can use, as in `get_kills(unit,
  // level_nid="3")`.
  py::class_<CurrentRecords>(m, "Recordkeeper", "The playthrough's records: kills, damage, healing, levels.")
      .def("get_kills", [](CurrentRecords, const std::string& unit, const Opt& level) { return records_now().get_kills(unit, level); },
           py::arg("unit_nid"), py::arg("level_nid") = py::none())
      .def("get_damage", [](CurrentRecords, const std::string& unit, const Opt& level) { return records_now().get_damage(unit, level); },
           py::arg("unit_nid"), py::arg("level_nid") = py::none())
      .def("get_heal", [](CurrentRecords, const std::string& unit, const Opt& level) { return records_now().get_heal(unit, level); },
           py::arg("unit_nid"), py::arg("level_nid") = py::none())
      .def("determine_score",
           [](CurrentRecords, const std::string& unit, const Opt& level) { return records_now().determine_score(unit, level); },
           py::arg("unit_nid"), py::arg("level_nid") = py::none())
      .def("get_mvp", [](CurrentRecords, const Opt& level) { return records_now().get_mvp(level); },
           py::arg("level_nid") = py::none())
      .def("get_killer",
           [](CurrentRecords, const std::string& unit, const Opt& level) { return records_now().get_killer(unit, level); },
           py::arg("unit_nid"), py::arg("level_nid") = py::none())
      .def("get_levels", [](CurrentRecords) { return records_now().get_levels(); })
      .def("append", [](CurrentRecords, const std::string& kind, const py::handle& data) {
        // The data is converted to the engine's `Value` first; if that conversion throws, `append`
        // is not reached and the records stay unchanged.
        records_now().append(kind, to_value(data));
      });
}

// These are methods, not properties, so looking one up succeeds even without a phase controller.
// The AttributeError comes at the call, and `hasattr(phase, "get_current")` does not tell whether
// there are phases now.
void bind_phase(py::module_& m) {
  py::class_<CurrentPhase>(m, "PhaseController", "Whose phase it is.")
      .def("get_current", [](CurrentPhase) { return phase_now().get_current(); })
      .def("get_previous", [](CurrentPhase) { return phase_now().get_previous(); })
      .def("get_next", [](CurrentPhase) { return phase_now().get_next(); });
}

// There is no `..._now` helper here: `game().state()` is used directly, with no test for a missing
// machine.
void bind_state(py::module_& m) {
  py::class_<CurrentState>(m, "StateMachine", "The stack of screens: changes apply after the current frame.")
      .def("change", [](CurrentState, const std::string& name) { game().state().change(name); })
      .def("back", [](CurrentState) { game().state().back(); })
      .def("clear", [](CurrentState) { game().state().clear(); })
      .def("current", [](CurrentState) { return game().state().current(); })
      .def("state_names", [](CurrentState) { return game().state().state_names(); });
}

// The unit must be Python's view of a `UnitObject`. The cast runs before the movement system's
// method is entered, so a wrong argument raises without touching any movement.
void bind_movement(py::module_& m) {
  py::class_<CurrentMovement>(m, "MovementSystem", "The units moving on the map now.")
      .def("is_moving", [](CurrentMovement, const py::handle& unit) { return movement_now().is_moving(unit.cast<const UnitObject&>()); })
      .def("stop", [](CurrentMovement, const py::handle& unit) { movement_now().stop(unit.cast<const UnitObject&>()); })
      .def("check_if_occupied_in_future", [](CurrentMovement, const py::handle& pos) {
        return view_of(movement_now().check_if_occupied_in_future(tile_of(pos)).get());
      });
}

// Besides reading the order, `insert_unit`, `remove_unit` and `toggle_draw` act on the live
// tracker at once. Indexes a script has kept may be stale after an insert or a removal, so they
// should be read again.
void bind_initiative(py::module_& m) {
  py::class_<CurrentInitiative>(m, "InitiativeTracker", "The order in which units act.")
      .def_property_readonly("current_idx", [](CurrentInitiative) { return initiative_now().current_idx; })
      .def("get_current_unit", [](CurrentInitiative) { return view_of(initiative_now().get_current_unit().get()); })
      .def("get_next_unit", [](CurrentInitiative) { return view_of(initiative_now().get_next_unit().get()); })
      .def("get_previous_unit", [](CurrentInitiative) { return view_of(initiative_now().get_previous_unit().get()); })
      .def("get_index", [](CurrentInitiative, const py::handle& unit) { return initiative_now().get_index(unit.cast<const UnitObject&>()); })
      .def("get_initiative", [](CurrentInitiative, const py::handle& unit) -> py::object {
        const std::optional<Value> value = initiative_now().get_initiative(unit.cast<const UnitObject&>());
        // The test is on the optional, not on the value inside it: a unit whose initiative is 0
        // gives 0, and None means that there is no value for the unit.
        return value ? to_python(*value) : py::object(py::none());
      })
      .def("insert_unit", [](CurrentInitiative, const py::handle& unit) { initiative_now().insert_unit(unit.cast<const UnitObject&>()); })
      .def("remove_unit", [](CurrentInitiative, const py::handle& unit) { initiative_now().remove_unit(unit.cast<const UnitObject&>()); })
      .def("toggle_draw", [](CurrentInitiative) { initiative_now().toggle_draw(); });
}

// `nid` is read from the view itself and still answers after the pair has gone, while the other
// members look the pair up and raise. The rank members return copies, so editing one in a script
// does not change the pair. `can_support` is also given the controller, which is the same one the
// pair was just found in.
void bind_supports(py::module_& m) {
  py::class_<SupportPairView>(m, "SupportPair", "Two units' support: points and ranks.")
      .def_readonly("nid", &SupportPairView::nid)
      .def_property_readonly("points", [](const SupportPairView& v) { return pair_now(v).points; })
      .def_property_readonly("locked_ranks", [](const SupportPairView& v) { return pair_now(v).locked_ranks; })
      .def_property_readonly("unlocked_ranks", [](const SupportPairView& v) { return pair_now(v).unlocked_ranks; })
      .def_property_readonly("points_gained_this_chapter",
                             [](const SupportPairView& v) { return pair_now(v).points_gained_this_chapter; })
      .def_property_readonly("ranks_gained_this_chapter",
                             [](const SupportPairView& v) { return pair_now(v).ranks_gained_this_chapter; })
      .def("can_support", [](const SupportPairView& v) { return pair_now(v).can_support(supports_now()); })
      .def("increment_points", [](const SupportPairView& v, int amount) { pair_now(v).increment_points(amount); });
  // A lookup that yields a null pair answers None here, whereas using a kept view of a pair that
  // no longer exists raises. Scripts can therefore test the result of `get` or `get_pair` before
  // using it.
  py::class_<CurrentSupports>(m, "SupportController", "The playthrough's support pairs.")
      .def_property_readonly("support_pairs",
                             [](CurrentSupports) {
                               // A snapshot of which pairs exist, keyed by nid. Its values are
                               // live views, so reading `points` through one gives the number at
                               // that moment.
                               py::dict out;
                               for (const auto& pair : supports_now().support_pairs()) out[py::str(pair->nid)] = pair_view(pair.get());
                               return out;
                             })
      .def("get", [](CurrentSupports, const std::string& unit1, const std::string& unit2) {
        return pair_view(supports_now().get(unit1, unit2));
      })
      .def("get_pair", [](CurrentSupports, const std::string& nid) { return pair_view(supports_now().get_pair(nid)); })
      .def("create_pair", [](CurrentSupports, const std::string& nid) { return pair_view(supports_now().create_pair(nid)); })
      .def("get_pairs",
           [](CurrentSupports, const std::string& unit) {
             py::list out;
             for (const SupportPair* pair : supports_now().get_pairs(unit)) out.append(pair_view(pair));
             return out;
           })
      .def("get_num_ranks", [](CurrentSupports, const std::string& unit) { return supports_now().get_num_ranks(unit); })
      .def("get_num_allies", [](CurrentSupports, const std::string& unit) { return supports_now().get_num_allies(unit); });
}

// The parser comes from `equations::parser()`, not from the game, so there is no AttributeError
// for a missing parser as with the other views. An equation whose member name is `get` or
// `get_expression` is hidden by the methods of that name and has to be reached through `get(nid,
// unit)`.
void bind_equations(py::module_& m) {
  // Each project equation also answers as a member in lower case:
  // `game.equations.hitpoints(unit)`.
  py::class_<CurrentEquations>(m, "EquationParser", "The project's equations, called for a unit.")
      .def("get", [](CurrentEquations, const std::string& nid, const py::handle& unit) {
        return to_python(equations::parser().get(nid, unit.cast<const UnitObject&>()));
      })
      .def("get_expression", [](CurrentEquations, const std::string& text, const py::handle& unit) {
        return to_python(equations::parser().get_expression(text, unit.cast<const UnitObject&>()));
      })
      .def("__getattr__", [](CurrentEquations, const std::string& member) -> py::object {
        // Checked at the lookup and not at the call, so a misspelt name fails where it is written
        // and `hasattr` gives a true answer.
        if (!equations::parser().has_member(member)) throw py::attribute_error("no equation " + member);
        // For `game.equations.hitpoints(unit)`, Python finds no such member on the class, calls
        // this with "hitpoints", and then calls the returned function with the unit. The name is
        // captured by copy because the function outlives this call; a script may keep it, and the
        // parser is fetched again each time it runs.
        return py::cpp_function([member](const py::handle& unit) {
          return to_python(equations::parser().call(member, unit.cast<const UnitObject&>()));
        });
      });
}

}  // namespace

// A new view type needs its bind call here, or casting it fails at run time rather than at compile
// time. Each class may be registered only once, so this must not run twice. No class here derives
// from another, so the order of the calls is free.
void bind_game_record_views(py::module_& module) {
  bind_party(module);
  bind_team(module);
  bind_region(module);
  bind_mode(module);
  bind_level(module);
  bind_tilemap(module);
  bind_records(module);
  bind_phase(module);
  bind_state(module);
  bind_equations(module);
  bind_movement(module);
  bind_initiative(module);
  bind_supports(module);
}

// Casting the shared_ptr adds an owner. While a script still holds the Python object, casting the
// same party again gives that same object, so `is` works for parties, teams and regions, unlike
// for the tag views below.
py::object party_view(const std::shared_ptr<PartyObject>& party) { return party ? py::cast(party) : py::object(py::none()); }
py::object team_view(const std::shared_ptr<TeamObject>& team) { return team ? py::cast(team) : py::object(py::none()); }
py::object region_view(const std::shared_ptr<RegionObject>& region) { return region ? py::cast(region) : py::object(py::none()); }

// The reference policy is needed: by default `py::cast` of a plain pointer takes ownership, and
// Python would then delete a mode that belongs to the game. Writes through the view reach the
// game's mode, and a kept view shows a new mode once it is in place.
py::object current_mode_view() {
  GameState& g = game();
  if (!g.current_mode) return py::none();
  // The mode lives in the game object for the program's life; a new mode
  // is put in the same place.
  return py::cast(&*g.current_mode, py::return_value_policy::reference);
}
// Presence is tested only when the view is made. A view kept past the end of the level is still
// not None, and its members raise instead, so scripts should ask the game again rather than test
// an old view. The other tag views with such a test work the same way.
py::object level_view() { return game().level() ? py::cast(CurrentLevel{}) : py::object(py::none()); }
py::object tilemap_view() { return game().tilemap() ? py::cast(CurrentTilemap{}) : py::object(py::none()); }
// Tests the background map, the same one that `tilemap_now` will read for a view whose flag is
// true.
py::object bg_tilemap_view() { return game().bg_tilemap() ? py::cast(CurrentTilemap{true}) : py::object(py::none()); }
py::object records_view() { return game().records ? py::cast(CurrentRecords{}) : py::object(py::none()); }
py::object phase_view() { return game().phase ? py::cast(CurrentPhase{}) : py::object(py::none()); }
// This view and the equations view are made without a test, so neither is ever None.
py::object state_view() { return py::cast(CurrentState{}); }
py::object equations_view() { return py::cast(CurrentEquations{}); }
py::object movement_view() { return game().movement ? py::cast(CurrentMovement{}) : py::object(py::none()); }
py::object supports_view() { return game().supports ? py::cast(CurrentSupports{}) : py::object(py::none()); }
py::object initiative_view() { return game().initiative ? py::cast(CurrentInitiative{}) : py::object(py::none()); }

}  // namespace qv::python
