// The game object's lifecycle: the resets that start a new game, a new
// level or a level built around a bare map, and the module-level entry
// points.

#include <fmt/format.h>

#include <random>
#include <set>
#include <span>

#include "data/database/database.h"
#include "data/database/difficulty_mode.h"
#include "data/database/party_prefab.h"
#include "data/resources/resources.h"
#include "data/resources/tilemap_prefab.h"
#include "engine/actions/region_actions.h"
#include "engine/board/game_board.h"
#include "engine/board/target_system.h"
#include "engine/combat/combat_controller.h"
#include "engine/combat/combat_interaction.h"
#include "engine/core/epoch.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/core/settings.h"
#include "engine/game/controller_factory.h"
#include "engine/game/controllers/ai_driver.h"
#include "engine/game/controllers/death_sequencer.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/level_presentation.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/controllers/overworld_controller.h"
#include "engine/game/controllers/speak_style_table.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/game/controllers/ui_view.h"
#include "engine/game/cross_save_checkpoint.h"
#include "engine/game/game_state.h"
#include "engine/game/repair_report.h"
#include "engine/game/restore_rules.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/level_object.h"
#include "engine/objects/overworld/overworld_object.h"
#include "engine/pathfinding/path_system.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/phase_controller.h"
#include "engine/rules/recordkeeper.h"
#include "engine/rules/support_controller.h"
#include "utilities/entropy.h"
#include "utilities/logging.h"
#include "utilities/static_random.h"

namespace qv {
namespace {

// The project file the levels' records come from, named in their repairs.
constexpr const char* kLevelsFile = "levels.json";

// A map of the project's tilemap of that nid; null, with an error naming
// level and map, when the project lacks it.
std::shared_ptr<TileMapObject> build_tilemap(const NID& level_nid, const std::string& tilemap_nid) {
  // The caller decides what a null means: start_level gives up when the main tilemap is missing,
  // but goes on without a background when only that one is.
  const TileMapPrefab* prefab = resources().tilemaps.get(tilemap_nid);
  if (!prefab) {
    QV_ERROR("Level {} names the tilemap {}, which the project does not have", level_nid, tilemap_nid);
    return nullptr;
  }
  return std::shared_ptr<TileMapObject>(TileMapObject::from_prefab(*prefab));
}

// A configured seed of zero or more is taken as it is, so 0 is a real seed and not a request for a
// random one. A negative setting leads to a draw from 0 to 1023, both ends included.
std::int64_t new_game_seed() {
  const std::int64_t configured = settings().get(setting::random_seed);
  if (configured >= 0) return configured;
  std::mt19937 generator(entropy_seed());
  return std::uniform_int_distribution<std::int64_t>(0, 1023)(generator);
}

}  // namespace

// Begins with fixed growths and true-hit rolls, which are the whole answer when the database has
// no modes. Otherwise the first mode in the database supplies nid and permadeath, and its growths
// replace the fixed ones unless it leaves them to the player: a first mode with PLAYER_CHOICE
// keeps FIXED, since nobody has chosen yet.
DifficultyModeObject GameState::default_difficulty_mode() {
  DifficultyModeObject mode;
  mode.growths = std::string(to_text(GrowthOption::FIXED));
  mode.rng_mode = std::string(to_text(RNGOption::TRUE_HIT));
  if (db().difficulty_modes.empty()) return mode;
  const DifficultyModePrefab& prefab = db().difficulty_modes[0];
  mode.nid = prefab.nid;
  mode.permadeath = prefab.permadeath_choice == PermadeathOption::CLASSIC;
  if (prefab.growths_choice != GrowthOption::PLAYER_CHOICE) mode.growths = std::string(to_text(prefab.growths_choice));
  return mode;
}

// Drops what hangs on the running playthrough but leaves the registries and parties filled;
// build_new() empties those. A caller that wants a playable game therefore runs both, this one
// first.
void GameState::clear() {
  game_vars = PrimitiveCounter();
  memory_ = Value::dict();
  // The objects handed between screens are the other half of the memory:
  // a background or menu of the old playthrough must not reach the new one.
  memory_objects_.clear();
  // The old state machine is moved aside instead of destroyed, so it outlives this call even if
  // one of its own states made the call. It goes when something else is put into retired_state_,
  // at the latest on the next clear().
  retired_state_ = std::move(state_);
  state_ = std::make_unique<StateMachine>(*this, registry_);
  playtime = 0;
  alerts = Value::list();
  // The slots are pointed anew right after the presentation drops its level pieces, so that none
  // goes on naming a piece that is gone.
  if (presentation_) presentation_->drop_level();
  point_at_presentation();
  // No movement system exists from here until generic() makes the next one.
  movement.reset();
  current_save_slot.reset();
  current_level_.reset();
  roam_info.clear();
  speak_styles = controller_factory().make_speak_styles();
  // Memoised answers about the old playthrough must not survive it.
  on_alter_game_state();
}

// The order matters: clear() puts a new state machine in place, so states loaded before it would
// go away with the old one. No playthrough is built here.
void GameState::start_game() {
  clear();
  load_states({"title_start"});
}

void GameState::load_states(const std::vector<std::string>& names) {
  state_->load_states(std::span<const std::string>(names.data(), names.size()));
}

// Builds an empty playthrough from the database: registries first, then mode, seed, parties, teams
// and overworlds, then the per-level resets. The state machine is left alone, so states loaded
// beforehand stay. Both start_level and load_level depend on it to empty the registries before
// they fill them.
void GameState::build_new() {
  QV_INFO("Building New Game");
  playtime = 0;
  registries_.unit_registry.clear();
  registries_.item_registry.clear();
  registries_.skill_registry.clear();
  registries_.terrain_status_registry.clear();
  registries_.region_registry.clear();
  current_mode = default_difficulty_mode();
  parties.clear();
  current_party_.reset();
  current_level_.reset();
  roam_info.clear();
  game_vars.clear();

  // The seed goes into the generator and into the game variables, after those were cleared. The
  // variable is what a save carries: load_playthrough() reads it back to seed the generator again.
  const std::int64_t seed = new_game_seed();
  static_random::set_seed(seed);
  game_vars.set("_random_seed", seed);

  // Parties come before the overworlds, because OverworldObject::from_prefab is handed the party
  // registry.
  for (const PartyPrefab& prefab : db().parties)
    parties.put(prefab.nid, std::make_shared<PartyObject>(prefab.nid, prefab.name, prefab.leader));
  for (const Team& prefab : db().teams) teams.put(prefab.nid, TeamObject::from_prefab(prefab));
  // The unit registry is still empty, so party tokens show database units.
  // A controller of the last overworld shown would wrap a replaced object.
  overworld_controller.reset();
  registries_.overworld_registry.clear();
  for (const OverworldPrefab& prefab : db().overworlds)
    registries_.overworld_registry.put(prefab.nid,
                                       OverworldObject::from_prefab(prefab, parties, &registries_.unit_registry));

  supports = controller_factory().make_supports();
  records = controller_factory().make_records();
  market_items = NidMap<int>();
  unlocked_lore.clear();
  dialog_log = controller_factory().make_dialog_log();
  already_triggered_events.clear();
  sweep();
  generic();
  on_alter_game_state();
}

// Resets what belongs to the play of one level, where generic() renews the controllers. The two
// are separate because start_level() runs generic() alone: level variables, turn count, talk
// options and the action log carry over into a new level unless this has run before it.
void GameState::sweep() {
  level_vars = PrimitiveCounter();
  turncount = 0;
  talk_options.clear();
  talk_hidden.clear();
  base_convos = NidMap<bool>();
  set_action_log(nullptr);
  events = controller_factory().make_events();
  // An existing backlog is emptied in place; a new one is made when there is none yet.
  if (!dialog_log) dialog_log = controller_factory().make_dialog_log();
  dialog_log->clear();
}

// Renews the controllers a level runs on. The board is not among them: code that goes on to play a
// level calls set_up_game_board() afterwards, which also fits the threat boundary to the map.
// Units, level and variables are kept.
void GameState::generic() {
  ControllerFactory& make = controller_factory();
  make.reset_map_sprites();
  // The units kept from the last level point into the map sprite cache just
  // emptied: their sprites are built anew, from the new cache, when drawn.
  for (const auto& unit : units()) unit->reset_sprite();
  present_level(make.make_level_presentation(*this));
  phase = make.make_phase();
  movement = make.make_movement(*this);
  death = make.make_death(*this);
  combat_instance.clear();
  exp_instance = Value::list();
  mana_instance = Value::list();
  ai = make.make_ai();
  // The answers are remembered by position, and the same position on the next map can lie in
  // another region.
  get_region_under_pos.cache_clear();
  target_system = make.make_target_system();
  path_system = make.make_path_system();
  alerts = Value::list();
}

// Starts a level from its project record. The controllers are renewed before the record is looked
// up, so a level that cannot start still leaves them new, while current_level_ and current_party_
// keep their old values. The registries and parties are expected to stand already, as build_new()
// leaves them.
void GameState::start_level(const NID& level_nid, const std::optional<NID>& with_party) {
  generic();
  QV_DEBUG("Starting Level {}", level_nid);
  const LevelPrefab* prefab = db().levels.get(level_nid);
  if (!prefab || !prefab->tilemap) {
    QV_ERROR("Level {} cannot start: the project has no such level with a tilemap", level_nid);
    return;
  }
  auto tilemap = build_tilemap(level_nid, *prefab->tilemap);
  if (!tilemap) return;
  std::shared_ptr<TileMapObject> bg_tilemap;
  if (prefab->bg_tilemap) bg_tilemap = build_tilemap(level_nid, *prefab->bg_tilemap);
  // After generic(), so the cursor follows the level's new camera.
  renew_cursor();
  // The registries are passed in along with the mode, which is null when no mode is set, so the
  // level's objects can be made to suit both.
  current_level_ = LevelObject::from_prefab(*prefab, std::move(tilemap), std::move(bg_tilemap), registries_,
                                            current_mode ? &*current_mode : nullptr);
  // The party asked for wins, then the one the level names. If neither is given, the party of the
  // last level stays current: with "A" current, a level without a party goes on with "A".
  if (with_party)
    current_party_ = with_party;
  else if (!current_level_->party.empty())
    current_party_ = current_level_->party;
  roam_info = RoamInfo{prefab->roam, prefab->roam_unit};
  set_up_level();
}

// Makes a level from a map alone, with no project record, no background and no roaming. The first
// party in the database becomes the current one. It shares set_up_level() with start_level(),
// where the loops over level units then find nothing to do.
void GameState::build_level_from_scratch(const NID& level_nid, std::shared_ptr<TileMapObject> tilemap) {
  // The new level holds no units: a registered unit still standing on the
  // last map leaves it first (with that map's statuses), so nothing counts
  // it on a tile of the new board that the board does not hold.
  for (const auto& unit : units())
    if (unit->position) leave(*unit, true);
  // Comes after the units have left, since leaving works on the movement system and board of the
  // last map, and this call replaces the former.
  generic();
  QV_DEBUG("Building Level {}", level_nid);
  renew_cursor();
  const NID party_nid = db().parties.empty() ? NID() : db().parties[0].nid;
  current_level_ = LevelObject::from_scratch(level_nid, std::move(tilemap), nullptr, party_nid);
  current_party_ = party_nid;
  roam_info.clear();
  set_up_level();
}

namespace {

// A level unit's class, its class's movement group and its party, each
// named once with the unit when the project lacks it.
void report_unknown_class_and_party(const NID& level_nid, const UnitObject& unit) {
  // Unlike the repairs in set_up_level(), these findings change nothing on the unit: a lost class
  // or movement group keeps its name and is merely logged. A unit without a class is passed over
  // in silence.
  if (unit.klass) {
    if (const Klass* klass = db().classes.get(*unit.klass)) {
      if (!db().mcost.unit_type_index(klass->movement_group)) {
        QV_WARNING("Level {}, unit \"{}\", field \"klass\": class \"{}\" names movement group \"{}\", which the "
                   "movement cost table does not have; its steps cost 1",
                   level_nid, unit.nid, *unit.klass, klass->movement_group);
      }
    } else {
      QV_WARNING("Level {}, unit \"{}\", field \"klass\": names class \"{}\", which the project does not have; "
                 "its steps cost 1",
                 level_nid, unit.nid, *unit.klass);
    }
  }
  if (unit.party && !db().parties.get(*unit.party))
    QV_WARNING("Level {}, unit \"{}\", field \"party\": names party \"{}\", which the project does not have; "
               "the first party's record stands in",
               level_nid, unit.nid, *unit.party);
}

}  // namespace

// Turns the level in current_level_, which must be set, into one that can be played. The steps
// build on each other: the party before the units that default to it, the board before regions and
// arrivals, the repairs before registration, and registration of all units before the first one
// arrives, so an arrival can look up any other unit of the level.
void GameState::set_up_level() {
  LevelObject& level = *current_level_;
  // Every change made to the level's own record as it is set up.
  RepairReport repairs;
  const std::string level_record = fmt::format("Level {}", level.nid);
  const auto unit_record = [&](const UnitObject& unit) { return fmt::format("{}, unit \"{}\"", level_record, unit.nid); };
  // A level may name a party that the playthrough does not hold yet, so it is built before units
  // are assigned to it.
  if (current_party_ && !parties.contains(*current_party_)) build_party(*current_party_);
  for (const auto& unit : level.units)
    if (!unit->party) unit->party = current_party_;
  set_up_game_board(*level.tilemap);
  const int width = level.tilemap->width, height = level.tilemap->height;
  for (const auto& region : level.regions) {
    // The region is cut to the map in place, before it is registered and before sight regions are
    // marked, so later steps see the fitted area.
    if (const std::optional<std::string> change = fit_region_to_map(*region, width, height))
      repairs.note(fmt::format("{}, region \"{}\"", level_record, region->nid), "position", *change);
    register_region(region);
  }
  mark_level_sight_regions(*this);
  // One entry per level unit, in the same order and including units that carry nobody, because the
  // index that impossible_carries() reports is used directly on level.units below.
  std::vector<Carry> carries;
  std::set<std::string> present;
  for (const auto& unit : level.units) {
    carries.push_back({unit->nid, unit->traveler});
    present.insert(unit->nid);
  }
  for (const auto& [i, why] : impossible_carries(carries, present)) {
    repairs.note(unit_record(*level.units[i]), "starting_traveler", why + "; the unit carries nobody");
    level.units[i]->traveler.reset();
  }
  for (const auto& unit : level.units) {
    report_unknown_class_and_party(level.nid, *unit);
    for (const char* field : kUnitProjectReferences) {
      // Any field name other than "faction" and "ai" ends up at roam_ai, so a name added to
      // kUnitProjectReferences needs its own case here, or the wrong reference would be checked
      // and dropped.
      std::optional<NID>& reference = std::string_view(field) == "faction" ? unit->faction
                                      : std::string_view(field) == "ai"    ? unit->ai
                                                                           : unit->roam_ai;
      if (!reference) continue;
      if (const std::optional<std::string> why = lost_project_reference(field, *reference)) {
        repairs.note(unit_record(*unit), field, *why + "; dropped");
        reference.reset();
      }
    }
    // The unit goes into the registries after its lost references are dropped, together with its
    // items and skills.
    full_register(unit);
  }
  // Called once for the whole batch, after each unit has gone through the registration hook,
  // instead of once per unit.
  cross_save_checkpoint();
  // A unit starting off the map or on a tile an earlier unit holds starts on
  // the nearest free tile instead, as a save's units are placed.
  for (const auto& unit : level.units) {
    if (!unit->position) continue;
    const Point wanted = *unit->position;
    std::string why;
    // Bounds are tested first, so the board is not asked about a tile outside the map. The second
    // test works because each unit arrives before the next is looked at: if two units both start
    // on (3, 4), the first in level order gets it and the second is moved.
    if (!level.tilemap->check_bounds(wanted))
      why = fmt::format("({}, {}) is outside the {}x{} map", wanted.x, wanted.y, width, height);
    else if (board->get_unit(wanted))
      why = fmt::format("({}, {}) is held by an earlier unit", wanted.x, wanted.y);
    if (!why.empty()) {
      const std::optional<Point> free =
          nearest_free_tile(wanted, width, height, [&](Point tile) { return board->get_unit(tile) != nullptr; });
      repairs.note(unit_record(*unit), "starting_position",
                   why + (free ? fmt::format("; placed on ({}, {})", free->x, free->y)
                               : std::string("; no tile is free, the unit stays off the map")));
      // With no free tile this clears the position, and the unit stays registered but does not
      // arrive.
      unit->position = free;
      if (!free) continue;
    }
    arrive(*unit, *unit->position);
  }
  // Written once at the end, so the report covers regions, carries, references and positions
  // together.
  repairs.write(kLevelsFile);
  // Made last, when the units are registered and placed; null means the level runs without
  // initiative order.
  initiative = db().constants.is_on("initiative") ? controller_factory().make_initiative(*this) : nullptr;
}

// The argument is built before this body runs, so the old presentation is still in place while the
// new one is made. The slots are pointed twice: once with nothing there, once at the new pieces.
void GameState::present_level(std::unique_ptr<LevelPresentation> presentation) {
  // The slots let go of the old pieces before they go.
  presentation_.reset();
  point_at_presentation();
  presentation_ = std::move(presentation);
  point_at_presentation();
}

// The slots are refreshed afterwards because the cursor they referred to has been replaced. A
// presentation is made first if none exists, so this can be called at any point.
void GameState::renew_cursor() {
  if (!presentation_) presentation_ = controller_factory().make_level_presentation(*this);
  presentation_->renew_cursor();
  point_at_presentation();
}

// Makes a new, empty board for the map, so units have to be placed on it afterwards. A fresh level
// passes neither bounds nor visited tiles; a load passes the saved ones. The threat boundary is
// renewed to the map's size here too, and the slots follow it.
void GameState::set_up_game_board(const TileMapObject& tilemap, const std::optional<BoardBounds>& bounds,
                                  const std::set<Point>& fog_state) {
  board = controller_factory().make_board(tilemap);
  if (bounds) board->set_bounds(bounds->min_x, bounds->min_y, bounds->max_x, bounds->max_y);
  if (!fog_state.empty()) board->set_previously_visited_tiles(fog_state);
  if (!presentation_) presentation_ = controller_factory().make_level_presentation(*this);
  presentation_->renew_boundary(tilemap.width, tilemap.height);
  point_at_presentation();
}

// Call this after changes that memoised answers may depend on; it moves the global epoch on.
void GameState::on_alter_game_state() { epoch::alter_state(); }

// --- Properties ---

bool GameState::is_displaying_overworld() const { return map_view && map_view->shows_overworld(); }

// On the overworld this is the level the controller says comes next, not the one last played.
// Without a controller it falls back to the current level, and is empty when there is none.
std::optional<NID> GameState::level_nid() const {
  if (is_displaying_overworld() && overworld_controller) return overworld_controller->next_level();
  return current_level_ ? std::optional<NID>(current_level_->nid) : std::nullopt;
}

// Reading has a side effect: while the overworld is shown, the selected entity is stored as the
// current party, so it is still the answer after the overworld closes. With nothing selected, the
// stored party stays.
std::optional<NID> GameState::current_party() {
  if (is_displaying_overworld() && overworld_controller)
    if (auto selected = overworld_controller->selected_entity_nid()) current_party_ = std::move(selected);
  return current_party_;
}

void GameState::set_current_party(std::optional<NID> party_nid) {
  current_party_ = std::move(party_nid);
  // The overworld's selection is moved along, because current_party() would otherwise read the old
  // selection back and undo the change. An unset or empty nid is stored but not selected.
  if (overworld_controller && current_party_ && !current_party_->empty())
    overworld_controller->select_entity(*current_party_);
}

TileMapObject* GameState::tilemap() const {
  if (is_displaying_overworld() && overworld_controller) return overworld_controller->tilemap();
  return current_level_ ? current_level_->tilemap.get() : nullptr;
}

TileMapObject* GameState::bg_tilemap() const { return current_level_ ? current_level_->bg_tilemap.get() : nullptr; }

const DifficultyModePrefab* GameState::mode() const {
  return current_mode ? db().difficulty_modes.get(current_mode->nid) : nullptr;
}

// The running mode's own choice comes first, then that of its database record. The result is empty
// when there is no mode or its record is gone.
std::string GameState::rng_mode() const {
  if (current_mode && current_mode->rng_mode) return *current_mode->rng_mode;
  const DifficultyModePrefab* prefab = mode();
  return prefab ? std::string(to_text(prefab->rng_choice)) : std::string();
}

// Gives a party in every case: one that is not held is built on the spot, so a mere lookup can add
// to the party registry. Without a nid the current party is meant.
PartyObject& GameState::get_party(const std::optional<NID>& party_nid) {
  const NID nid = party_nid ? *party_nid : current_party().value_or(NID());
  if (const auto* found = parties.find(nid)) return **found;
  return build_party(nid);
}

PartyObject& GameState::build_party(const NID& party_nid) {
  const PartyPrefab* prefab = db().parties.get(party_nid);
  if (!prefab && !db().parties.empty()) {
    prefab = &db().parties[0];
    QV_WARNING("The database has no party {}; it is built from party {}", party_nid, prefab->nid);
  }
  // Kept under the nid asked for, so a save and a load find it there.
  auto party = prefab ? std::make_shared<PartyObject>(party_nid, prefab->name, prefab->leader)
                      : std::make_shared<PartyObject>(party_nid, party_nid, std::nullopt);
  // The reference is taken before the pointer is moved into the registry; the object itself does
  // not move, so it stays valid while the registry holds the party.
  PartyObject& made = *party;
  parties.put(party_nid, std::move(party));
  return made;
}

// --- Entry points ---

GameState& start_game() {
  GameState& g = game();
  g.start_game();
  return g;
}

// Starts a level in a new playthrough. clear() comes first as it replaces the state machine the
// states are loaded into, and build_new() precedes the level because it empties the registries the
// level's units go into.
GameState& start_level(const NID& level_nid) {
  QV_INFO("Start Level {}", level_nid);
  GameState& g = game();
  g.clear();
  g.load_states({"start_level_asset_loading"});
  g.build_new();
  g.start_level(level_nid);
  return g;
}

}  // namespace qv
