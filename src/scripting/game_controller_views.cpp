/*
 * Gives Python scripts handles on the game's cursor, camera, highlights, events, AI, combat queue
 * and similar parts. Most handles are empty tag values: a call on one looks the part up through
 * `game()` at that moment, then converts arguments and answers between Python and engine types.
 * The `bind_*` functions register the Python classes, and the `*_view` functions at the end hand
 * out the tags, or None where a slot is empty. The lookup helpers raise AttributeError when a slot
 * is empty or holds a piece of another kind. The classes must be registered before a view is
 * handed out, since pybind11 cannot cast an unregistered type.
 */
#include "scripting/game_controller_views.h"

#include <pybind11/stl.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/action.h"
#include "engine/actions/action_log.h"
#include "engine/combat/combat_controller.h"
#include "engine/game/controllers/ai_driver.h"
#include "engine/game/controllers/death_sequencer.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/controllers/overworld_controller.h"
#include "engine/game/controllers/speak_style_table.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/game/controllers/triggers.h"
#include "engine/game/controllers/ui_view.h"
#include "engine/game/game_state.h"
#include "engine/hud/map_hud.h"
#include "engine/map/boundary_interface.h"
#include "engine/map/camera.h"
#include "engine/map/highlight_controller.h"
#include "engine/map/level_cursor.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/objects/overworld/overworld_entity_object.h"
#include "engine/objects/overworld/overworld_entity_types.h"
#include "engine/objects/overworld/overworld_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "engine/overworld/overworld_manager.h"
#include "scripting/engine_module.h"
#include "scripting/game_record_views.h"
#include "scripting/object_views.h"
#include "scripting/python_value.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// Views that find their object through the game at every access.
struct CurrentCursor {};
// Each slot has a struct type of its own because pybind11 ties one C++ type to one Python class;
// the tag carries no data, and its type alone selects the methods. Since it holds no pointer, a
// script may keep one while the game swaps the object behind the slot, and the next call reaches
// the new object.
struct CurrentCamera {};
struct CurrentHighlight {};
struct CurrentBoundary {};
struct CurrentMapView {};
struct CurrentUIView {};
struct CurrentDeath {};
struct CurrentAI {};
struct CurrentEvents {};
struct CurrentDialogLog {};
struct CurrentSpeakStyles {};
struct CurrentActionLog {};
struct CurrentCombatQueue {};
struct CurrentOverworldController {};
struct CurrentMapSprites {};
// A prepared combat, found by its place in the game's combat queue.
struct QueuedCombat {
  // Zero-based from the front of the queue. It names a place and not a particular combat: once the
  // front combat is removed, a view with index 0 speaks for the one that moved up.
  std::size_t index;
};

// The object a slot of the game holds now, or AttributeError naming it.
template <typename T>
T& held(T* object, const char* what) {
  // The check runs on each lookup because a tag can outlive the object it was made for. `what`
  // goes straight into the message, so "cursor" gives "the game has no cursor now".
  if (!object) throw py::attribute_error(std::string("the game has no ") + what + " now");
  return *object;
}
// The engine's own piece behind a slot, for what only it offers.
template <typename Concrete, typename Slot>
Concrete& engine_piece(Slot* object, const char* what, const char* member) {
  // An empty slot is reported by `held` before the cast, so the two failures read differently:
  // "the game has no cursor now" against "the game's cursor has no show". The cast is needed
  // because the slot is typed as an interface that may be filled by something other than the
  // engine's own class.
  auto* piece = dynamic_cast<Concrete*>(&held(object, what));
  if (!piece) throw py::attribute_error(std::string("the game's ") + what + " has no " + member);
  return *piece;
}

// Helpers without a `member` argument use the slot's interface and work with whatever fills it.
// Those taking `member` need the engine's concrete class, and pass the Python-side name along so
// that the error tells the script author which call was not available.
MapCursor& cursor_now() { return held(game().cursor, "cursor"); }
LevelCursor& level_cursor_now(const char* member) { return engine_piece<LevelCursor>(game().cursor, "cursor", member); }
MapCamera& camera_now() { return held(game().camera, "camera"); }
Camera& engine_camera_now(const char* member) { return engine_piece<Camera>(game().camera, "camera", member); }
// There is no interface-only twin for the highlights: the two bindings that need just the
// interface call `held` on the slot themselves.
HighlightController& highlight_now(const char* member) {
  return engine_piece<HighlightController>(game().highlight, "highlights", member);
}
ThreatBoundary& boundary_now() { return held(game().boundary, "threat grids"); }
BoundaryInterface& engine_boundary_now(const char* member) {
  return engine_piece<BoundaryInterface>(game().boundary, "threat grids", member);
}
MapViewDrawer& map_view_now() { return held(game().map_view, "map view"); }
UIView& ui_view_now() { return held(game().ui_view, "HUD"); }
hud::MapHud& engine_ui_view_now(const char* member) { return engine_piece<hud::MapHud>(game().ui_view, "HUD", member); }
// From here on the slots are smart pointers, hence `.get()`. The reference returned is borrowed
// from the game, so use it within the call and do not store it.
DeathSequencer& death_now() { return held(game().death.get(), "death sequencer"); }
AIDriver& ai_now() { return held(game().ai.get(), "AI driver"); }
EventQueue& events_now() { return held(game().events.get(), "events"); }
DialogBacklog& dialog_log_now() { return held(game().dialog_log.get(), "dialog backlog"); }
SpeakStyleTable& speak_styles_now() { return held(game().speak_styles.get(), "speak styles"); }
OverworldController& overworld_now() { return held(game().overworld_controller.get(), "overworld controller"); }
// The index is checked again at each use, since the queue may have shrunk after the view was made.
// A null entry counts as absent too, so a place that `len` includes can still raise here.
CombatController& combat_now(const QueuedCombat& view) {
  auto& queue = game().combat_instance;
  if (view.index >= queue.size() || !queue[view.index]) throw py::attribute_error("no prepared combat there now");
  return *queue[view.index];
}

// Merges duplicates and drops the script's order, for calls that treat tiles as an area. Takes any
// Python iterable, a generator included, which is used up by the loop. A tile that fails to
// convert raises here, before the controller method is entered.
std::set<Point> tiles_of(const py::iterable& tiles) {
  std::set<Point> out;
  for (const py::handle tile : tiles) out.insert(tile_from_python(tile));
  return out;
}
// Keeps order and repeats, unlike `tiles_of`; for paths and offset sequences, where [(1, 0), (0,
// 0), (1, 0)] must stay three entries.
std::vector<Point> tile_list_of(const py::iterable& tiles) {
  std::vector<Point> out;
  for (const py::handle tile : tiles) out.push_back(tile_from_python(tile));
  return out;
}
// A template so that it accepts whatever container of points the engine answers with. The Python
// set is a fresh copy, so changing it does not touch the engine's tiles.
template <typename Tiles>
py::set tile_set_answer(const Tiles& tiles) {
  py::set out;
  for (const Point p : tiles) out.add(position_to_python(p));
  return out;
}
// The borrow itself does not check the type; the size test and the casts do the checking. (0, 0,
// 240) raises ValueError for its three entries. A float entry is refused by pybind11's int
// conversion and not rounded, so scripts must pass whole numbers.
engine::Rect rect_of(const py::handle& rect) {
  const py::sequence r = py::reinterpret_borrow<py::sequence>(rect);
  if (r.size() != 4) throw py::value_error("a rectangle is (x, y, width, height)");
  return {r[0].cast<int>(), r[1].cast<int>(), r[2].cast<int>(), r[3].cast<int>()};
}
// Turns a dict into an object with attributes, so scripts write `style.name` in place of
// `style["name"]`. The keys must be strings because they are passed as keyword arguments. The
// result is a snapshot: assigning to its attributes does not write back to the engine.
py::object record(py::kwargs fields) { return py::module_::import("types").attr("SimpleNamespace")(**fields); }

// Members reached through `cursor_now` work with any cursor in the slot; those through
// `level_cursor_now` raise AttributeError when it is not a LevelCursor. For a property this makes
// `hasattr` answer False, while a method is still found and raises when called.
void bind_cursor(py::module_& m) {
  py::class_<CurrentCursor>(m, "LevelCursor", "The battle map's tile cursor.")
      .def_property_readonly("position", [](CurrentCursor) { return position_to_python(cursor_now().get_position()); })
      .def_property(
          "cur_unit", [](CurrentCursor) { return view_of(cursor_now().cur_unit().get()); },
          [](CurrentCursor, const py::handle& unit) {
            cursor_now().set_cur_unit(unit.is_none() ? nullptr : shared_of(unit_from_python(unit)));
          })
      .def_property_readonly("path", [](CurrentCursor) { return tiles_to_python(cursor_now().path()); })
      .def_property_readonly("is_hidden", [](CurrentCursor) { return level_cursor_now("is_hidden").is_hidden(); })
      .def("set_pos", [](CurrentCursor, const py::handle& tile) { cursor_now().set_pos(tile_from_python(tile)); })
      .def(
          "autocursor",
          [](CurrentCursor, bool immediate) {
            // The two branches differ in what they need: the plain call goes through the
            // interface, and just the immediate one needs the engine's LevelCursor. Merging them
            // would make `autocursor()` fail with another kind of cursor.
            if (immediate)
              level_cursor_now("autocursor(immediate)").autocursor(true);
            else
              cursor_now().autocursor();
          },
          py::arg("immediate") = false)
      .def("hide", [](CurrentCursor) { cursor_now().hide(); })
      .def("show", [](CurrentCursor) { level_cursor_now("show").show(); })
      .def("combat_show", [](CurrentCursor) { level_cursor_now("combat_show").combat_show(); })
      .def("formation_show", [](CurrentCursor) { level_cursor_now("formation_show").formation_show(); })
      .def("take_input", [](CurrentCursor) { level_cursor_now("take_input").take_input(); })
      .def("set_speed_state",
           [](CurrentCursor, bool fast) { level_cursor_now("set_speed_state").set_speed_state(fast); })
      .def("get_hover", [](CurrentCursor) { return view_of(cursor_now().get_hover()); })
      .def("get_previewable_region",
           [](CurrentCursor) {
             return region_view(level_cursor_now("get_previewable_region").get_previewable_region());
           })
      .def("place_arrows", [](CurrentCursor) { cursor_now().place_arrows(); })
      .def("show_arrows", [](CurrentCursor) { level_cursor_now("show_arrows").show_arrows(); })
      .def("remove_arrows", [](CurrentCursor) { level_cursor_now("remove_arrows").remove_arrows(); })
      .def("construct_arrows", [](CurrentCursor, const py::iterable& path) {
        // The path goes over as a list because arrows follow the tiles in order; a set would lose
        // the route.
        level_cursor_now("construct_arrows").construct_arrows(tile_list_of(path));
      });
}

// `update`, `get_x`, `get_y` and `set_center` go through the camera interface; the remaining
// methods need the engine's own Camera. Coordinates are doubles here, so a position between two
// tiles can be given, while `set_center2` takes two tiles.
void bind_camera(py::module_& m) {
  py::class_<CurrentCamera>(m, "Camera", "Which 15 x 10 tiles of the map are shown; positions in tiles.")
      .def("update", [](CurrentCamera) { camera_now().update(); })
      .def("get_x", [](CurrentCamera) { return camera_now().get_x(); })
      .def("get_y", [](CurrentCamera) { return camera_now().get_y(); })
      .def("set_center", [](CurrentCamera, double x, double y) { camera_now().set_center(x, y); })
      .def("force_center",
           [](CurrentCamera, double x, double y) { engine_camera_now("force_center").force_center(x, y); })
      .def("set_xy", [](CurrentCamera, double x, double y) { engine_camera_now("set_xy").set_xy(x, y); })
      .def("force_xy", [](CurrentCamera, double x, double y) { engine_camera_now("force_xy").force_xy(x, y); })
      .def("set_center2",
           [](CurrentCamera, const py::handle& a, const py::handle& b) {
             engine_camera_now("set_center2").set_center2(tile_from_python(a), tile_from_python(b));
           })
      .def("at_rest", [](CurrentCamera) { return engine_camera_now("at_rest").at_rest(); })
      .def("do_slow_pan", [](CurrentCamera, std::int64_t ms) { engine_camera_now("do_slow_pan").do_slow_pan(ms); })
      .def(
          "set_shake",
          [](CurrentCamera, const py::iterable& offsets, std::int64_t ms) {
            // Offsets are read with the same converter as tiles, so each must be in a form
            // accepted as a tile. Order and repeats are kept because the offsets form a sequence.
            // The duration is in milliseconds and is 0 when left out.
            engine_camera_now("set_shake").set_shake(tile_list_of(offsets), ms);
          },
          py::arg("shake"), py::arg("duration") = 0)
      .def("reset_shake", [](CurrentCamera) { engine_camera_now("reset_shake").reset_shake(); });
}

// `update` and `check_in_move` go through the slot's interface; the display methods need the
// engine's HighlightController. Tiles to colour are passed as sets, so naming a tile twice has no
// effect, whereas `show_formation` passes a list and keeps the script's order.
void bind_highlight(py::module_& m) {
  py::class_<CurrentHighlight>(m, "HighlightController", "The coloured squares on map tiles.")
      .def("update", [](CurrentHighlight) { held(game().highlight, "highlights").update(); })
      .def("check_in_move",
           [](CurrentHighlight, const py::handle& tile) {
             return held(game().highlight, "highlights").check_in_move(tile_from_python(tile));
           })
      .def("remove_highlights", [](CurrentHighlight) { highlight_now("remove_highlights").remove_highlights(); })
      .def("remove_aura_highlights",
           [](CurrentHighlight) { highlight_now("remove_aura_highlights").remove_aura_highlights(); })
      .def(
          "display_moves",
          [](CurrentHighlight, const py::iterable& tiles, bool light) {
            highlight_now("display_moves").display_moves(tiles_of(tiles), light);
          },
          py::arg("tiles"), py::arg("light") = false)
      .def(
          "display_possible_attacks",
          [](CurrentHighlight, const py::iterable& tiles, bool light) {
            highlight_now("display_possible_attacks").display_possible_attacks(tiles_of(tiles), light);
          },
          py::arg("tiles"), py::arg("light") = false)
      .def(
          "display_possible_spell_attacks",
          [](CurrentHighlight, const py::iterable& tiles, bool light) {
            highlight_now("display_possible_spell_attacks").display_possible_spell_attacks(tiles_of(tiles), light);
          },
          py::arg("tiles"), py::arg("light") = false)
      .def(
          "display_highlights",
          [](CurrentHighlight, const py::handle& unit, bool light) {
            // The answer is a pair of tile collections, handed to Python as a tuple of two sets in
            // the same order: moves first, then the extra tiles. Scripts unpack it by position, so
            // the order must not change.
            const auto [moves, extra] =
                highlight_now("display_highlights").display_highlights(unit_from_python(unit), light);
            return py::make_tuple(tile_set_answer(moves), tile_set_answer(extra));
          },
          py::arg("unit"), py::arg("light") = false)
      .def("display_aura_highlights",
           [](CurrentHighlight, const py::handle& unit) {
             highlight_now("display_aura_highlights").display_aura_highlights(unit_from_python(unit));
           })
      .def("handle_hover", [](CurrentHighlight) { highlight_now("handle_hover").handle_hover(); })
      .def("show_formation",
           [](CurrentHighlight, const py::iterable& tiles) {
             highlight_now("show_formation").show_formation(tile_list_of(tiles));
           })
      .def("hide_formation", [](CurrentHighlight) { highlight_now("hide_formation").hide_formation(); });
}

// Upkeep calls such as `arrive`, `leave` and `reset` use the interface, so they work with any
// threat grid in the slot. Showing, hiding and toggling need the engine's BoundaryInterface. The
// `frozen` property is split: writing goes through the interface's `set_frozen`, reading takes the
// field of the concrete class.
void bind_boundary(py::module_& m) {
  py::class_<CurrentBoundary>(m, "BoundaryInterface", "The enemy threat grids and the aura and fog overlays.")
      .def_property(
          "frozen", [](CurrentBoundary) { return engine_boundary_now("frozen").frozen; },
          [](CurrentBoundary, bool value) { boundary_now().set_frozen(value); })
      .def_property_readonly("draw_flag", [](CurrentBoundary) { return engine_boundary_now("draw_flag").draw_flag; })
      .def("arrive", [](CurrentBoundary, const py::handle& unit) { boundary_now().arrive(unit_from_python(unit)); })
      .def("leave", [](CurrentBoundary, const py::handle& unit) { boundary_now().leave(unit_from_python(unit)); })
      .def("register_unit_auras",
           [](CurrentBoundary, const py::handle& unit) { boundary_now().register_unit_auras(unit_from_python(unit)); })
      .def(
          "unregister_unit_auras",
          [](CurrentBoundary, const py::handle& unit) { boundary_now().unregister_unit_auras(unit_from_python(unit)); })
      .def("recalculate_unit",
           [](CurrentBoundary, const py::handle& unit) { boundary_now().recalculate_unit(unit_from_python(unit)); })
      .def("reset_unit",
           [](CurrentBoundary, const py::handle& unit) { boundary_now().reset_unit(unit_from_python(unit)); })
      .def("reset", [](CurrentBoundary) { boundary_now().reset(); })
      .def("reset_fog_of_war", [](CurrentBoundary) { boundary_now().reset_fog_of_war(); })
      .def("show", [](CurrentBoundary) { engine_boundary_now("show").show(); })
      .def("hide", [](CurrentBoundary) { engine_boundary_now("hide").hide(); })
      .def("toggle_unit",
           [](CurrentBoundary, const py::handle& unit) {
             engine_boundary_now("toggle_unit").toggle_unit(unit_from_python(unit));
           })
      .def("toggle_all_enemy_attacks",
           [](CurrentBoundary) { engine_boundary_now("toggle_all_enemy_attacks").toggle_all_enemy_attacks(); })
      .def("show_all_enemy_attacks",
           [](CurrentBoundary) { engine_boundary_now("show_all_enemy_attacks").show_all_enemy_attacks(); })
      .def("clear_all_enemy_attacks",
           [](CurrentBoundary) { engine_boundary_now("clear_all_enemy_attacks").clear_all_enemy_attacks(); });
}

void bind_map_view(py::module_& m) {
  py::class_<CurrentMapView>(m, "MapView", "Composes the picture of the map shown now.")
      .def_property_readonly("shows_overworld", [](CurrentMapView) { return map_view_now().shows_overworld(); })
      .def(
          "draw",
          [](CurrentMapView, const py::handle& camera_rect, const py::handle& culled_rect) {
            // An absent culled rectangle stays an empty optional, which `draw` can tell apart from
            // a rectangle of zero size. Both rectangles are converted before `draw` is entered, so
            // a malformed one raises without drawing.
            std::optional<engine::Rect> culled;
            if (!culled_rect.is_none()) culled = rect_of(culled_rect);
            return py::cast(map_view_now().draw(rect_of(camera_rect), culled));
          },
          py::arg("camera_rect"), py::arg("culled_rect") = py::none());
}

// Just `remove_unit_display` is part of the UIView interface; the other calls need the slot to
// hold a `hud::MapHud`.
void bind_ui_view(py::module_& m) {
  py::class_<CurrentUIView>(m, "UIView", "The information boxes drawn over the map.")
      .def("remove_unit_display", [](CurrentUIView) { ui_view_now().remove_unit_display(); })
      .def("prepare_attack_info",
           [](CurrentUIView) { engine_ui_view_now("prepare_attack_info").prepare_attack_info(); })
      .def("prepare_spell_info", [](CurrentUIView) { engine_ui_view_now("prepare_spell_info").prepare_spell_info(); })
      .def("reset_info", [](CurrentUIView) { engine_ui_view_now("reset_info").reset_info(); });
}

// These methods all use the DeathSequencer interface, so no concrete class is needed. The unit is
// converted on each call, and `update` passes the sequencer's own answer back to the script.
void bind_death(py::module_& m) {
  py::class_<CurrentDeath>(m, "DeathManager", "The units dying on the map.")
      .def("should_die", [](CurrentDeath, const py::handle& unit) { death_now().should_die(unit_from_python(unit)); })
      .def("miracle", [](CurrentDeath, const py::handle& unit) { death_now().miracle(unit_from_python(unit)); })
      .def("force_death", [](CurrentDeath, const py::handle& unit) { death_now().force_death(unit_from_python(unit)); })
      .def("is_dying",
           [](CurrentDeath, const py::handle& unit) { return death_now().is_dying(unit_from_python(unit)); })
      .def("update", [](CurrentDeath) { return death_now().update(); });
}

// A flag of the AI driver, read and written live.
template <bool AIDriver::*Flag>
void ai_flag(py::class_<CurrentAI>& cls, const char* name) {
  // The member is a template argument, so the lambdas capture nothing and each flag gets its own
  // pair of accessors. Both look the driver up again, so a write lands in the driver of that
  // moment. `name` is the Python spelling and is not checked against the member.
  cls.def_property(
      name, [](CurrentAI) { return ai_now().*Flag; }, [](CurrentAI, bool value) { ai_now().*Flag = value; });
}

void bind_ai(py::module_& m) {
  // The class object is kept in a variable so that `ai_flag` can add properties to it before the
  // chained definitions follow.
  py::class_<CurrentAI> cls(m, "AIController", "Plays one computer unit's turn at a time.");
  ai_flag<&AIDriver::did_something>(cls, "did_something");
  ai_flag<&AIDriver::move_ai_complete>(cls, "move_ai_complete");
  ai_flag<&AIDriver::attack_ai_complete>(cls, "attack_ai_complete");
  ai_flag<&AIDriver::canto_ai_complete>(cls, "canto_ai_complete");
  ai_flag<&AIDriver::do_skip>(cls, "do_skip");
  cls.def_property_readonly("unit", [](CurrentAI) { return view_of(ai_now().unit().get()); })
      .def_property_readonly("goal_position", [](CurrentAI) { return position_to_python(ai_now().goal_position); })
      .def_property_readonly("goal_target", [](CurrentAI) { return position_to_python(ai_now().goal_target); })
      .def_property_readonly("goal_item", [](CurrentAI) { return view_of(ai_now().goal_item.get()); })
      .def("load_unit",
           [](CurrentAI, const py::handle& unit) {
             // None loads a null unit. Otherwise the driver is given a shared pointer, so it can
             // hold on to the unit after the call returns.
             ai_now().load_unit(unit.is_none() ? nullptr : shared_of(unit_from_python(unit)));
           })
      .def("act",
           [](CurrentAI) {
             // The result struct becomes a plain tuple, `(did_something, change)`; scripts unpack
             // it in that order.
             const AIDriver::ActResult result = ai_now().act();
             return py::make_tuple(result.did_something, result.change);
           })
      .def("finalize", [](CurrentAI) { ai_now().finalize(); })
      .def("reset", [](CurrentAI) { ai_now().reset(); })
      .def("is_done", [](CurrentAI) { return ai_now().is_done(); })
      .def("interrupt", [](CurrentAI) { ai_now().interrupt(); })
      .def("skip", [](CurrentAI) { ai_now().skip(); })
      .def("end_skip", [](CurrentAI) { ai_now().end_skip(); });
}

void bind_events(py::module_& m) {
  py::class_<CurrentEvents>(m, "EventManager", "Starts the stored events of the current level.")
      .def(
          "trigger",
          [](CurrentEvents, const std::string& nid, const py::handle& unit1, const py::handle& unit2,
             const py::handle& position, const std::shared_ptr<RegionObject>& region, const py::kwargs& fields) {
            // Named arguments that are not parameters of this binding end up in `extra`. For
            // example, `trigger("x", unit1=u, count=3)` sets `unit1` and leaves `extra` as
            // {"count": 3}. The parameter names `trigger`, `unit1`, `unit2`, `position` and
            // `region` can therefore not be used as extra fields. Units left as None keep the
            // trigger's initial value, and a region of None arrives as a null pointer.
            EventTrigger trigger{nid};
            if (!unit1.is_none()) trigger.unit1 = shared_of(unit_from_python(unit1));
            if (!unit2.is_none()) trigger.unit2 = shared_of(unit_from_python(unit2));
            trigger.position = position_from_python(position);
            trigger.region = region;
            trigger.extra = to_value(fields);
            return events_now().trigger(trigger);
          },
          py::arg("trigger"), py::arg("unit1") = py::none(), py::arg("unit2") = py::none(),
          py::arg("position") = py::none(), py::arg("region") = py::none())
      .def(
          "trigger_specific_event",
          [](CurrentEvents, const std::string& nid, const py::handle& local_args, const py::handle& unit,
             const py::handle& unit2, const py::handle& position, bool force) {
            // Missing local arguments become an empty dict and not a None value, so the callee
            // gets a dict when the script gives none. Missing units become null pointers. Unlike
            // `trigger`, extra data comes in through `local_args`, and an unknown keyword raises
            // TypeError.
            return events_now().trigger_specific_event(nid, local_args.is_none() ? Value::dict() : to_value(local_args),
                                                       unit.is_none() ? nullptr : shared_of(unit_from_python(unit)),
                                                       unit2.is_none() ? nullptr : shared_of(unit_from_python(unit2)),
                                                       position_from_python(position), force);
          },
          py::arg("event_nid"), py::arg("local_args") = py::none(), py::arg("unit") = py::none(),
          py::arg("unit2") = py::none(), py::arg("position") = py::none(), py::arg("force") = false)
      .def("clear", [](CurrentEvents) { events_now().clear(); });
}

void bind_dialog_log(py::module_& m) {
  py::class_<CurrentDialogLog>(m, "DialogLog", "The backlog of spoken lines.")
      .def("append",
           [](CurrentDialogLog, const std::pair<std::string, std::string>& entry) {
             // The script passes one argument holding two strings, such as `append(("A",
             // "Hello"))`, not two arguments. pybind11 refuses a sequence of another length with a
             // TypeError.
             dialog_log_now().append(entry.first, entry.second);
           })
      .def("pop", [](CurrentDialogLog) { dialog_log_now().pop(); })
      .def("clear", [](CurrentDialogLog) { dialog_log_now().clear(); })
      .def_property_readonly("entries", [](CurrentDialogLog) { return to_python(dialog_log_now().save()); });
}

void bind_speak_styles(py::module_& m) {
  py::class_<CurrentSpeakStyles>(m, "SpeakStyles", "The text box styles dialog uses, by nid.")
      .def("get", [](CurrentSpeakStyles, const std::string& nid) -> py::object {
        // An unknown style shows up as a None value and becomes Python None, so a script can test
        // for it. A known one is turned into a dict and then into a record, copied at each call;
        // setting an attribute on that record leaves the style table as it was.
        const Value style = speak_styles_now().saved_style(nid);
        if (style.is_none()) return py::none();
        return record(to_python(style).cast<py::dict>());
      });
}

void bind_action_log(py::module_& m) {
  // The log is found anew at each access: a load or a new level puts
  // another one in its place.
  py::class_<CurrentActionLog>(m, "ActionLog", "The actions applied during the current level, oldest first.")
      .def_property_readonly("actions",
                             [](CurrentActionLog) {
                               // Builds a new list at each access, so appending to it or clearing
                               // it does not alter the log. A script that reads it in a loop
                               // should keep it in a variable, as the cost grows with the number
                               // of actions.
                               py::list out;
                               for (const auto& action : game().action_log().actions) out.append(py::cast(action));
                               return out;
                             })
      .def_property_readonly("action_index", [](CurrentActionLog) { return game().action_log().action_index; })
      .def_property_readonly("first_free_action",
                             [](CurrentActionLog) { return game().action_log().first_free_action; })
      .def_property_readonly("locked", [](CurrentActionLog) { return game().action_log().locked; })
      .def("is_recording", [](CurrentActionLog) { return game().action_log().is_recording(); })
      .def("stop_recording", [](CurrentActionLog) { game().action_log().stop_recording(); })
      .def("start_recording", [](CurrentActionLog) { game().action_log().start_recording(); })
      .def("get_last_lock", [](CurrentActionLog) { return game().action_log().get_last_lock(); })
      .def("get_current_phase", [](CurrentActionLog) { return game().action_log().get_current_phase(); })
      .def("is_turned_back", [](CurrentActionLog) { return game().action_log().is_turned_back(); })
      .def("can_use", [](CurrentActionLog) { return game().action_log().can_use(); })
      .def("set_first_free_action", [](CurrentActionLog) { game().action_log().set_first_free_action(); })
      .def("get_previous_position", [](CurrentActionLog, const py::handle& unit) {
        return position_to_python(game().action_log().get_previous_position(unit_from_python(unit)));
      });
}

void bind_combat_queue(py::module_& m) {
  // Each method finds its combat again through `combat_now`, so a view kept after the queue has
  // shrunk raises AttributeError, or acts on another combat that now has its index.
  py::class_<QueuedCombat>(m, "CombatController", "A prepared combat waiting in the game's queue.")
      .def("update", [](const QueuedCombat& c) { return combat_now(c).update(); })
      .def("skip", [](const QueuedCombat& c) { combat_now(c).skip(); })
      .def("end_skip", [](const QueuedCombat& c) { combat_now(c).end_skip(); })
      .def_property_readonly("arena_combat", [](const QueuedCombat& c) { return combat_now(c).arena_combat(); })
      .def("stop_arena", [](const QueuedCombat& c) { combat_now(c).stop_arena(); });
  py::class_<CurrentCombatQueue>(m, "CombatQueue", "The prepared combats, first in, first out.")
      .def("__len__", [](CurrentCombatQueue) { return game().combat_instance.size(); })
      .def("__bool__", [](CurrentCombatQueue) { return !game().combat_instance.empty(); })
      .def("__getitem__", [](CurrentCombatQueue, std::ptrdiff_t index) {
        // Signed arithmetic is needed for Python's negative indexes: with three combats, -1
        // becomes 2, while -4 becomes -1 and is refused. The IndexError also matters for `for`
        // loops: the class has no `__iter__`, so Python counts up from 0 and stops at that error.
        const auto size = static_cast<std::ptrdiff_t>(game().combat_instance.size());
        if (index < 0) index += size;
        if (index < 0 || index >= size) throw py::index_error("no prepared combat there");
        return QueuedCombat{static_cast<std::size_t>(index)};
      });
}

// Makes a snapshot record of an entity, or None for a null pointer. Since the fields are copied, a
// script must ask for `selected_entity` again to see a later change.
py::object entity_view(const OverworldEntityObject* entity) {
  if (!entity) return py::none();
  py::object prefab = py::none();
  // Only party entities get a prefab, looked up by `dnid` through the Python-side `DB.parties`;
  // for other types the field is still present but None, so scripts can read it without a
  // `hasattr` test.
  if (entity->dtype == OverworldEntityTypes::PARTY)
    prefab = engine_module().attr("DB").attr("parties").attr("get")(entity->dnid);
  return record(py::dict(py::arg("nid") = entity->nid, py::arg("dtype") = std::string(entity_type_name(entity->dtype)),
                         py::arg("dnid") = entity->dnid, py::arg("prefab") = prefab));
}

void bind_overworld(py::module_& m) {
  // Unlike the tags, this class wraps the real object, with a shared pointer as its holder. A
  // script's reference keeps the object alive and goes on showing that same overworld even if the
  // game moves to another. The fields are read-only from Python: assigning to one raises
  // AttributeError.
  py::class_<OverworldObject, std::shared_ptr<OverworldObject>>(m, "OverworldObject",
                                                                "What one overworld keeps through a playthrough.")
      .def_property_readonly("nid", &OverworldObject::nid)
      .def_property_readonly("name", &OverworldObject::name)
      .def_readonly("enabled_nodes", &OverworldObject::enabled_nodes)
      .def_readonly("enabled_roads", &OverworldObject::enabled_roads)
      .def_readonly("selected_party_nid", &OverworldObject::selected_party_nid)
      .def_readonly("node_properties", &OverworldObject::node_properties);
  py::class_<CurrentOverworldController>(m, "OverworldManager", "The overworld that was set up last.")
      .def_property_readonly("next_level", [](CurrentOverworldController) { return overworld_now().next_level(); })
      .def_property_readonly(
          "selected_entity",
          [](CurrentOverworldController) {
            // Selecting goes through the controller interface, but reading the selection needs the
            // engine's OverworldManager. A null selection reaches `entity_view` as a null pointer
            // and comes out as None.
            return entity_view(engine_piece<OverworldManager>(game().overworld_controller.get(), "overworld controller",
                                                              "selected_entity")
                                   .selected_entity());
          })
      .def("select_entity",
           [](CurrentOverworldController, const std::string& nid) { overworld_now().select_entity(nid); });
}

void bind_map_sprites(py::module_& m) {
  // The registry comes from a free function and not from a slot of the game, so there is no empty
  // case to report. Membership is tested by a lookup: a key counts as present when `get` returns a
  // non-null sprite.
  py::class_<CurrentMapSprites>(m, "MapSpriteRegistry", "The level's built map sprites by resource nid and colouring.")
      .def("__len__", [](CurrentMapSprites) { return map_sprite_registry().size(); })
      .def("__contains__",
           [](CurrentMapSprites, const std::string& key) { return map_sprite_registry().get(key) != nullptr; })
      .def("clear", [](CurrentMapSprites) { map_sprite_registry().clear(); });
}

}  // namespace

// Call this once per interpreter, before any `*_view` function runs: pybind11 refuses to register
// the same C++ type a second time. A new tag type needs both its own `bind_*` call here and a view
// function below.
void bind_game_controller_views(py::module_& module) {
  bind_cursor(module);
  bind_camera(module);
  bind_highlight(module);
  bind_boundary(module);
  bind_map_view(module);
  bind_ui_view(module);
  bind_death(module);
  bind_ai(module);
  bind_events(module);
  bind_dialog_log(module);
  bind_speak_styles(module);
  bind_action_log(module);
  bind_combat_queue(module);
  bind_overworld(module);
  bind_map_sprites(module);
}

// The slot is tested when the view is made, so scripts can write `if game.cursor`-style checks
// against None. A view obtained earlier does not turn into None when the slot empties; its calls
// raise AttributeError instead. Each call also makes a new Python object, so two views of one slot
// should not be compared with `is`.
py::object cursor_view() { return game().cursor ? py::cast(CurrentCursor{}) : py::object(py::none()); }
py::object camera_view() { return game().camera ? py::cast(CurrentCamera{}) : py::object(py::none()); }
py::object highlight_view() { return game().highlight ? py::cast(CurrentHighlight{}) : py::object(py::none()); }
py::object boundary_view() { return game().boundary ? py::cast(CurrentBoundary{}) : py::object(py::none()); }
py::object map_view_view() { return game().map_view ? py::cast(CurrentMapView{}) : py::object(py::none()); }
py::object ui_view_view() { return game().ui_view ? py::cast(CurrentUIView{}) : py::object(py::none()); }
py::object death_view() { return game().death ? py::cast(CurrentDeath{}) : py::object(py::none()); }
py::object ai_view() { return game().ai ? py::cast(CurrentAI{}) : py::object(py::none()); }
py::object events_view() { return game().events ? py::cast(CurrentEvents{}) : py::object(py::none()); }
py::object dialog_log_view() { return game().dialog_log ? py::cast(CurrentDialogLog{}) : py::object(py::none()); }
py::object speak_styles_view() { return game().speak_styles ? py::cast(CurrentSpeakStyles{}) : py::object(py::none()); }
// No None case here or for the combat queue: the log is reached through an accessor, and the queue
// is a container that may be empty. An empty queue view is still false in a Python condition
// through its `__bool__`.
py::object action_log_view() { return py::cast(CurrentActionLog{}); }
py::object combat_instance_view() { return py::cast(CurrentCombatQueue{}); }
py::object overworld_controller_view() {
  return game().overworld_controller ? py::cast(CurrentOverworldController{}) : py::object(py::none());
}
py::object map_sprite_registry_view() { return py::cast(CurrentMapSprites{}); }
// Passes the shared pointer itself, so Python becomes a co-owner of the overworld; a null pointer
// becomes None.
py::object overworld_view(const std::shared_ptr<OverworldObject>& overworld) {
  return overworld ? py::cast(overworld) : py::object(py::none());
}

}  // namespace qv::python
