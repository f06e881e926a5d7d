// The game's query functions as Python callables: the function table that
// condition texts see. Arguments go to the engine as Values (units, items
// and skills as object references; a region view or any other record by
// its nid), and answers come back as views, tuples and plain values. Each
// call reaches the game's query engine as it is at that moment.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <stdexcept>
#include <string>

#include "data/database/klass.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/query_functions.h"
#include "scripting/engine_module.h"
#include "scripting/object_views.h"
#include "scripting/python_value.h"
#include "scripting/query_view.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// The engine is looked up inside each call, so the table can be built while the game has none. A
// function called in that state raises a RuntimeError in Python, which is how pybind11 passes on
// std::runtime_error.
GameQueryEngine& engine() {
  if (!game().query_engine) throw std::runtime_error("the game has no query engine");
  return *game().query_engine;
}

// An argument as the query engine takes it.
Value arg(const py::handle& object) {
  if (object.is_none()) return Value();
  // Views are tested before the attributes below, so a unit, item or skill stays a reference and
  // is not cut down to its uid or nid.
  if (py::isinstance<UnitObject>(object) || py::isinstance<ItemObject>(object) || py::isinstance<SkillObject>(object))
    return to_value(object);
  // An object with both attributes is known by its uid, since that test comes first. Text skips
  // both tests and goes through as it is, as does a position such as (3, 4), which has neither
  // attribute and becomes a tuple Value.
  if (!py::isinstance<py::str>(object) && py::hasattr(object, "uid")) return to_value(object.attr("uid"));
  if (!py::isinstance<py::str>(object) && py::hasattr(object, "nid")) return to_value(object.attr("nid"));
  return to_value(object);
}

py::list units(const GameQueryEngine::Units& found) {
  py::list out;
  for (const auto& unit : found) out.append(view_of(unit.get()));
  return out;
}

// A database class as the DB view shows its record.
py::object klass_view(const Klass* klass) {
  if (!klass) return py::none();
  // Only the nid crosses over: the record is fetched again through Python's own `DB.classes.get`,
  // so a script gets what it would get by asking DB itself.
  return engine_module().attr("DB").attr("classes").attr("get")(klass->nid);
}

// Only a missing text becomes None; an empty one stays an empty str.
py::object text_or_none(const std::optional<NID>& text) { return text ? py::object(py::str(*text)) : py::none(); }

// The "query_engine" logger: its own stderr output for warnings and
// errors, not passed on to the program's log.
py::object query_logger() {
  const py::module_ logging = py::module_::import("logging");
  py::object logger = logging.attr("getLogger")(std::string(GameQueryEngine::logger_name));
  // getLogger returns the same object for the same name, so without this test each new function
  // table would add another handler and a warning would be printed several times. A logger that
  // already has a handler is left as it is, its propagate setting included.
  if (py::len(logger.attr("handlers")) == 0) {
    py::object handler = logging.attr("StreamHandler")(py::module_::import("sys").attr("stderr"));
    // The level is set on the handler and not on the logger, so a handler added elsewhere can
    // still receive lower levels.
    handler.attr("setLevel")(logging.attr("WARNING"));
    logger.attr("addHandler")(handler);
    logger.attr("propagate") = false;
  }
  return logger;
}

}  // namespace

// Builds a new dict at each call, so a caller can add names to its table without changing
// another's. The functions share one pattern: each argument goes through arg, the engine is asked,
// and the answer is turned into a view, a list, a text or a plain value. Parameters declared as
// int are converted by pybind11 itself, which refuses a float with a TypeError before the function
// body runs.
py::dict make_func_dict() {
  using H = const py::handle&;
  const py::object none = py::none();
  py::dict table;
  table["get_item"] = py::cpp_function(
      [](H unit, H item) { return view_of(engine().get_item(arg(unit), arg(item)).get()); }, py::arg("unit"),
      py::arg("item"));
  table["get_subitem"] = py::cpp_function(
      [](H unit, H parent, H child) { return view_of(engine().get_subitem(arg(unit), arg(parent), arg(child)).get()); },
      py::arg("unit"), py::arg("parent_item"), py::arg("child_item"));
  // A filter left out is Python's None, which arg turns into an empty Value. Keyword names let a
  // script give a later filter alone, as in has_item(item, tag=...).
  table["has_item"] = py::cpp_function(
      [](H item, H nid, H team, H tag, H party) {
        return engine().has_item(arg(item), arg(nid), arg(team), arg(tag), arg(party));
      },
      py::arg("item"), py::arg("nid") = none, py::arg("team") = none, py::arg("tag") = none, py::arg("party") = none);
  table["get_skill"] = py::cpp_function(
      [](H unit, H skill) { return view_of(engine().get_skill(arg(unit), arg(skill)).get()); }, py::arg("unit"),
      py::arg("skill"));
  table["has_skill"] = py::cpp_function([](H unit, H skill) { return engine().has_skill(arg(unit), arg(skill)); },
                                        py::arg("unit"), py::arg("skill"));
  py::object get_klass = py::cpp_function([](H unit) { return klass_view(engine().get_klass(arg(unit))); },
                                          py::arg("unit"));
  // Both names hold the same function object, so they cannot come to differ.
  table["get_klass"] = get_klass;
  table["get_class"] = get_klass;
  table["get_closest_allies"] = py::cpp_function(
      [](H position, int num) {
        // The answer is a list of (unit, distance) pairs in the order the engine gives them, not a
        // plain list of units as from the distance and area queries below.
        py::list out;
        for (const auto& [unit, distance] : engine().get_closest_allies(arg(position), num))
          out.append(py::make_tuple(view_of(unit.get()), distance));
        return out;
      },
      py::arg("position"), py::arg("num") = 1);
  table["get_units_within_distance"] = py::cpp_function(
      [](H position, int dist, H nid, H team, H tag, H party) {
        return units(engine().get_units_within_distance(arg(position), dist, arg(nid), arg(team), arg(tag), arg(party)));
      },
      py::arg("position"), py::arg("dist") = 1, py::arg("nid") = none, py::arg("team") = none, py::arg("tag") = none,
      py::arg("party") = none);
  table["get_allies_within_distance"] = py::cpp_function(
      [](H position, int dist) { return units(engine().get_allies_within_distance(arg(position), dist)); },
      py::arg("position"), py::arg("dist") = 1);
  table["get_units_in_area"] = py::cpp_function(
      [](H corner1, H corner2) { return units(engine().get_units_in_area(arg(corner1), arg(corner2))); },
      py::arg("corner1"), py::arg("corner2"));
  table["get_debuff_count"] =
      py::cpp_function([](H unit) { return engine().get_debuff_count(arg(unit)); }, py::arg("unit"));
  table["get_units_in_region"] = py::cpp_function(
      [](H region, H nid, H team, H tag) {
        // The region usually arrives as a view or as its nid; arg reduces a view without a uid to
        // the nid, so both forms ask the engine the same question.
        return units(engine().get_units_in_region(arg(region), arg(nid), arg(team), arg(tag)));
      },
      py::arg("region"), py::arg("nid") = none, py::arg("team") = none, py::arg("tag") = none);
  table["any_unit_in_region"] = py::cpp_function(
      [](H region, H nid, H team, H tag) {
        return engine().any_unit_in_region(arg(region), arg(nid), arg(team), arg(tag));
      },
      py::arg("region"), py::arg("nid") = none, py::arg("team") = none, py::arg("tag") = none);
  table["is_dead"] = py::cpp_function([](H unit) { return engine().is_dead(arg(unit)); }, py::arg("unit"));
  table["u"] = py::cpp_function([](H unit) { return view_of(engine().u(arg(unit)).get()); }, py::arg("unit"));
  // The answer passes through to_python, so a list or dict arrives as a new Python object, and a
  // script that changes it changes its own copy.
  table["v"] = py::cpp_function([](H varname, H fallback) { return to_python(engine().v(arg(varname), arg(fallback))); },
                                py::arg("varname"), py::arg("fallback") = none);
  table["get_support_rank"] = py::cpp_function(
      [](H unit1, H unit2) { return text_or_none(engine().get_support_rank(arg(unit1), arg(unit2))); },
      py::arg("unit1"), py::arg("unit2"));
  table["get_terrain"] =
      py::cpp_function([](H pos) { return text_or_none(engine().get_terrain(arg(pos))); }, py::arg("pos"));
  table["has_achievement"] =
      py::cpp_function([](H nid) { return engine().has_achievement(arg(nid)); }, py::arg("nid"));
  // The magnitude has no default here or in check_bypass_shove, so leaving it out is a TypeError.
  table["check_shove"] = py::cpp_function(
      [](H target, H anchor, int magnitude) {
        return position_to_python(engine().check_shove(arg(target), arg(anchor), magnitude));
      },
      py::arg("target"), py::arg("anchor_pos"), py::arg("magnitude"));
  table["check_bypass_shove"] = py::cpp_function(
      [](H target, H anchor, int magnitude) {
        return position_to_python(engine().check_bypass_shove(arg(target), arg(anchor), magnitude));
      },
      py::arg("target"), py::arg("anchor_pos"), py::arg("magnitude"));
  // This view is taken once, when the table is made, while the functions above call game() again
  // each time they run.
  table["game"] = view_of(game());
  table["logger"] = query_logger();
  return table;
}

}  // namespace qv::python
