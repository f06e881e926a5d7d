/*
 * Finds the unit or option a command's keywords name and does the jobs that unit commands share:
 * banners, changes to the turn order and waiting for movement. A failed unit lookup is only
 * logged, so the caller has to stop on null itself. The helpers that hold the script push a game
 * state and then mark the event paused, which gives that state its time before the next command.
 * The turn order helpers do nothing while the "initiative" constant is off.
 */
#include "events/commands/unit_command_support.h"

#include <cctype>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/initiative_actions.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/rules/initiative_tracker.h"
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
  // Queued before the state is pushed, so the record is already there when "alert" comes to show
  // it.
  g.alerts.push_back(Value::make_record(std::move(kind), std::move(fields)));
  g.state().change("alert");
  event.state = EventRunState::paused;
}

std::string option_or(const CommandArguments& args, std::string_view keyword, std::string_view fallback) {
  std::string text = args.text(keyword);
  if (text.empty()) return std::string(fallback);
  // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
  // hence the cast to unsigned first. The fallback above is returned as written, not lowered.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void insert_initiative(const Event& event, const std::shared_ptr<UnitObject>& unit) {
  if (event.services().database().constants.is_on("initiative")) action::apply(std::make_shared<InsertInitiative>(unit));
}

void remove_initiative(const Event& event, const std::shared_ptr<UnitObject>& unit) {
  // Only a unit in the order: taking out one that is not would still move
  // the turn on.
  const InitiativeTracker* order = event.game_state().initiative.get();
  if (event.services().database().constants.is_on("initiative") && order && order->get_index(*unit))
    action::apply(std::make_shared<RemoveInitiative>(event.game_state(), unit));
}

void hold_for_movement(Event& event) {
  event.game_state().state().change("movement");
  event.state = EventRunState::paused;
}

}  // namespace qv
