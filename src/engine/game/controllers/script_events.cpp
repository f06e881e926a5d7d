/*
 * Starts a one-line script through the installed starter and falls back to handing over an item
 * directly. add_event_from_script asks the starter first; when there is none or it answers false,
 * the script is split at its semicolons, the receiver and item are looked up, and a GiveItem
 * action is applied.
 */
#include "engine/game/controllers/script_events.h"

#include <charconv>
#include <string>
#include <vector>

#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The views point into `line`, so they last only as long as its text. An empty line gives one
// empty field.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t cut = line.find(';', start);
    fields.push_back(line.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) return fields;
    start = cut + 1;
  }
}

ScriptEventStarter& installed() {
  static ScriptEventStarter starter;
  return starter;
}

// What stands in for the event manager: a "give_item" line at once.
void give_item_at_once(std::string_view name, std::string_view script, const EventTrigger& trigger) {
  const std::vector<std::string_view> fields = split_fields(script);
  if (fields.size() < 3 || fields[0] != "give_item") {
    QV_WARNING("No event manager runs the event {}: its script is dropped", name);
    return;
  }
  GameState& g = game();
  const std::shared_ptr<UnitObject> receiver =
      fields[1] == "{unit}" ? trigger.unit1 : (fields[1] == "{unit2}" ? trigger.unit2 : g.get_unit(std::string(fields[1])));
  UID uid = 0;
  // Text that doesn't start with a number, or a number too big for a UID, sets `error`; the item
  // then stays null and the check below drops the script.
  const auto [end, error] = std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), uid);
  const std::shared_ptr<ItemObject> item = error == std::errc() ? g.get_item(uid) : nullptr;
  if (!receiver || !item) {
    QV_WARNING("No event manager runs the event {}: no receiver or item for \"{}\"", name, script);
    return;
  }
  QV_INFO("No event manager runs the event {}: {} receives {} at once", name, receiver->nid, item->name);
  action::apply(std::make_shared<GiveItem>(receiver, item));
}

}  // namespace

void install_script_event_starter(ScriptEventStarter starter) { installed() = std::move(starter); }

void add_event_from_script(std::string_view name, std::string_view script, const EventTrigger& trigger) {
  const ScriptEventStarter& starter = installed();
  // The empty test comes first because calling an empty std::function throws.
  if (!starter || !starter(name, script, trigger)) give_item_at_once(name, script, trigger);
}

}  // namespace qv
