// A unit's name, sprite variant, HP, mana, fatigue, own fields and notes,
// its revival and its turn flags, each through its action; has_visited
// also ends the unit's action the way a visit to a village does.

#include <memory>
#include <optional>
#include <string>

#include "engine/actions/action_runner.h"
#include "engine/actions/death_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/death_sequencer.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/objects/unit_sprite.h"
#include "engine/rules/unit_funcs.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/unit_command_support.h"
#include "events/event.h"
#include "events/text_evaluator.h"
#include "utilities/logging.h"
#include "utilities/script_error.h"

namespace qv {
namespace {

// Turns an empty keyword into "no variant", so set_variant without a string hands SetVariant
// nullopt and not an empty name.
std::optional<std::string> text_or_none(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// An empty string is passed on as the new name here, while set_variant turns one into nullopt.
void set_name(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto unit = unit_or_error(event, args, "unit", "set_name"))
    action::apply(std::make_shared<SetName>(unit, args.text("string")));
}

void set_variant(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto unit = unit_or_error(event, args, "unit", "set_variant"))
    action::apply(std::make_shared<SetVariant>(unit, text_or_none(args.text("string"))));
}

// The damage number is the HP about to be lost: a unit at 20 HP set to 5 shows 15, and one at 20
// set to 25 gives -5. A unit off the map shows none, but its HP is still set.
void set_current_hp(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto unit = unit_or_error(event, args, "unit", "set_current_hp");
  if (!unit) return;
  const int hp = static_cast<int>(args.number("hp"));
  // The number shown comes from the value asked for, before the unit clamps it.
  if (flags.contains("damage_numbers") && unit->position) unit->sprite().add_damage_number(unit->get_hp() - hp);
  // Comes after the damage number, which needs the HP from before the change.
  action::apply(std::make_shared<SetHP>(unit, hp));
}

void set_current_mana(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto unit = unit_or_error(event, args, "unit", "set_current_mana"))
    action::apply(std::make_shared<SetMana>(unit, static_cast<int>(args.number("mana"))));
}

void add_fatigue(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto unit = unit_or_error(event, args, "unit", "add_fatigue"))
    action::apply(std::make_shared<ChangeFatigue>(unit, static_cast<int>(args.number("fatigue"))));
}

// The value keyword is an expression for the event's evaluator, not plain text. The unit comes
// from "global_unit", not from "unit" as in most commands here.
void set_unit_field(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto unit = unit_or_error(event, args, "global_unit", "set_unit_field");
  if (!unit) return;
  const std::string text = args.text("value");
  Value value;
  // Evaluated before any action is made, so a script error ends the command with the field as it
  // was. Other exception types are not caught here.
  try {
    value = event.text_evaluator().direct_eval(text);
  } catch (const ScriptError& error) {
    QV_ERROR("{}", error.what());
    // The doubled braces print as single ones and the inner pair takes the text, so a value of x+1
    // is logged as {x+1}.
    QV_ERROR("set_unit_field: Could not evaluate {{{}}}", text);
    return;
  }
  action::apply(std::make_shared<ChangeField>(unit, args.text("key"), std::move(value),
                                               flags.contains("increment_mode")));
}

void set_unit_note(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto unit = unit_or_error(event, args, "unit", "set_unit_note"))
    action::apply(std::make_shared<SetUnitNote>(unit, args.text("key"), args.text("value")));
}

void remove_unit_note(Event& event, const CommandArguments& args, const FlagSet&) {
  auto unit = unit_or_error(event, args, "unit", "remove_unit_note");
  if (!unit) return;
  const std::string key = args.text("key");
  // The notes are searched first so that a key without a note ends in a warning and no action. The
  // loop has to end once the action is applied, because removing a note changes the container it
  // walks over.
  for (const auto& [category, text] : unit->notes)
    if (category == key) {
      action::apply(std::make_shared<RemoveUnitNote>(unit, key));
      return;
    }
  QV_WARNING("remove_unit_note: Couldn't find note with category of {}", key);
}

// A unit whose death is still under way is spared by the death sequencer, while one already dead
// is brought back by an action. A unit that is neither skips both steps.
void resurrect(Event& event, const CommandArguments& args, const FlagSet&) {
  auto unit = unit_or_error(event, args, "global_unit", "resurrect");
  if (!unit) return;
  GameState& g = event.game_state();
  if (unit->is_dying && g.death) {
    // Not an action: a death that never happened needs no rewinding.
    g.death->miracle(*unit);
  } else if (unit->dead) {
    action::apply(std::make_shared<Resurrect>(unit));
  }
  // Reached in every case once the unit is found, so a healthy unit also has its turn flags reset
  // and its HP refilled.
  action::apply(std::make_shared<Reset>(unit));
  // The unit clamps this to its maximum.
  action::apply(std::make_shared<SetHP>(unit, 1000));
}

void reset(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto unit = unit_or_error(event, args, "unit", "reset")) action::apply(std::make_shared<Reset>(unit));
}

void has_attacked(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto unit = unit_or_error(event, args, "unit", "has_attacked"))
    action::apply(std::make_shared<HasAttacked>(unit));
}

void has_traded(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto unit = unit_or_error(event, args, "unit", "has_traded")) action::apply(std::make_shared<HasTraded>(unit));
}

// Marks the visit as an attack or as a trade, then settles what the unit may still do. With canto
// it goes back to moving; without it, its turn ends.
void has_visited(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto unit = unit_or_error(event, args, "unit", "has_visited");
  if (!unit) return;
  if (flags.contains("attacked"))
    action::apply(std::make_shared<HasAttacked>(unit));
  else
    action::apply(std::make_shared<HasTraded>(unit));
  GameState& g = event.game_state();
  // A unit that is no longer alive gets neither the extra move nor the wait, yet the event is
  // still paused below.
  if (g.check_alive(unit->nid)) {
    if (skill_system::has_canto(*unit, nullptr)) {
      // The rest of its movement is the player's to use.
      if (g.cursor && unit->position) g.cursor->set_pos(*unit->position);
      // The cursor already stands on the unit when "move" is pushed, and the arrows are placed
      // after that. A unit off the map leaves the cursor where it was.
      g.state().change("move");
      if (g.cursor) g.cursor->place_arrows();
    } else {
      // The event's own state goes with the rest of the stack; its finish
      // gives back what it held.
      g.state().clear();
      // Must follow the clear, which would otherwise drop "free" along with the other states.
      g.state().change("free");
      unit_funcs::wait(unit);
    }
  }
  event.state = EventRunState::paused;
}

void has_finished(Event& event, const CommandArguments& args, const FlagSet&) {
  unit_or_error(event, args, "unit", "has_finished");
}

}  // namespace

// The handlers above have internal linkage, so a command can be reached from outside only through
// its entry here. The string is the name it is filed under, and a new handler needs its own line.
void register_unit_field_commands(EventCommandCatalog& catalog) {
  catalog.add("set_name", set_name);
  catalog.add("set_variant", set_variant);
  catalog.add("set_current_hp", set_current_hp);
  catalog.add("set_current_mana", set_current_mana);
  catalog.add("add_fatigue", add_fatigue);
  catalog.add("set_unit_field", set_unit_field);
  catalog.add("set_unit_note", set_unit_note);
  catalog.add("remove_unit_note", remove_unit_note);
  catalog.add("resurrect", resurrect);
  catalog.add("reset", reset);
  catalog.add("has_attacked", has_attacked);
  catalog.add("has_traded", has_traded);
  catalog.add("has_visited", has_visited);
  catalog.add("has_finished", has_finished);
}

}  // namespace qv
