#pragma once
// The value of a command's expression argument: evaluated in the event's
// context (its units, position and local arguments), or taken as it is
// when the command came from a code-flavoured script ("from_python"). A
// failure is logged and raised as EvaluateException: left alone, it ends
// the event's frame.

#include <string_view>

#include "events/commands/event_command.h"
#include "utilities/value.h"

namespace qv {

class CommandArguments;
class Event;

Value evaluate_expression(Event& event, const CommandArguments& args, const FlagSet& flags,
                          std::string_view parameter_name = "expression");

}  // namespace qv
