// `quorvane.action`: the action runner and the engine's action classes, as
// event scripts and project code use them:
//
//   action.do(action.Message("Alden attacked Brigand"))
//
// Python builds engine actions and hands them to the runner (`do`,
// `execute`, `reverse`), or calls an action's own `do`, `execute` and
// `reverse` directly as a parent does with its sub-actions. Python does
// not define action classes: only the classes bound here can be made, and
// a script's subclass of one cannot be instantiated (its C++ part is never
// built). An action's fields read as attributes: plain values as they are,
// units, items and skills as their live views.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/actions/action_codec.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/growth_class_actions.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/initiative_actions.h"
#include "engine/actions/markers.h"
#include "engine/actions/object_data_actions.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/actions/random_state_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "scripting/object_views.h"
#include "scripting/python_value.h"
#include "utilities/record_error.h"

namespace py = pybind11;

namespace qv::python {

namespace {

// The value of the field saved under `name`, as Python sees it.
py::object field_value(const Action& action, const std::string& name) {
  const action_codec::LookupScope scope(game());
  const Value fields = action.save_fields();
  const Value* tagged = fields.find_text(name);
  if (!tagged) throw py::attribute_error(std::string(action.class_name()) + " has no attribute " + name);
  // A unit field answers the unit held, registered or not.
  if (std::shared_ptr<UnitObject> unit = action.unit_field(name)) return py::cast(std::move(unit));
  try {
    return to_python(Action::restore_obj(*tagged));
  } catch (const RecordError&) {
    // Sub-actions stay with their parent: a copy read back would be a
    // different action from the one the parent applies.
    throw py::attribute_error(std::string(action.class_name()) + "." + name + " holds actions, which scripts do not read");
  }
}

// Binds action class A with its constructor's arguments `Args` under its
// bare name; `names` are the Python names of the arguments.
template <typename A, typename... Args, typename... Names>
void bind_action(py::module_& module, Names... names) {
  // Final: a script's subclass would look like an action class of its own
  // while the runner applies only the engine's part.
  py::class_<A, Action, std::shared_ptr<A>>(module, std::string(A::name).c_str(), py::is_final())
      .def(py::init<Args...>(), names...);
}

// A source type by its text ("default", "terrain", ...).
SourceType source_type_of(const std::string& text) {
  if (const std::optional<SourceType> type = from_text<SourceType>(text)) return *type;
  throw py::value_error("unknown source type " + text);
}

// The skill actions take a skill by nid (a text) or as a skill object.
// `game` is the game a class whose constructor takes one registers the skill in.
template <typename A, typename Extra, typename... Game>
std::shared_ptr<A> make_skill_action(std::shared_ptr<UnitObject> unit, const py::object& skill, Extra extra,
                                     const py::object& source, const std::string& source_type, Game&... game) {
  const Value source_value = to_value(source);
  const SourceType type = source_type_of(source_type);
  if (py::isinstance<py::str>(skill))
    return std::make_shared<A>(game..., std::move(unit), skill.cast<std::string>(), extra, source_value, type);
  return std::make_shared<A>(game..., std::move(unit), skill.cast<std::shared_ptr<SkillObject>>(), extra, source_value,
                             type);
}

// Binds action class A with a factory taking Python arguments, for
// constructors whose arguments need converting (positions, paths, values).
template <typename A, typename Init, typename... Names>
void bind_action_with(py::module_& module, Init init, Names... names) {
  py::class_<A, Action, std::shared_ptr<A>>(module, std::string(A::name).c_str(), py::is_final())
      .def(py::init(init), names...);
}

// Binds action class A whose constructor takes the game first (it reads
// what it will change there): scripts build actions on the one game.
template <typename A, typename... Args, typename... Names>
void bind_game_action(py::module_& module, Names... names) {
  bind_action_with<A>(
      module, [](Args... args) { return std::make_shared<A>(game(), std::move(args)...); }, names...);
}

Point required_position(const py::handle& object) {
  const std::optional<Point> position = position_from_python(object);
  if (!position) throw py::value_error("a position is required");
  return *position;
}

// A walk's path: a list of (x, y) pairs, goal first, the unit's tile
// last; None walks the path the map cursor shows when the move is made.
std::vector<Point> path_from_python(const py::handle& object) {
  if (object.is_none()) {
    const MapCursor* cursor = game().cursor;
    return cursor ? cursor->path() : std::vector<Point>{};
  }
  std::vector<Point> path;
  for (const py::handle tile : py::reinterpret_borrow<py::iterable>(object)) path.push_back(required_position(tile));
  return path;
}

using Unit = std::shared_ptr<UnitObject>;

template <typename A>
void bind_walking_move(py::module_& module) {
  bind_action_with<A>(
      module,
      [](Unit unit, py::object new_pos, py::object path, bool event, bool follow, int speed, bool silent) {
        return std::make_shared<A>(std::move(unit), required_position(new_pos), path_from_python(path), event,
                                   follow, speed, silent);
      },
      py::arg("unit"), py::arg("new_pos"), py::arg("path") = py::none(), py::arg("event") = false,
      py::arg("follow") = true, py::arg("speed") = 0, py::arg("silent") = false);
}

// A class built from a unit and a position.
template <typename A>
void bind_unit_at(py::module_& module, const char* position_name) {
  bind_action_with<A>(
      module, [](Unit unit, py::object pos) { return std::make_shared<A>(std::move(unit), required_position(pos)); },
      py::arg("unit"), py::arg(position_name));
}

template <typename A>
void bind_variable_setter(py::module_& module) {
  bind_action_with<A>(
      module, [](std::string nid, py::object val) { return std::make_shared<A>(game(), std::move(nid), to_value(val)); },
      py::arg("nid"), py::arg("val"));
}

void bind_turn_actions(py::module_& actions) {
  bind_action<IncrementTurn>(actions);
  bind_game_action<ChangePhaseMusic, std::string, std::optional<std::string>>(actions, py::arg("phase"), py::arg("music"));
  bind_variable_setter<SetGameVar>(actions);
  bind_variable_setter<SetLevelVar>(actions);
  bind_action<SetMovementLeft, Unit, int>(actions, py::arg("unit"), py::arg("val"));
  bind_game_action<Wait, Unit>(actions, py::arg("unit"));
  bind_action<UpdateFogOfWar, Unit>(actions, py::arg("unit"));
  bind_action_with<SetPosition>(
      actions, [](Unit unit, py::object pos) { return std::make_shared<SetPosition>(std::move(unit), position_from_python(pos)); },
      py::arg("unit"), py::arg("new_pos"));
  bind_action<SetPreviousPosition, Unit>(actions, py::arg("unit"));
  bind_action<SetPersistent, Unit>(actions, py::arg("unit"));
  bind_action<Reset, Unit>(actions, py::arg("unit"));
  bind_action<HasAttacked, Unit>(actions, py::arg("unit"));
  bind_action<HasTraded, Unit>(actions, py::arg("unit"));
  bind_action<HasNotAttacked, Unit>(actions, py::arg("unit"));
  bind_action<HasNotTraded, Unit>(actions, py::arg("unit"));
  bind_action<ResetAll, const std::vector<Unit>&>(actions, py::arg("units"));
}

void bind_movement_actions(py::module_& actions) {
  bind_walking_move<Move>(actions);
  bind_walking_move<CantoMove>(actions);
  bind_action_with<XCOMMove>(
      actions,
      [](Unit unit, py::object new_pos, py::object path, bool event, bool follow, int speed) {
        return std::make_shared<XCOMMove>(std::move(unit), required_position(new_pos), path_from_python(path), event,
                                          follow, speed);
      },
      py::arg("unit"), py::arg("new_pos"), py::arg("path") = py::none(), py::arg("event") = false,
      py::arg("follow") = true, py::arg("speed") = 0);
  bind_unit_at<SimpleMove>(actions, "new_pos");
  bind_unit_at<Teleport>(actions, "new_pos");
  bind_unit_at<ForcedMovement>(actions, "new_pos");
  bind_unit_at<Warp>(actions, "new_pos");
  bind_unit_at<Swoosh>(actions, "new_pos");
  bind_unit_at<FadeMove>(actions, "new_pos");
  bind_action<Swap, Unit, Unit>(actions, py::arg("unit1"), py::arg("unit2"));
  bind_action_with<QuickArrive>(
      actions,
      [](Unit unit, py::object pos, bool test) {
        return std::make_shared<QuickArrive>(std::move(unit), required_position(pos), test);
      },
      py::arg("unit"), py::arg("pos"), py::arg("test") = false);
  bind_action<QuickLeave, Unit, bool, bool>(actions, py::arg("unit"), py::arg("test") = false,
                                            py::arg("keep_position") = false);
  bind_unit_at<ArriveOnMap>(actions, "pos");
  bind_unit_at<WarpIn>(actions, "pos");
  bind_unit_at<SwooshIn>(actions, "pos");
  bind_action_with<FadeIn>(
      actions,
      [](Unit unit, py::object pos, std::optional<std::string> direction) {
        return std::make_shared<FadeIn>(std::move(unit), required_position(pos), std::move(direction));
      },
      py::arg("unit"), py::arg("pos"), py::arg("fade_direction") = py::none());
  bind_action<LeaveMap, Unit>(actions, py::arg("unit"));
  bind_action<WarpOut, Unit>(actions, py::arg("unit"));
  bind_action<SwooshOut, Unit>(actions, py::arg("unit"));
  bind_action<FadeOut, Unit, std::optional<std::string>>(actions, py::arg("unit"),
                                                         py::arg("fade_direction") = py::none());
  bind_action<RegisterUnit, Unit>(actions, py::arg("unit"));
}

}  // namespace

void bind_action_module(py::module_& module) {
  py::module_ actions = module.def_submodule("action", "Reversible actions and the action runner.");

  py::class_<Action, std::shared_ptr<Action>>(actions, "Action", "A lasting, reversible change to the game.")
      .def("do", [](Action& action) { action.apply(game()); }, "Applies the action the first time (not logged).")
      .def("execute", [](Action& action) { action.execute(game()); }, "Applies the action again (not logged).")
      .def("reverse", [](Action& action) { action.reverse(game()); }, "Undoes the action (not logged).")
      .def("save",
           [](const Action& action) {
             const action_codec::LookupScope scope(game());
             return to_python(action.save());
           })
      .def_property_readonly("persist_through_menu_cancel", &Action::persists_through_menu_cancel)
      .def("__getattr__", &field_value)
      .def("__repr__", &Action::text)
      .def("__str__", &Action::text)
      .def_static("save_obj",
                  [](py::handle value) {
                    const action_codec::LookupScope scope(game());
                    return to_python(Action::save_obj(to_value(value)));
                  })
      .def_static("restore_obj", [](py::handle tagged) {
        const action_codec::LookupScope scope(game());
        return to_python(Action::restore_obj(to_value(tagged)));
      });

  using RunnerCall = void (*)(const std::shared_ptr<Action>&);
  actions.def("do", static_cast<RunnerCall>(&action::apply), py::arg("action").none(false),
              "Applies an action the first time; a top-level one is logged while the log records.");
  actions.def("execute", static_cast<RunnerCall>(&action::execute), py::arg("action").none(false),
              "Applies an action again; logged like do.");
  actions.def("reverse", static_cast<RunnerCall>(&action::reverse), py::arg("action").none(false),
              "Undoes an action; at top level while the log records, with every later logged action.");

  bind_action<MarkPhase, std::string>(actions, py::arg("phase_name"));
  bind_action<LockTurnwheel, bool>(actions, py::arg("lock"));
  bind_action<MarkActionGroupStart, Unit, std::string>(actions, py::arg("unit"), py::arg("state"));
  bind_action<MarkActionGroupEnd, std::string>(actions, py::arg("state"));
  bind_action<Message, std::string>(actions, py::arg("message"));
  bind_action<RecordRandomState, std::int64_t, std::int64_t>(actions, py::arg("old"), py::arg("new"));
  bind_action<RecordOtherRandomState, std::int64_t, std::int64_t>(actions, py::arg("old"), py::arg("new"));
  bind_action<ResetUnitVars, Unit>(actions, py::arg("unit"));
  py::class_<AddSkill, Action, std::shared_ptr<AddSkill>>(actions, "AddSkill", py::is_final())
      .def(py::init([](Unit unit, const py::object& skill, Unit initiator, const py::object& source,
                       const std::string& source_type) {
             return make_skill_action<AddSkill>(std::move(unit), skill, std::move(initiator), source, source_type,
                                               game());
           }),
           py::arg("unit"), py::arg("skill"), py::arg("initiator") = py::none(), py::arg("source") = py::none(),
           py::arg("source_type") = "default");
  py::class_<RemoveSkill, Action, std::shared_ptr<RemoveSkill>>(actions, "RemoveSkill", py::is_final())
      .def(py::init([](Unit unit, const py::object& skill, int count, const py::object& source,
                       const std::string& source_type) {
             return make_skill_action<RemoveSkill>(std::move(unit), skill, count, source, source_type);
           }),
           py::arg("unit"), py::arg("skill"), py::arg("count") = -1, py::arg("source") = py::none(),
           py::arg("source_type") = "default");

  // The item, data and weapon experience actions that components build.
  using Item = std::shared_ptr<ItemObject>;
  using Skill = std::shared_ptr<SkillObject>;
  bind_action<RemoveItem, Unit, Item>(actions, py::arg("unit"), py::arg("item"));
  bind_action<GiveItem, Unit, Item>(actions, py::arg("unit"), py::arg("item"));
  bind_action<DropItem, Unit, Item>(actions, py::arg("unit"), py::arg("item"));
  bind_action<MakeItemDroppable, Unit, Item>(actions, py::arg("unit"), py::arg("item"));
  bind_action<GainWexp, Unit, Item, int>(actions, py::arg("unit"), py::arg("item"), py::arg("wexp_gain"));
  bind_action<ChangeHP, Unit, int>(actions, py::arg("unit"), py::arg("num"));
  bind_action<SetHP, Unit, int>(actions, py::arg("unit"), py::arg("new_hp"));
  bind_action<ChangeMana, Unit, int>(actions, py::arg("unit"), py::arg("num"));
  bind_action<SetMana, Unit, int>(actions, py::arg("unit"), py::arg("new_mana"));
  bind_action<ChangeFatigue, Unit, int>(actions, py::arg("unit"), py::arg("num"));
  // The data holder is an item or a skill; the value any plain Python value.
  py::class_<SetObjData, Action, std::shared_ptr<SetObjData>>(actions, "SetObjData", py::is_final())
      .def(py::init([](Item item, std::string keyword, py::handle value) {
             return std::make_shared<SetObjData>(std::move(item), std::move(keyword), to_value(value));
           }),
           py::arg("obj").none(false), py::arg("keyword"), py::arg("value"))
      .def(py::init([](Skill skill, std::string keyword, py::handle value) {
             return std::make_shared<SetObjData>(std::move(skill), std::move(keyword), to_value(value));
           }),
           py::arg("obj").none(false), py::arg("keyword"), py::arg("value"));
  bind_game_action<IncInitiativeTurn>(actions);
  bind_action<InsertInitiative, Unit>(actions, py::arg("unit"));
  bind_game_action<RemoveInitiative, Unit>(actions, py::arg("unit"));
  bind_game_action<MoveInInitiative, Unit, int>(actions, py::arg("unit"), py::arg("offset"));
  bind_turn_actions(actions);
  bind_movement_actions(actions);
}

}  // namespace qv::python
