#pragma once
// What the unit command families share: finding the unit a keyword names,
// with the command's own error when there is none, queueing a banner that
// the "alert" screen shows before the script goes on, and the steps of
// putting units on the map and moving them.

#include <memory>
#include <string>
#include <string_view>

#include "utilities/value.h"

namespace qv {

class CommandArguments;
class Event;
class UnitObject;

// The registered unit the keyword names; when none, logs
// "<command>: <wording> <the keyword's text>" and answers null.
std::shared_ptr<UnitObject> unit_or_error(Event& event, const CommandArguments& args, std::string_view keyword,
                                          std::string_view command, std::string_view wording = "Couldn't find unit");

// Queues the banner record, pushes "alert" and holds the event.
void announce(Event& event, std::string kind, Value fields);

// An option keyword's text in lower case, or `fallback` when it is empty.
std::string option_or(const CommandArguments& args, std::string_view keyword, std::string_view fallback);

// With the constant "initiative" on, sorts the unit into the order
// (an InsertInitiative) or takes it out when it is in it (a
// RemoveInitiative).
void insert_initiative(const Event& event, const std::shared_ptr<UnitObject>& unit);
void remove_initiative(const Event& event, const std::shared_ptr<UnitObject>& unit);

// Pushes "movement", which returns once every moving unit has arrived, and
// pauses the event until then.
void hold_for_movement(Event& event);

}  // namespace qv
