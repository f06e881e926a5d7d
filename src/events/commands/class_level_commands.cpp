// A unit's stats, growths, stat caps and level; levelling it to a target;
// the difficulty mode's level offsets and hit rolls; promotion and class
// change, through their screens or at once.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/database/database.h"
#include "data/database/klass.h"
#include "data/database/unit_prefab.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/growth_class_actions.h"
#include "engine/actions/progress_actions.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/unit_command_support.h"
#include "events/commands/unit_leveling.h"
#include "events/event.h"
#include "events/event_services.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// The stat list's entries; with `from` the targets become differences
// from what `from` gives for each stat.
template <typename From>
StatChangeMap stat_list(const CommandArguments& args, From from) {
  // A missing or non-dictionary argument gives an empty map, so the caller goes on with no changes
  // at all.
  StatChangeMap changes;
  const Value list = args.value("stat_list");
  if (!list.is_dict()) return changes;
  // An amount that is not a number counts as 0, and a fraction is cut off before the subtraction.
  // With a target of 12 and a `from` of 9 the entry becomes 12 - 9 = 3; a target of 7 gives -2.
  for (const auto& [key, amount] : list.as_dict().entries)
    changes.set(key.str(), static_cast<int>(amount.is_number() ? amount.as_number() : 0) - from(key.str()));
  return changes;
}
// Subtracts nothing, so the listed amounts stay the changes themselves: 3 remains 3 - 0 = 3.
constexpr auto as_is = [](const std::string&) { return 0; };

void change_stats(Event& event, const CommandArguments& args, const FlagSet& flags) {
  if (auto unit = unit_or_error(event, args, "global_unit", "change_stats"))
    _apply_stat_changes(event, unit, stat_list(args, as_is), flags);
}

// The apply step takes differences, so each target is turned into one by subtracting the unit's
// present stat. The whole list is built before anything is applied, so all differences are
// measured from the same unchanged stats. A stat absent from the list is not touched.
void set_stats(Event& event, const CommandArguments& args, const FlagSet& flags) {
  if (auto unit = unit_or_error(event, args, "global_unit", "set_stats"))
    _apply_stat_changes(event, unit, stat_list(args, [&](const std::string& s) { return unit->stats.get(s); }),
                        flags);
}

void change_growths(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto unit = unit_or_error(event, args, "global_unit", "change_growths"))
    _apply_growth_changes(event, unit, stat_list(args, as_is));
}

// Works as set_stats does, but measures from the unit's growths: a target of 50 against a growth
// of 35 is applied as +15.
void set_growths(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto unit = unit_or_error(event, args, "global_unit", "set_growths"))
    _apply_growth_changes(event, unit, stat_list(args, [&](const std::string& s) { return unit->growths.get(s); }));
}

void change_stat_cap_modifiers(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto unit = unit_or_error(event, args, "global_unit", "change_stat_cap_modifiers"))
    action::apply(std::make_shared<ChangeStatCapModifiers>(unit, stat_list(args, as_is)));
}

// The action takes changes rather than totals, hence the subtraction of the modifier the unit
// already has. A target equal to that modifier yields an entry of 0.
void set_stat_cap_modifiers(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto unit = unit_or_error(event, args, "global_unit", "set_stat_cap_modifiers"))
    action::apply(std::make_shared<ChangeStatCapModifiers>(
        unit, stat_list(args, [&](const std::string& s) { return unit->stat_cap_modifiers.get(s); })));
}

void set_unit_level(Event& event, const CommandArguments& args, const FlagSet&) {
  auto unit = unit_or_error(event, args, "global_unit", "set_unit_level");
  if (!unit) return;
  const int level = static_cast<int>(args.number("level"));
  // The test sees the level after its conversion to int. Only the lower bound is checked here; no
  // maximum is compared.
  if (level < 1) {
    QV_ERROR("Can't set level to less than 1");
    return;
  }
  action::apply(std::make_shared<SetLevel>(unit, level));
}

void autolevel_command(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto unit = unit_or_error(event, args, "global_unit", "autolevel_to");
  if (!unit) return;
  const std::string method = args.text("growth_method");
  // An empty growth method is passed as nullopt, not as an empty name, which leaves the method to
  // autolevel_to. The level is handed on without a range check here.
  autolevel_to(event, unit, static_cast<int>(args.number("level")),
               method.empty() ? std::nullopt : std::optional<std::string>(method), flags.contains("hidden"));
}

void set_mode_autolevels(Event& event, const CommandArguments& args, const FlagSet& flags) {
  GameState& g = event.game_state();
  if (!g.current_mode) {
    QV_ERROR("set_mode_autolevels: no difficulty mode is in play");
    return;
  }
  DifficultyModeObject& mode = *g.current_mode;
  const bool hidden = flags.contains("hidden");
  const bool boss = flags.contains("boss");
  // A reference to one of four fields: "hidden" picks the autolevels over the truelevels, "boss"
  // the boss's field over the enemy's. With "boss" alone, a level of 5 lands in boss_truelevels
  // and the other three keep their values. The number replaces the old offset and is not added to
  // it.
  int& target = hidden ? (boss ? mode.boss_autolevels : mode.enemy_autolevels)
                       : (boss ? mode.boss_truelevels : mode.enemy_truelevels);
  target = static_cast<int>(args.number("level"));
}

// The accepted texts, compared exactly: "True Hit" passes, "true hit" is refused. The array size
// is part of the type, so a new entry needs the 6 raised as well.
constexpr std::array<std::string_view, 6> kRngModes = {"Classic",      "True Hit",    "True Hit Plus",
                                                       "Weighted Hit", "Grandmaster", "Lucky"};

void set_mode_rng(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::string rng = args.text("rng");
  if (std::ranges::find(kRngModes, rng) == kRngModes.end()) {
    QV_ERROR("set_mode_rng: {} is not a valid RNG Option", rng);
    return;
  }
  GameState& g = event.game_state();
  if (!g.current_mode) {
    QV_ERROR("set_mode_rng: no difficulty mode is in play");
    return;
  }
  g.current_mode->rng_mode = rng;
}

// Opens the screen named, behind a fade out.
void open_class_screen(Event& event, std::string_view screen) {
  StateMachine& states = event.game_state().state();
  // The order matters: the fade is requested after the screen so that it lies in front of it.
  // Pausing the event then keeps the script from running on meanwhile.
  states.change(screen);
  states.change("transition_out");
  event.state = EventRunState::paused;
}

// What the class list or the unit offers: the one class, or none with the
// options left to the choice screen ("promo_options" when listed).
struct ClassChoice {
  // False only when there is no class to offer at all. True with `chosen` empty means that several
  // remain and a screen has to decide.
  bool ok = true;
  std::optional<NID> chosen;
};
// A non-empty klass_list replaces the offered classes entirely; an absent or empty one leaves them
// in force. With two classes offered and one other listed, the listed one is chosen and nothing is
// saved. Only a list of two or more goes into the game's memory.
ClassChoice choose(Event& event, const CommandArguments& args, const std::vector<std::string>& offered) {
  const Value listed = args.value("klass_list");
  std::vector<std::string> options = offered;
  if (listed.is_sequence() && !listed.items().empty()) {
    options.clear();
    for (const Value& klass : listed.items()) options.push_back(klass.str());
    if (options.size() > 1) {
      Value saved = Value::list();
      for (const auto& klass : options) saved.push_back(Value(klass));
      event.game_state().memory().set_item("promo_options", std::move(saved));
    }
  }
  if (options.empty()) return {false, std::nullopt};
  if (options.size() == 1) return {true, options.front()};
  return {true, std::nullopt};
}

bool has_promo_options(Event& event) {
  const Value* options = event.game_state().memory().find("promo_options");
  return options && options->truthy();
}

// A silent class move: the move itself, then what the new class teaches
// at the unit's level, its weapon experience and the record of it.
template <typename Move>
void move_class_now(Event& event, const std::shared_ptr<UnitObject>& unit, const NID& klass_nid) {
  // The action is kept in a variable because its data is read again after it has been applied, for
  // the weapon experience below.
  auto move = std::make_shared<Move>(unit, klass_nid);
  action::apply(move);
  GameState& g = event.game_state();
  if (const Klass* klass = event.services().database().classes.get(klass_nid))
    for (const auto& [level, skill] : klass->learned_skills) {
      // Only an exact match teaches: at level 1, a skill listed for level 1 is learned and one for
      // level 10 is not. The level is read after the move, so a change the move makes to it
      // counts.
      if (level != unit->level) continue;
      // "Feat" stands for a choice rather than a skill of that name, so it opens the choice state
      // for this unit and pauses the event. The loop still goes on to the remaining skills.
      if (skill == "Feat") {
        g.memory().set_item("current_unit", unit->memo_key());
        g.state().change("feat_choice");
        event.state = EventRunState::paused;
      } else if (!unit->get_skill(std::string_view(skill))) {
        action::apply(std::make_shared<AddSkill>(g, unit, skill));
      }
    }
  for (const auto& [weapon_type, gain] : move->get_data().second)
    if (gain) action::execute(std::make_shared<AddWexp>(unit, weapon_type, gain));
  action::apply(std::make_shared<UpdateRecords>(
      "level_gain", Value::tuple({Value(unit->nid), Value(unit->level), Value(klass_nid)})));
}

void promote(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto unit = unit_or_error(event, args, "global_unit", "promote");
  if (!unit) return;
  // A unit without a class, or with one the database does not know, offers no promotions; only
  // klass_list can then supply one.
  const Klass* klass = unit->klass ? event.services().database().classes.get(*unit->klass) : nullptr;
  const ClassChoice choice = choose(event, args, klass ? klass->turns_into : std::vector<std::string>{});
  if (!choice.ok) {
    QV_ERROR("promote: No available promotions for {}", unit->klass.value_or(""));
    return;
  }
  GameState& g = event.game_state();
  g.memory().set_item("current_unit", unit->memo_key());
  const bool silent = flags.contains("silent");
  if (has_promo_options(event)) {
    if (silent) QV_WARNING("promote: silent flag set with multiple klass options. Silent will be ignored.");
    open_class_screen(event, "promotion_choice");
  } else if (silent && choice.chosen) {
    // Going silent needs exactly one class, since without a screen nobody could pick between
    // several.
    move_class_now<Promote>(event, unit, *choice.chosen);
  } else if (choice.chosen) {
    g.memory().set_item("next_class", Value(*choice.chosen));
    open_class_screen(event, "promotion");
  } else {
    // Reached when the class itself offers several promotions and none were listed; "silent" makes
    // no difference here.
    open_class_screen(event, "promotion_choice");
  }
}

void change_class(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto unit = unit_or_error(event, args, "global_unit", "change_class");
  if (!unit) return;
  std::vector<std::string> alternates;
  // Generic units get no alternates from a prefab, so for them the class has to come from
  // klass_list.
  if (!unit->generic)
    if (const UnitPrefab* prefab = unit->prefab()) alternates = prefab->alternate_classes;
  const ClassChoice choice = choose(event, args, alternates);
  if (!choice.ok) {
    QV_ERROR("change_class: No available alternate classes for {}", unit->nid);
    return;
  }
  // `chosen` is tested first because two empty optionals compare equal: without that test, a unit
  // with no class and several options would be refused here instead of reaching the choice screen.
  if (choice.chosen && choice.chosen == unit->klass) {
    QV_ERROR("change_class: No need to change classes");
    return;
  }
  GameState& g = event.game_state();
  g.memory().set_item("current_unit", unit->memo_key());
  if (choice.chosen && flags.contains("silent")) {
    move_class_now<ClassChange>(event, unit, *choice.chosen);
  } else if (choice.chosen) {
    // The class is stored before the screen opens, whereas the choice branch below stores none
    // because it is still undecided.
    g.memory().set_item("next_class", Value(*choice.chosen));
    open_class_screen(event, "class_change");
  } else {
    open_class_screen(event, "class_change_choice");
  }
}

}  // namespace

void register_class_level_commands(EventCommandCatalog& catalog) {
  catalog.add("change_stats", change_stats);
  catalog.add("set_stats", set_stats);
  catalog.add("change_growths", change_growths);
  catalog.add("set_growths", set_growths);
  catalog.add("change_stat_cap_modifiers", change_stat_cap_modifiers);
  catalog.add("set_stat_cap_modifiers", set_stat_cap_modifiers);
  catalog.add("set_unit_level", set_unit_level);
  // Registered under the name its error messages use; the function is called autolevel_command
  // because autolevel_to is the levelling routine it calls.
  catalog.add("autolevel_to", autolevel_command);
  catalog.add("set_mode_autolevels", set_mode_autolevels);
  catalog.add("set_mode_rng", set_mode_rng);
  catalog.add("promote", promote);
  catalog.add("change_class", change_class);
}

}  // namespace qv
