#include "events/commands/unit_command_support.h"

#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "events/event_services.h"
#include "utilities/logging.h"

namespace qv {

std::shared_ptr<UnitObject> unit_or_error(Event& event, const CommandArguments& args, std::string_view keyword,
                                          std::string_view command, std::string_view wording) {
  const Value named = args.value(keyword);
  auto unit = _get_unit(event, named);
  if (!unit) QV_ERROR("{}: {} {}", command, wording, args.text(keyword));
  return unit;
}

void announce(Event& event, std::string kind, Value fields) {
  GameState& g = event.game_state();
  g.alerts.push_back(Value::make_record(std::move(kind), std::move(fields)));
  g.state().change("alert");
  event.state = EventRunState::paused;
}

}  // namespace qv
