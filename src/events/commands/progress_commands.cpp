// A party's money and bonus experience, a unit's experience and weapon
// experience, and the skills it holds; most announce themselves with a
// banner before the script goes on.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "data/database/database.h"
#include "data/database/klass.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/growth_class_actions.h"
#include "engine/actions/object_data_actions.h"
#include "engine/actions/progress_actions.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/core/state_machine.h"
#include "engine/game/exp_grants.h"
#include "engine/game/game_state.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/exp_calculator.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/unit_command_support.h"
#include "events/commands/unit_leveling.h"
#include "events/commands/whole_number_argument.h"
#include "events/event.h"
#include "events/event_services.h"
#include "events/text_evaluator.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// Each handler reads its arguments, finds the party or unit they name and hands an action to the
// runner; a unit or skill that cannot be found ends the command before anything changes. The plain
// experience grant is the exception: it queues a grant, asks for the "exp" state and pauses the
// event. Weapon experience pauses too unless "no_banner" is given. Skills are looked up through
// one shared path that accepts either a uid or a nid.
constexpr std::string_view kNoUnit = "Couldn't find unit with nid";

// An empty argument becomes nullopt rather than an empty nid, so get_party can tell "no party
// named" from a party that is named.
std::optional<NID> party_of(const CommandArguments& args) {
  const std::string party = args.text("party");
  return party.empty() ? std::nullopt : std::optional<NID>(party);
}

void give_money(Event& event, const CommandArguments& args, const FlagSet& flags) {
  GameState& g = event.game_state();
  // Party funds are ints: a larger amount is clamped with a warning, and an
  // amount that is no number is the event's error, never a silent 0.
  const int money = static_cast<int>(whole_number_argument(
      args, "money", "give_money", {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}));
  const std::optional<NID> party = party_of(args);
  // The nid comes from the party that was found, not from the argument, which may be empty. The
  // action and the record therefore name the same party.
  const NID party_nid = g.get_party(party).nid;
  action::apply(std::make_shared<GainMoney>(party_nid, money));
  // The record keeps the amount asked for, not what the funds allowed.
  action::apply(std::make_shared<UpdateRecords>("money", Value::tuple({Value(party_nid), Value(money)})));
  // Only the announcement is skipped; the funds and the record have already changed.
  if (flags.contains("no_banner")) return;
  // Zero counts as a gain, so it reads "Got" and plays the "Item" sound.
  const bool gain = money >= 0;
  // Widened, so the smallest int loses its sign without overflowing.
  const std::int64_t shown = gain ? std::int64_t{money} : -std::int64_t{money};
  // With money at -250, gain is false and shown is 250, so the banner reads "Lost <blue>250</>
  // gold."
  const std::string text = (gain ? "Got <blue>" : "Lost <blue>") + std::to_string(shown) + "</> gold.";
  announce(event, "Advanced", Value::dict({{"text", Value(text)}, {"sound", Value(gain ? "Item" : "ItemBreak")}}));
}

void give_bexp(Event& event, const CommandArguments& args, const FlagSet& flags) {
  GameState& g = event.game_state();
  const int bexp = static_cast<int>(args.number("bexp"));
  action::apply(std::make_shared<GiveBexp>(g.get_party(party_of(args)).nid, bexp));
  if (flags.contains("no_banner")) return;
  // An optional label replaces the word "Got": "Bonus" with 300 gives "<blue>Bonus</>:
  // <blue>300</> BEXP."
  const std::string label = args.text("string");
  const std::string text = label.empty()
                               ? "Got <blue>" + std::to_string(bexp) + "</> BEXP."
                               : "<blue>" + label + "</>: <blue>" + std::to_string(bexp) + "</> BEXP.";
  announce(event, "Advanced", Value::dict({{"text", Value(text)}, {"sound", Value("Item")}}));
}

// A unit without a class, or with one the database lacks, yields 0 instead of failing.
int max_level_of(const Database& database, const UnitObject& unit) {
  const Klass* klass = unit.klass ? database.classes.get(*unit.klass) : nullptr;
  return klass ? klass->max_level : 0;
}

// The experience reachable from here: up to the class's maximum level,
// one level past it when the unit may gain the amount at all.
int capped_exp(const Database& database, const UnitObject& unit, int amount) {
  // Clamping first keeps one grant to at most a level's worth of experience either way, which
  // suits the single level step in give_exp_silently.
  amount = std::clamp(amount, -100, 100);
  const int highest = max_level_of(database, unit) + (can_give_exp(unit, amount) ? 1 : 0);
  // At level 20 of 20 with 60 exp and gains allowed, highest is 21 and the room left is 100 * 1 -
  // 60 = 40, so a grant of 80 shrinks to 40.
  return std::min(amount, 100 * (highest - unit.level) - unit.get_exp());
}

// Sorts the grant by where the new total falls: 100 or more raises a level, below 0 drops one, and
// anything between only rewrites the experience. It expects an amount already cut down by
// capped_exp, since it moves the level by one step at most.
void give_exp_silently(Event& event, const std::shared_ptr<UnitObject>& unit, int amount) {
  const int old_exp = unit->get_exp();
  const int total = old_exp + amount;
  // The second half sends every positive amount through the can_give_exp test, even when no level
  // is reached. Losses that stay under 100 skip that test.
  if (total >= 100 || (amount > 0 && total < 100)) {
    if (!can_give_exp(*unit, amount)) {
      QV_INFO("give_exp: Cannot raise exp of unit {}", unit->nid);
      return;
    }
    // A gain that stays below 100 needs no level step, so the total is stored and the rest is
    // skipped.
    if (total < 100) {
      action::apply(std::make_shared<SetExp>(unit, total));
      return;
    }
    action::apply(std::make_shared<GainExp>(unit, amount));
    // A level gained this way keeps the unit's wounds.
    const int hp = unit->get_hp();
    // HP and mana are both read before autolevel_to runs, because afterwards the old values could
    // no longer be relied on.
    const int mana = unit->get_mana();
    autolevel_to(event, unit, unit->level + 1);
    // These must follow autolevel_to; set earlier, they could be overwritten by the level change.
    action::apply(std::make_shared<SetHP>(unit, hp));
    action::apply(std::make_shared<SetMana>(unit, mana));
  } else if (total < 0) {
    if (unit->level > 1) {
      // The shortfall is taken from the level below: 10 exp with -30 gives a total of -20, so the
      // unit drops a level and stands at 80.
      action::apply(std::make_shared<SetExp>(unit, 100 + total));
      autolevel_to(event, unit, unit->level - 1);
    } else {
      // Level 1 has nothing below it, so the loss stops at 0 and the level stays.
      action::apply(std::make_shared<SetExp>(unit, 0));
    }
  } else {
    // Reached only by an amount of zero or less whose total still lies between 0 and 99.
    action::apply(std::make_shared<SetExp>(unit, total));
  }
}

void give_exp(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto unit = unit_or_error(event, args, "global_unit", "give_exp", kNoUnit);
  if (!unit) return;
  // The cap is applied before the paths split, so the silent change and the queued grant work with
  // the same amount.
  const int amount = capped_exp(event.services().database(), *unit, static_cast<int>(args.number("experience")));
  if (flags.contains("silent")) {
    give_exp_silently(event, unit, amount);
    return;
  }
  GameState& g = event.game_state();
  // The grant is queued before the state change is requested, so it is already waiting when the
  // "exp" state begins.
  push_exp_grant(g, {unit, amount, nullptr, "init"});
  g.state().change("exp");
  // Pausing holds back the commands that follow in the script. The silent path returned earlier
  // and does not pause.
  event.state = EventRunState::paused;
}

void set_exp(Event& event, const CommandArguments& args, const FlagSet&) {
  auto unit = unit_or_error(event, args, "global_unit", "set_exp", kNoUnit);
  if (!unit) return;
  // Values are held to 0 through 100, so 250 becomes 100 and -5 becomes 0. No level step is
  // requested here, unlike in give_exp.
  action::apply(std::make_shared<SetExp>(unit, std::clamp(static_cast<int>(args.number("experience")), 0, 100)));
}

// Without "no_banner" the first application announces a new rank (and
// fires its trigger); with it the replay step changes the value quietly.
void run_wexp(Event& event, const std::shared_ptr<Action>& change, const FlagSet& flags) {
  if (flags.contains("no_banner")) {
    action::execute(change);
    return;
  }
  action::apply(change);
  // The pause is set on this path whether or not a new rank was reached.
  event.state = EventRunState::paused;
}

// The action is only built here; run_wexp decides between apply and execute, so this command and
// set_wexp share one rule for the banner and the pause.
void give_wexp(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto unit = unit_or_error(event, args, "global_unit", "give_wexp", kNoUnit);
  if (!unit) return;
  run_wexp(event,
           std::make_shared<AddWexp>(unit, args.text("weapon_type"), static_cast<int>(args.number("integer"))),
           flags);
}

void set_wexp(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto unit = unit_or_error(event, args, "global_unit", "set_wexp", kNoUnit);
  if (!unit) return;
  run_wexp(event,
           std::make_shared<SetWexp>(unit, args.text("weapon_type"), static_cast<int>(args.number("whole_number"))),
           flags);
}

// The skill is named by uid, not nid, so the banner points at this one object even if the unit
// holds others of the same kind.
Value skill_banner_fields(const UnitObject& unit, const SkillObject& skill) {
  return Value::dict({{"unit", Value(unit.nid)}, {"skill", Value(skill.uid)}});
}

std::string skill_text(const CommandArguments& args) {
  const Value named = args.value("skill");
  // An argument that evaluated to an object is turned into its key, so callers deal with plain
  // text whichever form the script used.
  return named.is_object() ? named.as_object().key->str() : args.text("skill");
}

void give_skill(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto unit = unit_or_error(event, args, "global_unit", "give_skill", kNoUnit);
  if (!unit) return;
  const std::string nid = skill_text(args);
  // The nid is checked against the database before an action is built, so an unknown skill leaves
  // the unit untouched.
  if (!event.services().database().skills.get(nid)) {
    QV_ERROR("give_skill: Couldn't find skill with nid {}", nid);
    return;
  }
  std::shared_ptr<UnitObject> initiator;
  // The initiator may be missing or None, which leaves it null. One that is given but matches no
  // unit stops the whole command rather than adding the skill without it.
  if (args.contains("initiator") && !args.get("initiator")->is_none()) {
    initiator = _get_unit(event, args.value("initiator"));
    if (!initiator) {
      QV_ERROR("Couldn't find unit with nid {}", args.text("initiator"));
      return;
    }
  }
  // A persistent skill records the unit's own nid as its source under PERSONAL; otherwise the
  // source is an empty value under DEFAULT.
  const bool persistent = flags.contains("persistent");
  auto add = std::make_shared<AddSkill>(event.game_state(), unit, nid, initiator, persistent ? Value(unit->nid) : Value(),
                                        persistent ? SourceType::PERSONAL : SourceType::DEFAULT);
  action::apply(add);
  // skill_obj is read after apply because the banner needs the uid of the skill the action holds.
  // When it is null there is nothing to announce.
  if (!flags.contains("no_banner") && add->skill_obj) announce(event, "GiveSkill", skill_banner_fields(*unit, *add->skill_obj));
}

// The unit's visible skill named by uid or nid; `by_uid` tells which.
std::shared_ptr<SkillObject> find_skill(const UnitObject& unit, const std::string& text, bool& by_uid) {
  // The text is a uid only if the number uses up all of it: "12" is looked up as uid 12, while
  // "12a", empty text or a number too large for UID is looked up as a nid.
  UID uid = 0;
  const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), uid);
  by_uid = failed == std::errc() && end == text.data() + text.size();
  return by_uid ? unit.get_skill(uid) : unit.get_skill(std::string_view(text));
}

// The unit and its skill the command names, or nulls after an error.
struct NamedSkill {
  // May be set while skill is null, when the unit was found but does not hold the skill.
  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<SkillObject> skill;
  bool by_uid = false;
};
// The skill is null whenever the unit is, so callers need to test the skill alone. The error has
// been logged by then, under the command name passed in.
NamedSkill skill_or_error(Event& event, const CommandArguments& args, std::string_view command) {
  NamedSkill found;
  found.unit = unit_or_error(event, args, "global_unit", command, kNoUnit);
  if (!found.unit) return found;
  const std::string text = skill_text(args);
  found.skill = find_skill(*found.unit, text, found.by_uid);
  if (!found.skill) QV_ERROR("{}: Couldn't find skill {} on unit {}", command, text, found.unit->nid);
  return found;
}

void remove_skill(Event& event, const CommandArguments& args, const FlagSet& flags) {
  // The binding holds its own shared pointers, so the skill object is still there for the banner
  // after it has been removed.
  const auto [unit, skill, by_uid] = skill_or_error(event, args, "remove_skill");
  if (!skill) return;
  const int count = static_cast<int>(args.number("count", -1));
  // A uid names one object, so exactly that object is removed and count is ignored. With a nid, a
  // count of 1 removes the object found, and other counts, including the default -1, go to the
  // action along with the nid.
  if (count == 1 || by_uid)
    action::apply(std::make_shared<RemoveSkill>(unit, skill));
  else
    action::apply(std::make_shared<RemoveSkill>(unit, skill->nid, count));
  if (!flags.contains("no_banner")) announce(event, "TakeSkill", skill_banner_fields(*unit, *skill));
}

void set_skill_data(Event& event, const CommandArguments& args, const FlagSet&) {
  // The skill is found first, so the expression is not evaluated when the unit or skill is
  // missing.
  const auto skill = skill_or_error(event, args, "set_skill_data").skill;
  if (!skill) return;
  // A failing expression is not caught: it ends the event's frame.
  Value value = event.text_evaluator().direct_eval(args.text("expression"));
  // The "nid" argument names the data entry to set, not the skill, which comes from the "skill"
  // argument.
  action::apply(std::make_shared<SetObjData>(skill, args.text("nid"), std::move(value)));
}

}  // namespace

// The handlers sit in an unnamed namespace, so this registration is the only way to reach them
// from outside; a new command needs its line here.
void register_progress_commands(EventCommandCatalog& catalog) {
  catalog.add("give_money", give_money);
  catalog.add("give_bexp", give_bexp);
  catalog.add("give_exp", give_exp);
  catalog.add("set_exp", set_exp);
  catalog.add("give_wexp", give_wexp);
  catalog.add("set_wexp", set_wexp);
  catalog.add("give_skill", give_skill);
  catalog.add("remove_skill", remove_skill);
  catalog.add("set_skill_data", set_skill_data);
}

}  // namespace qv
