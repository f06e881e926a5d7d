#include "events/commands/command_conventions.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/whole_number_argument.h"
#include "events/event.h"

namespace qv {

void register_flow_commands(EventCommandCatalog& catalog) {
  catalog.add("finish", [](Event& event, const CommandArguments&, const FlagSet&) { event.end(); });
  catalog.add("wait", [](Event& event, const CommandArguments& args, const FlagSet&) {
    timed_hold(event, whole_number_argument(args, "time", "wait"));
  });
  // A START skip runs to the end of the event; only a BACK skip stops here.
  catalog.add("end_skip", [](Event& event, const CommandArguments&, const FlagSet&) {
    if (!event.super_skip) event.do_skip = false;
  });
}

}  // namespace qv
