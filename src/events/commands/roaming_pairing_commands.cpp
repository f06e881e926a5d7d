// Free roam switched on and off and tidied away, units moved in the
// initiative order, and units paired up (or rescued) and parted. None of
// these commands holds the event.

#include <memory>
#include <string>

#include "data/database/database.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/initiative_actions.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/unit_funcs.h"
#include "events/commands/command_conventions.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/unit_command_support.h"
#include "events/event.h"
#include "events/event_services.h"

namespace qv {
namespace {

// These commands steer free roam, the initiative order and units that travel together. Some of
// them write to the game state or the initiative tracker directly, while fading units out, moving
// within the order, pairing and parting go through actions. Initiative is touched only if its
// tracker exists, and adding to or resetting the order also needs the "initiative" constant. The
// pairing commands check who is already traveling before they choose an action.
void change_roaming(Event& event, const CommandArguments& args, const FlagSet&) {
  GameState& g = event.game_state();
  // The turnwheel cannot take the game back across a switch of roaming.
  g.action_log().set_first_free_action();
  const Value enabled = args.value("free_roam_enabled");
  g.set_roam(enabled.is_bool() ? enabled.as_bool() : enabled.truthy());
}

void change_roaming_unit(Event& event, const CommandArguments& args, const FlagSet&) {
  GameState& g = event.game_state();
  // A unit that cannot be found, or an argument left out on purpose, clears the roaming unit
  // instead of raising an error.
  if (auto unit = _get_unit(event, args.value("unit")))
    g.set_roam_unit(*unit);
  else
    g.clear_roam_unit();
}

void clean_up_roaming(Event& event, const CommandArguments&, const FlagSet&) {
  GameState& g = event.game_state();
  auto roamer = g.get_roam_unit();
  // Only units with a position are faded out, and the roaming unit is spared. With no roaming
  // unit, every placed unit goes.
  for (const auto& unit : g.units())
    if (unit->position && unit != roamer) action::apply(std::make_shared<FadeOut>(unit));
  if (!event.services().database().constants.is_on("initiative") || !g.initiative) return;
  // Clearing comes before the insert, so the order ends up holding the roaming unit alone, or
  // nobody when there is none.
  g.initiative->clear();
  if (roamer) g.initiative->insert_unit(*roamer);
}

void add_to_initiative(Event& event, const CommandArguments& args, const FlagSet&) {
  auto unit = unit_or_error(event, args, "unit", "add_to_initiative", "Couldn't find unit with nid");
  if (!unit) return;
  GameState& g = event.game_state();
  if (!event.services().database().constants.is_on("initiative") || !g.initiative) return;
  // Directly, not an action: the turnwheel does not undo it.
  g.initiative->remove_unit(*unit);
  // current_idx is read after the unit has been taken out, so the offset counts from the position
  // as it stands then: with current_idx at 2, an integer of 1 inserts at 3. Removing first also
  // keeps a unit already in the order from being listed twice.
  g.initiative->insert_at(*unit, g.initiative->current_idx + static_cast<int>(args.number("integer")));
}

void move_in_initiative(Event& event, const CommandArguments& args, const FlagSet&) {
  auto unit = unit_or_error(event, args, "unit", "move_in_initiative", "Couldn't find unit with nid");
  if (!unit) return;
  GameState& g = event.game_state();
  // The unit must already be in the order; add_to_initiative is the command that puts one in.
  if (!g.initiative || !g.initiative->get_index(*unit))
    return command_failed("move_in_initiative", "{} is not in the initiative order", unit->nid);
  action::apply(std::make_shared<MoveInInitiative>(g, unit, static_cast<int>(args.number("integer"))));
}

void pair_up(Event& event, const CommandArguments& args, const FlagSet&) {
  GameState& g = event.game_state();
  auto joiner = unit_or_error(event, args, "unit1", "pair_up", "Couldn't find unit with nid");
  if (!joiner) return;
  // A rescuer blocks the joiner only while it stands on the map, but a joiner that has a traveler
  // of its own is always refused.
  if (auto carrier = g.get_rescuer(*joiner); (carrier && carrier->position) || joiner->traveler)
    return command_failed("pair_up", "Rescuee is already traveling with somebody else");
  auto leader = unit_or_error(event, args, "unit2", "pair_up", "Couldn't find unit with nid");
  if (!leader) return;
  // The leader is held to a stricter rule than the joiner: having any rescuer refuses it, on the
  // map or not.
  if (g.get_rescuer(*leader) || leader->traveler)
    return command_failed("pair_up", "Rescuer is already traveling with somebody else");
  // When pairing up is not possible the joiner is rescued instead, so the command still acts. The
  // two actions take the units in opposite order: PairUp wants the joiner first, Rescue the
  // leader.
  if (unit_funcs::can_pairup(*leader, *joiner))
    action::apply(std::make_shared<PairUp>(joiner, leader));
  else
    action::apply(std::make_shared<Rescue>(leader, joiner));
}

void separate(Event& event, const CommandArguments& args, const FlagSet&) {
  auto unit = unit_or_error(event, args, "unit", "separate", "Couldn't find unit with nid");
  if (!unit) return;
  // The partner is null both when the unit has no traveler and when the traveler's nid matches no
  // unit, and both cases end in the same failure.
  auto partner = unit->traveler ? event.game_state().get_unit(*unit->traveler) : nullptr;
  if (!partner) return command_failed("separate", "Unit is not traveling with anybody");
  // The partner stays off the map either way; a later command places it.
  if (event.services().database().constants.is_on("pairup"))
    action::apply(std::make_shared<Separate>(event.game_state(), unit, partner, std::nullopt));
  else
    action::apply(std::make_shared<RemovePartner>(unit));
}

}  // namespace

// The names given here are what the catalog knows the commands by, and the handlers repeat them in
// their failure messages, so a rename has to cover both places.
void register_roaming_pairing_commands(EventCommandCatalog& catalog) {
  catalog.add("change_roaming", change_roaming);
  catalog.add("change_roaming_unit", change_roaming_unit);
  catalog.add("clean_up_roaming", clean_up_roaming);
  catalog.add("add_to_initiative", add_to_initiative);
  catalog.add("move_in_initiative", move_in_initiative);
  catalog.add("pair_up", pair_up);
  catalog.add("separate", separate);
}

}  // namespace qv
