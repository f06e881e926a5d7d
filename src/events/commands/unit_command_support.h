#pragma once
// What the unit command families share: finding the unit a keyword names,
// with the command's own error when there is none, and queueing a banner
// that the "alert" screen shows before the script goes on.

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

}  // namespace qv
