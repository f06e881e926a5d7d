// The whole-game save: the state dictionary that resumes a playthrough, the
// summary dictionary the slot menus show, the load that rebuilds the game
// from a state dictionary, and the editor's load of one level.

#include "engine/game/game_save.h"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

#include "data/database/database.h"
#include "engine/actions/action_log.h"
#include "engine/actions/region_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/board/auras.h"
#include "engine/board/game_board.h"
#include "engine/core/epoch.h"
#include "engine/game/controller_factory.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/level_presentation.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/controllers/overworld_controller.h"
#include "engine/game/controllers/speak_style_table.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/game/cross_save_checkpoint.h"
#include "engine/game/game_state.h"
#include "engine/game/registry_load.h"
#include "engine/game/save_check.h"
#include "engine/game/save_summary.h"
#include "engine/objects/level_object.h"
#include "engine/objects/overworld/overworld_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/source_type.h"
#include "engine/objects/tilemap_object.h"
#include "engine/roam/roam_info.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/recordkeeper.h"
#include "engine/rules/support_controller.h"
#include "data/database/stored_pair.h"
#include "utilities/field_codec.h"
#include "utilities/logging.h"
#include "utilities/save_format.h"
#include "utilities/static_random.h"
#include "utilities/utility_save_types.h"

namespace qv {

namespace {

Value point_value(Point pos) { return Value::tuple({Value(pos.x), Value(pos.y)}); }

Value nid_pair(const std::pair<NID, NID>& pair) { return Value::tuple({Value(pair.first), Value(pair.second)}); }

// The load reads only what check_save passed; the field codecs read it all
// the same, so nothing here can take a value of the wrong kind.
template <typename T>
T read(const Value& saved) {
  return FieldCodec<T>::restore(saved);
}

// Keys are not written: each object's own data carries its nid or uid, and the load files it under
// that again. The list follows registry order, so registration order survives a save and load.
template <typename Registry>
Value saved_list(const Registry& registry) {
  Value out = Value::list();
  for (const auto& [key, object] : registry) out.push_back(object->save());
  return out;
}

template <typename T>
Value nid_map_value(const NidMap<T>& map) {
  Value out = Value::dict();
  for (const auto& [nid, value] : map) out.set_item(Value(nid), Value(value));
  return out;
}

// A missing key and a saved null both give an empty list.
std::vector<NID> nid_list(const Value* saved) {
  return saved && !saved->is_none() ? read<std::vector<NID>>(*saved) : std::vector<NID>{};
}

// The value of a key, or null when the dictionary lacks it; null and empty
// values count as absent for the keys whose defaults replace them.
const Value* present(const Value& dict, std::string_view key) {
  // An empty list or dictionary counts as absent here, so a save with an empty "teams" list gets
  // the database's teams. Use find() directly where empty is a meaningful value.
  const Value* found = dict.find(key);
  return found && found->truthy() ? found : nullptr;
}

// The player unit the cursor starts on: the first positioned one tagged
// "Lord", else the first positioned one.
std::optional<Point> lord_position(const GameState& game) {
  // Registration order decides: with an untagged player unit on (2, 3) registered before a "Lord"
  // on (5, 1), the first position is remembered and the second returned. Without a Lord, (2, 3) is
  // the answer; with no player unit on the map there is none.
  std::optional<Point> first;
  for (const auto& unit : game.units()) {
    if (!unit->position || unit->team != "player") continue;
    const auto tags = unit->tags();
    if (std::find(tags.begin(), tags.end(), "Lord") != tags.end()) return unit->position;
    if (!first) first = unit->position;
  }
  return first;
}

}  // namespace

void register_game_save_types(SaveTypes& types) {
  register_utility_save_types(types);
  register_object_save_types(types);
  register_roam_save_types(types);
}

// Gives the state dictionary and the slot summary, in that order. Nothing in the game changes. The
// keys written here are the ones load() and its helpers read, so a change to a name or shape has
// to be made on both sides.
std::pair<Value, Value> GameState::save() const {
  Value terrain_statuses = Value::dict();
  for (const auto& [key, uid] : registries_.terrain_status_registry)
    terrain_statuses.set_item(Value::tuple({Value(key.x), Value(key.y), Value(key.skill_nid)}), Value(uid));
  // Both stay null when there is no board, as between levels; load_level_board() skips them then.
  Value bounds;
  Value fog_state;
  if (board) {
    const Bounds& b = board->bounds();
    // Left, top, right, bottom: the load reads the four back by index into the minimum and maximum
    // corners, so this order is part of the format.
    bounds = Value::tuple({Value(b.left), Value(b.top), Value(b.right), Value(b.bottom)});
    fog_state = Value::set();
    for (Point pos : board->previously_visited_tiles()) fog_state.push_back(point_value(pos));
  }
  Value talk_option_list = Value::list();
  for (const auto& pair : talk_options) talk_option_list.push_back(nid_pair(pair));
  Value talk_hidden_set = Value::set();
  for (const auto& pair : talk_hidden) talk_hidden_set.push_back(nid_pair(pair));
  Value lore = Value::list();
  for (const NID& nid : unlocked_lore) lore.push_back(Value(nid));
  Value triggered = Value::list();
  for (const NID& nid : already_triggered_events) triggered.push_back(Value(nid));

  // Controllers that do not exist are written as empty containers, so their keys are present all
  // the same. The load reads "items", "skills", "units", "parties" and "level" without testing for
  // a missing key, which makes those entries mandatory.
  Value state = Value::dict({
      {"units", saved_list(registries_.unit_registry)},
      {"items", saved_list(registries_.item_registry)},
      {"skills", saved_list(registries_.skill_registry)},
      {"terrain_status_registry", std::move(terrain_statuses)},
      {"regions", saved_list(registries_.region_registry)},
      {"level", current_level_ ? current_level_->save() : Value()},
      {"overworlds", saved_list(registries_.overworld_registry)},
      {"turncount", Value(turncount)},
      {"playtime", Value(playtime)},
      {"game_vars", game_vars.to_value()},
      {"level_vars", level_vars.to_value()},
      {"current_mode", current_mode ? current_mode->save() : Value()},
      {"teams", saved_list(teams)},
      {"parties", saved_list(parties)},
      {"current_party", current_party_ ? Value(*current_party_) : Value()},
      {"state", state_->save()},
      {"action_log", action_log_->save()},
      {"events", events ? events->save() : Value::list()},
      {"supports", supports ? supports->save() : Value::list()},
      {"records", records ? records->save() : Value::dict()},
      {"speak_styles", speak_styles ? speak_styles->save() : Value::dict()},
      {"market_items", nid_map_value(market_items)},
      {"unlocked_lore", std::move(lore)},
      {"dialog_log", dialog_log ? dialog_log->save() : Value::list()},
      {"already_triggered_events", std::move(triggered)},
      {"talk_options", std::move(talk_option_list)},
      {"talk_hidden", std::move(talk_hidden_set)},
      {"base_convos", nid_map_value(base_convos)},
      {"current_random_state", Value(static_random::get_combat_random_state())},
      {"bounds", std::move(bounds)},
      {"fog_state", std::move(fog_state)},
      {"roam_info", roam_info.save()},
  });
  // The key is left out when initiative is off, so the load has to cope without it.
  if (initiative) state.set_item(Value("initiative"), initiative->save());

  Value level_nid_value;
  // The title shown in the slot: the current level's name, else that of the level in
  // "_next_level_nid" if the project still has it, else "Overworld" with no level nid.
  Value level_title("Overworld");
  if (current_level_) {
    level_nid_value = Value(current_level_->nid);
    level_title = Value(current_level_->name);
  } else if (const Value next = game_vars.get("_next_level_nid"); !next.is_none()) {
    if (const LevelPrefab* prefab = db().levels.get(next.str())) {
      level_nid_value = Value(prefab->nid);
      level_title = Value(prefab->name);
    }
  }
  Value summary = make_save_summary(playtime, current_mode ? Value(current_mode->nid) : Value(),
                                    std::move(level_nid_value), std::move(level_title));
  return {std::move(state), std::move(summary)};
}

// Rebuilds the game from a state that check_save has passed. The caller runs build_new() first,
// because units, items, skills and regions are added here without emptying their registries. The
// helpers run in order of dependence: variables and mode, objects, then the teams and overworlds
// that refer to them, and last the level and its board.
void GameState::load(Value s) {
  QV_INFO("Loading Game...");
  load_playthrough(s);
  load_registered_objects(s);
  load_chronicle(s);
  // Restored after the units, items, skills, regions and parties are back, since it is handed the
  // whole game to find them in.
  set_action_log(ActionLog::restore(s.get("action_log"), *this));

  supports = controller_factory().make_supports();
  if (const Value* saved = present(s, "supports")) supports->restore(*saved);
  records = controller_factory().make_records();
  if (const Value* saved = present(s, "records")) records->restore(*saved);
  speak_styles = controller_factory().make_speak_styles();
  if (const Value* saved = present(s, "speak_styles")) speak_styles->restore(*saved);

  // Must follow load_playthrough(), which seeds the generator: seeding afterwards would lose the
  // saved position in the combat sequence. A save without the value goes on from the seed alone.
  if (const Value* combat_state = s.find("current_random_state"); combat_state && combat_state->is_int())
    static_random::set_combat_random_state(combat_state->as_int());

  const Value* roam = s.find("roam_info");
  roam_info = roam ? RoamInfo::restore(*roam) : RoamInfo{};

  load_level_board(s);

  // Events come last, when the level, its board and the controllers they may act on stand.
  events = controller_factory().make_events();
  if (const Value* saved = s.find("events")) events->restore(*saved);
  on_alter_game_state();
}

// Takes the dictionary by non-const reference because it empties the two variable entries by
// moving them out; nothing after this may read "game_vars" or "level_vars" from it.
void GameState::load_playthrough(Value& s) {
  // Millions of variables are taken over, never copied, and the old ones
  // go before the saved ones come in.
  game_vars.clear();
  Value* vars = s.find("game_vars");
  game_vars = vars ? PrimitiveCounter::from_value(std::move(*vars)) : PrimitiveCounter();
  // A seed that is missing or not a whole number becomes 0, so the generator is seeded in either
  // case.
  const Value seed = game_vars.get("_random_seed", Value(0));
  static_random::set_seed(seed.is_int() ? seed.as_int() : 0);
  level_vars.clear();
  Value* lvars = s.find("level_vars");
  level_vars = lvars ? PrimitiveCounter::from_value(std::move(*lvars)) : PrimitiveCounter();
  // A null or empty mode falls back to the default, so current_mode is set after a load.
  if (const Value* mode = present(s, "current_mode"))
    current_mode = DifficultyModeObject::restore(*mode);
  else
    current_mode = default_difficulty_mode();
  // Read as a floating-point number and cut down to a whole one, so a saved 1234.7 becomes 1234.
  playtime = static_cast<std::int64_t>(read<double>(s.get("playtime")));
  current_party_ = read<std::optional<NID>>(s.get("current_party"));
  turncount = read<int>(s.get("turncount"));

  state_->restore(s.get("state"));
}

// Items and skills go first, because units are restored with the registries at hand to find what
// they own. Parties follow the units for the same reason.
void GameState::load_registered_objects(const Value& s) {
  for (const Value& saved : s.find("items")->items()) register_item(ItemObject::restore(saved));
  for (const Value& saved : s.find("skills")->items()) register_skill(SkillObject::restore(saved));
  // Works from the registries, so it has to wait until the saved items and skills are in them.
  qv::set_next_uids(registries_);

  registries_.terrain_status_registry.clear();
  if (const Value* statuses = s.find("terrain_status_registry"); statuses && statuses->is_dict())
    for (const auto& [key, uid] : statuses->as_dict().entries) {
      const auto& parts = key.items();  // (x, y, skill nid), as check_save passed it
      register_terrain_status({read<int>(parts[0]), read<int>(parts[1]), read<NID>(parts[2])}, read<UID>(uid));
    }

  for (const Value& saved : s.find("units")->items()) register_unit(UnitObject::restore(saved, registries_));
  // Once for the whole batch of units, as when a level is set up.
  cross_save_checkpoint();
  if (const Value* regions = s.find("regions"); regions && regions->is_sequence())
    for (const Value& saved : regions->items()) register_region(RegionObject::restore(saved));

  // A second pass for links between objects, run when items, skills, units and regions are all
  // registered, so the order they were saved in does not matter.
  link_restored_objects(registries_);

  parties.clear();
  for (const Value& saved : s.find("parties")->items()) {
    // The nid is copied out before the put, as the pointer is moved in the same call.
    auto party = PartyObject::restore(saved, registries_);
    { const auto key = party->nid; parties.put(key, std::move(party)); }
  }
}

// Each part is emptied or made new before the saved values go in, so a missing key leaves an empty
// default and nothing of the state before the load. It needs the parties and units already loaded,
// because the overworlds are restored against them.
void GameState::load_chronicle(const Value& s) {
  market_items = NidMap<int>();
  if (const Value* market = s.find("market_items"); market && market->is_dict())
    for (const auto& [nid, count] : market->as_dict().entries) market_items.set(read<NID>(nid), read<int>(count));
  unlocked_lore = nid_list(s.find("unlocked_lore"));
  dialog_log = controller_factory().make_dialog_log();
  if (const Value* lines = s.find("dialog_log")) dialog_log->restore(*lines);
  already_triggered_events = nid_list(s.find("already_triggered_events"));
  talk_options.clear();
  if (const Value* talks = s.find("talk_options"); talks && talks->is_sequence())
    for (const Value& pair : talks->items()) talk_options.push_back(read<std::pair<NID, NID>>(pair));
  talk_hidden.clear();
  if (const Value* hidden = s.find("talk_hidden"); hidden && hidden->is_sequence())
    for (const Value& pair : hidden->items()) talk_hidden.insert(read<std::pair<NID, NID>>(pair));
  base_convos = NidMap<bool>();
  if (const Value* convos = s.find("base_convos"); convos && convos->is_dict())
    for (const auto& [nid, seen] : convos->as_dict().entries) base_convos.set(read<NID>(nid), seen.truthy());

  teams.clear();
  // A save with no teams, or an empty list of them, gets the project's teams.
  if (const Value* saved_teams = present(s, "teams")) {
    for (const Value& saved : saved_teams->items()) {
      auto team = TeamObject::restore(saved);
      { const auto key = team->nid; teams.put(key, std::move(team)); }
    }
  } else {
    for (const Team& prefab : db().teams) teams.put(prefab.nid, TeamObject::from_prefab(prefab));
  }
  // Saved overworlds first, then a fresh one for each database overworld
  // the save lacks.
  overworld_controller.reset();
  registries_.overworld_registry.clear();
  // An entry that cannot be restored is skipped; if the database has that overworld, the loop
  // below makes it anew.
  if (const Value* overworlds = s.find("overworlds"); overworlds && overworlds->is_sequence())
    for (const Value& saved : overworlds->items())
      if (auto overworld = OverworldObject::restore(saved, parties, registries_.unit_registry)) {
        const NID key = overworld->nid();
        registries_.overworld_registry.put(key, std::move(overworld));
      }
  // With "a" in the save and both "a" and "b" in the database, "a" keeps its saved progress and
  // "b" is added fresh.
  for (const OverworldPrefab& prefab : db().overworlds)
    if (!registries_.overworld_registry.contains(prefab.nid))
      registries_.overworld_registry.put(prefab.nid,
                                         OverworldObject::from_prefab(prefab, parties, &registries_.unit_registry));
}

// Does nothing for a save made outside a level: no board is made then, and the controllers of the
// last generic() stay in use.
void GameState::load_level_board(const Value& s) {
  const Value& level_save = *s.find("level");
  if (!level_save.is_none()) {
    QV_INFO("Loading Level...");
    current_level_ = LevelObject::restore(level_save, registries_);
    std::optional<BoardBounds> bounds;
    // The four numbers in the order save() wrote them: left, top, right, bottom.
    if (const Value* b = s.find("bounds"); b && !b->is_none()) {
      const auto v = read<std::array<int, 4>>(*b);
      bounds = BoardBounds{v[0], v[1], v[2], v[3]};
    }
    std::set<Point> fog_state;
    if (const Value* fog = s.find("fog_state"); fog && fog->is_sequence())
      for (const Value& pos : fog->items()) fog_state.insert(read<Point>(pos));
    // The board's threat grids belong to the new presentation generic()
    // makes, so it comes first.
    generic();
    // The board has to exist before sight regions are marked and units are placed, and the cursor
    // before it is moved below.
    set_up_game_board(*current_level_->tilemap, bounds, fog_state);
    renew_cursor();
    mark_level_sight_regions(*this);
    // Units are set on the board directly instead of through arrive(), which set_up_level() uses
    // for a fresh start. What the save does not hold is worked out again per unit: its auras, its
    // share of the threat boundary and its sight in the fog. Units without a position are
    // registered but get none of this.
    for (const auto& unit : units()) {
      if (!unit->position) continue;
      board->set_unit(*unit->position, *unit);
      for (const std::shared_ptr<SkillObject>& skill : unit->all_skills())
        if (skill->has_component("aura")) auras::repopulate_aura(*unit, *skill, *this);
      boundary->register_unit_auras(*unit);
      boundary->arrive(*unit);
      UpdateFogOfWar(unit).apply(*this);
    }
    // With no player unit on the map the cursor stays where it was made. The camera is optional,
    // so it is tested; the cursor was renewed a few lines up.
    if (const std::optional<Point> pos = lord_position(*this)) {
      cursor->set_pos(*pos);
      if (camera) camera->set_center(pos->x, pos->y);
    }
    // The lookup may give null, as a save made with initiative off lacks the key.
    initiative = db().constants.is_on("initiative") ? restore_initiative(s.find("initiative")) : nullptr;
  }
}

void set_next_uids(GameState& game) { set_next_uids(std::as_const(game.registries())); }

// Loads a save and then starts the named level on top of it, so units, parties and variables come
// from the save and the level from the project. Reading and checking happen before anything is
// cleared: a save that fails there leaves the running game as it was.
GameState& load_level(const NID& level_nid, const std::filesystem::path& save_loc) {
  QV_INFO("Load Level {}", level_nid);
  GameState& g = game();
  CheckedSave checked;
  // An exception while reading becomes a fault like those the check finds, so both leave through
  // the same exit.
  try {
    checked = check_save(read_save_file(save_loc, g.save_types()));
  } catch (const std::exception& error) {
    checked.fault = error.what();
  }
  if (!checked.loadable()) {
    QV_ERROR("Cannot load level {} from {}: {}", level_nid, save_loc.string(), checked.fault);
    return g;
  }
  checked.repairs.write(save_loc.string());
  g.clear();
  g.load_states({"start_level_asset_loading"});
  // Empties the registries, which load() relies on.
  g.build_new();
  try {
    g.load(std::move(checked.state));
  } catch (const std::exception& error) {
    QV_ERROR("Cannot load level {} from {}: {}", level_nid, save_loc.string(), error.what());
    // A load that threw may have filled part of the registries, so the playthrough is built anew
    // and the level is not started.
    g.build_new();
    return g;
  }
  // Done again with the full set of loaded objects, before start_level() makes new ones from the
  // level's record.
  set_next_uids(g.registries());
  // Replaces the level restored from the save, if it had one. No party is passed, so the level's
  // own party is used, or else the saved current party.
  g.start_level(level_nid);
  return g;
}

}  // namespace qv
