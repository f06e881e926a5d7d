/*
 * Replays stored events over a private game object. The state takes one waiting replay on its
 * first `begin`, passes it input and draws it, and pops itself once the replay completes or when
 * there was none to take. Inside the replay, a processor chosen by the script's version hands out
 * commands, and `run_command` lets through just those on the presentation list. Because each state
 * instance plays a single replay, the ones left in the shared list need further states to run.
 */
#include "events/mock_event.h"

#include <algorithm>

#include "data/database/event_version.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/core/state_registry.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/platform/surface_ops.h"
#include "events/text_evaluator.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr std::string_view kMockEvents = "mock_events";

// `starting_index` and `strategy` reach only the plain-script processor; a code-flavoured script
// takes neither and also needs `code_script_engine()` to give an engine.
std::unique_ptr<ScriptProcessor> mock_processor(Event& event, GameState& mock_game, int starting_index,
                                                IfStatementStrategy strategy) {
  const EventPrefab& prefab = event.prefab();
  if (prefab.version() == EventVersion::EVENT)
    return std::make_unique<MockEventProcessor>("Mock", prefab.source(), event.text_evaluator(), strategy,
                                                starting_index);
  if (const CodeScriptEngine* engine = code_script_engine())
    return std::make_unique<MockPythonEventProcessor>(*engine, "Mock", prefab.source(), mock_game);
  return nullptr;  // the running event's stand-in: the replay ends at once
}

// Takes the prefab by value, so the new name lands on a copy and the stored event keeps its own.
EventPrefab named(EventPrefab prefab, const std::string& name) {
  prefab.name = name;
  return prefab;
}

}  // namespace

MockGame::MockGame() : game_(std::make_unique<GameState>()) {}

MockGame::~MockGame() = default;

MockEventProcessor::MockEventProcessor(std::string nid, std::string script, TextEvaluator& text_evaluator,
                                       IfStatementStrategy strategy, int starting_index)
    : EventProcessor(std::move(nid), std::move(script), text_evaluator), strategy_(strategy) {
  // A negative index starts at the first command: -3 becomes 0.
  set_command_pointer(std::max(0, starting_index));
}

bool MockEventProcessor::_get_truth(const EventCommand&) {
  const bool truth = strategy_ == IfStatementStrategy::ALWAYS_TRUE;
  QV_INFO("Result: {}", truth ? "True" : "False");
  return truth;
}

MockPythonEventProcessor::MockPythonEventProcessor(const CodeScriptEngine& engine, std::string nid,
                                                   std::string source, GameState& mock_game)
    : PythonEventProcessor(engine, nid, std::move(source), CodeScriptContext{.game = &mock_game, .replay = true}) {}

// Base order matters: `MockGame` is built first, so its game already exists when `Event` receives
// the reference and when the processor factory asks for it.
MockEvent::MockEvent(const std::string& name, const EventPrefab& prefab, int starting_index,
                     IfStatementStrategy strategy)
    : MockGame(),
      Event(named(prefab, name), EventTrigger{}, MockGame::mock_game(),
            [this, starting_index, strategy](Event& event) {
              return mock_processor(event, MockGame::mock_game(), starting_index, strategy);
            }),
      black_(services().sprites().get("bg_black")) {}

MockEvent::~MockEvent() = default;

bool MockEvent::is_available(std::string_view nid) {
  return std::ranges::find(available, nid) != available.end();
}

void MockEvent::update() {
  // Each updater gets the skip flag and is dropped once it returns true; the others stay for the
  // next update.
  std::erase_if(should_update, [this](auto& entry) { return entry.second(do_skip); });
  _update_state(false);
}

void MockEvent::draw(Surface& surface) {
  if (!background) engine::blit_center(surface, black_, {surface.get_width() / 2, surface.get_height() / 2});
  Event::draw(surface);
}

void MockEvent::run_command(const EventCommand& command) {
  if (is_available(command.nid())) Event::run_command(command);
}

// --- The "mock_event" state ------------------------------------------------------

MockEventState::MockEventState(std::string name, GameContext& context)
    : State(std::move(name), context), game_context_(context) {
  transparent = true;
}

HookResult MockEventState::begin() {
  // The flag is set even when no replay was found, so a second `begin` on the same state never
  // takes another.
  if (took_event_) return HookResult::None;
  took_event_ = true;
  GameState& g = game_context_.game_state();
  if (const auto events = g.memory_objects().get<MockEventList>(kMockEvents); events && !events->empty()) {
    // The shared pointer is copied out before the pop, so the replay outlives its place in the
    // list. Of replays A, B and C, C runs first.
    event_ = events->back();
    events->pop_back();
  }
  if (event_ && g.cursor) g.cursor->hide();
  return HookResult::None;
}

HookResult MockEventState::take_input(std::string_view button) {
  if (event_ && !button.empty()) event_->take_input(button);
  return HookResult::None;
}

HookResult MockEventState::update() {
  // Reached when the list was absent or empty at `begin`; erasing the entry clears a used-up list.
  // A replay that completes below leaves the list alone, since others may still wait in it.
  if (!event_) {
    QV_DEBUG("Event complete");
    game_context_.game_state().memory_objects().erase(kMockEvents);
    context().state().back();
    return HookResult::Repeat;
  }
  event_->update();
  if (event_->state == EventRunState::paused) return HookResult::Repeat;
  if (event_->state == EventRunState::complete) {
    QV_DEBUG("Ending Mock Event");
    context().state().back();
    return HookResult::Repeat;
  }
  return HookResult::None;
}

Surface MockEventState::draw(Surface surface) {
  if (event_) event_->draw(surface);
  return surface;
}

void register_mock_event_states(StateRegistry& registry, GameContext& context) {
  registry.register_class("MockEventState", [&context](std::string name, StateContext&) -> std::unique_ptr<State> {
    return std::make_unique<MockEventState>(std::move(name), context);
  });
}

}  // namespace qv
