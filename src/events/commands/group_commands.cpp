// A level's unit groups placed, brought in from a map edge, moved and
// taken off, unit by unit in the group's order; a unit that fails is
// skipped and the rest go on.

#include <memory>
#include <optional>
#include <string>

#include "data/database/unit_group.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/objects/unit_object.h"
#include "events/commands/command_conventions.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/unit_command_support.h"
#include "events/event.h"
#include "events/event_services.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// Gives the first group of the current level whose nid matches, as a pointer into the level's own
// list, so it holds only while that list is not altered. With no level loaded the result is the
// same as for an unknown nid: the failure is reported here and null comes back, which is why the
// callers just return on null.
const UnitGroup* find_group(const Event& event, const CommandArguments& args, std::string_view command) {
  const std::string nid = args.text("group");
  if (LevelObject* level = event.game_state().level())
    for (const UnitGroup& group : level->unit_groups)
      if (group.nid == nid) return &group;
  command_failed(command, "Couldn't find group {}", nid);
  return nullptr;
}

// A fresh copy of the member with `create`, else the registered unit (null
// for one not registered, with a warning).
std::shared_ptr<UnitObject> member(Event& event, const NID& nid, bool create, std::string_view command) {
  // The copy may come back null too, so callers test the result in both cases.
  if (create) return _copy_unit(event, nid);
  auto unit = event.game_state().get_unit(nid);
  if (!unit) QV_WARNING("{}: Couldn't find unit {}", command, nid);
  return unit;
}

// Each unit passes three gates in turn: it exists and is free to enter, the group gives it a
// target, and the placement rule yields a tile. Failing one skips that unit alone.
void add_group(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const UnitGroup* group = find_group(event, args, "add_group");
  if (!group) return;
  const bool create = flags.contains("create");
  const std::string entry_type = option_or(args, "entry_type", "fade");
  const std::string placement = option_or(args, "placement", "giveup");
  for (const NID& nid : group->units) {
    auto unit = member(event, nid, create, "add_group");
    // The on-map and dead tests apply only to registered units, since a fresh copy is placed
    // whatever state the registered unit is in. Such a unit is passed over silently here, whereas
    // spawn_group warns.
    if (!unit || (!create && (unit->position || unit->dead))) continue;
    const std::optional<Point> target = _get_position(event, args.value("starting_group"), *unit, *group, nid);
    if (!target) continue;
    // The unit goes to the tile this returns, not to the target itself, as the placement rule has
    // the last word.
    const std::optional<Point> tile = _check_placement(event, unit, *target, placement);
    if (!tile) {
      QV_WARNING("add_group: Couldn't determine valid position for {}?", unit->nid);
      continue;
    }
    // Done only once a tile is known, so a unit that could not be placed never enters the
    // initiative order.
    insert_initiative(event, unit);
    _place_unit(event, unit, *tile, entry_type);
  }
}

// Works in two stages per unit: it is first put on the map from the side named by the direction,
// then sent on to its own target. The wait for movement comes once, after the loop, so the units
// move together and not one after another.
void spawn_group(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const UnitGroup* group = find_group(event, args, "spawn_group");
  if (!group) return;
  const std::string direction = option_or(args, "cardinal_direction", "");
  // Checked before the loop, so a bad direction creates no copies and places nobody. A missing
  // direction becomes the empty text and is refused here as well.
  if (direction != "east" && direction != "west" && direction != "north" && direction != "south")
    return command_failed("spawn_group", "{} not a legal cardinal direction", args.text("cardinal_direction"));
  const bool create = flags.contains("create");
  const std::string kind = option_or(args, "movement_type", "normal");
  const std::string placement = option_or(args, "placement", "giveup");
  for (const NID& nid : group->units) {
    auto unit = member(event, nid, create, "spawn_group");
    if (!unit) continue;
    if (!create && (unit->position || unit->dead)) {
      QV_WARNING("spawn_group: Unit {} in group {} already on map or dead", nid, group->nid);
      continue;
    }
    const std::optional<Point> target = _get_position(event, args.value("starting_group"), *unit, *group, nid);
    if (!target) continue;
    // This has to succeed before the steps below, which count on the unit having a position on the
    // map.
    if (!_add_unit_from_direction(event, unit, *target, direction, placement)) {
      command_failed("spawn_group", "Couldn't add unit {} to position ({}, {})", unit->nid, target->x, target->y);
      continue;
    }
    insert_initiative(event, unit);
    // A unit that entered right on its target has nowhere to go, so no move is started for it. The
    // flag is passed inverted: without "no_follow" the argument is true.
    if (unit->position != target) _move_unit(event, kind, placement, !flags.contains("no_follow"), unit, *target);
  }
  // While the event is being skipped there is no hold, whatever the flags say.
  if (!flags.contains("no_block") && !event.do_skip) hold_for_movement(event);
}

// Moves only registered units that already stand on the map; the others are passed over without a
// warning. The initiative order is left alone, since nobody enters or leaves.
void move_group(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const UnitGroup* group = find_group(event, args, "move_group");
  if (!group) return;
  const std::string kind = option_or(args, "movement_type", "normal");
  const std::string placement = option_or(args, "placement", "giveup");
  for (const NID& nid : group->units) {
    auto unit = member(event, nid, false, "move_group");
    if (!unit || !unit->position) continue;
    const std::optional<Point> target = _get_position(event, args.value("starting_group"), *unit, *group, nid);
    if (!target) continue;
    _move_unit(event, kind, placement, !flags.contains("no_follow"), unit, *target);
  }
  if (!flags.contains("no_block") && !event.do_skip) hold_for_movement(event);
}

// Takes each registered unit out of the initiative order and then, if it has a position, off the
// map.
void remove_group(Event& event, const CommandArguments& args, const FlagSet&) {
  const UnitGroup* group = find_group(event, args, "remove_group");
  if (!group) return;
  const std::string kind = option_or(args, "remove_type", "fade");
  for (const NID& nid : group->units) {
    auto unit = member(event, nid, false, "remove_group");
    if (!unit) continue;
    // Out of the order whether or not it stands on the map.
    remove_initiative(event, unit);
    if (!unit->position) continue;
    // "warp" and "fade" have actions of their own; any other kind uses LeaveMap. A skipped event
    // uses LeaveMap for every kind, so "fade" during a skip still removes the unit but without
    // FadeOut.
    if (!event.do_skip && kind == "warp")
      action::apply(std::make_shared<WarpOut>(unit));
    else if (!event.do_skip && kind == "fade")
      action::apply(std::make_shared<FadeOut>(unit));
    else
      action::apply(std::make_shared<LeaveMap>(unit));
  }
}

}  // namespace

void register_group_commands(EventCommandCatalog& catalog) {
  catalog.add("add_group", add_group);
  catalog.add("spawn_group", spawn_group);
  catalog.add("move_group", move_group);
  catalog.add("remove_group", remove_group);
}

}  // namespace qv
