// party_transfer: an event lets the player split units between two
// parties on the transfer screen and waits until the player confirms.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/party_transfer/party_transfer.h"
#include "events/commands/command_expression.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "events/event_error.h"
#include "events/event_services.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// The nids of the evaluated fixed units: texts as they are, units by
// their nid; nothing when another value is among them.
std::optional<std::vector<std::string>> fixed_nids(const Event& event, const Value& evaluated) {
  std::vector<std::string> nids;
  if (!evaluated.is_sequence()) return std::nullopt;
  for (const Value& element : evaluated.items()) {
    if (element.is_string()) nids.push_back(element.as_string());
    else if (const auto unit = element.is_object() ? _get_unit(event, element) : nullptr) nids.push_back(unit->nid);
    else return std::nullopt;
  }
  return nids;
}

void party_transfer(Event& event, const CommandArguments& args, const FlagSet& flags) {
  GameState& game = event.game_state();
  auto transfer = std::make_shared<PartyTransfer>();
  if (args.contains("fixed_units")) {
    Value evaluated;
    try {
      evaluated = evaluate_expression(event, args, flags, "fixed_units");
    } catch (const EvaluateException& failure) {
      QV_ERROR("party_transfer: {}: Could not evalute {{{}}}", failure.message(), args.text("fixed_units"));
      return;
    }
    auto nids = fixed_nids(event, evaluated);
    if (!nids) {
      QV_ERROR("party_transfer: could not evaluate to NID list {}", evaluated.repr());
      return;
    }
    transfer->fixed_units = std::move(*nids);
  }
  // Asking for a party makes it when it does not exist yet.
  transfer->top_party = game.get_party(args.text("party1")).nid;
  transfer->bottom_party = game.get_party(args.text("party2")).nid;
  transfer->top_name = args.text("party1_name");
  transfer->bottom_name = args.text("party2_name");
  transfer->top_limit = static_cast<int>(args.number("party1_limit", 0));
  transfer->bottom_limit = static_cast<int>(args.number("party2_limit", 0));

  game.memory_objects().set(std::string(PartyTransfer::memory_key), std::move(transfer));
  game.state().change("party_transfer");
  event.state = EventRunState::paused;
}

}  // namespace

void register_party_transfer_commands(EventCommandCatalog& catalog) { catalog.add("party_transfer", party_transfer); }

}  // namespace qv
