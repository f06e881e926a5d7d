/*
 * Runs one event: its script is fetched command by command, each command acts on the event and the
 * game, and the state decides whether the next may run. update() drives the state machine and
 * draw() advances and paints portraits, boxes and cards, so a dialog moves on only when both are
 * called each frame. Commands queued at run time go before the script's next one. Skipping drops
 * the boxes and lets the remaining commands run through. save() and restore() carry the arguments,
 * units, position and the processor's place in the script.
 */
#include "events/event.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/database/database.h"
#include "data/database/event_version.h"
#include "engine/actions/action.h"
#include "engine/actions/action_codec.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/record_actions.h"
#include "engine/core/script_watchdog.h"
#include "engine/core/settings.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/animation.h"
#include "engine/movement/movement_component.h"
#include "engine/movement/movement_system.h"
#include "engine/overworld/overworld_movement_manager.h"
#include "engine/sound/sound_controller.h"
#include "engine/sound/sound_thread.h"
#include "events/code_scripts/python_event_processor.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/event_parser.h"
#include "events/dialog/dialog.h"
#include "events/dialog/event_portrait.h"
#include "events/dialog_cards.h"
#include "engine/graphics/ui/ui_component.h"
#include "engine/platform/surface_ops.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "events/event_error.h"
#include "events/event_processor.h"
#include "events/text_evaluator.h"
#include "utilities/log_threshold.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// Bounds the state changes in one update, not the commands: a single processing pass runs commands
// until one changes the state or the script has no more to give.
constexpr int kPassesPerFrame = 5;
// Commands dropped while the event is being skipped. Any command not listed still runs, so its
// effect on the game is not lost.
constexpr std::string_view kSkippable[] = {"wait", "sound", "ending", "credits", "bop_portrait", "location_card"};

bool is_save_command(const EventCommand& command) {
  return command.nid() == "battle_save" || command.nid() == "prep" || command.nid() == "base";
}

// A script of the code-flavoured form when no interpreter is installed:
// it runs nothing, so the event ends at once.
class UnsupportedScriptProcessor final : public ScriptProcessor {
 public:
  UnsupportedScriptProcessor(std::string nid, std::string script) : nid_(std::move(nid)), script_(std::move(script)) {
    QV_ERROR("Event {}: scripts in the code-flavoured form cannot run without the interpreter; the event ends", nid_);
  }
  std::optional<EventCommand> fetch_next_command() override { return std::nullopt; }
  bool finished() const override { return true; }
  int get_current_line() const override { return -1; }
  std::string get_source_line(int) const override { return {}; }
  // The script is kept under "source", the key Event::restore reads for this form, so a save made
  // without the interpreter still holds the whole script.
  Value save() const override { return Value::dict({{"nid", Value(nid_)}, {"source", Value(script_)}}); }

 private:
  std::string nid_;
  std::string script_;
};

// Mutes warnings for one command and puts the switch back however it ends.
class WarningsMuted {
 public:
  explicit WarningsMuted(bool mute) : previous_(log_muted()), mute_(mute) {
    if (mute_) set_log_muted(true);
  }
  ~WarningsMuted() {
    // Goes back to the earlier setting instead of switching warnings on, so a muted command inside
    // another muted stretch does not end the outer one.
    if (mute_) set_log_muted(previous_);
  }
  WarningsMuted(const WarningsMuted&) = delete;
  WarningsMuted& operator=(const WarningsMuted&) = delete;

 private:
  bool previous_;
  bool mute_;
};

std::string saved_text(const Value& saved, std::string_view key) {
  const Value* found = saved.find_text(key);
  return found && found->is_string() ? found->as_string() : std::string();
}

// Anything but a sequence of exactly two integers counts as no position.
std::optional<Point> saved_point(const Value* value) {
  if (!value || !value->is_sequence() || value->items().size() != 2) return std::nullopt;
  const auto& xy = value->items();
  if (!xy[0].is_int() || !xy[1].is_int()) return std::nullopt;
  return Point{static_cast<int>(xy[0].as_int()), static_cast<int>(xy[1].as_int())};
}

// The stored event a saved nid names when the project no longer has it:
// "Global <name>" or "<level> <name>".
EventPrefab rebuilt_prefab(const std::string& nid, const std::string& script) {
  EventPrefab prefab;
  // Only the first space divides: "3 The End" gives level "3" and name "The End", "Global Intro"
  // gives "Intro" with no level, and a nid without a space is taken whole as the name.
  const auto blank = nid.find(' ');
  if (blank == std::string::npos) {
    prefab.name = nid;
  } else {
    prefab.name = nid.substr(blank + 1);
    if (nid.substr(0, blank) != "Global") prefab.level_nid = nid.substr(0, blank);
  }
  prefab.set_source(script);
  return prefab;
}

}  // namespace

std::string_view event_run_state_name(EventRunState state) {
  switch (state) {
    case EventRunState::processing: return "processing";
    case EventRunState::waiting: return "waiting";
    case EventRunState::dialog: return "dialog";
    case EventRunState::paused: return "paused";
    case EventRunState::blocked: return "blocked";
    case EventRunState::almost_complete: return "almost_complete";
    case EventRunState::complete: return "complete";
  }
  return "";
}

bool Event::skippable(std::string_view nid) { return std::ranges::find(kSkippable, nid) != std::end(kSkippable); }

Event::Event(const EventPrefab& prefab, const EventTrigger& trigger, GameState& game)
    : Event(prefab, trigger, game, {}) {}

Event::Event(const EventPrefab& prefab, const EventTrigger& trigger, GameState& game, const ProcessorFactory& factory)
    : overlay_ui(ui_framework::UIComponent::create_base_component()),
      foreground_overlay_ui(ui_framework::UIComponent::create_base_component()),
      prefab_(prefab),
      nid_(prefab.nid()),
      trigger_(trigger),
      local_args_(trigger.to_args()),
      game_(game) {
  // The event's own unit and target follow the record's two units; a
  // record whose field is itself named `unit` keeps it.
  if (local_args_.contains("unit1") && !local_args_.contains("unit"))
    local_args_.set_item("unit", local_args_.get("unit1"));
  if (local_args_.contains("unit2")) local_args_.set_item("target", local_args_.get("unit2"));
  // A created unit travels in the save; a new event has none yet.
  if (!local_args_.contains("created_unit")) local_args_.set_item("created_unit", Value());
  // The event's units and position are the record's `unit1`, `unit2` and
  // `position` fields; a record without such a field gives none.
  auto unit_field = [&](std::string_view key, const std::shared_ptr<UnitObject>& member) -> std::shared_ptr<UnitObject> {
    // The record's fields decide, not the trigger's members: a unit the trigger holds is ignored
    // when its arguments have no such key. When the key exists but the member is empty, the unit
    // is looked up by the nid inside the object reference.
    if (!local_args_.contains(key)) return nullptr;
    if (member) return member;
    const Value ref = local_args_.get(key);
    if (ref.is_object() && ref.as_object().key->is_string()) return game_.get_unit(ref.as_object().key->as_string());
    return nullptr;
  };
  unit = unit_field("unit1", trigger.unit1);
  unit2 = unit_field("unit2", trigger.unit2);
  if (local_args_.contains("position")) position = trigger.position;
  // This must come after the units and position are set and before any processor is made, since
  // make_processor passes the evaluator on by reference.
  text_evaluator_ = std::make_unique<TextEvaluator>(game_.services(), TextEvaluator::Logger{}, &game_, unit, unit2,
                                                    position, &local_args_);
  // A code-flavoured script without commands runs whole here.
  const ScriptWatchdog::Scope budget(script_watchdog());
  // The factory sees an event whose arguments, units and evaluator are ready but whose processor
  // is still null. If it returns null, the standard processor is used.
  if (factory) processor_ = factory(*this);
  if (!processor_) processor_ = make_processor();
}

Event::~Event() = default;

const Services& Event::services() const { return game_.services(); }

CodeScriptContext Event::code_script_context() const {
  // The context points at the event's own arguments, so it must not be used after the event is
  // gone.
  return CodeScriptContext{&game_, unit, unit2, position, &local_args_, nid_};
}

// The prefab's version picks the processor. Only the code-flavoured form depends on an installed
// interpreter; plain scripts run without one.
std::unique_ptr<ScriptProcessor> Event::make_processor() const {
  if (prefab_.version() == EventVersion::EVENT)
    return std::make_unique<EventProcessor>(nid_, prefab_.source(), *text_evaluator_);
  if (const CodeScriptEngine* engine = code_script_engine())
    return std::make_unique<PythonEventProcessor>(*engine, nid_, prefab_.source(), code_script_context());
  return std::make_unique<UnsupportedScriptProcessor>(nid_, prefab_.source());
}

// The script may be at its end while queued commands still wait, so both have to be empty.
bool Event::finished() const { return processor_->finished() && command_queue.empty(); }

void Event::update() {
  // Each callback is told whether the event is being skipped and is removed once it returns true.
  std::erase_if(should_update, [this](auto& entry) { return entry.second(do_skip); });
  if (game_.movement) game_.movement->update();
  _update_state(true);
}

bool Event::any_own_overworld_walk() const {
  return overworld_movement_manager && overworld_movement_manager->size() > 0;
}

bool Event::any_grid_movement() const {
  if (!game_.movement) return false;
  return std::ranges::any_of(game_.movement->moving_entities(), [](const auto& entity) { return entity->grid_move(); });
}

// Steps the state machine until it has to wait for a later frame or the passes run out. With
// `dialog_log` false, finished boxes are not written to the backlog.
void Event::_update_state(bool dialog_log) {
  const ScriptWatchdog::Scope budget(script_watchdog());
  const std::int64_t now = game_.get_time();
  for (int pass = 0; pass < kPassesPerFrame; ++pass) {
    if (state != prev_state_) {
      QV_DEBUG("Event State: {}", event_run_state_name(state));
      prev_state_ = state;
    }
    switch (state) {
      case EventRunState::waiting:
        // The wait ends only after its time has passed: with a wait_time of 1000, the event still
        // waits at 1000 and goes on at 1001.
        if (now <= wait_time) return;
        state = EventRunState::processing;
        break;
      case EventRunState::processing:
        if (finished())
          end();
        else
          process();
        // Without this return the next pass would turn paused back into processing in the same
        // frame, and the pause would have no length.
        if (state == EventRunState::paused) return;
        break;
      case EventRunState::dialog:
        // An epilogue card with no text box above it answers for the dialog. It is not removed
        // here, so it stays on the screen while the script goes on.
        if (const Ending* card = newest_ending()) {
          if (card->is_done() || card->is_paused()) state = EventRunState::processing;
        } else if (text_boxes.empty()) {
          state = EventRunState::processing;
        } else if (const auto& box = text_boxes.back(); box->is_done()) {
          // The box is logged before it may be popped, since `box` refers to the last element of
          // the list. A box that merely paused is not logged, because its text has not ended.
          if (dialog_log) action::apply(std::make_shared<LogDialog>(box->speaker(), box->plain_text()));
          state = EventRunState::processing;
          if (box->is_complete()) text_boxes.pop_back();
        } else if (box->is_paused()) {
          state = EventRunState::processing;
        }
        break;
      case EventRunState::paused:
        state = EventRunState::processing;
        break;
      case EventRunState::almost_complete:
        // The event completes only when grid movement on the map and its own overworld walks have
        // come to rest.
        if (!any_grid_movement() && !any_own_overworld_walk()) state = EventRunState::complete;
        break;
      case EventRunState::complete:
        return;
      case EventRunState::blocked:
        // One check that still holds keeps the event blocked. Once none does, all are dropped
        // together so that the next block starts with an empty list.
        if (std::ranges::any_of(should_remain_blocked, [](const auto& check) { return check(); })) return;
        should_remain_blocked.clear();
        state = EventRunState::processing;
        break;
    }
  }
}

void Event::check_budget() const {
  // Turns a stop by the watchdog into an EventError that names the script line. process() asks
  // before every command, so a script that loops without changing state is ended too.
  if (std::optional<std::string> reason = script_watchdog().stop_reason()) {
    const int line = processor_->get_current_line();
    throw EventError(nid_, line, processor_->get_source_line(line), "the script " + *reason);
  }
}

void Event::process() {
  while (state == EventRunState::processing) {
    check_budget();
    // Queued commands come first; the script is read only when the queue is empty.
    if (command_queue.empty()) {
      auto next = processor_->fetch_next_command();
      // The state stays processing here, and the next pass of _update_state finds the event
      // finished and ends it.
      if (!next) return;
      command_queue.push_back(std::move(*next));
    }
    EventCommand command = std::move(command_queue.front());
    command_queue.pop_front();
    // A save runs only when nothing else waits, so what it saves has happened.
    while (is_save_command(command) && !command_queue.empty()) {
      // Saves move to the back of the queue: battle_save followed by a and b runs as a, b,
      // battle_save. If only saves are left, moving them around would never end, so that is an
      // error.
      if (std::ranges::all_of(command_queue, is_save_command)) {
        const int line = processor_->get_current_line();
        throw EventError(nid_, line, processor_->get_source_line(line),
                         fmt::format("Queued multiple save commands in event {}, line {}", nid_, line));
      }
      command_queue.push_back(std::move(command));
      command = std::move(command_queue.front());
      command_queue.pop_front();
    }
    if (log_wanted(LogLevel::Debug)) QV_DEBUG("Run Event Command: {}", command.to_plain_text());
    // The command is already off the queue, so this drops it for good.
    if (do_skip && skippable(command.nid())) continue;
    try {
      run_command(command);
    } catch (const EventError&) {
      throw;
    } catch (const std::exception&) {
      // A command whose script the watchdog stopped fails for that reason.
      check_budget();
      const int line = processor_->get_current_line();
      const std::string source = processor_->get_source_line(line);
      // The original exception travels along as the cause, while the message shows the source line
      // that failed.
      throw EventError(nid_, line, source, fmt::format("Event execution failed with error in command {}", source),
                       std::current_exception());
    }
  }
}

void Event::run_command(const EventCommand& command) {
  // The argument text is built only when it will be logged, as this runs for every command.
  if (log_wanted(LogLevel::Info)) {
    std::string arguments;
    for (const auto& [keyword, value] : command.parameters)
      arguments += fmt::format("{}{}: {}", arguments.empty() ? "" : ", ", keyword, value.text());
    QV_INFO("{}: {{{}}}, {{{}}}", command.nid(), arguments, fmt::join(command.chosen_flags, ", "));
  }
  // The guard lives until this method returns or throws, so it covers the whole command, including
  // a failing one.
  const WarningsMuted muted(command.chosen_flags.contains("no_warn"));
  if (!get_catalog().run(*this, command))
    throw std::runtime_error(fmt::format("No implementation for the event command {}", command.nid()));
}

// Adds the command behind those already queued. Text that cannot be parsed is logged and adds
// nothing, so the running event goes on.
void Event::queue_command(std::string_view text) {
  try {
    ParsedLine parsed = parse_text_to_command(text, true);
    if (!parsed.command) throw std::runtime_error("not a command line");
    auto [parameters, flags] = convert_parse(*parsed.command, {});
    command_queue.emplace_back(parsed.command->kind(), std::move(parameters), std::move(flags),
                               parsed.command->display_values);
  } catch (const std::exception& failure) {
    QV_ERROR("queue_command: Unable to parse command \"{}\". {}", text, failure.what());
  }
}

void Event::take_input(std::string_view button) {
  // Both buttons skip; only START sets super_skip as well.
  if (button == "START" || button == "BACK") {
    game_.services().sound().play_sfx("Select 4");
    skip(button == "START");
  } else if ((button == "SELECT" || button == "RIGHT" || button == "DOWN") && state == EventRunState::dialog) {
    // The confirming sound plays only when talk_boop is off.
    if (!game_.services().settings().get(setting::talk_boop)) game_.services().sound().play_sfx("Select 1");
    hurry_up();
  }
  // Listeners hear every button, including those that skipped the event or hurried a box just
  // above.
  for (auto& [name, listener] : functions_listening_for_input) listener(button);
}

// Lets the rest of the script run without stopping at boxes, waits or blocks. A paused event keeps
// its state and goes on with the next update.
void Event::skip(bool super) {
  do_skip = true;
  super_skip = super;
  if (state != EventRunState::paused) state = EventRunState::processing;
  // This has to come before the lists are cleared, as it acts on the newest box or card.
  hurry_up();
  for (auto& [name, portrait] : portraits) portrait->stop_talking();
  text_boxes.clear();
  ending_boxes.clear();
  // Named boxes stay until removed by their nid.
  std::erase_if(other_boxes, [](const OtherBox& other) { return other.nid.empty(); });
  should_remain_blocked.clear();
  // Callbacks are called with true until each reports that it is finished. One that never returns
  // true when skipping would keep this loop running forever.
  while (!should_update.empty())
    std::erase_if(should_update, [](auto& entry) { return entry.second(true); });
}

void Event::hurry_up() {
  // `over` separates the boxes beneath a card from those above it. With an `over` of 2 and two
  // text boxes, the card is newest and is hurried; a third text box lies above the card and is
  // hurried instead.
  if (!ending_boxes.empty() && ending_boxes.back().over >= text_boxes.size())
    ending_boxes.back().card->hurry_up();
  else if (!text_boxes.empty())
    text_boxes.back()->hurry_up();
}

// The card only while no text box lies above it, otherwise null. The dialog state and pop_text_box
// both use this to find what the player is looking at.
const Ending* Event::newest_ending() const {
  if (ending_boxes.empty() || ending_boxes.back().over < text_boxes.size()) return nullptr;
  return ending_boxes.back().card.get();
}

void Event::pop_text_box() {
  if (newest_ending())
    ending_boxes.pop_back();
  else if (!text_boxes.empty())
    text_boxes.pop_back();
}

namespace {
// Draws an overlay's pictures when it has any. The overlay is updated every
// frame, empty or not: its clock never lags, so a picture added to it
// starts its entrance on the frame it came instead of being handed, on its
// first update, all the time the overlay spent empty.
void draw_overlay(ui_framework::UIComponent& overlay, Surface& surface) {
  overlay.update();
  if (overlay.children().empty()) return;
  engine::blit(surface, overlay.to_surf_view(), {0, 0});
}
}  // namespace

bool Event::covers_screen(const Surface& surface) const {
  return transition.covers(surface, game_.get_time());
}

// Paints from back to front: map animations, transition, background, overlay, portraits, cards and
// text boxes, other boxes, foreground overlay. It also advances most of these, so it changes the
// event and is not a mere repaint.
void Event::draw(Surface& surface) {
  if (!animations.empty()) {
    // The negated camera position turns map coordinates into screen coordinates; without a camera
    // the two are the same.
    const Vec2 camera = game_.camera ? Vec2(-game_.camera->get_x(), -game_.camera->get_y()) : Vec2();
    std::erase_if(animations, [](const std::unique_ptr<MapAnimation>& anim) { return anim->update(); });
    for (const auto& anim : animations) anim->draw(surface, camera);
  }
  // The cover hides the map; the scene the event sets is drawn over it.
  transition.draw(surface, game_.get_time(), background && background->hides(surface));
  if (background) background->draw(surface);
  draw_overlay(*overlay_ui, surface);
  for (auto it = portraits.begin(); it != portraits.end();) {
    if (it->second->update())
      it = portraits.erase(it);
    else
      ++it;
  }
  draw_order_.clear();
  for (auto& [name, portrait] : portraits) draw_order_.push_back(portrait.get());
  // Higher priorities are drawn later and so end up in front. The stable sort keeps the order of
  // `portraits` among equals, so overlapping portraits do not swap places between frames.
  std::ranges::stable_sort(draw_order_, {}, &EventPortrait::priority);
  for (EventPortrait* portrait : draw_order_) portrait->draw(surface);

  if (!do_skip) {
    // The newest epilogue card hides what lay beneath it when it came.
    std::size_t first_box = 0;
    if (!ending_boxes.empty()) {
      EndingBox& ending = ending_boxes.back();
      ending.card->update();
      ending.card->draw(surface);
      // Boxes may have been popped since the card came. With an `over` of 3 and one box left, the
      // start is cut to 1 and the loop draws none.
      first_box = std::min(ending.over, text_boxes.size());
    }
    for (std::size_t i = first_box; i < text_boxes.size(); ++i) {
      const auto& box = text_boxes[i];
      if (box->is_complete()) continue;
      box->update();
      box->draw(surface);
    }
  }
  // Other boxes are updated and drawn even while skipping, and one whose update returns false is
  // gone before the drawing.
  std::erase_if(other_boxes, [](const OtherBox& other) { return !other.box->update(); });
  for (const OtherBox& other : other_boxes) other.box->draw(surface);
  draw_overlay(*foreground_overlay_ui, surface);
}

// Queued commands, boxes and portraits are not stored. process() holds a save command back until
// the queue is empty, so no queued command is lost by it.
Value Event::save() const {
  const action_codec::LookupScope scope(game_);
  Value args = Value::dict();
  for (const auto& [key, value] : local_args_.as_dict().entries) {
    // The playback argument is left out, so a restored event does not get it back from the save.
    if (key == Value("playback")) continue;
    args.set_item(key, Action::save_obj(value));
  }
  auto nid_of = [](const std::shared_ptr<UnitObject>& held) { return held ? Value(held->nid) : Value(); };
  return Value::dict({{"nid", Value(nid_)},
                      {"unit1", nid_of(unit)},
                      {"unit2", nid_of(unit2)},
                      {"position", position ? Value::tuple({position->x, position->y}) : Value()},
                      {"local_args", std::move(args)},
                      {"processor_state", processor_->save()}});
}

// Builds a fresh event from the saved arguments and then replaces its processor with one standing
// at the saved place. The script comes from the save, so an edited project does not shift a
// running event.
std::shared_ptr<Event> Event::restore(const Value& saved, GameState& game) {
  const std::string nid = saved_text(saved, "nid");
  auto unit_named = [&](std::string_view key) {
    // A missing or empty nid gives no unit, without asking the game.
    const std::string unit_nid = saved_text(saved, key);
    return unit_nid.empty() ? nullptr : game.get_unit(unit_nid);
  };
  Value args = Value::dict();
  const action_codec::LookupScope scope(game);
  if (const Value* stored = saved.find_text("local_args"); stored && stored->is_dict())
    for (const auto& [key, tagged] : stored->as_dict().entries) args.set_item(key, Action::restore_obj(tagged));

  const Value* processor_state = saved.find_text("processor_state");
  const Value state = processor_state && processor_state->is_dict() ? *processor_state : Value::dict();
  // A plain processor saves its "script", a code-flavoured one its "source".
  const std::string script = state.contains("script") ? saved_text(state, "script") : saved_text(state, "source");

  auto matches = game.services().database().events.get_by_nid_or_name(nid);
  EventPrefab prefab;
  if (matches.empty()) {
    QV_WARNING("Saved event {} is no longer in the project; it goes on from its saved script", nid);
    prefab = rebuilt_prefab(nid, script);
  } else {
    prefab = *matches.front();
  }
  // The saved script's form decides how it goes on, whatever the stored
  // event reads today.
  const std::string stored_source = prefab.source();
  // The constructor builds its processor from the prefab's source, so the saved script has to be
  // in place before the event is made.
  prefab.set_source(script);
  // The new event's own processor starts only for a plain script; a
  // code-flavoured one is made once, at its saved command.
  const EventVersion version = get_event_version(script);
  if (version != EventVersion::EVENT) prefab.set_source("");
  auto event = std::make_shared<Event>(
      prefab, generic_trigger(std::move(args), unit_named("unit1"), unit_named("unit2"), saved_point(saved.find_text("position"))),
      game);
  // The project's event may have been found by name, and a rebuilt one gets its nid from its
  // parts; the saved nid is set again so that later saves and errors use it.
  event->nid_ = nid;
  event->prefab_.set_source(stored_source);
  if (version == EventVersion::EVENT) {
    // The restored processor takes the new event's evaluator, which already knows the restored
    // units and arguments.
    event->processor_ = EventProcessor::restore(state, *event->text_evaluator_);
  } else if (const CodeScriptEngine* engine = code_script_engine()) {
    event->processor_ = PythonEventProcessor::restore(state, *engine, event->code_script_context());
  } else {
    event->processor_ = std::make_unique<UnsupportedScriptProcessor>(nid, script);
  }
  return event;
}

}  // namespace qv
