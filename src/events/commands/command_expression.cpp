/*
 * Evaluates one named argument through _eval_expr, passing the stored value for "from_python"
 * commands and the text otherwise, along with which case applies.
 */
#include "events/commands/command_expression.h"

#include "events/commands/event_command_catalog.h"
#include "events/event_services.h"

namespace qv {

Value evaluate_expression(Event& event, const CommandArguments& args, const FlagSet& flags,
                          std::string_view parameter_name) {
  const bool from_python = flags.contains("from_python");
  return _eval_expr(event, from_python ? args.value(parameter_name) : Value(args.text(parameter_name)), from_python);
}

}  // namespace qv
