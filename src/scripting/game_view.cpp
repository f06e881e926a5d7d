// `game` as conditions, equations, text evaluations, code-flavoured scripts
// and custom components see it. What the view offers is the one table
// kGameMembers below: each row names a member and the binder that makes it
// from a few shapes (a field, a list of units, a query by nid, ...). Every
// member reads the game now: fields are properties, the variables and the
// hand-over memory are live views whose writes land in the game's own
// stores.

#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/database/region.h"
#include "engine/game/game_save.h"
#include "engine/game/game_state.h"
#include "engine/game/save_check.h"
#include "engine/objects/ai_group_object.h"
#include "engine/objects/item_object.h"
#include "engine/objects/overworld/overworld_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/team_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "scripting/board_views.h"
#include "scripting/engine_module.h"
#include "scripting/game_controller_views.h"
#include "scripting/game_record_views.h"
#include "scripting/object_views.h"
#include "scripting/python_value.h"
#include "scripting/query_view.h"
#include "scripting/value_proxy.h"
#include "scripting/vars_view.h"
#include "utilities/text_enum.h"

namespace py = pybind11;

namespace qv::python {

namespace {

using GameClass = py::class_<GameState, std::unique_ptr<GameState, py::nodelete>>;
using Units = std::vector<std::shared_ptr<UnitObject>>;

// Makes a new list of unit views in the order of the query's answer. The unit shapes below,
// read_units and the unit calls end here. Since the list is new, a script that appends to it or
// removes from it changes no registry.
py::list game_units_answer(const Units& units) {
  py::list out;
  for (const auto& unit : units) out.append(view_of(unit.get()));
  return out;
}



// --- The shapes of the rows ---------------------------------------------------

// A field read as it is now (and written, for a writable one).
template <auto Field>
void field(GameClass& cls, const char* name) {
  // Field is a template argument, so the row's function pointer already carries the member to read
  // and the binder needs no other data. An assignment from Python raises AttributeError.
  cls.def_readonly(name, Field);
}
template <auto Field>
void writable_field(GameClass& cls, const char* name) {
  // An assignment goes straight into the member once pybind11 has converted it. A value of the
  // wrong type raises TypeError and leaves the field as it was. No code of the game runs on the
  // write, so a field whose change must trigger something needs a setter, as current_party has.
  cls.def_readwrite(name, Field);
}

// A property made by a function of the game.
template <py::object (*Read)(GameState&)>
void property(GameClass& cls, const char* name) {
  // Read runs again at each attribute access. The lambda captures nothing, because the reader is
  // fixed by the template argument.
  cls.def_property_readonly(name, [](GameState& g) { return Read(g); });
}

// A Value field of the game, as a live view (dict or list).
template <Value GameState::*Field>
void live_value(GameClass& cls, const char* name) {
  cls.def_property_readonly(name, [](GameState& g) {
    // The root finds the field through game() whenever it is called, instead of keeping g or a
    // pointer into the Value. It ignores its bool argument, since a data member is there in any
    // case.
    const ValueProxy::Root root = [](bool) { return &(game().*Field); };
    return ValueProxy::view(root, {}, g.*Field);
  });
}

// A list of units: on the field by default, every one with the flag off.
template <Units (GameState::*Query)(bool) const>
void unit_list(GameClass& cls, const char* name) {
  // `game.get_all_units()` passes true and `game.get_all_units(False)` passes false. The default
  // has to be given here, because a member function pointer carries none. The shape fits only
  // const queries whose single argument is the flag.
  cls.def(
      name, [](const GameState& g, bool only_on_field) { return game_units_answer((g.*Query)(only_on_field)); },
      py::arg("only_on_field") = true);
}
template <Units (GameState::*Query)() const>
void all_units_list(GameClass& cls, const char* name) {
  // For the queries that take no flag: a Python call that passes one raises TypeError.
  cls.def(name, [](const GameState& g) { return game_units_answer((g.*Query)()); });
}
// A list of units of a party (the current one by default).
template <typename Query, Query Q>
void party_units(GameClass& cls, const char* name) {
  // The pointer's type is a template parameter of its own because the two rows differ in it:
  // get_all_units_in_party is const and get_units_in_party is not. For the same reason the lambda
  // takes a GameState& that is not const. None from Python becomes an empty optional, and the
  // query itself picks the party then.
  cls.def(
      name, [](GameState& g, const std::optional<NID>& party) { return game_units_answer((g.*Q)(party)); },
      py::arg("party") = py::none());
}

// A plain call: arguments and answer converted as pybind11 does.
template <auto Method>
void method(GameClass& cls, const char* name) {
  // Default arguments of the C++ method are lost here, so a script must pass each argument. A
  // method that needs a default, or whose name is overloaded, needs a binder of its own; clean_up
  // in bind_level_calls restates its default that way.
  cls.def(name, Method);
}

// --- Reads and calls that need a conversion --------------------------------------

py::object read_vars(GameState&) { return game_vars_view(); }
// Readers that do not use the game still take it, because property accepts only functions of the
// form py::object (GameState&).
py::object read_level_vars(GameState&) { return level_vars_view(); }
// The memory is reached by a call and not by a data member, so live_value cannot take it. This
// builds the same kind of view by hand, again with a root that asks game() anew.
py::object read_memory(GameState&) {
  const ValueProxy::Root root = [](bool) { return &game().memory(); };
  return ValueProxy::view(root, {}, game().memory());
}
py::object read_level(GameState&) { return level_view(); }
py::object read_tilemap(GameState&) { return tilemap_view(); }
py::object read_bg_tilemap(GameState&) { return bg_tilemap_view(); }
py::object read_level_nid(GameState& g) { return py::cast(g.level_nid()); }
py::object read_rng_mode(GameState& g) { return py::str(g.rng_mode()); }
py::object read_units(GameState& g) { return game_units_answer(g.units()); }
// The dictionary is made new at each access while its values are unit views. Adding or deleting a
// key registers or removes nothing; register_unit and full_register are the calls for adding. A
// script that looks up many units does better to keep the dictionary in a variable than to read
// the property in a loop.
py::object read_unit_registry(GameState& g) {
  py::dict out;
  for (const auto& [nid, unit] : g.unit_registry()) out[py::str(nid)] = view_of(unit.get());
  return out;
}
// The keys are Python integers: the item with uid 7 is found under 7 and not under "7". The skill
// registry is keyed the same way.
py::object read_item_registry(GameState& g) {
  py::dict out;
  for (const auto& [uid, item] : g.item_registry()) out[py::int_(uid)] = view_of(item.get());
  return out;
}
py::object read_skill_registry(GameState& g) {
  py::dict out;
  for (const auto& [uid, skill] : g.skill_registry()) out[py::int_(uid)] = view_of(skill.get());
  return out;
}
// The game lists its regions without keys, so the key is taken from each region's own nid. Were
// two regions to share a nid, the later one would take the entry.
py::object read_region_registry(GameState& g) {
  py::dict out;
  for (const auto& region : g.regions()) out[py::str(region->nid)] = region_view(region);
  return out;
}
// The values share ownership of the parties, so a party view taken from here stays valid even
// after the registry drops the party.
py::object read_parties(GameState& g) {
  py::dict out;
  for (const auto& [nid, party] : g.parties) out[py::str(nid)] = party_view(party);
  return out;
}
// The party of that nid (the current one when none), built when missing,
// as the game's registry of parties holds it.
std::shared_ptr<PartyObject> shared_party(GameState& g, const std::optional<NID>& nid = std::nullopt) {
  // This call has to come before the search: it settles which party is meant when no nid is given,
  // and a party it builds is only then there to be found.
  const PartyObject& party = g.get_party(nid);
  // get_party gives a plain reference, but party_view needs the shared pointer. The loop compares
  // addresses to find the entry that owns this very object, so it need not know the nid that
  // get_party chose.
  for (const auto& [key, held] : g.parties)
    if (held.get() == &party) return held;
  // Reached only if the party that get_party returned is not held in g.parties.
  return nullptr;
}
// Since this goes through get_party, merely reading `game.party` can add a missing party to the
// registry.
py::object read_party(GameState& g) { return party_view(shared_party(g)); }
py::object read_teams(GameState& g) {
  py::dict out;
  for (const auto& [nid, team] : g.teams) out[py::str(nid)] = team_view(team);
  return out;
}
py::object read_current_mode(GameState&) { return current_mode_view(); }
py::object read_mode(GameState& g) {
  // The database record of the chosen mode's nid, as DB shows it.
  if (!g.current_mode) return py::none();
  // Asks the Python side's own DB object, so a script gets what `DB.difficulty_modes.get(nid)`
  // would give it. This is the database's record, while current_mode is the view of the running
  // game's mode.
  return engine_module().attr("DB").attr("difficulty_modes").attr("get")(g.current_mode->nid);
}
// Copies a map keyed by nid into a new dictionary. A key that a script sets in the answer stays in
// that dictionary and does not reach the game, unlike a write to game_vars or memory.
template <typename Map>
py::object nid_map(const Map& map) {
  py::dict out;
  for (const auto& [nid, value] : map) out[py::str(nid)] = py::cast(value);
  return out;
}
py::object read_market_items(GameState& g) { return nid_map(g.market_items); }
py::object read_base_convos(GameState& g) { return nid_map(g.base_convos); }
py::object read_unlocked_lore(GameState& g) { return py::cast(g.unlocked_lore); }
py::object read_triggered_events(GameState& g) { return py::cast(g.already_triggered_events); }
// Each pair becomes a tuple and the order of the game's container is kept.
py::object read_talk_options(GameState& g) {
  py::list out;
  for (const auto& [a, b] : g.talk_options) out.append(py::make_tuple(a, b));
  return out;
}
// Tuples can be hashed, so a script can test `("A", "B") in game.talk_hidden`. The order within a
// pair counts: ("B", "A") is another entry.
py::object read_talk_hidden(GameState& g) {
  py::set out;
  for (const auto& [a, b] : g.talk_hidden) out.add(py::make_tuple(a, b));
  return out;
}
py::object read_board(GameState&) { return board_view(); }
py::object read_target_system(GameState&) { return target_system_view(); }
py::object read_path_system(GameState&) { return path_system_view(); }
py::object read_records(GameState&) { return records_view(); }
py::object read_phase(GameState&) { return phase_view(); }
py::object read_state(GameState&) { return state_view(); }
py::object read_equations(GameState&) { return equations_view(); }
py::object read_movement(GameState&) { return movement_view(); }
py::object read_initiative(GameState&) { return initiative_view(); }
py::object read_supports(GameState&) { return supports_view(); }
py::object read_cursor(GameState&) { return cursor_view(); }
py::object read_camera(GameState&) { return camera_view(); }
py::object read_highlight(GameState&) { return highlight_view(); }
py::object read_boundary(GameState&) { return boundary_view(); }
py::object read_map_view(GameState&) { return map_view_view(); }
py::object read_ui_view(GameState&) { return ui_view_view(); }
py::object read_death(GameState&) { return death_view(); }
py::object read_ai(GameState&) { return ai_view(); }
py::object read_events(GameState&) { return events_view(); }
py::object read_dialog_log(GameState&) { return dialog_log_view(); }
py::object read_speak_styles(GameState&) { return speak_styles_view(); }
py::object read_action_log(GameState&) { return action_log_view(); }
py::object read_combat_instance(GameState&) { return combat_instance_view(); }
py::object read_overworld_controller(GameState&) { return overworld_controller_view(); }
py::object read_map_sprite_registry(GameState&) { return map_sprite_registry_view(); }
py::object read_overworld_registry(GameState& g) {
  py::dict out;
  for (const auto& [nid, overworld] : g.overworld_registry()) out[py::str(nid)] = overworld_view(overworld);
  return out;
}
// The namespace is a copy made for this access. Setting `game.roam_info.roam` changes only that
// copy; set_roam, set_roam_unit and clear_roam_unit are the calls that act on the game.
py::object read_roam_info(GameState& g) {
  return py::module_::import("types").attr("SimpleNamespace")(py::arg("roam") = g.roam_info.roam,
                                                              py::arg("roam_unit") = g.roam_info.roam_unit_nid);
}
py::object read_query_engine(GameState&) {
  // The query engine: its function table, the game and its logger.
  const py::dict table = make_func_dict();
  // The game and the logger are taken from the table just made, so `query_engine.game` is the same
  // object as `query_engine.func_dict["game"]`. A table without either name raises KeyError here.
  return py::module_::import("types").attr("SimpleNamespace")(py::arg("func_dict") = table,
                                                              py::arg("game") = table["game"],
                                                              py::arg("logger") = table["logger"]);
}

void bind_current_party(GameClass& cls, const char* name) {
  // The write goes through set_current_party and not into a field. Assigning None hands it an
  // empty optional.
  cls.def_property(
      name, [](GameState& g) { return g.current_party(); },
      [](GameState& g, std::optional<NID> nid) { g.set_current_party(std::move(nid)); });
}

// The name is unused because this binder defines several members, each under its own name.
void bind_lookups(GameClass& cls, const char*) {
  // The nid is taken as a bare handle so that a wrong type answers None instead of failing the
  // call. get_item and get_skill differ: they take a UID, and an argument that is no integer
  // raises TypeError.
  cls.def("get_unit", [](const GameState& g, const py::handle& nid) {
       // A tile or any other value that is not a nid finds nothing.
       return py::isinstance<py::str>(nid) ? view_of(g.get_unit(nid.cast<std::string>()).get()) : py::object(py::none());
     })
      .def("get_item", [](const GameState& g, UID uid) { return view_of(g.get_item(uid).get()); })
      .def("get_skill", [](const GameState& g, UID uid) { return view_of(g.get_skill(uid).get()); })
      .def("get_region", [](const GameState& g, const std::string& nid) { return region_view(g.get_region(nid)); })
      .def(
          "get_party", [](GameState& g, const std::optional<NID>& nid) { return party_view(shared_party(g, nid)); },
          py::arg("party_nid") = py::none())
      .def(
          "check_for_region",
          [](const GameState& g, const py::handle& position, const std::string& region_type,
             const std::optional<NID>& sub_nid) {
            // The type comes as text and is parsed before the search. An unknown word raises
            // ValueError, so a misspelt type is not mistaken for "no such region here".
            const std::optional<RegionType> type = from_text<RegionType>(region_type);
            if (!type) throw py::value_error("no region type " + region_type);
            return region_view(g.check_for_region(position_from_python(position), *type, sub_nid));
          },
          py::arg("position"), py::arg("region_type"), py::arg("sub_nid") = py::none());
}

void bind_random(GameClass& cls, const char*) {
  // The recorded draws for scripts: each draw from the other stream is
  // logged as a RecordOtherRandomState, so the turnwheel replays it.
  cls.def("get_random", &GameState::get_random, py::arg("a"), py::arg("b"))
      .def("get_random_float", &GameState::get_random_float)
      .def(
          "get_random_choice",
          [](GameState& g, py::handle choices, std::optional<std::int64_t> seed) {
            // The choices pass through to_value and the pick comes back through to_python, so a
            // choice must be something both conversions can carry. A seed of None arrives as an
            // empty optional.
            return to_python(g.get_random_choice(to_value(choices), seed));
          },
          py::arg("choices"), py::arg("seed") = py::none())
      .def(
          "get_random_weighted_choice",
          [](GameState& g, py::handle choices, const std::vector<std::int64_t>& weights) {
            // The weights must be integers: pybind11 refuses a list such as [0.5, 1.5] with
            // TypeError before this line runs. Nothing here compares the number of weights with
            // the number of choices.
            return to_python(g.get_random_weighted_choice(to_value(choices), weights));
          },
          py::arg("choices"), py::arg("weights"));
}

// These take units as Python handles and resolve them with unit_from_python. The two registering
// calls also go through shared_of, because the game's registries hold units by smart pointer and a
// bare pointer would not do.
void bind_unit_calls(GameClass& cls, const char*) {
  cls.def(
         "get_team_units",
         [](const GameState& g, const std::string& team, bool only_on_field) {
           return game_units_answer(g.get_team_units(team, only_on_field));
         },
         py::arg("team"), py::arg("only_on_field") = true)
      .def("get_units_in_ai_group",
           [](const GameState& g, const std::string& group) { return game_units_answer(g.get_units_in_ai_group(group)); })
      .def("get_rescuer", [](const GameState& g, const py::handle& unit) { return view_of(g.get_rescuer(unit_from_python(unit)).get()); })
      .def("get_rescuers_position",
           [](const GameState& g, const py::handle& unit) { return position_to_python(g.get_rescuers_position(unit_from_python(unit))); })
      .def("get_roam_unit", [](const GameState& g) { return view_of(g.get_roam_unit().get()); })
      .def("set_roam_unit", [](GameState& g, const py::handle& unit) { g.set_roam_unit(unit_from_python(unit)); })
      .def("full_register",
           [](GameState& g, const py::handle& unit) { g.full_register(shared_of(unit_from_python(unit))); })
      .def("register_unit", [](GameState& g, const py::handle& unit) { g.register_unit(shared_of(unit_from_python(unit))); });
}

void bind_formation(GameClass& cls, const char*) {
  cls.def("get_all_formation_spots", [](const GameState& g) { return tiles_to_python(g.get_all_formation_spots()); })
      .def("get_open_formation_spots", [](const GameState& g) { return tiles_to_python(g.get_open_formation_spots()); })
      .def("get_next_formation_spot", [](const GameState& g) { return position_to_python(g.get_next_formation_spot()); })
      .def("get_terrain_nid", [](GameState& g, const py::handle& position) -> py::object {
        const std::optional<Point> tile = position_from_python(position);
        // Both tests must come before the next line, which dereferences the map and the tile.
        // Without a map or a position the answer is None.
        if (!tile || !g.tilemap()) return py::none();
        return py::str(g.get_terrain_nid(*g.tilemap(), *tile));
      });
}

// A whole-game save taken by a script: the state dictionary and the
// summary dictionary, kept as the engine holds them (they may hold records
// Python has no form for).
struct SavedGame {
  // What load hands to check_save. It has no Python property, so a script can carry it but not
  // look into it.
  Value state;
  Value summary;
};

void bind_save(GameClass& cls, const char* name) {
  // The type has no constructor in Python, so a script gets one only from save(). It is registered
  // as `GameState.SavedGame`, and the save row stands before the load row so that pybind11 knows
  // the type when it writes load's signature.
  py::class_<SavedGame>(cls, "SavedGame", "A whole-game save that game.load takes back.")
      .def_property_readonly("summary", [](const SavedGame& saved) { return to_python(saved.summary); });
  cls.def(name, [](const GameState& g) {
    auto [state, summary] = g.save();
    // Both dictionaries are moved, as a whole-game state can be large and the local names are not
    // used again.
    return SavedGame{std::move(state), std::move(summary)};
  });
}

void bind_load(GameClass& cls, const char* name) {
  // A save that does not load raises ValueError and changes nothing; one
  // that does replaces the whole game (a new playthrough rebuilt from it,
  // with an empty screen stack), as a slot load does.
  cls.def(name, [](GameState& g, const SavedGame& saved) {
    // The check comes before anything is cleared, so a save that is refused here leaves the
    // running game untouched.
    CheckedSave checked = check_save(saved.state);
    if (!checked.loadable()) throw py::value_error("the save does not load: " + checked.fault);
    g.clear();
    g.build_new();
    try {
      // Loading needs the empty, newly built game that the two calls above leave. The move takes
      // the state out of checked; saved is const and is not moved from.
      g.load(std::move(checked.state));
    } catch (const std::exception& error) {
      // By now the former game has been cleared. Building anew drops whatever the broken load had
      // filled in, so the script's ValueError finds a new game and not a half-loaded one.
      g.build_new();
      throw py::value_error(std::string("the save does not load: ") + error.what());
    }
    // Runs last because it works on the game that load has filled. A failed load throws before it
    // gets here.
    set_next_uids(g);
  });
}

void bind_load_states(GameClass& cls, const char* name) {
  // The names must come as a list, even for one state: pybind11 does not take a bare string for a
  // vector of strings and raises TypeError.
  cls.def(name, [](GameState& g, const std::vector<std::string>& names) { g.load_states(names); });
}

void bind_level_calls(GameClass& cls, const char*) {
  cls.def("clean_up", &GameState::clean_up, py::arg("full") = true)
      .def(
          "start_level",
          [](GameState& g, const NID& level_nid, const std::optional<NID>& with_party) { g.start_level(level_nid, with_party); },
          py::arg("level_nid"), py::arg("with_party") = py::none())
      .def(
          "arrive",
          [](GameState& g, const py::handle& unit, const py::handle& position, bool test) {
            // A position left out arrives as None and is handed on as position_from_python turns
            // it, so the choice of what to do without one lies with the game's arrive.
            g.arrive(unit_from_python(unit), position_from_python(position), test);
          },
          py::arg("unit"), py::arg("position") = py::none(), py::arg("test") = false)
      .def(
          "leave", [](GameState& g, const py::handle& unit, bool test) { g.leave(unit_from_python(unit), test); },
          py::arg("unit"), py::arg("test") = false)
      .def("register_item",
           [](GameState& g, const py::handle& item) { g.register_item(shared_of(item.cast<ItemObject&>())); })
      .def("register_region",
           [](GameState& g, const std::shared_ptr<RegionObject>& region) { g.register_region(region); })
      .def(
          "get_region_under_pos",
          [](GameState& g, const py::handle& position, const std::optional<std::string>& region_type) {
            // Stays empty when the script names no type, and the search then gets no type to go
            // by. A type that is named but unknown raises ValueError, as in check_for_region.
            std::optional<RegionType> type;
            if (region_type) {
              type = from_text<RegionType>(*region_type);
              if (!type) throw py::value_error("no region type " + *region_type);
            }
            return region_view(g.get_region_under_pos(position_from_python(position), type));
          },
          py::arg("position"), py::arg("region_type") = py::none())
      .def("get_ai_group",
           [](const GameState& g, const std::string& nid) -> py::object {
             const AIGroupObject* group = g.get_ai_group(nid);
             if (!group) return py::none();
             // The fields are copied, so the answer keeps its values when the group changes later,
             // and writing to it does not alter the group. A script asks again to see the present
             // state.
             return py::module_::import("types").attr("SimpleNamespace")(
                 py::arg("nid") = group->nid, py::arg("trigger_threshold") = group->trigger_threshold,
                 py::arg("active") = group->active);
           })
      .def("get_current_fog_info", [](const GameState& g) {
        const FogOfWarLevelConfig fog = g.get_current_fog_info();
        // The fog mode is cast to a plain number, so scripts compare it with integers and pybind11
        // needs no registered type for the enum. The namespace is a copy, and writes to it do not
        // change the level's fog.
        return py::module_::import("types").attr("SimpleNamespace")(
            py::arg("is_active") = fog.is_active, py::arg("mode") = static_cast<int>(fog.mode),
            py::arg("default_radius") = fog.default_radius, py::arg("ai_radius") = fog.ai_radius,
            py::arg("other_radius") = fog.other_radius);
      });
}

// --- The table ------------------------------------------------------------------

struct GameMember {
  const char* name;
  // A plain function pointer, which keeps the table constexpr. Instances of the shape templates
  // fit it, and so does a lambda without captures, as in the get_data row.
  void (*bind)(GameClass& cls, const char* name);
};

// A row whose binder makes several members (lookups, random draws, ...) is
// named after its first one.
constexpr GameMember kGameMembers[] = {
    // Fields of the playthrough.
    {"playtime", &field<&GameState::playtime>},
    {"turncount", &writable_field<&GameState::turncount>},
    {"current_save_slot", &writable_field<&GameState::current_save_slot>},
    {"game_vars", &property<&read_vars>},
    {"level_vars", &property<&read_level_vars>},
    {"memory", &property<&read_memory>},
    {"alerts", &live_value<&GameState::alerts>},
    {"exp_instance", &live_value<&GameState::exp_instance>},
    {"mana_instance", &live_value<&GameState::mana_instance>},
    {"unlocked_lore", &property<&read_unlocked_lore>},
    {"already_triggered_events", &property<&read_triggered_events>},
    {"market_items", &property<&read_market_items>},
    {"base_convos", &property<&read_base_convos>},
    {"talk_options", &property<&read_talk_options>},
    {"talk_hidden", &property<&read_talk_hidden>},
    // The level, the map, the party and the mode.
    {"level", &property<&read_level>},
    {"level_nid", &property<&read_level_nid>},
    {"tilemap", &property<&read_tilemap>},
    {"bg_tilemap", &property<&read_bg_tilemap>},
    {"current_party", &bind_current_party},
    {"party", &property<&read_party>},
    {"parties", &property<&read_parties>},
    {"teams", &property<&read_teams>},
    {"current_mode", &property<&read_current_mode>},
    {"mode", &property<&read_mode>},
    {"rng_mode", &property<&read_rng_mode>},
    // Registries.
    {"units", &property<&read_units>},
    {"unit_registry", &property<&read_unit_registry>},
    {"item_registry", &property<&read_item_registry>},
    {"skill_registry", &property<&read_skill_registry>},
    {"region_registry", &property<&read_region_registry>},
    {"overworld_registry", &property<&read_overworld_registry>},
    {"map_sprite_registry", &property<&read_map_sprite_registry>},
    {"get_unit", &bind_lookups},
    // Controllers.
    {"board", &property<&read_board>},
    {"target_system", &property<&read_target_system>},
    {"path_system", &property<&read_path_system>},
    {"query_engine", &property<&read_query_engine>},
    {"records", &property<&read_records>},
    {"phase", &property<&read_phase>},
    {"state", &property<&read_state>},
    {"equations", &property<&read_equations>},
    {"movement", &property<&read_movement>},
    {"initiative", &property<&read_initiative>},
    {"supports", &property<&read_supports>},
    {"roam_info", &property<&read_roam_info>},
    {"action_log", &property<&read_action_log>},
    {"combat_instance", &property<&read_combat_instance>},
    {"ai", &property<&read_ai>},
    {"death", &property<&read_death>},
    {"events", &property<&read_events>},
    {"dialog_log", &property<&read_dialog_log>},
    {"speak_styles", &property<&read_speak_styles>},
    {"overworld_controller", &property<&read_overworld_controller>},
    // The shown map's presentation.
    {"cursor", &property<&read_cursor>},
    {"camera", &property<&read_camera>},
    {"highlight", &property<&read_highlight>},
    {"boundary", &property<&read_boundary>},
    {"map_view", &property<&read_map_view>},
    {"ui_view", &property<&read_ui_view>},
    // Unit and party queries.
    {"get_all_units", &unit_list<&GameState::get_all_units>},
    {"get_player_units", &unit_list<&GameState::get_player_units>},
    {"get_enemy_units", &unit_list<&GameState::get_enemy_units>},
    {"get_enemy1_units", &unit_list<&GameState::get_enemy1_units>},
    {"get_enemy2_units", &unit_list<&GameState::get_enemy2_units>},
    {"get_other_units", &unit_list<&GameState::get_other_units>},
    {"get_travelers", &all_units_list<&GameState::get_travelers>},
    {"get_player_units_and_travelers", &all_units_list<&GameState::get_player_units_and_travelers>},
    {"get_all_player_units", &all_units_list<&GameState::get_all_player_units>},
    {"get_all_units_in_party",
     &party_units<Units (GameState::*)(const std::optional<NID>&) const, &GameState::get_all_units_in_party>},
    {"get_units_in_party", &party_units<Units (GameState::*)(const std::optional<NID>&), &GameState::get_units_in_party>},
    {"get_team_units", &bind_unit_calls},
    {"check_dead", &method<&GameState::check_dead>},
    {"check_alive", &method<&GameState::check_alive>},
    {"ai_group_active", &method<&GameState::ai_group_active>},
    {"get_data", [](GameClass& cls, const char* name) {
       // Not a method row, because the answer has to go through to_python and not through
       // pybind11's own conversion.
       cls.def(name, [](const GameState& g, const std::string& nid) { return to_python(g.get_data(nid)); });
     }},
    {"get_money", &method<&GameState::get_money>},
    {"set_money", &method<&GameState::set_money>},
    {"get_bexp", &method<&GameState::get_bexp>},
    {"set_bexp", &method<&GameState::set_bexp>},
    {"inc_bexp", &method<&GameState::inc_bexp>},
    {"is_roam", &method<&GameState::is_roam>},
    {"set_roam", &method<&GameState::set_roam>},
    {"clear_roam_unit", &method<&GameState::clear_roam_unit>},
    {"get_all_formation_spots", &bind_formation},
    // The random draws.
    {"get_random", &bind_random},
    // The lifecycle calls scripts make.
    {"is_displaying_overworld", &method<&GameState::is_displaying_overworld>},
    {"on_alter_game_state", &method<&GameState::on_alter_game_state>},
    {"load_states", &bind_load_states},
    {"save", &bind_save},
    {"load", &bind_load},
    {"build_new", &method<&GameState::build_new>},
    {"sweep", &method<&GameState::sweep>},
    {"generic", &method<&GameState::generic>},
    {"clean_up", &bind_level_calls},
};

}  // namespace

// The reference policy wraps the running game without copying it or taking ownership. The cast
// works only once bind_game_view has registered the class; before that it raises an error.
py::object view_of(GameState& game) { return py::cast(&game, py::return_value_policy::reference); }

void bind_game_view(py::module_& module) {
  bind_vars_view(module);
  bind_game_record_views(module);
  bind_game_controller_views(module);
  // The game object lives as long as the program: Python never deletes it.
  GameClass cls(module, "GameState", "The running game.");
  // Rows are bound in table order. Two rows with the same name would not be reported: a second
  // function would become an overload of the first, and a second property would replace it.
  for (const GameMember& member : kGameMembers) member.bind(cls, member.name);
}

}  // namespace qv::python
