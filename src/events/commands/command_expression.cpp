#include "events/commands/command_expression.h"

#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "events/text_evaluator.h"

namespace qv {

Value evaluate_expression(Event& event, const CommandArguments& args, const FlagSet& flags,
                          std::string_view parameter_name) {
  if (flags.contains("from_python")) return args.value(parameter_name);
  return event.text_evaluator().direct_eval(args.text(parameter_name));
}

}  // namespace qv
