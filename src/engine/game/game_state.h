#pragma once
// GameState: the one object that holds a playthrough, reached through
// game(). It is made once, on first use, and never replaced: starting and
// leaving games clear and rebuild its contents.
//
// It holds the state stack, the hand-over memory between screens, the game
// and level variables, the registries of the playthrough's units, items,
// skills, terrain statuses, regions and overworlds (GameRegistries, offered
// here under their own names), its parties and teams, the current level and
// party, the difficulty mode, the turn count, the play time, and the
// per-level controllers that other subsystems supply. It holds and wires
// its controllers (made by the installed ControllerFactory); it does not
// implement them. Clearing it leaves the registries as they are: a new
// playthrough empties them when it builds itself (build_new).
//
// The lifecycle (clear, build_new, sweep, generic, start_level, ...) is in
// game_lifecycle.cpp; the unit and party queries in unit_queries.cpp.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/database/nid_map.h"
#include "engine/actions/action_registry.h"
#include "engine/board/fog_of_war.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/core/state_registry.h"
#include "engine/game/cues.h"
#include "engine/game/game_context.h"
#include "engine/game/game_registries.h"
#include "engine/game/region_lookup.h"
#include "engine/objects/difficulty_mode_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/team_object.h"
#include "engine/roam/roam_info.h"
#include "utilities/primitive_counter.h"
#include "utilities/recorded_random.h"
#include "utilities/save_format.h"
#include "utilities/value.h"

namespace qv {

class ActionLog;
class AddSkill;
struct DifficultyModePrefab;
struct Klass;
struct AIGroupObject;
class LevelObject;
class LevelPresentation;
class TileMapObject;
class MapCursor;
class ThreatBoundary;
class UIView;
class AIDriver;
class CombatController;
class CombatInteraction;
class DeathSequencer;
class EventQueue;
class DialogBacklog;
class SpeakStyleTable;
class GameBoard;
struct Terrain;
class TargetSystem;
class PathSystem;
class MovementSystem;
class GameQueryEngine;
class PhaseController;
class InitiativeTracker;
class SupportController;
class Recordkeeper;
class OverworldController;

// The map bounds (min x, min y, max x, max y) a board may be limited to.
struct BoardBounds {
  int min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

class GameState final : public GameContext {
 public:
  GameState();
  ~GameState() override;
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  // --- Lifecycle (game_lifecycle.cpp) ---
  // A new empty game variable store, memory (its objects too) and state
  // stack (built from state_registry()), play time 0, no alerts, no cursor,
  // camera, boundary or movement, no save slot, no level, roaming cleared,
  // speak styles back to the built-in ones, and a new epoch. Registries,
  // parties, teams, the mode, the level variables and the other
  // controllers stay.
  void clear();
  // clear(), then the stack holds the single state "title_start".
  void start_game();
  // Pushes fresh instances of the named states.
  void load_states(const std::vector<std::string>& names);
  // A new playthrough: empties the registries, takes the default mode,
  // seeds the random streams, builds the parties, teams and overworlds
  // from the database, then sweep() and generic(); a new epoch.
  void build_new();
  // What resets at the end of each level.
  void sweep();
  // A new set of per-level controllers, whenever a level or the overworld
  // is shown.
  void generic();
  // Begins the database level of that nid: its maps, cursor, level object,
  // party and roam state, then sets the level up. The nid must name a level
  // whose tilemap exists.
  void start_level(const NID& level_nid, const std::optional<NID>& with_party = std::nullopt);
  // A level around a bare map, played by the first database party.
  void build_level_from_scratch(const NID& level_nid, std::shared_ptr<TileMapObject> tilemap);
  // Shows the level presentation (generic() makes one through the
  // controller factory): the cursor, camera and the other presentation
  // slots point into it from now on.
  void present_level(std::unique_ptr<LevelPresentation> presentation);
  // A new cursor in the shown presentation, following its camera.
  void renew_cursor();
  // A new board (and threat grids) for the map shown.
  void set_up_game_board(const TileMapObject& tilemap, const std::optional<BoardBounds>& bounds = std::nullopt,
                         const std::set<Point>& fog_state = {});
  // Closes a chapter (chapter_clean_up.cpp): heals and resets every unit,
  // runs the end-of-chapter hooks, revives or strips the fallen and resets
  // the turnwheel budget. The full clean-up also takes every unit off the
  // map and forgets what belonged only to the level; the partial one keeps
  // the map and restarts the turn count.
  void clean_up(bool full = true);

  // --- Whole-game save (game_save.cpp) ---
  // The state dictionary (what resumes the game) and the summary dictionary
  // (what the slot menus show). Changes nothing.
  std::pair<Value, Value> save() const;
  // Rebuilds the game from a state dictionary, right after build_new(),
  // with an empty state stack. The dictionary must have passed
  // check_state_dict (save_check.h). The game and level variables are
  // taken out of it without a copy: a caller done with the dictionary
  // moves it in.
  void load(Value state_dict);

  // Every lasting change calls this: a new game-state epoch.
  void on_alter_game_state();
  // Whether the overworld's map view is shown.
  bool is_displaying_overworld() const;

  // The action classes that saves may name. Start-up registers them here.
  ActionRegistry& action_registry() { return action_registry_; }
  // The top-level actions of the current level; sweep() makes a new one, a
  // load restores one. Runner calls in progress keep the log they started
  // with.
  ActionLog& action_log() { return *action_log_; }
  std::shared_ptr<ActionLog> shared_action_log() const { return action_log_; }
  // Null puts a new empty log.
  void set_action_log(std::shared_ptr<ActionLog> log);

  // Random draws for condition and script expressions, from the other
  // stream; each draw but a seeded choice hands a RecordOtherRandomState
  // to the action runner, so the turnwheel reproduces it.
  std::int64_t get_random(std::int64_t a, std::int64_t b) { return random_.get_random(a, b); }
  double get_random_float() { return random_.get_random_float(); }
  Value get_random_choice(const Value& choices, std::optional<std::int64_t> seed = std::nullopt) {
    return random_.get_random_choice(choices, seed);
  }
  Value get_random_weighted_choice(const Value& choices, const std::vector<std::int64_t>& weights) {
    return random_.get_random_weighted_choice(choices, weights);
  }
  // The first database mode as a new game takes it (see game_lifecycle.cpp).
  static DifficultyModeObject default_difficulty_mode();

  // --- Putting units on and off the map (map_presence.cpp) ---
  // Puts the unit on the map at the position (without one: at its own; a
  // unit with neither is refused with an error): the board records it, it
  // takes the status of its terrain (unless its skills ignore terrain) and
  // of the status regions there (unless they ignore region statuses) and
  // the auras covering the tile; its own auras spread; the threat grids
  // take it in. In test mode only the unit changes: its position and its
  // skill list, directly, with nothing logged.
  void arrive(UnitObject& unit, std::optional<Point> position = std::nullopt, bool test = false);
  // Takes the unit off its tile (a unit without a position is refused with
  // an error): it loses the auras covering the tile and the status skills
  // of its tile and regions, its own auras are withdrawn, the threat grids
  // and the board let it go, and its position becomes nothing.
  void leave(UnitObject& unit, bool test = false);
  // Gives (takes) the status of the terrain under the unit, one skill
  // object per (x, y, status nid) in the terrain status registry, held as
  // TERRAIN from the tile. Outside test mode as a skill action through the
  // runner.
  void add_terrain_status(UnitObject& unit, bool test = false);
  void remove_terrain_skills(UnitObject& unit, bool test = false);
  // Gives the status of one status region (one skill object per region,
  // held as REGION from the region's nid); answers the skill action it
  // handed to the runner, or null.
  std::shared_ptr<AddSkill> add_region_status(UnitObject& unit, const RegionObject& region, bool test = false);
  // The registered pointer of this unit (skill) object, or a view of it
  // that owns nothing when it is not the one registered.
  std::shared_ptr<UnitObject> shared_unit(UnitObject& unit) const;
  std::shared_ptr<SkillObject> shared_skill(SkillObject& skill) const;

  // --- Board lookups (board_lookups.cpp) ---
  // The sub id of a terrain region of the current level under the tile
  // (whichever map is passed), else the map's terrain there.
  std::string get_terrain_nid(const TileMapObject& tilemap, Point position);
  // The database terrain of that nid, the first database terrain when the
  // database lacks it; null for an empty terrain catalog.
  const Terrain* get_terrain(const TileMapObject& tilemap, Point position);
  // get_region_under_pos(pos, region_type): the first region of the level
  // of that kind (any when none) containing the tile; memoised, emptied by
  // generic() and by get_region_under_pos.cache_clear().
  RegionLookup get_region_under_pos{*this};
  // The first region of the current level of that kind containing the
  // tile and, when `sub_nid` is given, with that sub id.
  std::shared_ptr<RegionObject> check_for_region(std::optional<Point> position, RegionType region_type,
                                                 const std::optional<NID>& sub_nid = std::nullopt) const;
  // Every tile of the level's formation regions.
  std::set<Point> get_all_formation_spots() const;
  // Those without a unit on the board, by x and then y.
  std::vector<Point> get_open_formation_spots() const;
  std::optional<Point> get_next_formation_spot() const;
  // The fog settings from the level variables; an absent variable takes its
  // default (the AI radius the default radius, the other radius the AI's).
  FogOfWarLevelConfig get_current_fog_info() const;

  // --- Properties ---
  // What the model asks of the presentation (screens to push, sounds to
  // play); played each frame by play_cues(). Never saved.
  CueQueue cues;

  LevelObject* level() const { return current_level_.get(); }
  // While the overworld shows: the level it leads to; else the level's nid.
  std::optional<NID> level_nid() const;
  // While the overworld shows a selected party entity, that party becomes
  // the current party first.
  std::optional<NID> current_party();
  // Also selects the party's entity on the overworld, when there is one.
  void set_current_party(std::optional<NID> party_nid);
  // While the overworld shows, its map; else the level's.
  TileMapObject* tilemap() const;
  TileMapObject* bg_tilemap() const;
  // The database mode of the current mode's nid, or null.
  const DifficultyModePrefab* mode() const;
  // The current mode's RNG option when set, else the database mode's.
  std::string rng_mode() const;
  // The current party's object (built when missing).
  PartyObject& party() { return get_party(); }
  // The party of that nid (default: the current party), built first when
  // missing: from the database party of that nid, or, for a nid the
  // database lacks, from the first database party's name and leader, kept
  // under the nid asked for (with a warning).
  PartyObject& get_party(const std::optional<NID>& party_nid = std::nullopt);

  // --- Unit and party queries (unit_queries.cpp) ---
  // On the field: positioned, neither dead nor dying, not a "Tile".
  static bool on_field(const UnitObject& unit);
  std::vector<std::shared_ptr<UnitObject>> get_all_units(bool only_on_field = true) const;
  std::vector<std::shared_ptr<UnitObject>> get_player_units(bool only_on_field = true) const;
  std::vector<std::shared_ptr<UnitObject>> get_enemy_units(bool only_on_field = true) const;
  std::vector<std::shared_ptr<UnitObject>> get_enemy1_units(bool only_on_field = true) const;
  std::vector<std::shared_ptr<UnitObject>> get_enemy2_units(bool only_on_field = true) const;
  std::vector<std::shared_ptr<UnitObject>> get_other_units(bool only_on_field = true) const;
  std::vector<std::shared_ptr<UnitObject>> get_team_units(std::string_view team, bool only_on_field = true) const;
  std::vector<std::shared_ptr<UnitObject>> get_units_in_ai_group(std::string_view ai_group_nid) const;
  std::vector<std::shared_ptr<UnitObject>> get_travelers() const;
  std::vector<std::shared_ptr<UnitObject>> get_player_units_and_travelers() const;
  std::vector<std::shared_ptr<UnitObject>> get_all_player_units() const;
  std::vector<std::shared_ptr<UnitObject>> get_all_units_in_party(const std::optional<NID>& party = std::nullopt) const;
  // Living ones, in the party's preparation order (unlisted units last, in
  // registry order); builds the party when it is missing.
  std::vector<std::shared_ptr<UnitObject>> get_units_in_party(const std::optional<NID>& party = std::nullopt);
  std::shared_ptr<UnitObject> get_rescuer(const UnitObject& unit) const;
  std::optional<Point> get_rescuers_position(const UnitObject& unit) const;
  bool check_dead(const NID& nid) const;
  bool check_alive(const NID& nid) const;
  AIGroupObject* get_ai_group(std::string_view ai_group_nid) const;
  bool ai_group_active(std::string_view ai_group_nid) const;
  const Klass* get_klass(const NID& unit_nid) const;
  // The raw-data table of that nid, or nothing.
  Value get_data(const std::string& raw_data_nid) const;
  std::vector<std::shared_ptr<ItemObject>>& get_convoy_inventory(PartyObject* party = nullptr);
  int get_money() { return party().money; }
  void set_money(int value) { party().money = value; }
  int get_bexp() { return party().bexp; }
  void inc_bexp(int amount) { party().bexp += amount; }
  void set_bexp(int amount) { party().bexp = amount; }
  bool is_roam() const { return roam_info.roam; }
  void set_roam(bool flag) { roam_info.roam = flag; }
  std::shared_ptr<UnitObject> get_roam_unit() const;
  void set_roam_unit(const UnitObject& unit) { roam_info.roam_unit_nid = unit.nid; }
  void clear_roam_unit() { roam_info.roam_unit_nid.reset(); }

  // GameContext
  GameState& game_state() override { return *this; }
  LevelView* level_view() override;
  const Services& services() const override;
  Value& memory() override { return memory_; }
  MemoryObjects& memory_objects() override { return memory_objects_; }
  StateMachine& state() override { return *state_; }
  std::int64_t get_time() const override;
  void add_playtime(std::int64_t ms) override { playtime += ms; }
  MapPresentation map_presentation() override;
  // Hands the cue queue to the cue player installed in the model seams.
  void play_cues() override;

  // The classes that pushes of state names build. Start-up registers the
  // screens here; the next clear() hands them to the new stack.
  StateRegistry& state_registry() { return registry_; }

  // The record and enumeration types that saves may hold. Start-up
  // registers them here.
  SaveTypes& save_types() { return save_types_; }

  // --- Registries (game_registries.h) ---
  GameRegistries& registries() { return registries_; }
  const GameRegistries& registries() const { return registries_; }
  auto& unit_registry() { return registries_.unit_registry; }
  auto& item_registry() { return registries_.item_registry; }
  auto& skill_registry() { return registries_.skill_registry; }
  auto& terrain_status_registry() { return registries_.terrain_status_registry; }
  auto& region_registry() { return registries_.region_registry; }
  auto& overworld_registry() { return registries_.overworld_registry; }

  void register_unit(std::shared_ptr<UnitObject> unit) { registries_.register_unit(std::move(unit)); }
  void unregister_unit(const UnitObject& unit) { registries_.unregister_unit(unit); }
  void register_item(std::shared_ptr<ItemObject> item) { registries_.register_item(std::move(item)); }
  void unregister_item(const ItemObject& item) { registries_.unregister_item(item); }
  void register_skill(std::shared_ptr<SkillObject> skill) { registries_.register_skill(std::move(skill)); }
  void unregister_skill(const SkillObject& skill) { registries_.unregister_skill(skill); }
  void register_terrain_status(const TerrainStatusKey& key, UID skill_uid) {
    registries_.register_terrain_status(key, skill_uid);
  }
  void register_region(std::shared_ptr<RegionObject> region) { registries_.register_region(std::move(region)); }
  void full_register(const std::shared_ptr<UnitObject>& unit) { registries_.full_register(unit); }

  std::shared_ptr<UnitObject> get_unit(const NID& nid) const { return registries_.get_unit(nid); }
  std::shared_ptr<ItemObject> get_item(UID uid) const { return registries_.get_item(uid); }
  std::shared_ptr<SkillObject> get_skill(UID uid) const { return registries_.get_skill(uid); }
  std::shared_ptr<RegionObject> get_region(const NID& nid) const { return registries_.get_region(nid); }
  std::vector<std::shared_ptr<UnitObject>> units() const { return registries_.units(); }
  std::vector<std::shared_ptr<RegionObject>> regions() const { return registries_.regions(); }

  // --- Fields, in the order construction sets them ---
  // (memory and state are above, behind memory() and state().)
  // Popup banners waiting for the "alert" state.
  Value alerts = Value::list();
  std::optional<DifficultyModeObject> current_mode;
  PrimitiveCounter game_vars;
  PrimitiveCounter level_vars;
  // Play time in milliseconds; the frame loop adds each frame's duration.
  std::int64_t playtime = 0;
  std::optional<int> current_save_slot;
  // (unit, item, skill, terrain status, region and overworld registries:
  // registries() above.)
  KeyedRegistry<NID, std::shared_ptr<PartyObject>> parties;
  KeyedRegistry<NID, std::shared_ptr<TeamObject>> teams;
  std::vector<NID> unlocked_lore;
  std::unique_ptr<DialogBacklog> dialog_log;
  std::vector<NID> already_triggered_events;
  // Item nid to the stock offered in the base market.
  NidMap<int> market_items;
  std::unique_ptr<SupportController> supports;
  std::unique_ptr<Recordkeeper> records;
  std::unique_ptr<SpeakStyleTable> speak_styles;
  std::unique_ptr<GameQueryEngine> query_engine;
  int turncount = 0;
  RoamInfo roam_info;
  std::vector<std::pair<NID, NID>> talk_options;
  std::set<std::pair<NID, NID>> talk_hidden;
  // Event nid of a base conversation to whether it has been seen.
  NidMap<bool> base_convos;
  std::unique_ptr<EventQueue> events;
  std::unique_ptr<GameBoard> board;
  // The shown level's cursor, camera, threat grids, highlights, map view and
  // HUD point into the level presentation the game holds (null while it has
  // none); a test may point one at a stand-in of its own.
  MapCursor* cursor = nullptr;
  MapCamera* camera = nullptr;
  ThreatBoundary* boundary = nullptr;
  std::unique_ptr<PhaseController> phase;
  MapHighlights* highlight = nullptr;
  std::unique_ptr<InitiativeTracker> initiative;
  MapViewDrawer* map_view = nullptr;
  std::unique_ptr<MovementSystem> movement;
  std::unique_ptr<DeathSequencer> death;
  UIView* ui_view = nullptr;
  // How combats start (null until the combat subsystem installs one), and
  // the prepared combats the "combat" screen runs, first in, first out.
  std::unique_ptr<CombatInteraction> interaction;
  std::deque<std::unique_ptr<CombatController>> combat_instance;
  // Experience grants (last in, first out) and mana grants, for the screens
  // that take them.
  Value exp_instance = Value::list();
  Value mana_instance = Value::list();
  std::unique_ptr<AIDriver> ai;
  std::unique_ptr<OverworldController> overworld_controller;
  std::unique_ptr<TargetSystem> target_system;
  std::unique_ptr<PathSystem> path_system;

 private:
  // Steps shared by start_level and build_level_from_scratch, once the
  // level object and the current party exist.
  void set_up_level();
  // Makes the party under `party_nid`.
  PartyObject& build_party(const NID& party_nid);
  // Points the presentation slots (cursor, camera, ...) at the pieces the
  // level presentation holds now.
  void point_at_presentation();
  // The steps of load, in order: variables, mode and the state stack; the
  // registered objects and parties; the chronicle (market, talks, teams,
  // overworlds); the level with its board.
  void load_playthrough(Value& s);
  void load_registered_objects(const Value& s);
  void load_chronicle(const Value& s);
  void load_level_board(const Value& s);

  StateRegistry registry_;
  SaveTypes save_types_;
  GameRegistries registries_;
  ActionRegistry action_registry_;
  std::shared_ptr<ActionLog> action_log_;
  RecordedRandom random_;
  NullMapPresentation no_level_view_;
  Value memory_ = Value::dict();
  MemoryObjects memory_objects_;
  std::unique_ptr<StateMachine> state_;
  // The stack that the last clear() replaced, kept until the next one: a
  // screen may restart the game from inside one of its own hooks.
  std::unique_ptr<StateMachine> retired_state_;
  std::unique_ptr<LevelObject> current_level_;
  std::optional<NID> current_party_;
  std::unique_ptr<LevelPresentation> presentation_;
};

// The single game object, made on first use.
GameState& game();

// Entry points: start-up's (clear and push "title_start") and the editor's
// test of one level (clear, push "start_level_asset_loading", build_new,
// start that level). Each answers the game object.
GameState& start_game();
GameState& start_level(const NID& level_nid);
// The editor's test of one level from a save file: clear, read the save,
// push "start_level_asset_loading", build_new, load, continue the uid
// counters, start that level. A save that does not read is refused with a
// message and the game stays cleared.
GameState& load_level(const NID& level_nid, const std::filesystem::path& save_loc);

}  // namespace qv
