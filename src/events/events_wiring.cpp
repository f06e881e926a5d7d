#include "events/events_wiring.h"

#include <string>
#include <string_view>
#include <vector>

#include "data/database/database.h"
#include "engine/core/memory_objects.h"
#include "engine/game/controllers/script_events.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/text/text_evaluator.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/stored_event_parsing.h"
#include "events/debug_state.h"
#include "events/dialog/dialog.h"
#include "events/dialog_log.h"
#include "events/dialog_log_state.h"
#include "events/event_manager.h"
#include "events/event_state.h"
#include "events/level_event_songs.h"
#include "events/mock_event.h"
#include "events/running_events.h"
#include "events/text_evaluator.h"

namespace qv {
namespace {

// The support room replays its conversations as mock events.
void make_support_replays(MemoryObjects& objects, const std::string& name,
                          const std::vector<const EventPrefab*>& events,
                          const std::function<std::unique_ptr<PanoramaBackground>()>& make_background) {
  auto replays = std::make_shared<MockEventList>();
  for (const EventPrefab* prefab : events) {
    auto replay = std::make_shared<MockEvent>(name, *prefab);
    replay->background = make_background();
    replays->push_back(std::move(replay));
  }
  objects.set<MockEventList>("mock_events", std::move(replays));
}

void register_event_layer_states(GameState& game, const std::shared_ptr<const RunningEvents>& running) {
  register_dialog_log_states(game.state_registry(), [&game]() -> BacklogView* {
    return game.dialog_log ? game.dialog_log->view() : nullptr;
  });
  const EventManagerSource manager = [running] { return running->get(); };
  register_event_states(game.state_registry(), game, manager);
  register_debug_states(game.state_registry(), game, manager);
  register_mock_event_states(game.state_registry(), game);
}

}  // namespace

ScreenEventHooks screen_event_hooks(std::shared_ptr<const RunningEvents> running, Database& database) {
  return {[&database](const NID& level_nid) { return level_event_songs(database, level_nid); }, &make_support_replays,
          [running](const EventTrigger& trigger) {
            EventManager* manager = running->get();
            return manager && manager->should_trigger(trigger);
          }};
}

OverworldEventHooks overworld_event_hooks(std::shared_ptr<const RunningEvents> running) {
  return {[running](const EventTrigger& record, std::string_view level_nid) {
            EventManager* manager = running->get();
            return manager && manager->should_trigger(record, level_nid);
          },
          [running](const EventTrigger& record, std::string_view level_nid) {
            EventManager* manager = running->get();
            return manager && manager->trigger(record, level_nid);
          }};
}

void wire_events(GameState& game, std::shared_ptr<const RunningEvents> running) {
  register_event_layer_states(game, running);
  // One-off events (a dropped item's give_item) run in the event manager;
  // a game whose events are not the manager's gives the item at once.
  install_script_event_starter([running](std::string_view name, std::string_view script,
                                         const EventTrigger& trigger) {
    EventManager* manager = running->get();
    if (manager) manager->_add_event_from_script(name, script, trigger);
    return manager != nullptr;
  });
  // Stored events parse their scripts and legacy commands through the event
  // layer; every event command gets its implementation (or its stand-in).
  install_event_script_seams();
  // Menu and help texts fill their brace placeholders from the game.
  set_text_evaluator([&game](std::string_view text, const ValueDict& args) {
    Value local_args(args);
    const TextEvaluator evaluator(game.services(), {}, &game, nullptr, nullptr, std::nullopt, &local_args);
    return evaluator._evaluate_all(text);
  });
  // Help boxes and menus type through the event layer's text box.
  install_dialog_maker(game.services());
  reset_catalog();
  register_event_commands(get_catalog());
}

}  // namespace qv
