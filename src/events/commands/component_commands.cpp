// Adding, changing and removing the behaviour components of one item or
// skill for the rest of the game: one action per item or skill.

#include <vector>

#include "engine/actions/action_runner.h"
#include "engine/actions/object_data_actions.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "events/commands/command_expression.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/item_lookup.h"
#include "events/event.h"
#include "events/event_services.h"
#include "utilities/logging.h"

namespace qv {
namespace {

using Skills = std::vector<std::shared_ptr<SkillObject>>;

// The unit's visible skills of that nid or uid: the first one, or with
// `stack` every stacked copy. Logs the miss.
Skills _get_skill(Event& event, const CommandArguments& args, bool stack) {
  // The argument may be a unit reference or a name, so the raw value goes to the lookup and its
  // text form is kept for the log line.
  const Value holder = args.value("global_unit");
  auto unit = _get_unit(event, holder);
  if (!unit) {
    QV_ERROR("Couldn't find unit with nid {}", holder.str());
    return {};
  }
  // An object reference gives the text of its key, anything else the argument's own text. Either
  // way one string is then tried both as a nid and, where as_uid can read one from it, as a uid.
  const Value skill_value = args.value("skill");
  const std::string reference = skill_value.is_object() ? skill_value.as_object().key->str() : args.text("skill");
  const std::optional<UID> uid = as_uid(reference);
  Skills found;
  for (const auto& skill : unit->skills()) {
    if (skill->nid != reference && !(uid && skill->uid == *uid)) continue;
    found.push_back(skill);
    // Without `stack` the search ends at the first match in the unit's skill order, so a nid
    // carried several times changes one copy only.
    if (!stack) break;
  }
  if (found.empty()) QV_ERROR("Couldn't find skill with id {}", reference);
  return found;
}

// An empty property text counts as no property, so the modify actions receive nullopt and not a
// property named "".
std::optional<std::string> property_of(const CommandArguments& args) {
  const std::string property = args.text("component_property");
  return property.empty() ? std::nullopt : std::optional<std::string>(property);
}

// The item is looked up before the expression is evaluated, so a missing item ends the command
// without running the expression. Without an expression the component is added with an empty
// Value.
void add_item_component(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto held = held_item_of(event, args, "add_item_component", "item", flags.contains("recursive"));
  if (!held) return;
  const Value value = args.contains("expression") ? evaluate_expression(event, args, flags) : Value();
  action::apply(std::make_shared<AddItemComponent>(held->item, args.text("item_component"), value));
}

// Unlike the add command this evaluates the expression unconditionally, since a change needs a
// value. The `additive` flag and the optional property are handed on to the action, which does the
// change.
void modify_item_component(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto held = held_item_of(event, args, "modify_item_component", "item", flags.contains("recursive"));
  if (!held) return;
  const Value value = evaluate_expression(event, args, flags);
  action::apply(std::make_shared<ModifyItemComponent>(held->item, args.text("item_component"), value,
                                                      property_of(args), flags.contains("additive")));
}

void remove_item_component(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto held = held_item_of(event, args, "remove_item_component", "item", flags.contains("recursive"));
  if (!held) return;
  action::apply(std::make_shared<RemoveItemComponent>(held->item, args.text("item_component")));
}

void add_skill_component(Event& event, const CommandArguments& args, const FlagSet& flags) {
  // The value comes first: a failing expression stops before any lookup.
  const Value value = args.contains("expression") ? evaluate_expression(event, args, flags) : Value();
  // `stack` widens the change from the first matching skill to all the matching copies on the
  // unit.
  const Skills skills = _get_skill(event, args, flags.contains("stack"));
  if (skills.empty()) {
    // _get_skill has already logged which lookup failed; this second line adds the name of the
    // command.
    QV_ERROR("add_skill_component: Either unit or skill was invalid, see above");
    return;
  }
  // The value was evaluated once above, so stacked copies all receive the same one, each through
  // an action of its own.
  for (const auto& skill : skills)
    action::apply(std::make_shared<AddSkillComponent>(skill, args.text("skill_component"), value));
}

// Here the lookup comes before the expression, the reverse of add_skill_component: a missing unit
// or skill means the expression is not evaluated at all.
void modify_skill_component(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const Skills skills = _get_skill(event, args, flags.contains("stack"));
  if (skills.empty()) {
    QV_ERROR("modify_skill_component: Either unit or skill was invalid, see above");
    return;
  }
  // Evaluated once, outside the loop: an expression with a changing result, such as a random
  // number, still gives each stacked copy the same value.
  const Value value = evaluate_expression(event, args, flags);
  for (const auto& skill : skills)
    action::apply(std::make_shared<ModifySkillComponent>(skill, args.text("skill_component"), value,
                                                         property_of(args), flags.contains("additive")));
}

void remove_skill_component(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const Skills skills = _get_skill(event, args, flags.contains("stack"));
  if (skills.empty()) {
    QV_ERROR("remove_skill_component: Either unit or skill was invalid, see above");
    return;
  }
  // The loop runs over the list _get_skill collected, not over the unit's own skills, so it does
  // not depend on that list staying unchanged while the actions run.
  for (const auto& skill : skills)
    action::apply(std::make_shared<RemoveSkillComponent>(skill, args.text("skill_component")));
}

}  // namespace

// The functions above are local to this source file, so the catalog entries are the way in for the
// rest of the program. Each name matches the one its function uses in its log messages or item
// lookup, and the two should change together.
void register_component_commands(EventCommandCatalog& catalog) {
  catalog.add("add_item_component", add_item_component);
  catalog.add("modify_item_component", modify_item_component);
  catalog.add("remove_item_component", remove_item_component);
  catalog.add("add_skill_component", add_skill_component);
  catalog.add("modify_skill_component", modify_skill_component);
  catalog.add("remove_skill_component", remove_skill_component);
}

}  // namespace qv
