/*
 * Maps command nids to the functions that perform them and builds the arguments those functions
 * receive. run() finds the implementation through the kind's place in the command table, makes a
 * CommandArguments from the command's parameters and calls it. add() keeps the nid map and the
 * by-place pointers in step, and clear() empties both. With an empty catalog run() returns false.
 */
#include "events/commands/event_command_catalog.h"

#include <functional>
#include <set>

#include "events/commands/command_families.h"

namespace qv {

const EventArgument* CommandArguments::get(std::string_view parameter_name) const {
  for (const auto& [name, value] : entries_)
    if (name == parameter_name) return &value;
  return nullptr;
}

Value CommandArguments::value(std::string_view parameter_name) const {
  const EventArgument* argument = get(parameter_name);
  return argument ? argument->value() : Value();
}

std::string CommandArguments::text(std::string_view parameter_name) const {
  const EventArgument* argument = get(parameter_name);
  return argument ? argument->text() : std::string();
}

std::int64_t CommandArguments::number(std::string_view parameter_name, std::int64_t fallback) const {
  const Value found = value(parameter_name);
  if (found.is_int()) return found.as_int();
  // The cast drops the fraction toward zero: 2.9 becomes 2 and -2.9 becomes -2.
  if (found.is_float()) return static_cast<std::int64_t>(found.as_float());
  return fallback;
}

double CommandArguments::real(std::string_view parameter_name, double fallback) const {
  const Value found = value(parameter_name);
  return found.is_number() ? found.as_number() : fallback;
}

void CommandArguments::set(std::string_view name, EventArgument value) {
  // The pair gets its own heap block because the entry made next points into it; stored directly
  // in the vector, it would move when held_ grows. The name is not searched for first, and get()
  // returns the first match, so a name already there keeps its earlier value.
  held_.push_back(std::make_unique<const std::pair<std::string, EventArgument>>(std::string(name), std::move(value)));
  entries_.push_back(Entry{held_.back()->first, held_.back()->second});
}

CommandArguments CommandArguments::of(const EventCommand& command) {
  const EventCommandKind& kind = command.kind();
  const auto& keywords = kind.get_keywords();
  CommandArguments arguments;
  arguments.entries_.reserve(keywords.size());
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    // The three lists of the kind share one index, so place i describes the same keyword in each.
    // A keyword that is present, even with no value, is borrowed and keeps the table's value out.
    if (const EventArgument* value = command.parameters.find(keywords[i]))
      arguments.borrow(kind.parameter_names()[i], *value);
    else if (!kind.values_when_absent()[i].is_none())
      arguments.set(kind.parameter_names()[i], kind.values_when_absent()[i]);
  }
  return arguments;
}

void EventCommandCatalog::add(std::string nid, EventCommandImplementation implementation) {
  // nid may have been moved into the map, so the loop below compares with entry->first.
  const auto entry = implementations_.insert_or_assign(std::move(nid), std::move(implementation)).first;
  const std::vector<EventCommandKind>& table = get_commands();
  // The first add fills the list with nulls; later ones leave its size alone. A nid that is not in
  // the table gets no place here and is found by name only.
  by_kind_.resize(table.size(), nullptr);
  for (std::size_t place = 0; place < table.size(); ++place)
    if (table[place].nid == entry->first) by_kind_[place] = &entry->second;
}

void EventCommandCatalog::clear() {
  implementations_.clear();
  by_kind_.clear();
}

const EventCommandImplementation* EventCommandCatalog::get(std::string_view nid) const {
  auto found = implementations_.find(nid);
  return found == implementations_.end() ? nullptr : &found->second;
}

std::vector<std::string> EventCommandCatalog::nids() const {
  std::vector<std::string> out;
  out.reserve(implementations_.size());
  for (const auto& [nid, implementation] : implementations_) out.push_back(nid);
  return out;
}

const EventCommandImplementation* EventCommandCatalog::get_by_kind(const EventCommandKind& kind) const {
  const std::vector<EventCommandKind>& table = get_commands();
  // A kind made outside the table (as a test may) is found by its nid.
  const std::less<const EventCommandKind*> before;
  // std::less orders even unrelated pointers, which plain < does not promise, so the range test is
  // well defined for a kind outside the table.
  if (before(&kind, table.data()) || !before(&kind, table.data() + table.size())) return get(kind.nid);
  const auto place = static_cast<std::size_t>(&kind - table.data());
  // by_kind_ is empty before the first add and after clear(), so the place is checked against its
  // size.
  return place < by_kind_.size() ? by_kind_[place] : nullptr;
}

bool EventCommandCatalog::run(Event& event, const EventCommand& command) const {
  const EventCommandImplementation* implementation = get_by_kind(command.kind());
  if (!implementation) return false;
  (*implementation)(event, CommandArguments::of(command), command.chosen_flags);
  return true;
}

EventCommandCatalog& get_catalog() {
  static EventCommandCatalog catalog;
  return catalog;
}

void reset_catalog() { get_catalog().clear(); }

void register_event_commands(EventCommandCatalog& catalog) {
  // A comment gets an implementation that does nothing, so run() returns true for it as for a
  // command that was carried out.
  for (const EventCommandKind& kind : get_commands())
    if (kind.is_comment()) catalog.add(kind.nid, [](Event&, const CommandArguments&, const FlagSet&) {});
  register_flow_commands(catalog);
  register_music_commands(catalog);
  register_portrait_commands(catalog);
  register_dialogue_commands(catalog);
  register_scene_commands(catalog);
  register_item_commands(catalog);
  register_unit_field_commands(catalog);
  register_unit_placement_commands(catalog);
  register_group_commands(catalog);
  register_roaming_pairing_commands(catalog);
  register_progress_commands(catalog);
  register_allegiance_commands(catalog);
  register_class_level_commands(catalog);
  register_relation_commands(catalog);
  register_item_property_commands(catalog);
  register_multi_item_commands(catalog);
  register_component_commands(catalog);
  register_unlock_commands(catalog);
  register_script_commands(catalog);
  register_variable_commands(catalog);
  register_chapter_flow_commands(catalog);
  register_input_commands(catalog);
  register_textbox_commands(catalog);
  register_party_transfer_commands(catalog);
  register_palette_and_dump_commands(catalog);
  register_prep_commands(catalog);
  register_region_commands(catalog);
  register_map_commands(catalog);
  register_objective_commands(catalog);
  register_map_anim_commands(catalog);
  register_overlay_commands(catalog);
  register_screen_opener_commands(catalog);
  register_event_card_commands(catalog);
  register_achievement_commands(catalog);
  register_overworld_commands(catalog);
  register_narration_commands(catalog);
}

}  // namespace qv
