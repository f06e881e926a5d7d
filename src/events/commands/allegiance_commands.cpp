// Whom a unit serves and how it is shown: its AI, free-roam AI, AI group,
// party, faction and team, its portrait, description and affinity. Each
// checks the unit and the new value, then applies one action.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/database/ai_prefab.h"
#include "data/database/database.h"
#include "data/database/faction.h"
#include "data/database/party_prefab.h"
#include "data/database/team.h"
#include "data/resources/resources.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/ai_allegiance_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/objects/unit_object.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/unit_command_support.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// One row a command: the keyword holding the new value, the check of that
// value (its message is followed by the value; no check for any text), and the action.
struct AllegianceCommand {
  std::string_view nid;
  std::string_view keyword;
  bool (*known)(const Services& services, const std::string& value);
  std::string_view unknown_message;
  std::shared_ptr<Action> (*make)(const std::shared_ptr<UnitObject>& unit, const std::string& value);
};

std::optional<NID> maybe(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<NID>(text);
}

const AllegianceCommand kCommands[] = {
    {"change_ai", "ai", [](const Services& s, const std::string& v) { return s.database().ai.get(v) != nullptr; }, "change_ai: Couldn't find AI ",
     [](const std::shared_ptr<UnitObject>& u, const std::string& v) -> std::shared_ptr<Action> {
       return std::make_shared<ChangeAI>(u, v);
     }},
    {"change_roam_ai", "ai", [](const Services& s, const std::string& v) { return s.database().ai.get(v) != nullptr; },
     "change_roam_ai: Couldn't find AI ",
     [](const std::shared_ptr<UnitObject>& u, const std::string& v) -> std::shared_ptr<Action> {
       return std::make_shared<ChangeRoamAI>(u, v);
     }},
    {"change_ai_group", "ai_group", nullptr, "",
     [](const std::shared_ptr<UnitObject>& u, const std::string& v) -> std::shared_ptr<Action> {
       return std::make_shared<ChangeAIGroup>(u, maybe(v));
     }},
    {"change_party", "party", [](const Services& s, const std::string& v) { return s.database().parties.get(v) != nullptr; },
     "change_party: Couldn't find Party ",
     [](const std::shared_ptr<UnitObject>& u, const std::string& v) -> std::shared_ptr<Action> {
       return std::make_shared<ChangeParty>(u, v);
     }},
    {"change_faction", "faction", [](const Services& s, const std::string& v) { return s.database().factions.get(v) != nullptr; },
     "change_faction: Couldn't find Faction ",
     [](const std::shared_ptr<UnitObject>& u, const std::string& v) -> std::shared_ptr<Action> {
       return std::make_shared<ChangeFaction>(u, v);
     }},
    {"change_team", "team", [](const Services& s, const std::string& v) { return s.database().teams.get(v) != nullptr; },
     "change_team: Not a valid team: ",
     [](const std::shared_ptr<UnitObject>& u, const std::string& v) -> std::shared_ptr<Action> {
       return std::make_shared<ChangeTeam>(u, v);
     }},
    {"change_portrait", "portrait_nid", [](const Services& s, const std::string& v) { return s.resources().portraits.get(v) != nullptr; },
     "change_portrait: Couldn't find portrait ",
     [](const std::shared_ptr<UnitObject>& u, const std::string& v) -> std::shared_ptr<Action> {
       return std::make_shared<ChangePortrait>(u, v);
     }},
    {"change_unit_desc", "string", nullptr, "",
     [](const std::shared_ptr<UnitObject>& u, const std::string& v) -> std::shared_ptr<Action> {
       return std::make_shared<ChangeUnitDesc>(u, v);
     }},
    {"change_affinity", "affinity", nullptr, "",
     [](const std::shared_ptr<UnitObject>& u, const std::string& v) -> std::shared_ptr<Action> {
       return std::make_shared<ChangeAffinity>(u, maybe(v));
     }},
};

void run(const AllegianceCommand& command, Event& event, const CommandArguments& args) {
  auto unit = unit_or_error(event, args, "global_unit", command.nid);
  if (!unit) return;
  const std::string value = args.text(command.keyword);
  if (command.known && !command.known(event.services(), value)) {
    QV_ERROR("{}{}", command.unknown_message, value);
    return;
  }
  action::apply(command.make(unit, value));
}

}  // namespace

void register_allegiance_commands(EventCommandCatalog& catalog) {
  for (const AllegianceCommand& command : kCommands)
    catalog.add(std::string(command.nid), [&command](Event& event, const CommandArguments& args, const FlagSet&) {
      run(command, event, args);
    });
}

}  // namespace qv
