// Units brought into the game, put on the map, moved, taken off and
// killed; event-driven combats; map sprite poses; a generic unit made into
// a named one. Every lasting change is an action, but for load_unit's
// registration and the dead mark of a unit off the map.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/database/level_unit.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/death_actions.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/object_data_actions.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/combat/combat_interaction.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/death_sequencer.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/triggers.h"
#include "engine/game/game_state.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/objects/unit_sprite.h"
#include "engine/pathfinding/path_system.h"
#include "engine/rules/item_funcs.h"
#include "events/commands/command_conventions.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/unit_command_support.h"
#include "events/event.h"
#include "events/event_services.h"
#include "events/text_evaluator.h"
#include "utilities/logging.h"
#include "utilities/text_utils.h"

namespace qv {
namespace {

// Used in error messages: x 3 and y 7 give "(3, 7)".
std::string tile_text(Point p) { return fmt::format("({}, {})", p.x, p.y); }

// The texts of a list keyword; nothing for an absent one.
std::vector<std::string> texts_of(const Value& list) {
  std::vector<std::string> texts;
  // A value that is neither a list nor a tuple, a single string included, counts as absent.
  // Entries that are not strings are turned into text and kept.
  if (list.is_list() || list.is_tuple())
    for (const Value& text : list.items()) texts.push_back(text.is_string() ? text.as_string() : text.str());
  return texts;
}

// An absent keyword and a plain "fade" both mean a fade without a direction. Other text is passed
// on in lower case without a check.
std::optional<std::string> fade_direction(const CommandArguments& args) {
  const std::string direction = option_or(args, "animation_type", "");
  if (direction.empty() || direction == "fade") return std::nullopt;
  return direction;
}

// "201" while no registered unit has it, else the smallest free number.
NID automatic_nid(const GameState& g) {
  std::vector<std::string> taken;
  for (const auto& unit : g.units()) taken.push_back(unit->nid);
  return get_next_int("201", taken);
}

// The nid a new unit takes: the keyword's, or the automatic one (then
// `automatic` is set); nothing, with the error, when the nid is taken.
std::optional<NID> new_unit_nid(const Event& event, const CommandArguments& args, std::string_view command,
                                bool& automatic) {
  const GameState& g = event.game_state();
  NID nid = args.text("nid");
  automatic = nid.empty();
  if (automatic) return automatic_nid(g);
  // Only a nid the script chose is tested, since the automatic one is picked from the free
  // numbers.
  if (g.get_unit(nid)) {
    command_failed(command, "Unit with NID {} already exists!", nid);
    return std::nullopt;
  }
  return nid;
}

// The first faction in the database is the default. The empty check must come first, because
// front() on an empty list is undefined.
std::optional<NID> first_faction(const Database& database) {
  if (database.factions.empty()) return std::nullopt;
  return database.factions.values().front()->nid;
}

// Registers a new generic unit through RegisterUnit and, when its nid was
// automatic, makes it the event's created unit.
void register_new_unit(Event& event, const std::shared_ptr<UnitObject>& unit, bool automatic) {
  // Set before registration, so the unit enters the registry with its party already known.
  unit->party = event.game_state().current_party();
  action::apply(std::make_shared<RegisterUnit>(unit));
  // A unit whose nid the script chose leaves the event's created unit as it was, since the script
  // can already name it.
  if (automatic) event.text_evaluator().set_created_unit(unit->memo_key());
}

// The difficulty argument is a plain pointer, null when the game has no current mode. The same
// form is used in load_unit.
std::shared_ptr<UnitObject> make_unit(const Event& event, const GenericUnit& prefab) {
  GameState& g = event.game_state();
  return UnitObject::from_prefab(prefab, g.current_mode ? &*g.current_mode : nullptr);
}

// The nid must be free in the registry and present in the database, and both are checked before
// anything is built. The unit is registered only; putting it on the map takes another command,
// such as add_unit.
void load_unit(Event& event, const CommandArguments& args, const FlagSet&) {
  GameState& g = event.game_state();
  const std::string nid = args.text("unique_unit");
  if (g.get_unit(nid)) return command_failed("load_unit", "Unit with NID {} already exists!", nid);
  if (!event.services().database().units.get(nid)) return command_failed("load_unit", "Could not find unit {} in database", nid);
  UniqueUnit prefab;
  prefab.nid = nid;
  // An absent team means "player". The AI default is the text "None", not an empty string.
  prefab.team = args.text("team").empty() ? "player" : args.text("team");
  prefab.ai = args.text("ai").empty() ? "None" : args.text("ai");
  auto unit = UnitObject::from_prefab(prefab, g.current_mode ? &*g.current_mode : nullptr);
  unit->party = g.current_party();
  // Directly, not an action: a loaded unit is not rewound.
  g.full_register(unit);
}

// Builds a generic unit from the keywords and registers it without placing it. A taken nid or an
// unknown class ends the command before the registry changes.
void make_generic(Event& event, const CommandArguments& args, const FlagSet&) {
  bool automatic = false;
  const std::optional<NID> nid = new_unit_nid(event, args, "make_generic", automatic);
  if (!nid) return;
  const std::string klass = args.text("klass");
  if (!event.services().database().classes.get(klass)) return command_failed("make_generic", "Class {} doesn't exist in database ", klass);
  GenericUnit prefab;
  prefab.nid = *nid;
  if (!args.text("animation_variant").empty()) prefab.variant = args.text("animation_variant");
  prefab.level = static_cast<int>(args.number("level", 1));
  prefab.klass = klass;
  // A project without factions makes the unit without one.
  prefab.faction = args.text("faction").empty() ? first_faction(event.services().database()) : std::optional<NID>(args.text("faction"));
  // A keyword without a list leaves the unit with no starting items.
  for (const std::string& item : texts_of(args.value("item_list"))) prefab.starting_items.push_back({item, false});
  prefab.team = args.text("team");
  prefab.ai = args.text("ai").empty() ? "None" : args.text("ai");
  register_new_unit(event, make_unit(event, prefab), automatic);
}

// Makes a new generic unit after the model of an existing one, which is not changed. Class,
// variant, faction, team, AI and item kinds come from the model, and so does the level unless the
// script gives one. The nid is settled before anything is built, so a clash leaves no trace.
void create_unit(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto model = unit_or_error(event, args, "unit", "create_unit");
  if (!model) return;
  bool automatic = false;
  const std::optional<NID> nid = new_unit_nid(event, args, "create_unit", automatic);
  if (!nid) return;
  // With no position, or one that cannot be parsed, the unit is still created and registered but
  // not placed.
  const std::optional<Point> position =
      args.text("position").empty() ? std::nullopt : _parse_pos(event, args.value("position"));
  GenericUnit prefab;
  prefab.nid = *nid;
  prefab.variant = model->variant;
  prefab.level = static_cast<int>(args.number("level", model->level));
  prefab.klass = model->klass.value_or("");
  prefab.faction = model->faction ? model->faction : first_faction(event.services().database());
  // Only the item nids are handed over, so the new unit does not share item objects with the
  // model.
  for (const auto& item : model->items) prefab.starting_items.push_back({item->nid, false});
  prefab.team = model->team;
  prefab.ai = model->ai;
  auto unit = make_unit(event, prefab);
  // Replaces the stats from_prefab gave. It is a plain assignment because the unit is not
  // registered yet, so there is no earlier state in the game to go back to.
  if (flags.contains("copy_stats")) unit->stats = model->stats;
  register_new_unit(event, unit, automatic);
  // In the order whether or not it is placed.
  insert_initiative(event, unit);
  if (!position) return;
  // When the placement check finds no tile, the unit stays registered and off the map.
  if (auto tile = _check_placement(event, unit, *position, option_or(args, "placement", "giveup")))
    _place_unit(event, unit, *tile, option_or(args, "entry_type", "fade"));
}

// The tile the keywords send the unit to: the position keyword (else the
// unit's starting position) through the placement check; nothing, with
// the command's error, when there is none. `kind` only names the entry or
// movement in the message.
std::optional<Point> target_tile(Event& event, const CommandArguments& args, const std::shared_ptr<UnitObject>& unit,
                                 std::string_view command, const std::string& kind) {
  // The starting position stands in only for an absent keyword. A position that is given but
  // cannot be parsed ends in the error below and does not fall back.
  const std::optional<Point> position =
      args.text("position").empty() ? unit->starting_position : _parse_pos(event, args.value("position"));
  if (!position) {
    command_failed(command, "No position found!");
    return std::nullopt;
  }
  const std::string placement = option_or(args, "placement", "giveup");
  const std::optional<Point> tile = _check_placement(event, unit, *position, placement);
  // The message shows the tile asked for, as the check has no tile of its own to report.
  if (!tile) command_failed(command, "Couldn't get a good position {} {} {}", tile_text(*position), kind, placement);
  return tile;
}

// Places a registered unit that is off the map. Units already on the map, dead units and units
// carried by someone on the map are refused before anything changes.
void add_unit(Event& event, const CommandArguments& args, const FlagSet&) {
  auto unit = unit_or_error(event, args, "unit", "add_unit");
  if (!unit) return;
  if (unit->position) return command_failed("add_unit", "Unit already on map!");
  if (unit->dead) return command_failed("add_unit", "Unit is dead!");
  GameState& g = event.game_state();
  // A carrier that is itself off the map does not block the command. The tie between the two is
  // undone first, so the unit does not stand on the map while still counted as carried.
  if (auto carrier = g.get_rescuer(*unit)) {
    if (carrier->position) return command_failed("add_unit", "Unit is already traveling with {}", carrier->nid);
    if (event.services().database().constants.is_on("pairup"))
      action::apply(std::make_shared<Separate>(g, carrier, unit, std::nullopt, false));
    else
      action::apply(std::make_shared<RemovePartner>(carrier));
  }
  const std::string entry_type = option_or(args, "entry_type", "fade");
  const std::optional<Point> tile = target_tile(event, args, unit, "add_unit", entry_type);
  if (!tile) return;
  // Done only once a tile is certain, so a failed placement does not add the unit to the turn
  // order.
  insert_initiative(event, unit);
  _place_unit(event, unit, *tile, entry_type, fade_direction(args));
}

// The action of a movement kind; nothing for a kind that moves nothing.
std::shared_ptr<Action> movement_action(const std::string& kind, const std::shared_ptr<UnitObject>& unit, Point tile) {
  if (kind == "immediate") return std::make_shared<Teleport>(unit, tile);
  if (kind == "warp") return std::make_shared<Warp>(unit, tile);
  if (kind == "swoosh") return std::make_shared<Swoosh>(unit, tile);
  if (kind == "fade") return std::make_shared<FadeMove>(unit, tile);
  if (kind == "force") return std::make_shared<ForcedMovement>(unit, tile);
  // "normal" is missing from the list on purpose: it needs a path, or a teleport while skipping,
  // and move_unit deals with both before it calls this.
  return nullptr;
}

// Checks the unit and its target tile first, ends any movement still under way, then starts the
// new one and holds the script if asked to. The errors return early, so a move that never started
// does not leave the event waiting.
void move_unit(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto unit = unit_or_error(event, args, "unit", "move_unit");
  if (!unit) return;
  if (!unit->position) return command_failed("move_unit", "Unit not on map!");
  const std::string kind = option_or(args, "movement_type", "normal");
  const std::optional<Point> tile = target_tile(event, args, unit, "move_unit", kind);
  if (!tile) return;
  GameState& g = event.game_state();
  // An earlier move_unit with "no_block" may still be walking the unit. That walk is stopped and
  // the sprite reset so that two movements do not run for one unit.
  if (g.movement && g.movement->is_moving(*unit)) {
    g.movement->stop(*unit);
    unit->sprite().reset();
  }
  // While the event is being skipped a walk becomes a teleport, so it needs no path. The other
  // kinds keep their own action even then.
  if (kind == "normal" && event.do_skip) {
    action::apply(std::make_shared<Teleport>(unit, *tile));
  } else if (kind == "normal") {
    // No path system and no route both give an empty path, and both end the command with the same
    // error.
    std::vector<Point> path = g.path_system ? g.path_system->get_path(*unit, *tile) : std::vector<Point>{};
    if (path.empty())
      return command_failed("move_unit", "no valid path for {} from {} to {}", unit->nid,
                            tile_text(*unit->position), tile_text(*tile));
    // The flag is worded the other way round from the argument: without "no_follow" the argument
    // is true. A speed of 0 is passed when the keyword is absent.
    action::apply(std::make_shared<Move>(unit, *tile, std::move(path), true, !flags.contains("no_follow"),
                                         static_cast<int>(args.number("speed", 0)), flags.contains("silent")));
  } else if (auto moved = movement_action(kind, unit, *tile)) {
    action::apply(moved);
  }
  // With "no_block" the script goes on while the unit is still moving, and a skipped event does
  // not wait either.
  if (!flags.contains("no_block") && !event.do_skip) hold_for_movement(event);
}

// Takes the unit out of the turn order and off the map, but not out of the registry, so a later
// add_unit can bring it back.
void remove_unit(Event& event, const CommandArguments& args, const FlagSet&) {
  auto unit = unit_or_error(event, args, "unit", "remove_unit");
  if (!unit) return;
  if (!unit->position) return command_failed("remove_unit", "Unit not on map!");
  const std::string kind = option_or(args, "remove_type", "fade");
  remove_initiative(event, unit);
  std::shared_ptr<Action> departure;
  // Skipping overrides the chosen kind with a plain LeaveMap. A kind not listed here ends in the
  // same action.
  if (event.do_skip) departure = std::make_shared<LeaveMap>(unit);
  else if (kind == "warp") departure = std::make_shared<WarpOut>(unit);
  else if (kind == "swoosh") departure = std::make_shared<SwooshOut>(unit);
  else if (kind == "fade") departure = std::make_shared<FadeOut>(unit, fade_direction(args));
  else departure = std::make_shared<LeaveMap>(unit);
  action::apply(departure);
}

// There are three ways to die: off the map the unit is only marked dead, with "immediate" it dies
// at once, and otherwise the "dying" state plays the death. The trigger, the skill hook and the
// pause at the end are shared by all three.
void kill_unit(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto unit = unit_or_error(event, args, "unit", "kill_unit");
  if (!unit) return;
  GameState& g = event.game_state();
  remove_initiative(event, unit);
  // Set down on the carrier's tile at once (the replay step shows no
  // slide), so the death happens there.
  if (auto carrier = g.get_rescuer(*unit))
    action::execute(std::make_shared<Separate>(g, carrier, unit, carrier->position));
  // Tested after the Separate, which may just have given the unit a position. A unit whose carrier
  // stands on the map therefore takes one of the on-map paths, and one whose carrier is off the
  // map does not.
  if (!unit->position) {
    // Not an action: a unit off the map has no death to play or rewind.
    unit->dead = true;
  } else if (flags.contains("immediate")) {
    // No "dying" state is pushed on this path, so the death is not played out.
    unit->dead = true;
    action::apply(std::make_shared<Die>(event.game_state(), unit));
  } else {
    // The sequencer is told about the unit before "dying" is pushed, so the state has a death to
    // play.
    if (g.death) g.death->should_die(*unit);
    g.state().change("dying");
  }
  // Events the death starts go on above "dying", so they run before the
  // death is played.
  if (g.events) g.events->trigger(EventTrigger{.nid = "unit_death", .unit1 = unit, .position = unit->position});
  // Runs for every kind of death, after the events listening for "unit_death" have been triggered.
  skill_system::on_death(*unit);
  event.state = EventRunState::paused;
}

// Goes by position alone, whatever the team. Units without a position, such as carried ones, are
// passed over, and the turn order is not touched here.
void remove_all_units(Event& event, const CommandArguments&, const FlagSet&) {
  for (const auto& unit : event.game_state().units())
    if (unit->position) action::apply(std::make_shared<LeaveMap>(unit));
}

void remove_all_enemies(Event& event, const CommandArguments&, const FlagSet&) {
  // The list of enemy teams is read once from the database, so a unit qualifies by its team's
  // name. Those on the map fade out, unlike the plain LeaveMap of remove_all_units.
  const std::vector<std::string> enemies = event.services().database().teams.enemies();
  for (const auto& unit : event.game_state().units())
    if (unit->position && std::ranges::count(enemies, unit->team)) action::apply(std::make_shared<FadeOut>(unit));
}

// The unit's items with the sub-items of multi-items, in inventory order.
std::vector<std::shared_ptr<ItemObject>> items_opened(const UnitObject& unit) {
  // A multi-item comes just before its own parts, so A holding a1 and a2, followed by B, gives A,
  // a1, a2, B. Only one level is opened; parts of parts are not listed.
  std::vector<std::shared_ptr<ItemObject>> items;
  for (const auto& item : unit.items) {
    items.push_back(item);
    for (const auto& sub : item->subitems) items.push_back(sub);
  }
  return items;
}

// The item the actor fights with, or null with the error logged.
std::shared_ptr<ItemObject> combat_item(Event& event, UnitObject& actor, const std::string& ability) {
  // A named ability is looked for among the actor's own items first, parts of multi-items
  // included, and only then in the database. An item the actor holds is therefore used before a
  // lent one is made.
  const std::vector<std::shared_ptr<ItemObject>> items = items_opened(actor);
  if (!ability.empty()) {
    for (const auto& item : items)
      if (item->nid == ability) return item;
    if (!event.services().database().items.get(ability)) {
      command_failed("interact_unit", "Couldn't find item with nid {}", ability);
      return nullptr;
    }
    // Lent for this fight only: registered, never given to the actor.
    auto lent = create_item(&actor, ability);
    if (!lent) return nullptr;
    GameState& g = event.game_state();
    // The parts of a lent multi-item are registered one by one, next to the item itself.
    g.register_item(lent);
    for (const auto& sub : lent->subitems) g.register_item(sub);
    return lent;
  }
  // With no ability named, the choice falls to the equipped weapon, then to the first item or part
  // the actor can use, then to the first item in the inventory even if it is not available. Only
  // an empty inventory is an error.
  if (actor.get_weapon()) return actor.get_weapon();
  for (const auto& item : items)
    if (available(actor, *item)) return item;
  if (!actor.items.empty()) return actor.items.front();
  command_failed("interact_unit", "Unit does not have an item in their inventory!");
  return nullptr;
}

// Starts a combat between the unit and a tile. It calls _get_unit directly because a unit that is
// off the map is refused with the same message as one that does not exist.
void interact_unit(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto actor = _get_unit(event, args.value("unit"));
  if (!actor || !actor->position) return command_failed("interact_unit", "Couldn't find {}", args.text("unit"));
  const std::optional<Point> target = _parse_pos(event, args.value("position"));
  if (!target) return command_failed("interact_unit", "Couldn't find target {}", args.text("position"));
  auto item = combat_item(event, *actor, args.text("ability"));
  if (!item) return;
  StartOptions options;
  options.event_combat = true;
  // Skipping the event still plays the combat; only "immediate" skips it.
  options.engage.skip = flags.contains("immediate");
  options.engage.script = texts_of(args.value("combat_script"));
  // Clamped while still 64 bits wide, so 0 becomes 1 and 150 becomes 99. Casting first could wrap
  // a huge number: 4294967296 would turn into 0 and end up as 1 round, not 99.
  options.engage.total_rounds = static_cast<int>(std::clamp<std::int64_t>(args.number("rounds", 1), 1, 99));
  options.engage.arena_combat = flags.contains("arena");
  options.engage.force_animation = flags.contains("force_animation");
  options.engage.force_no_animation = flags.contains("force_no_animation");
  if (GameState& g = event.game_state(); g.interaction) g.interaction->start_combat(actor, *target, item, options);
  // Set after the combat has been started, so the script does not go on in the middle of it.
  event.state = EventRunState::paused;
}

// The full set pose_unit accepts. The comparison is exact, and the text is not lowered as
// option_or does, so "Normal" is refused.
constexpr std::string_view kPoses[] = {"normal", "active", "moving", "stand_dir", "start_cast", "end_cast"};
constexpr std::string_view kDirections[] = {"up", "left", "right", "down"};

void pose_unit(Event& event, const CommandArguments& args, const FlagSet&) {
  auto unit = unit_or_error(event, args, "unit", "pose_unit", "Couldn't find");
  if (!unit) return;
  const std::string pose = args.text("pose");
  if (!std::ranges::count(kPoses, pose)) return command_failed("pose_unit", "{} is not a valid sprite pose!", pose);
  const std::string direction = args.text("direction");
  // These two poses cannot be shown without a direction. For the others it is optional, but one
  // that is given must still be in the list.
  if ((pose == "stand_dir" || pose == "moving") && direction.empty())
    return command_failed("pose_unit", "Direction is required when using {} pose!", pose);
  if (!direction.empty() && !std::ranges::count(kDirections, direction))
    return command_failed("pose_unit", "{} is not a valid sprite direction!", direction);
  // Presentation only: nothing saved, nothing rewound.
  unit->sprite().change_state(pose, direction);
}

// Turns a generic unit into a lasting one under a new nid. All checks come before the first
// action, so a refusal leaves the unit untouched.
void recruit_generic(Event& event, const CommandArguments& args, const FlagSet&) {
  auto unit = unit_or_error(event, args, "unit", "recruit_generic");
  if (!unit) return;
  const NID nid = args.text("nid");
  // Either would leave items owned by a nid no unit has, or push another
  // unit out of the registry.
  if (!unit->generic) return command_failed("recruit_generic", "{} is not a generic unit", unit->nid);
  // Keeping the unit's present nid is allowed; without the first test the unit would be found as
  // its own duplicate.
  if (nid != unit->nid && event.game_state().get_unit(nid))
    return command_failed("recruit_generic", "Unit with NID {} already exists!", nid);
  action::apply(std::make_shared<SetPersistent>(unit));
  action::apply(std::make_shared<SetNid>(unit, nid));
  if (const std::string name = args.text("name"); !name.empty()) action::apply(std::make_shared<SetName>(unit, name));
  // Items and skills record their owner by nid, so each has to be moved to the new one, or it
  // would still point at the old name.
  for (const auto& item : unit->items) action::apply(std::make_shared<SetItemOwner>(item, nid));
  for (const auto& skill : unit->all_skills()) action::apply(std::make_shared<SetSkillOwner>(skill, nid));
}

}  // namespace

// Ties each command name to its handler above. A handler without an entry here cannot be called
// from a script.
void register_unit_placement_commands(EventCommandCatalog& catalog) {
  catalog.add("load_unit", load_unit);
  catalog.add("make_generic", make_generic);
  catalog.add("create_unit", create_unit);
  catalog.add("add_unit", add_unit);
  catalog.add("move_unit", move_unit);
  catalog.add("remove_unit", remove_unit);
  catalog.add("kill_unit", kill_unit);
  catalog.add("remove_all_units", remove_all_units);
  catalog.add("remove_all_enemies", remove_all_enemies);
  catalog.add("interact_unit", interact_unit);
  catalog.add("pose_unit", pose_unit);
  catalog.add("recruit_generic", recruit_generic);
}

}  // namespace qv
