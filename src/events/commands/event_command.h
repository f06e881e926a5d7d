#pragma once
// EventCommand: one step of an event script, a command kind with the
// arguments the script gave it by keyword, the flags it chose and the
// arguments as the line wrote them. Two commands are equal when they are of
// one kind with equal parameters and flags (display values aside).
//
// A comment is the kind `comment` whose first display value is its text.

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "events/commands/event_command_kind.h"
#include "events/commands/event_parameters.h"
#include "utilities/value.h"

namespace qv {

using FlagSet = std::set<std::string, std::less<>>;

class EventCommand {
 public:
  // A command of the kind. Display values are kept when given; otherwise,
  // with parameters, one text per keyword in keyword order (absent: "").
  explicit EventCommand(const EventCommandKind& kind, EventParameters parameters = {}, FlagSet flags = {},
                        std::vector<std::string> display_values = {});

  EventParameters parameters;
  FlagSet chosen_flags;
  std::vector<std::string> display_values;

  const EventCommandKind& kind() const { return *kind_; }
  const std::string& nid() const { return kind_->nid; }
  // The kind's flags followed by "no_warn".
  const std::vector<std::string>& flags() const { return kind_->flags(); }

  // Adds flags and gives back this command, for chaining.
  EventCommand& set_flags(std::initializer_list<std::string_view> names);

  // The command as one plain script line; also its printable form.
  std::string to_plain_text() const;
  // The saved form: [nid, display values].
  Value save() const;
  // Where an argument sits in the line (for editing tools).
  std::size_t get_index_from_keyword(std::string_view keyword) const;

  // A new command of `kind` with copies of the other's fields.
  static EventCommand copy(const EventCommandKind& kind, const EventCommand& command);

  friend bool operator==(const EventCommand& a, const EventCommand& b);

 private:
  const EventCommandKind* kind_;
};

// A comment holding the text (a "#" is added when printed).
EventCommand make_comment(std::string text);

// A command from its saved form, [nid, display values] or [nid, ignored,
// display values]: the joined line parsed strictly, else a comment holding
// it. Any other shape logs "Couldn't restore event command: Data: %s" and
// gives nothing.
std::optional<EventCommand> restore_command(const Value& data);

}  // namespace qv
