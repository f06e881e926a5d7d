/*
 * Checks a saved game's dictionary before it is loaded, mending what can be mended and refusing
 * the rest. SaveChecker edits the dictionary in place, reads records through the game objects' own
 * restore functions, and throws SaveFault with a path when a record cannot stand. The steps share
 * the kept and dropped uids and nids and the map's size, so their order is fixed: shapes and map,
 * items and skills, units, then whatever names those, with the reload comparison and action log
 * last. A fault ends the run with its text alone; otherwise the mended state goes back with a
 * report of the changes. A separate small check tests a summary dictionary.
 */
#include "engine/game/save_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "data/database/database.h"
#include "data/database/level_prefab.h"
#include "data/database/team.h"
#include "data/database/unit_group.h"
#include "engine/actions/action.h"
#include "engine/actions/action_codec.h"
#include "engine/game/game_registries.h"
#include "engine/game/game_state.h"
#include "engine/game/restore_rules.h"
#include "engine/objects/ai_group_object.h"
#include "engine/objects/difficulty_mode_object.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/overworld/overworld_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/team_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/roam/roam_info.h"
#include "utilities/field_codec.h"
#include "utilities/primitive_counter.h"
#include "utilities/record_error.h"
#include "utilities/saved_dict.h"

namespace qv {

namespace {

// The first bad path of a save that cannot be restored.
class SaveFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Ends the whole check: the exception passes through every step up to run, which gives its text as
// the fault. Being noreturn, it lets a function such as read_at end on this call without a return
// value.
[[noreturn]] void refuse(const std::string& path, const std::string& message) {
  throw SaveFault(path + ": " + message);
}

// A record error's message as a path below `path`: the readers name the
// place from the outside in ("key \"skills\": element 2: expected a list"),
// which reads as "units[3].skills[2]: expected a list".
std::string record_error_path(std::string path, std::string_view message) {
  // Each pass peels one place off the front of the message and adds it to the path, or leaves the
  // loop, so the message shrinks until only the plain reason is left.
  while (true) {
    if (message.starts_with("key \"") || message.starts_with("field \"")) {
      const std::size_t open = message.find('"');
      // The search is for quote, colon and space together, so a quote inside a name does not end
      // it early. For key "skills": the text between the two marks becomes ".skills", and three
      // characters past the closing quote's position the rest begins.
      const std::size_t close = message.find("\": ", open + 1);
      if (close == std::string_view::npos) break;
      path += "." + std::string(message.substr(open + 1, close - open - 1));
      message.remove_prefix(close + 3);
    } else if (message.starts_with("element ")) {
      const std::size_t colon = message.find(": ");
      if (colon == std::string_view::npos) break;
      // The 8 is the length of "element " with its space: in "element 2: expected a list" the
      // colon stands at 9, so one character, the 2, goes between the brackets.
      path += "[" + std::string(message.substr(8, colon - 8)) + "]";
      message.remove_prefix(colon + 2);
    } else if (message.starts_with("unit \"") || message.starts_with("region: ")) {
      // The record's own name, which the path already gives.
      const std::size_t colon = message.find(": ");
      // Without a colon there is no inner reason to go on to, so the text is kept whole as the
      // message.
      if (colon == std::string_view::npos) break;
      message.remove_prefix(colon + 2);
    } else {
      break;
    }
  }
  return path + ": " + std::string(message);
}

// Reads one record, turning a read error into a refusal at its path.
template <typename Read>
auto read_at(const std::string& path, Read&& read) {
  // The order of the handlers matters. A RecordError has its places folded into the path; a
  // SaveFault thrown by a nested read already carries its full path and goes on untouched, where
  // the last handler would put this path in front of it a second time.
  try {
    return read();
  } catch (const RecordError& error) {
    throw SaveFault(record_error_path(path, error.what()));
  } catch (const SaveFault&) {
    throw;
  } catch (const std::exception& error) {
    refuse(path, error.what());
  }
}

// Builds the path of one list element, so at("units", 3) is "units[3]".
std::string at(std::string_view list, std::size_t i) { return fmt::format("{}[{}]", list, i); }

// A record's nid or uid as the repairs name it: unit "Alden", item 100.
std::string record_id(const Value& id) { return id.is_string() ? fmt::format("\"{}\"", id.as_string()) : id.repr(); }

bool is_pair_of_texts(const Value& v) {
  return (v.is_list() || v.is_tuple()) && v.size() == 2 && v.items()[0].is_string() && v.items()[1].is_string();
}

// Serves for one run: the steps change state_ and fill the sets below as they go, and run moves
// the state and the report out at the end.
class SaveChecker {
 public:
  explicit SaveChecker(Value state) : state_(std::move(state)) {}

  // The order carries the data between steps. Units are restored against the items and skills kept
  // before them; item owners and the level's unit list are held to the units kept; the bounds are
  // tested against positions already moved onto the map. The reload comparison and the action log
  // must see the dictionary after every mend.
  CheckedSave run() {
    CheckedSave out;
    try {
      check_top_level();
      read_map();
      check_screens();
      check_names_of_the_project();
      check_items();
      check_skills();
      check_units();
      check_item_owners();
      check_regions();
      check_level();
      check_parties();
      check_teams();
      check_overworlds();
      check_terrain_statuses();
      check_bounds_and_fog();
      check_game_records();
      check_reloads();
      check_action_log();
    } catch (const SaveFault& fault) {
      // Repairs noted before the fault are not handed over, and neither is the half-mended state:
      // a refused save yields the reason and nothing to load.
      out.fault = fault.what();
      return out;
    } catch (const std::exception& error) {
      // Every reader above refuses with a path; this is the net beneath them.
      out.fault = fmt::format("state: {}", error.what());
      return out;
    }
    // Moving leaves the checker's own state and report spent, so nothing may use them after this.
    out.state = std::move(state_);
    out.repairs = std::move(repairs_);
    return out;
  }

 private:
  // --- Helpers ---

  Value& key(std::string_view name) { return *state_.find(name); }
  // Like key, this uses what find gives without a test, so it is meant for the keys that
  // check_key_shapes requires. An optional key goes through state_.find and a null test instead.
  std::vector<Value>& list(std::string_view name) { return key(name).items(); }

  // Joins the record's name and its place into one heading, such as unit "Alden" (units[3]), under
  // which the field and the change are noted.
  void repaired(const std::string& record, const std::string& path, std::string_view field, const std::string& what) {
    repairs_.note(fmt::format("{} ({})", record, path), field, what);
  }

  // Without a level map this is false for every point, so a caller that wants "no map, no limit"
  // must test map_ first. On a map 20 wide, x runs from 0 to 19.
  bool on_map(Point pos) const { return map_ && pos.x >= 0 && pos.x < width_ && pos.y >= 0 && pos.y < height_; }

  // --- The dictionary's own keys ---

  void check_top_level() {
    // The shapes come first because the later steps take the required keys and their kinds for
    // granted.
    check_key_shapes();
    note_defaulted_keys();
    repair_playtime_and_variables();
    check_chronicle_records();
  }

  // Each key of the dictionary holds a value of its kind; the required ones are there.
  void check_key_shapes() {
    // Must be the first test of all, since the lookups by key below need a dict.
    if (!state_.is_dict()) refuse("state", "expected a dict, got " + state_.type_name());
    struct Rule {
      const char* key;
      bool required;
      bool (*fits)(const Value&);
      const char* expected;
    };
    // The lambdas capture nothing, so they turn into plain function pointers and the table can be
    // constexpr. The bound of 9e18 on a fractional playtime lies below the largest 64-bit integer,
    // which keeps the later cast defined, and a NaN fails both comparisons. The mode and the teams
    // may also be any empty value, which counts as absent.
    static constexpr Rule kRules[] = {
        {"playtime", true,
         [](const Value& v) { return v.is_int() || (v.is_float() && v.as_float() >= 0 && v.as_float() < 9e18); },
         "a number of milliseconds"},
        {"current_party", true, [](const Value& v) { return v.is_string() || v.is_none(); }, "a party nid or None"},
        {"turncount", true, [](const Value& v) { return v.is_int() && std::in_range<int>(v.as_int()); },
         "a whole number"},
        {"state", true,
         [](const Value& v) {
           // check_screens later takes the last name of the first list as a text without asking,
           // which this test of the pair, both lists and each name makes possible.
           if (!v.is_sequence() || v.size() != 2) return false;
           for (const Value& names : v.items()) {
             if (!names.is_sequence()) return false;
             for (const Value& name : names.items())
               if (!name.is_string()) return false;
           }
           return true;
         },
         "a pair of state name lists"},
        {"items", true, [](const Value& v) { return v.is_list(); }, "a list"},
        {"skills", true, [](const Value& v) { return v.is_list(); }, "a list"},
        {"units", true, [](const Value& v) { return v.is_list(); }, "a list"},
        {"parties", true, [](const Value& v) { return v.is_list(); }, "a list"},
        {"action_log", true,
         [](const Value& v) { return (v.is_tuple() || v.is_list()) && (v.size() == 2 || v.size() == 3); },
         "an action log"},
        {"level", true, [](const Value& v) { return v.is_dict() || v.is_none(); }, "a level dict or None"},
        {"regions", false, [](const Value& v) { return v.is_sequence() || v.is_none(); }, "a list"},
        {"overworlds", false, [](const Value& v) { return v.is_sequence() || v.is_none(); }, "a list"},
        {"terrain_status_registry", false, [](const Value& v) { return v.is_dict() || v.is_none(); }, "a dict"},
        {"market_items", false, [](const Value& v) { return v.is_dict() || v.is_none(); }, "a dict"},
        {"base_convos", false, [](const Value& v) { return v.is_dict() || v.is_none(); }, "a dict"},
        {"current_mode", false, [](const Value& v) { return v.is_dict() || !v.truthy(); }, "a mode dict or None"},
        {"teams", false, [](const Value& v) { return v.is_sequence() || !v.truthy(); }, "a list"},
        {"current_random_state", false, [](const Value& v) { return v.is_int() || v.is_none(); }, "a whole number"},
        {"bounds", false, [](const Value& v) { return v.is_sequence() || v.is_none(); }, "(left, top, right, bottom)"},
        {"fog_state", false, [](const Value& v) { return v.is_sequence() || v.is_none(); }, "a set of positions"},
    };
    for (const Rule& rule : kRules) {
      // A required key that is absent refuses the save, for example as "units: missing"; an
      // optional one is passed over here and noted by note_defaulted_keys if the load has a
      // default for it.
      const Value* found = state_.find(rule.key);
      if (!found) {
        if (rule.required) refuse(rule.key, "missing");
        continue;
      }
      if (!rule.fits(*found)) refuse(rule.key, fmt::format("expected {}, got {}", rule.expected, found->repr()));
    }
    // The load reads a counter from a dict or a counter record and skips
    // keys that are not text itself: the shape is all there is to check,
    // and building a counter of millions of variables here would double
    // the load's time and memory.
    for (const char* counter : {"game_vars", "level_vars"})
      if (const Value* vars = state_.find(counter)) {
        // Variables come in two forms, a plain dict or a counter record whose payload is a dict.
        // Code further down chooses between them with is_record alone, so a record of another type
        // has to be refused here.
        const bool counter_record = vars->is_record() && vars->as_record().type == PrimitiveCounter::kRecordType &&
                                    vars->as_record().payload->is_dict();
        if (!vars->is_dict() && !counter_record)
          refuse(counter, fmt::format("Cannot read a {} from {}", PrimitiveCounter::kRecordType, vars->repr()));
      }
  }

  // Only reports: nothing is written into the dictionary, and the absent keys stay absent.
  void note_defaulted_keys() {
    // A key the save lacks takes the load's default, which the game then
    // holds and saves: said like any other change.
    static constexpr const char* kDefaulted[] = {
        "regions", "overworlds", "terrain_status_registry", "game_vars", "level_vars", "current_mode", "teams",
        "events", "supports", "records", "speak_styles", "market_items", "unlocked_lore", "dialog_log",
        "already_triggered_events", "talk_options", "talk_hidden", "base_convos", "current_random_state", "bounds",
        "fog_state", "roam_info"};
    for (const char* name : kDefaulted) {
      const Value* found = state_.find(name);
      // For these two keys an empty value is treated like a missing one. Teams saved as [] are
      // noted, while regions saved as [] are a valid empty list and are not mentioned.
      const bool replaced_when_empty = std::string_view(name) == "current_mode" || std::string_view(name) == "teams";
      if (!found)
        repaired("game", name, name, "missing; the load's default stands in");
      else if (replaced_when_empty && !found->truthy())
        repaired("game", name, name, fmt::format("{} is empty; the load's default stands in", found->repr()));
    }
  }

  void repair_playtime_and_variables() {
    if (Value& playtime = key("playtime"); playtime.is_float()) {
      // The cast cuts the fraction off, so 1234.9 becomes 1234. The note has to be made before the
      // value is overwritten, since it quotes the old one.
      const auto whole = static_cast<std::int64_t>(playtime.as_float());
      repaired("game", "playtime", "playtime", fmt::format("{} loads as {} milliseconds", playtime.repr(), whole));
      playtime = Value(whole);
    }
    // A variable named by anything but a text cannot be read by name.
    for (const char* counter : {"game_vars", "level_vars"}) {
      Value* vars = state_.find(counter);
      if (!vars) continue;
      const Value& dict = vars->is_record() ? *vars->as_record().payload : *vars;
      // The bad names are collected first because entries cannot be erased while they are being
      // walked, and because a dictionary with no bad name then costs no copy.
      std::vector<Value> unnamed;
      for (const auto& [name, value] : dict.as_dict().entries)
        if (!name.is_string()) unnamed.push_back(name);
      if (unnamed.empty()) continue;
      // The change is made on a copy, which replaces the old value once it is complete. A counter
      // record is wrapped up again under its own type, so the saved form stays the one it was.
      Value named = dict;
      for (const Value& name : unnamed) {
        repaired("variables", counter, name.repr(), "a variable must be named by a text; dropped");
        named.erase(name);
      }
      *vars = vars->is_record() ? Value::make_record(vars->as_record().type, std::move(named)) : std::move(named);
    }
  }

  // The lists of nids and pairs, the market, the conversations seen, the
  // mode, the teams and the roam state read as the load reads them.
  void check_chronicle_records() {
    // These reads are for their errors alone: the results are thrown away and the dictionary is
    // left as it is. A value of None is passed over, as is a missing key.
    for (const char* nids : {"unlocked_lore", "already_triggered_events"})
      if (const Value* saved = state_.find(nids); saved && !saved->is_none())
        read_at(nids, [&] { return FieldCodec<std::vector<NID>>::restore(*saved); });
    for (const char* pairs : {"talk_options", "talk_hidden"})
      if (const Value* saved = state_.find(pairs); saved && !saved->is_none()) {
        if (!saved->is_sequence()) refuse(pairs, "expected a list of (unit, unit) pairs");
        for (std::size_t i = 0; i < saved->size(); ++i)
          if (!is_pair_of_texts(saved->items()[i])) refuse(at(pairs, i), "expected a pair of unit nids");
      }
    // A count must be whole and fit an int; a text nid with 2.5, or with a count above the int
    // range, refuses the save rather than being rounded or cut.
    if (const Value* market = state_.find("market_items"); market && market->is_dict())
      for (const auto& [nid, count] : market->as_dict().entries)
        if (!nid.is_string() || !count.is_int() || !std::in_range<int>(count.as_int()))
          refuse("market_items", fmt::format("expected item nids with whole counts, got {}: {}", nid.repr(), count.repr()));
    if (const Value* convos = state_.find("base_convos"); convos && convos->is_dict())
      for (const auto& [nid, seen] : convos->as_dict().entries)
        if (!nid.is_string()) refuse("base_convos", "expected conversation nids, got " + nid.repr());
    if (const Value* mode = state_.find("current_mode"); mode && mode->truthy())
      read_at("current_mode", [&] { return DifficultyModeObject::restore(*mode); });
    // Empty teams are skipped here because they were already noted as taking the load's default.
    if (const Value* teams = state_.find("teams"); teams && teams->truthy())
      for (std::size_t i = 0; i < teams->size(); ++i)
        read_at(at("teams", i), [&] { return TeamObject::restore(teams->items()[i]); });
    if (const Value* roam = state_.find("roam_info"); roam && !roam->is_none())
      read_at("roam_info", [&] { return RoamInfo::restore(*roam); });
  }

  // --- The screens and the names of the project ---

  // A save holding a level resumes on the map: a title screen saved on top
  // of its stack would open over the level, so the stack becomes the map's.
  // (Between levels the title screens decide where play resumes.)
  void check_screens() {
    // Nothing is changed between levels, when the level is None.
    if (!key("level").is_dict()) return;
    Value& stack = key("state");
    const Value& stacked = stack.items()[0];
    // Only the top of the stack, the last name of the first list, decides. A title screen lower
    // down is left alone, and so is an empty stack.
    if (stacked.size() == 0 || !stacked.items().back().as_string().starts_with("title")) return;
    const Value map_stack = Value::tuple({Value::list({Value("free")}), Value::list()});
    // The note quotes the old stack, so it comes before the assignment. With it go all the stacked
    // names and the second list: (["free", "title_x"], []) becomes (["free"], []).
    repaired("screens", "state", "state",
             fmt::format("{} holds title screens over a level; made {}", stack.repr(), map_stack.repr()));
    stack = map_stack;
  }

  // The difficulty mode, the current party, the level and the next level
  // each name a record of the project.
  void check_names_of_the_project() {
    // A project with no difficulty modes at all leaves the saved name as it is. Otherwise an
    // unknown mode is cleared to None, and check_reloads then passes over it instead of comparing
    // a mode that will not be loaded.
    if (Value* mode = state_.find("current_mode"); mode && mode->is_dict() && !db().difficulty_modes.empty()) {
      const Value* nid = mode->find("nid");
      if (nid && nid->is_string() && !db().difficulty_modes.get(nid->as_string())) {
        repaired("difficulty mode", "current_mode", "nid",
                 fmt::format("names difficulty mode \"{}\", which the project does not have; the mode becomes \"{}\"",
                             nid->as_string(), db().difficulty_modes[0].nid));
        *mode = Value();
      }
    }
    Value& party = key("current_party");
    if (party.is_string() && !db().parties.get(party.as_string()) && !saved_party(party.as_string())) {
      // The replacement is sought in order: the party the level names, if the save or the project
      // has it; then the project's first party; and None when neither gives one.
      const Value* level = key("level").is_dict() ? key("level").find("party") : nullptr;
      Value replacement;
      if (level && level->is_string() && (db().parties.get(level->as_string()) || saved_party(level->as_string())))
        replacement = *level;
      else if (!db().parties.empty())
        replacement = Value(db().parties[0].nid);
      repaired("game", "current_party", "current_party",
               fmt::format("names party \"{}\", which neither the save nor the project has; made {}", party.as_string(),
                           replacement.repr()));
      party = replacement;
    }
    if (Value* level = key("level").is_dict() ? key("level").find("nid") : nullptr;
        level && level->is_string() && !db().levels.get(level->as_string())) {
      // The project's level of the saved map takes its place: events,
      // objectives and the level's own record are found by the level's nid.
      const Value* tilemap = key("level").find("tilemap");
      // A tilemap without a nid gives None here, which equals no prefab's map name, so such a
      // level finds no match.
      const Value map_nid = tilemap && tilemap->is_dict() ? tilemap->get("nid") : Value();
      const LevelPrefab* same_map = nullptr;
      // The first level in the project's order that uses the same map wins. If no level does, the
      // saved nid stays as it is and nothing is noted.
      for (const LevelPrefab& prefab : db().levels)
        if (prefab.tilemap && map_nid == Value(*prefab.tilemap)) {
          same_map = &prefab;
          break;
        }
      if (same_map) {
        repaired(fmt::format("level {}", record_id(*level)), "level", "nid",
                 fmt::format("names level {}, which the project does not have; made \"{}\", the level of its map",
                             level->repr(), same_map->nid));
        *level = Value(same_map->nid);
      }
    }
    if (Value* vars = state_.find("game_vars")) {
      // Points into the saved value without copying it. Since the pointer leads into what is about
      // to be replaced, the copy below is finished before the assignment.
      const Value* dict = vars->is_record() ? vars->as_record().payload.get() : vars;
      const Value* next = dict->is_dict() ? dict->find("_next_level_nid") : nullptr;
      if (next && next->is_string() && !db().levels.get(next->as_string())) {
        repaired("game variables", "game_vars", "_next_level_nid",
                 fmt::format("names level \"{}\", which the project does not have; dropped", next->as_string()));
        // A counter record's payload is shared: the changed variables are a
        // copy, made only here.
        Value changed = *dict;
        changed.erase(Value("_next_level_nid"));
        *vars = vars->is_record() ? Value::make_record(vars->as_record().type, std::move(changed)) : std::move(changed);
      }
    }
  }

  // Looks through the raw dictionaries, as the parties are not restored until later; an entry that
  // is no dict is passed over here and left for check_parties to judge.
  bool saved_party(const std::string& nid) const {
    for (const Value& party : state_.find("parties")->items())
      if (party.is_dict() && party.get("nid") == Value(nid)) return true;
    return false;
  }

  // A team missing its colour takes the project's colour of that team.
  void check_teams() {
    Value* teams = state_.find("teams");
    if (!teams || !teams->is_sequence()) return;
    for (std::size_t i = 0; i < teams->size(); ++i) {
      Value& team = teams->items()[i];
      // Only a colour that is absent is filled in; one that is present stays, whatever it is.
      if (!team.is_dict() || team.find("combat_color")) continue;
      const Value nid = team.get("nid");
      // A team without a text nid, or one the project does not know, has no colour to take over
      // and gets "red".
      const Team* prefab = nid.is_string() ? db().teams.get(nid.as_string()) : nullptr;
      const std::string color = prefab ? prefab->combat_color : "red";
      repaired(fmt::format("team {}", record_id(nid)), at("teams", i), "combat_color",
               fmt::format("missing; made \"{}\"", color));
      // Written into the dictionary before check_reloads compares it, so that the field is there
      // and this note is the one that tells of it.
      team.set_item(Value("combat_color"), Value(color));
    }
  }

  // --- The saved level's map, which positions are held to ---

  void read_map() {
    const Value& level = key("level");
    // With no level there is no map: map_ stays false, and the later steps leave positions,
    // regions, bounds and fog unmeasured.
    if (!level.is_dict()) return;
    read_at("level", [&] { return saved_value<NID>(level, "nid"); });
    // read_at returns by value, so the lambda's reference becomes a copy here, and binding it to a
    // const reference keeps that copy alive to the end of the function.
    const Value& tilemap = read_at("level", [&]() -> const Value& {
      const Value* found = level.find("tilemap");
      // Thrown in the readers' own wording so that read_at folds the key into the path and the
      // fault reads "level.tilemap: missing".
      if (!found) throw RecordError("key \"tilemap\": missing");
      return *found;
    });
    const std::unique_ptr<TileMapObject> map =
        read_at("level.tilemap", [&] { return TileMapObject::restore(tilemap); });
    // The restore gives a null pointer for a tilemap the project does not have. No repair is
    // tried, since without the map no position could be judged.
    if (!map) refuse("level.tilemap", fmt::format("names the tilemap {}, which the project does not have",
                                                  tilemap.get("nid").repr()));
    // A background map is optional: a missing one, a value that is no dict and an empty dict are
    // all passed over, and only a filled dict must restore.
    if (const Value* bg = level.find("bg_tilemap"); bg && bg->is_dict() && bg->size() > 0)
      if (!read_at("level.bg_tilemap", [&] { return TileMapObject::restore(*bg); }))
        refuse("level.bg_tilemap", fmt::format("names the tilemap {}, which the project does not have",
                                               bg->get("nid").repr()));
    // Set once both maps have been read, so map_ being true means that width_ and height_ hold the
    // level map's size in tiles.
    map_ = true;
    width_ = map->width;
    height_ = map->height;
  }

  // --- Items and skills ---

  // Reads every item or skill, refusing a record that does not read or a
  // repeated uid, and dropping one whose project record is gone.
  template <typename Object, typename Catalog>
  std::map<UID, std::shared_ptr<Object>> read_component_objects(std::string_view list_key, const Catalog& catalog,
                                                                std::string_view kind, std::set<UID>& dropped) {
    // Works through the list once and rebuilds it from the survivors, so the kept records stay in
    // their saved order and the map holds one object for each of them.
    std::map<UID, std::shared_ptr<Object>> read;
    std::vector<Value> kept;
    std::vector<Value>& saved = list(list_key);
    for (std::size_t i = 0; i < saved.size(); ++i) {
      const std::string path = at(list_key, i);
      std::shared_ptr<Object> object = read_at(path, [&] { return Object::restore(saved[i]); });
      // Dropped uids count as used too; otherwise a second record with the uid of a dropped one
      // would slip in and take over the links meant for the first. Two items with uid 100 at
      // places 0 and 1 refuse the save at items[1].uid.
      if (read.contains(object->uid) || dropped.contains(object->uid))
        refuse(path + ".uid", fmt::format("uid {} is already used by another {}", object->uid, kind));
      if (!catalog.get(object->nid)) {
        repaired(fmt::format("{} {} \"{}\"", kind, object->uid, object->nid), path, "nid",
                 fmt::format("names {} \"{}\", which the project no longer has; the {} is dropped", kind, object->nid, kind));
        dropped.insert(object->uid);
        continue;
      }
      read.emplace(object->uid, object);
      // The record is moved, not copied, so the old list holds spent values from here until it is
      // replaced after the loop.
      kept.push_back(std::move(saved[i]));
    }
    saved = std::move(kept);
    return read;
  }

  // A saved uid that must name an object of `held`; the reason it cannot,
  // empty when the object was dropped already (reported there).
  template <typename Object>
  static std::optional<std::string> unheld(const std::map<UID, std::shared_ptr<Object>>& held,
                                           const std::set<UID>& dropped, const Value& uid, std::optional<UID> self,
                                           std::string_view kind) {
    // Three answers are possible: nothing means the link may stay, which includes None; an empty
    // text means the caller must cut the link without a note; any other text is the reason to
    // report. Dropped uids must be asked for before the held ones, because they are missing from
    // that map as well.
    if (uid.is_none()) return std::nullopt;
    if (self && uid == Value(*self)) return fmt::format("names itself as its {}", kind);
    if (uid.is_int() && dropped.contains(uid.as_int())) return std::string();
    if (!uid.is_int() || !held.contains(uid.as_int()))  // a whole fraction names no object either
      return fmt::format("names {} {}, which the save does not hold", kind, uid.repr());
    return std::nullopt;
  }

  // Takes only the note off the caller's hands. The link itself is cut by the caller in both
  // cases, so a silent answer still changes the save.
  void repaired_unless_consequence(const std::string& record, const std::string& path, std::string_view field,
                                   const std::string& why, std::string_view done) {
    if (!why.empty()) repaired(record, path, field, why + std::string(done));
  }

  void check_items() {
    // Reads the whole list before looking at any link, since an item may name one that stands
    // later in the list.
    items_ = read_component_objects<ItemObject>("items", db().items, "item", dropped_items_);
    for (Value& saved : list("items")) {
      const UID uid = FieldCodec<UID>::restore(saved.get("uid"));
      const std::string record = fmt::format("item {} \"{}\"", uid, saved.get("nid").str());
      // Uses the uid instead of the list position, because dropping records has shifted the
      // positions away from those in the save.
      const std::string path = fmt::format("items[uid {}]", uid);
      if (Value* subitems = saved.find("subitems"); subitems && subitems->is_sequence()) {
        std::vector<Value> kept;
        for (const Value& sub : subitems->items()) {
          if (auto why = unheld(items_, dropped_items_, sub, uid, "sub-item")) {
            repaired_unless_consequence(record, path, "subitems", *why, "; the link is dropped");
            continue;
          }
          kept.push_back(sub);
        }
        *subitems = Value::list(std::move(kept));
      }
      if (Value* command = saved.find("command_item"))
        if (auto why = unheld(items_, dropped_items_, *command, uid, "command item")) {
          repaired_unless_consequence(record, path, "command_item", *why, "; the link is dropped");
          *command = Value();
        }
    }
    // Runs as a second pass, once links to items outside the save are gone, so it has to judge
    // only links between kept items.
    check_item_links();
  }

  // Sub-items and command items make a forest: a link that would make an
  // item hold itself through others (two items each the other's sub-item),
  // or give an item a second holder, is dropped; the earlier link stays.
  void check_item_links() {
    // Maps each linked item to the one item holding it. A single holder means that the way up from
    // an item is one chain.
    std::map<UID, UID> holder_of;
    // Whether `item` is `ancestor` or lies beneath it through kept links.
    const auto beneath = [&](UID item, UID ancestor) {
      // Follows that chain upwards. It always ends, because a link that would close a ring is
      // refused before it is entered in the map.
      for (std::optional<UID> at = item; at;) {
        if (*at == ancestor) return true;
        const auto up = holder_of.find(*at);
        at = up == holder_of.end() ? std::nullopt : std::optional<UID>(up->second);
      }
      return false;
    };
    const auto why_not = [&](UID uid, UID linked) -> std::optional<std::string> {
      // With item 1 naming 2 and item 2 naming 1, the first link is entered as 2 held by 1. For
      // the second, the walk from item 2 goes up to 1, which is the item to be linked, so that
      // link is dropped.
      if (beneath(uid, linked))
        return fmt::format("names item {}, which holds this item already", linked);
      // This also catches a repeat within one item: in a sub-item list of [7, 7] the first 7 is
      // entered and the second finds it already held.
      if (const auto held = holder_of.find(linked); held != holder_of.end())
        return fmt::format("names item {}, which item {} holds already", linked, held->second);
      return std::nullopt;
    };
    for (Value& saved : list("items")) {
      const UID uid = FieldCodec<UID>::restore(saved.get("uid"));
      const std::string record = fmt::format("item {} \"{}\"", uid, saved.get("nid").str());
      const std::string path = fmt::format("items[uid {}]", uid);
      if (Value* subitems = saved.find("subitems"); subitems && subitems->is_sequence()) {
        std::vector<Value> kept;
        for (const Value& sub : subitems->items()) {
          if (const auto why = why_not(uid, sub.as_int())) {
            repaired(record, path, "subitems", *why + "; the link is dropped");
            continue;
          }
          holder_of.emplace(sub.as_int(), uid);
          kept.push_back(sub);
        }
        // The list is replaced only when a link was dropped, so an unharmed one is not written
        // again.
        if (kept.size() != subitems->size()) *subitems = Value::list(std::move(kept));
      }
      // Comes after the item's own sub-items, so an item that names the same uid in both places
      // keeps it as a sub-item and loses it as its command item.
      if (Value* command = saved.find("command_item"); command && command->is_int()) {
        if (const auto why = why_not(uid, command->as_int())) {
          repaired(record, path, "command_item", *why + "; the link is dropped");
          *command = Value();
        } else {
          holder_of.emplace(command->as_int(), uid);
        }
      }
    }
  }

  // An item whose owner is no unit of the save belongs to nobody.
  void check_item_owners() {
    // Needs units_ complete, so it runs after check_units. Items that belonged to a dropped unit
    // have left the list by then, and what remains here is an owner the save never held.
    for (Value& saved : list("items")) {
      Value* owner = saved.find("owner_nid");
      if (!owner || !owner->is_string() || units_.contains(owner->as_string())) continue;
      const UID uid = FieldCodec<UID>::restore(saved.get("uid"));
      repaired(fmt::format("item {} \"{}\"", uid, saved.get("nid").str()), fmt::format("items[uid {}]", uid),
               "owner_nid", fmt::format("names unit {}, which the save does not hold; made None", owner->repr()));
      *owner = Value();
    }
  }

  void check_skills() {
    // Skills get the same reading as items, but only the test that a child skill is held and is
    // not the skill itself; no chain between skills is followed.
    skills_ = read_component_objects<SkillObject>("skills", db().skills, "skill", dropped_skills_);
    for (Value& saved : list("skills")) {
      const UID uid = FieldCodec<UID>::restore(saved.get("uid"));
      if (Value* child = saved.find("subskill"))
        if (auto why = unheld(skills_, dropped_skills_, *child, uid, "child skill")) {
          repaired_unless_consequence(fmt::format("skill {} \"{}\"", uid, saved.get("nid").str()),
                                      fmt::format("skills[uid {}]", uid), "subskill", *why, "; the link is dropped");
          *child = Value();
        }
    }
  }

  // --- Units ---

  GameRegistries registries_of_kept() const {
    // Fills a fresh set of registries from the items and skills kept at the time of the call.
    // Units and regions are left out, and the callers that need them add them.
    GameRegistries registries;
    for (const auto& [uid, item] : items_) registries.item_registry.put(uid, item);
    for (const auto& [uid, skill] : skills_) registries.skill_registry.put(uid, skill);
    return registries;
  }

  // Works in passes over the whole list. The first reads, drops and fits the units; then the
  // belongings of dropped units go; then item lists, carried units and positions are mended, each
  // of which depends on what the other units in the list hold.
  void check_units() {
    const GameRegistries objects = registries_of_kept();
    std::vector<Value>& saved = list("units");
    std::vector<Value> kept;
    // Runs parallel to the kept units and remembers where each stood in the save. If units[2] is
    // dropped, the next unit moves up to index 2 but is still reported as units[3].
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < saved.size(); ++i) {
      const std::string path = at("units", i);
      const std::shared_ptr<UnitObject> unit = read_at(path, [&] { return UnitObject::restore(saved[i], objects); });
      if (units_.contains(unit->nid) || dropped_units_.contains(unit->nid))
        refuse(path + ".nid", fmt::format("unit \"{}\" is saved twice", unit->nid));
      // A unit without a record of its own naming is looked up under its own nid. A generic unit
      // needs no record in the project and is never dropped for lacking one.
      const NID prefab = unit->prefab_nid.value_or(unit->nid);
      if (!unit->generic && !db().units.get(prefab)) {
        repaired(fmt::format("unit \"{}\"", unit->nid), path, "prefab_nid",
                 fmt::format("names unit \"{}\", which the project no longer has; the unit is dropped with its items "
                             "and skills",
                             prefab));
        dropped_units_.insert(unit->nid);
        continue;
      }
      // Must come before the record is moved into the kept list, since it changes the values in
      // place.
      fit_unit(saved[i], path, unit, objects);
      units_.insert(unit->nid);
      kept.push_back(std::move(saved[i]));
      paths.push_back(path);
    }
    saved = std::move(kept);
    // Done before the units' item lists are mended, so that a kept unit naming a dropped unit's
    // item loses the link as a consequence, without a second note.
    if (!dropped_units_.empty()) {
      drop_owned_by_dropped_units("items", items_, dropped_items_);
      drop_owned_by_dropped_units("skills", skills_, dropped_skills_);
    }

    // Shared by all units in the loop below, which is how an item claimed twice is found; the
    // first unit in the list keeps it.
    std::set<UID> held_items;
    std::set<Point> taken;
    for (std::size_t i = 0; i < saved.size(); ++i) repair_unit(saved[i], paths[i], held_items);
    // One entry for each kept unit in list order, so an index from impossible_carries fits
    // carries, saved and paths alike.
    std::vector<Carry> carries;
    for (const Value& unit : saved)
      carries.push_back({unit.get("nid").as_string(), read_at("units", [&] {
                           return saved_value_or<std::optional<NID>>(unit, "traveler", std::nullopt);
                         })});
    for (const auto& [i, why] : impossible_carries(carries, units_, dropped_units_)) {
      if (!why.empty())
        repaired(fmt::format("unit \"{}\"", carries[i].carrier), paths[i], "traveler", why + "; the unit carries nobody");
      saved[i].set_item(Value("traveler"), Value());
    }
    // The last pass, in list order: a unit earlier in the list keeps its tile, and a later one on
    // the same tile is moved. Without a map, positions stay as saved.
    if (map_)
      for (std::size_t i = 0; i < saved.size(); ++i) place_unit(saved[i], paths[i], taken);
  }

  // Brings the unit's class, stats, level, experience and hit points into
  // their ranges.
  void fit_unit(Value& saved, const std::string& path, std::shared_ptr<UnitObject> unit, const GameRegistries& objects) {
    const std::string record = fmt::format("unit \"{}\"", unit->nid);
    const std::vector<FieldChange> changes = fit_unit_values(saved);
    for (const FieldChange& change : changes) repaired(record, path, change.field, change.what);
    // The object was built from the values before they were fitted, so it is built again when
    // something changed. Otherwise the maximum hit points would come from the old stats, level or
    // class.
    if (!changes.empty()) unit = read_at(path, [&] { return UnitObject::restore(saved, objects); });
    int max_hp = 0;
    try {
      max_hp = unit->get_max_hp();
    } catch (const std::exception&) {
      return;  // a project whose equations fail here fails as the game plays; the load is no place to say so
    }
    // Has to follow the stats, because the limit is worked out from them.
    if (const std::optional<FieldChange> change = fit_current_hp(saved, max_hp))
      repaired(record, path, change->field, change->what);
  }

  // A dropped unit's items and skills go with it.
  template <typename Object>
  void drop_owned_by_dropped_units(std::string_view list_key, std::map<UID, std::shared_ptr<Object>>& read,
                                   std::set<UID>& dropped) {
    std::vector<Value> kept;
    for (Value& saved : list(list_key)) {
      const UID uid = FieldCodec<UID>::restore(saved.get("uid"));
      const auto found = read.find(uid);
      // Ownership is taken from the restored object's owner_nid, not from the unit's item or skill
      // list; an object with no owner stays.
      const std::optional<NID> owner = found != read.end() ? found->second->owner_nid : std::nullopt;
      if (owner && dropped_units_.contains(*owner)) {
        // Moves the uid from the held objects to the dropped ones in one go, so that no uid is in
        // both and unheld answers the links to it with a silent cut.
        read.erase(uid);
        dropped.insert(uid);
        continue;
      }
      kept.push_back(std::move(saved));
    }
    list(list_key) = std::move(kept);
  }

  // Cuts what the unit can no longer refer to. Items and skills are rebuilt as new lists, while
  // equipment slots and project names are set to None in place.
  void repair_unit(Value& unit, const std::string& path, std::set<UID>& held_items) {
    const NID nid = unit.get("nid").as_string();
    const std::string record = fmt::format("unit \"{}\"", nid);
    std::vector<Value> items;
    std::set<UID> own;
    for (const Value& stored : unit.find("items")->items()) {
      const Value uid(FieldCodec<UID>::restore(stored));
      if (auto why = unheld(items_, dropped_items_, uid, std::nullopt, "item")) {
        repaired_unless_consequence(record, path, "items", *why, "; dropped");
        continue;
      }
      // The insertion both claims the item and tells whether it was claimed before. If one unit
      // holds [100] and the next [100, 101], the second keeps only 101.
      if (!held_items.insert(uid.as_int()).second) {
        repaired(record, path, "items",
                 fmt::format("holds item {}, which an earlier unit holds; it stays with that unit", uid.repr()));
        continue;
      }
      own.insert(uid.as_int());
      items.push_back(uid);
    }
    unit.set_item(Value("items"), Value::list(std::move(items)));
    for (const char* slot : {"equipped_weapon", "equipped_accessory"})
      if (Value* equipped = unit.find(slot))
        if (auto why = unheld(items_, dropped_items_, *equipped, std::nullopt, "item")) {
          repaired_unless_consequence(record, path, slot, *why, "; dropped");
          *equipped = Value();
        }
    std::vector<Value> skills;
    for (const Value& entry : unit.find("skills")->items()) {
      // The first element of a skill entry is the skill's uid; the entry is kept whole, with
      // whatever follows the uid.
      if (auto why = unheld(skills_, dropped_skills_, entry.items()[0], std::nullopt, "skill")) {
        repaired_unless_consequence(record, path, "skills", *why, "; dropped");
        continue;
      }
      skills.push_back(entry);
    }
    unit.set_item(Value("skills"), Value::list(std::move(skills)));
    for (const char* field : kUnitProjectReferences) {
      Value* stored = unit.find(field);
      // A field that is None or absent names nothing and is left alone.
      if (!stored || !stored->is_string()) continue;
      if (const std::optional<std::string> why = lost_project_reference(field, stored->as_string())) {
        repaired(record, path, field, *why + "; dropped");
        *stored = Value();
      }
    }
  }

  // A unit with no position is off the board; it is not given one and takes no tile.
  void place_unit(Value& unit, const std::string& path, std::set<Point>& taken) {
    Value* stored = unit.find("position");
    if (!stored || stored->is_none()) return;
    const Point pos = FieldCodec<Point>::restore(*stored);
    std::string why;
    // Off the map is tested before the tile's holder, and each case has its own wording. On a
    // 20x15 map a unit at (20, 3) is outside, because the last column is 19.
    if (!on_map(pos)) why = fmt::format("({}, {}) is outside the {}x{} map", pos.x, pos.y, width_, height_);
    else if (taken.contains(pos)) why = fmt::format("({}, {}) is held by an earlier unit", pos.x, pos.y);
    if (why.empty()) {
      // Every tile given out must be entered in taken, here and after a move, or the next unit
      // could be put on it too.
      taken.insert(pos);
      return;
    }
    const std::string record = fmt::format("unit \"{}\"", unit.get("nid").str());
    // The search knows the tiles of units earlier in the list only. A later unit saved on the tile
    // chosen here finds it taken when its own turn comes and is moved as well.
    const std::optional<Point> free =
        nearest_free_tile(pos, width_, height_, [&](Point tile) { return taken.contains(tile); });
    if (!free) {
      repaired(record, path, "position", why + "; no tile is free, the unit leaves the map");
      *stored = Value();
      return;
    }
    repaired(record, path, "position", fmt::format("{}; placed on ({}, {})", why, free->x, free->y));
    *stored = FieldCodec<Point>::save(*free);
    taken.insert(*free);
  }

  // --- Regions, level, parties ---

  void check_regions() {
    Value* saved = state_.find("regions");
    if (!saved || !saved->is_sequence()) return;
    for (std::size_t i = 0; i < saved->size(); ++i) {
      const std::string path = at("regions", i);
      Value& dict = saved->items()[i];
      const std::shared_ptr<RegionObject> region = read_at(path, [&] { return RegionObject::restore(dict); });
      // The nid is entered and tested at once, and before the map is asked about, so regions saved
      // twice refuse the save even between levels.
      if (!regions_.insert(region->nid).second)
        refuse(path + ".nid", fmt::format("region \"{}\" is saved twice", region->nid));
      if (!map_) continue;
      // The fitting changes the restored object, not the dictionary, so the record is then saved
      // back from it. A region that already fitted keeps its dictionary as it was, and any other
      // difference is left for check_reloads to tell.
      if (const std::optional<std::string> change = fit_region_to_map(*region, width_, height_)) {
        repaired(fmt::format("region \"{}\"", region->nid), path, "position", *change);
        dict = region->save();
      }
    }
  }

  void check_level() {
    Value& level = key("level");
    if (!level.is_dict()) return;
    const std::string record = fmt::format("level \"{}\"", level.get("nid").str());
    // Filters one of the level's nid lists down to the records kept by the earlier steps, which is
    // why units and regions must be done first. A missing list or None is left as it is.
    const auto keep_held = [&](const char* field, const std::set<NID>& held, std::string_view kind) {
      Value* nids = level.find(field);
      if (!nids || nids->is_none()) return;
      // Reads the list as nids first, so that an entry of the wrong kind is refused with its path
      // before the loop takes each one as a text.
      read_at(fmt::format("level.{}", field), [&] { return FieldCodec<std::vector<NID>>::restore(*nids); });
      std::vector<Value> kept;
      for (const Value& nid : nids->items()) {
        if (held.contains(nid.as_string())) {
          kept.push_back(nid);
          continue;
        }
        // A unit the project lost was reported where it was dropped.
        if (!dropped_units_.contains(nid.as_string()))
          repaired(record, "level", field, fmt::format("names {} {}, which the save does not hold; dropped", kind, nid.repr()));
      }
      *nids = Value::list(std::move(kept));
    };
    keep_held("units", units_, "unit");
    keep_held("regions", regions_, "region");
    for (const char* groups : {"unit_groups", "ai_groups"}) {
      const Value* saved = level.find(groups);
      if (!saved || !saved->is_sequence()) continue;
      for (std::size_t i = 0; i < saved->size(); ++i) {
        // Gives paths such as level.unit_groups[0], one level deeper than the top-level lists.
        const std::string path = at(std::string("level.") + groups, i);
        if (std::string_view(groups) == "unit_groups")
          read_at(path, [&] { return UnitGroup::restore(saved->items()[i]); });
        else
          read_at(path, [&] { return AIGroupObject::restore(saved->items()[i]); });
      }
    }
    // These four reads check the kind of a field that may be absent: a missing one takes the
    // fallback, one that does not read refuses the save, and the value itself is thrown away.
    read_at("level", [&] { return saved_value_or<std::string>(level, "party", ""); });
    read_at("level", [&] { return saved_value_or<std::string>(level, "name", ""); });
    read_at("level", [&] { return saved_value_or<LevelMusic>(level, "music", {}); });
    read_at("level", [&] { return saved_value_or<LevelObjective>(level, "objective", {}); });
  }

  void check_parties() {
    const GameRegistries objects = registries_of_kept();
    const std::vector<Value>& saved = list("parties");
    // Parties are only read: one that does not restore against the kept items and skills refuses
    // the save, and nothing is mended here.
    for (std::size_t i = 0; i < saved.size(); ++i)
      read_at(at("parties", i), [&] { return PartyObject::restore(saved[i], objects); });
  }

  void check_overworlds() {
    const Value* saved = state_.find("overworlds");
    if (!saved || !saved->is_sequence()) return;
    for (std::size_t i = 0; i < saved->size(); ++i)
      read_at(at("overworlds", i), [&] { OverworldObject::check_saved_form(saved->items()[i]); });
  }

  // --- Board state ---

  void check_terrain_statuses() {
    Value* statuses = state_.find("terrain_status_registry");
    if (!statuses || !statuses->is_dict()) return;
    // The entries are gathered in a new dict instead of being erased from the one the loop is
    // walking.
    Value kept = Value::dict();
    for (const auto& [where, uid] : statuses->as_dict().entries) {
      const std::string path = "terrain_status_registry[" + where.repr() + "]";
      // The coordinates must be whole and fit an int, since they are narrowed to int just below; a
      // key such as (3, 4, "Fire") passes.
      if (!where.is_sequence() || where.size() != 3 || !where.items()[0].is_int() || !where.items()[1].is_int() ||
          !where.items()[2].is_string() || !std::in_range<int>(where.items()[0].as_int()) ||
          !std::in_range<int>(where.items()[1].as_int()))
        refuse(path, "expected an (x, y, skill nid) key");
      if (!uid.is_int()) refuse(path, "expected a skill uid, got " + uid.repr());
      const Point pos{static_cast<int>(where.items()[0].as_int()), static_cast<int>(where.items()[1].as_int())};
      std::string why;
      // The skill's own drop was already noted, so its tile entry goes without another word.
      if (dropped_skills_.contains(uid.as_int())) continue;
      if (!skills_.contains(uid.as_int())) why = fmt::format("names skill {}, which the save does not hold", uid.repr());
      else if (map_ && !on_map(pos)) why = fmt::format("({}, {}) is outside the {}x{} map", pos.x, pos.y, width_, height_);
      if (!why.empty()) {
        repaired("terrain status " + where.repr(), "terrain_status_registry", "skill", why + "; dropped");
        continue;
      }
      kept.set_item(where, uid);
    }
    *statuses = std::move(kept);
  }

  void check_bounds_and_fog() {
    if (Value* bounds = state_.find("bounds"); bounds && !bounds->is_none()) {
      // The four numbers are read even without a map, so bounds of the wrong shape refuse the save
      // in any case; the fitting below needs the map.
      const auto b = read_at("bounds", [&] { return FieldCodec<std::array<int, 4>>::restore(*bounds); });
      if (map_) {
        // Pulls each edge to the nearest column or row of the map. On a 20x15 map (0, 0, 24, 14)
        // becomes (0, 0, 19, 14).
        std::array<int, 4> fitted{std::clamp(b[0], 0, width_ - 1), std::clamp(b[1], 0, height_ - 1),
                                  std::clamp(b[2], 0, width_ - 1), std::clamp(b[3], 0, height_ - 1)};
        // Edges still crossed after that enclose no tile, so the whole map is taken: (10, 0, 5,
        // 14) on a 20x15 map becomes (0, 0, 19, 14).
        if (fitted[0] > fitted[2] || fitted[1] > fitted[3]) fitted = {0, 0, width_ - 1, height_ - 1};
        // Tests the fitted edges, not the saved ones, against positions that place_unit has
        // already corrected. One player unit outside is enough to clear the bounds to None.
        if (const std::optional<std::string> outside = player_unit_outside(fitted)) {
          repaired("board", "bounds", "bounds",
                   fmt::format("({}, {}, {}, {}) would leave {} outside them; refused, the board spans the whole {}x{} "
                               "map",
                               b[0], b[1], b[2], b[3], *outside, width_, height_));
          *bounds = Value();
        } else if (fitted != b) {
          repaired("board", "bounds", "bounds",
                   fmt::format("({}, {}, {}, {}) do not fit the {}x{} map; made ({}, {}, {}, {})", b[0], b[1], b[2],
                               b[3], width_, height_, fitted[0], fitted[1], fitted[2], fitted[3]));
          *bounds = Value::tuple({fitted[0], fitted[1], fitted[2], fitted[3]});
        }
      }
    }
    if (Value* fog = state_.find("fog_state"); fog && fog->is_sequence()) {
      // Counted, so that many lost tiles make one note instead of one each.
      std::size_t off_map = 0;
      Value kept = Value::set();
      for (std::size_t i = 0; i < fog->size(); ++i) {
        const Point pos = read_at(at("fog_state", i), [&] { return FieldCodec<Point>::restore(fog->items()[i]); });
        if (map_ && !on_map(pos)) {
          ++off_map;
          continue;
        }
        kept.push_back(fog->items()[i]);
      }
      // The rebuilt set replaces the saved value only when a tile was dropped; otherwise the fog
      // keeps the form it was saved in.
      if (off_map) {
        repaired("board", "fog_state", "fog_state",
                 fmt::format("{} seen tiles lie outside the {}x{} map; dropped", off_map, width_, height_));
        *fog = std::move(kept);
      }
    }
  }

  // The first player unit standing outside the bounds (left, top, right,
  // bottom), as "player unit \"Alden\" at (2, 11)".
  std::optional<std::string> player_unit_outside(const std::array<int, 4>& b) {
    for (const Value& unit : list("units")) {
      const Value* position = unit.find("position");
      // Units of other teams, and player units that are off the board, do not hold the bounds
      // back.
      if (unit.get("team") != Value("player") || !position || position->is_none()) continue;
      const Point pos = FieldCodec<Point>::restore(*position);
      // The edges are inclusive: with right at 19, a unit in column 19 is still inside.
      if (pos.x < b[0] || pos.x > b[2] || pos.y < b[1] || pos.y > b[3])
        return fmt::format("player unit {} at ({}, {})", unit.get("nid").repr(), pos.x, pos.y);
    }
    return std::nullopt;
  }

  void check_game_records() {
    // None or a missing key is accepted, as the load has a default for it; only a negative number
    // is refused.
    if (const Value* random_state = state_.find("current_random_state"); random_state && random_state->is_int())
      if (random_state->as_int() < 0) refuse("current_random_state", "expected a whole number of 0 or more");
  }

  // --- What the restores change ---

  // Every record restored and saved again comes back as the repaired save
  // holds it; each field that does not is said (a field no restore reads,
  // one the save lacks and a default stands for, a value read as another).
  void check_reloads() {
    // Gathers the reloaded units and regions as it goes, so the lists are taken in an order in
    // which the parties and the level come after them.
    GameRegistries objects = registries_of_kept();
    const auto reload_list = [&](std::string_view list_key, std::string_view kind, std::string_view id,
                                 const auto& reload) {
      Value* saved = state_.find(list_key);
      if (!saved || !saved->is_sequence()) return;
      for (std::size_t i = 0; i < saved->size(); ++i) {
        const Value& dict = saved->items()[i];
        // Counts positions in the mended list, so after a dropped record the index is lower than
        // the one in the save.
        const std::string path = at(list_key, i);
        const Value reloaded = read_at(path, [&] { return reload(dict); });
        // Differences are reported and not written back: the dictionary keeps its saved form, and
        // the load will make the same changes itself.
        for (const FieldChange& change : reload_differences(dict, reloaded))
          repaired(fmt::format("{} {}", kind, record_id(dict.get(id))), path, change.field, change.what);
      }
    };
    reload_list("items", "item", "uid", [](const Value& v) { return ItemObject::restore(v)->save(); });
    reload_list("skills", "skill", "uid", [](const Value& v) { return SkillObject::restore(v)->save(); });
    reload_list("units", "unit", "nid", [&](const Value& v) {
      auto unit = UnitObject::restore(v, objects);
      const NID nid = unit->nid;
      // Registered under its nid so that the parties and the level, restored later against these
      // registries, can find the unit.
      objects.unit_registry.put(nid, unit);
      return unit->save();
    });
    reload_list("regions", "region", "nid", [&](const Value& v) {
      auto region = RegionObject::restore(v);
      const NID nid = region->nid;
      objects.region_registry.put(nid, region);
      return region->save();
    });
    reload_list("parties", "party", "nid", [&](const Value& v) { return PartyObject::restore(v, objects)->save(); });
    if (const Value* teams = state_.find("teams"); teams && teams->truthy())
      reload_list("teams", "team", "nid", [](const Value& v) { return TeamObject::restore(v)->save(); });
    // Skips an empty mode, including one that check_names_of_the_project has just cleared and
    // reported.
    if (Value* mode = state_.find("current_mode"); mode && mode->truthy())
      for (const FieldChange& change :
           reload_differences(*mode, read_at("current_mode", [&] { return DifficultyModeObject::restore(*mode).save(); })))
        repaired("difficulty mode", "current_mode", change.field, change.what);
    // The level comes last because its restore is given the units and regions gathered above.
    if (const Value& level = key("level"); level.is_dict())
      for (const FieldChange& change :
           reload_differences(level, read_at("level", [&] { return LevelObject::restore(level, objects)->save(); })))
        repaired(fmt::format("level {}", record_id(level.get("nid"))), "level", change.field, change.what);
  }

  // --- The action log ---

  // The first of the action's own position fields that lies off the map.
  std::optional<std::string> off_map_position(const Action& action, const Value& fields) const {
    // Without a map there is nothing to measure a position against, so no action is held back on
    // that ground.
    if (!map_) return std::nullopt;
    for (const auto& [name, _] : fields.as_dict().entries) {
      // The action itself says whether a field is a position; for the others it gives nothing and
      // the loop goes on.
      const std::optional<Point> pos = action.position_field(name.as_string());
      if (pos && !on_map(*pos))
        return fmt::format("{} action: field \"{}\": ({}, {}) is outside the {}x{} map", action.class_name(),
                           name.as_string(), pos->x, pos->y, width_, height_);
    }
    return std::nullopt;
  }

  // Restores every entry against the objects the repaired save holds. An
  // entry that does not read refuses the save. One that names an object the
  // save no longer holds cannot be undone: it and every older entry leave
  // the log, so the turnwheel stops short of it.
  void check_action_log() {
    Value& log = key("action_log");
    std::vector<Value>& parts = log.items();
    if (!parts[0].is_sequence()) refuse("action_log", "expected a list of actions");
    if (!parts[1].is_int()) refuse("action_log", "expected the turnwheel's floor as a whole number");
    if (parts.size() == 3 && !parts[2].is_int()) refuse("action_log", "expected a whole recording counter");
    std::vector<Value>& entries = parts[0].items();
    const std::int64_t count = static_cast<std::int64_t>(entries.size());
    const std::int64_t floor = parts[1].as_int();
    // The floor is an index into the list, or -1 for none. With 10 actions it may be -1 to 9, and
    // with an empty list only -1 is accepted.
    if (floor < -1 || floor >= count)
      refuse("action_log", fmt::format("the turnwheel's floor {} is not among its {} actions", floor, count));
    if (parts.size() == 3 && !std::in_range<int>(parts[2].as_int()))
      refuse("action_log", fmt::format("the recording counter {} is out of range", parts[2].as_int()));

    // Built afresh from the mended dictionary, so that an action can find only the objects that
    // the loaded game will hold.
    GameRegistries objects = registries_of_kept();
    for (std::size_t i = 0; i < list("units").size(); ++i) {
      const Value& saved = list("units")[i];
      objects.unit_registry.put(saved.get("nid").as_string(),
                                read_at(at("units", i), [&] { return UnitObject::restore(saved, objects); }));
    }
    if (const Value* regions = state_.find("regions"); regions && regions->is_sequence())
      for (const Value& saved : regions->items()) {
        auto region = RegionObject::restore(saved);
        const NID nid = region->nid;
        objects.region_registry.put(nid, std::move(region));
      }
    // Must stay alive through the loop: restore_action is handed just the saved entry, so the
    // objects it looks up have to come from this scope.
    const action_codec::LookupScope scope(game(), objects);
    std::optional<std::size_t> newest_unresolved;
    std::string reason;
    // Walks the whole list without stopping at the first bad entry. Each later one overwrites the
    // index, which leaves the newest, and an entry that cannot be read at all still refuses the
    // save wherever it stands.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      try {
        const std::shared_ptr<Action> action = action_codec::restore_action(entries[i]);
        // A position off the map (the map shrank since) cannot be undone to
        // either.
        if (const std::optional<std::string> off = off_map_position(*action, entries[i].items()[1])) {
          // Treated like an entry whose object is gone: the log is cut here, and the save itself
          // is still accepted.
          newest_unresolved = i;
          reason = *off;
        }
      } catch (const ActionUnresolvedError& error) {
        newest_unresolved = i;
        reason = error.what();
      } catch (const std::exception& error) {
        refuse(at("action_log", i), error.what());
      }
    }
    if (!newest_unresolved) return;
    // If entry 3 of 10 is the newest that cannot be undone, the cut is 4: entries 0 to 3 leave,
    // the message counts 3 before it, and 6 remain.
    const std::int64_t cut = static_cast<std::int64_t>(*newest_unresolved) + 1;
    repaired("action log", at("action_log", *newest_unresolved), "actions",
             fmt::format("{}; it and the {} actions before it are dropped, so the turnwheel stops short of it", reason,
                         cut - 1));
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(cut));
    // The floor moves down with the entries. With a cut of 4, a floor of 5 becomes 1, while a
    // floor of 2 would fall to -2 and is held at -1, the value for none.
    parts[1] = Value(std::max<std::int64_t>(floor - cut, -1));
  }

  // The dictionary under check, changed in place by the steps; references into it from key and
  // list last only until the value they point to is replaced.
  Value state_;
  RepairReport repairs_;
  // Guards the two sizes below, which stay 0 and mean nothing until read_map has set this.
  bool map_ = false;
  int width_ = 0;
  int height_ = 0;
  // The objects that survived, by uid; along with the skills they answer whether a link's target
  // is held and fill the registries for later restores.
  std::map<UID, std::shared_ptr<ItemObject>> items_;
  std::map<UID, std::shared_ptr<SkillObject>> skills_;
  // Uids and nids taken out of the save. They are remembered so that links to them can be cut
  // without being reported a second time.
  std::set<UID> dropped_items_;
  std::set<UID> dropped_skills_;
  // Nids of the units kept. Filled by the first pass of check_units, then used for item owners,
  // carried units and the level's unit list.
  std::set<NID> units_;
  std::set<NID> dropped_units_;
  std::set<NID> regions_;
};

}  // namespace

// Takes the state by value, so a caller that moves it in avoids a copy of a large save.
CheckedSave check_save(Value state) { return SaveChecker(std::move(state)).run(); }

// Runs the full check on a copy, so the caller's dictionary is not changed. The repairs are thrown
// away with the copy: a save that needed mending but can be loaded reports no fault.
std::string check_state_dict(const Value& state) { return check_save(state).fault; }

// Stops at the first key that is missing or of the wrong kind and gives the reason; keys beyond
// the ones tested are not looked at.
std::string check_summary_dict(const Value& summary) {
  if (!summary.is_dict()) return "the summary is not a dict but " + summary.type_name();
  for (const char* key : {"playtime", "realtime", "level_title", "kind"}) {
    const Value* found = summary.find(key);
    if (!found) return fmt::format("key \"{}\" is missing", key);
    // The kind follows from the name's ending: playtime and realtime must be numbers, level_title
    // and kind must be texts. A key added to the list above falls under the same rule.
    const bool number = std::string_view(key).ends_with("time");
    if (number ? !found->is_number() : !found->is_string())
      return fmt::format("{}: expected {}, got {}", key, number ? "a number" : "a text", found->repr());
  }
  return {};
}

}  // namespace qv
