#pragma once
// The catalog of event command implementations: every command nid (but the
// six block commands, which the script processor runs itself) maps to the
// operation that carries it out. An implementation gets the running event,
// the arguments under their parameter names (an absent optional argument
// takes the table's value, when it gives one) and the chosen flags.
//
// Filled by register_event_commands() from start-up.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "events/commands/event_command.h"

namespace qv {

class Event;  // the running event

// The arguments of one call, by parameter name ("screen_position").
//
// Made afresh for every command run, so it borrows what it can: the names
// from the command table and the values from the command, both of which
// outlive the call. Only what `set` adds is held by the arguments
// themselves. Moving keeps every borrowed and held value in place; a copy
// would not, so there is none.
class CommandArguments {
 public:
  struct Entry {
    std::string_view name;
    const EventArgument& value;
  };

  CommandArguments() = default;
  CommandArguments(CommandArguments&&) noexcept = default;
  CommandArguments& operator=(CommandArguments&&) noexcept = default;
  CommandArguments(const CommandArguments&) = delete;
  CommandArguments& operator=(const CommandArguments&) = delete;

  const EventArgument* get(std::string_view parameter_name) const;
  bool contains(std::string_view parameter_name) const { return get(parameter_name) != nullptr; }
  // The argument's value; nothing when absent.
  Value value(std::string_view parameter_name) const;
  // The argument's text; "" when absent.
  std::string text(std::string_view parameter_name) const;
  // The argument as a whole or real number; the fallback when absent or
  // not a number.
  std::int64_t number(std::string_view parameter_name, std::int64_t fallback = 0) const;
  double real(std::string_view parameter_name, double fallback = 0.0) const;
  // Adds an argument held by the arguments (name and value copied).
  void set(std::string_view name, EventArgument value);
  std::size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // A command's converted parameters under their parameter names, each
  // absent keyword that the table gives a value for added with it.
  static CommandArguments of(const EventCommand& command);

 private:
  // Adds an argument that lives elsewhere for at least as long.
  void borrow(std::string_view name, const EventArgument& value) { entries_.push_back(Entry{name, value}); }

  std::vector<Entry> entries_;
  // What `set` added; each on its own so that it stays where the entries
  // point.
  std::vector<std::unique_ptr<const std::pair<std::string, EventArgument>>> held_;
};

using EventCommandImplementation = std::function<void(Event&, const CommandArguments&, const FlagSet&)>;

class EventCommandCatalog {
 public:
  // Adds or replaces the implementation of a nid.
  void add(std::string nid, EventCommandImplementation implementation);
  const EventCommandImplementation* get(std::string_view nid) const;
  bool contains(std::string_view nid) const { return get(nid) != nullptr; }
  std::size_t size() const { return implementations_.size(); }
  std::vector<std::string> nids() const;
  void clear();

  // Calls the implementation of the command's nid with its arguments and
  // flags; false when the catalog has none.
  bool run(Event& event, const EventCommand& command) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };
  // The implementation of a command of that kind (one of the command
  // table's own), or null; found by the kind's place in the table, without
  // hashing its nid.
  const EventCommandImplementation* get_by_kind(const EventCommandKind& kind) const;

  std::unordered_map<std::string, EventCommandImplementation, Hash, std::equal_to<>> implementations_;
  // Each table kind's implementation, by the kind's place in the command
  // table (null while it has none). The map's entries stay where they are
  // when others are added and when one is replaced, so these stay valid
  // until clear() empties both.
  std::vector<const EventCommandImplementation*> by_kind_;
};

// The program's catalog (empty until registered).
EventCommandCatalog& get_catalog();
void reset_catalog();

// Every command nid but the block commands, and the two operations that no
// command names (show_simple_objective, objective_dropdown).
void register_event_commands(EventCommandCatalog& catalog);

}  // namespace qv
