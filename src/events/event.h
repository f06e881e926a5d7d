#pragma once
// A running event: one stored event's script carried out across frames.
// It takes commands one at a time from the processor of its script, runs
// each through the command catalog, and between commands waits for time,
// for a text box to be read, for a screen it pushed or for a check to
// clear. It owns what the event shows: talking portraits and text boxes.
// The "event" state updates and draws it once a frame.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/database/event_prefab.h"
#include "events/code_scripts/code_script_engine.h"
#include "engine/game/controllers/triggers.h"
#include "engine/game/services.h"
#include "events/commands/event_command.h"
#include "events/dialog/event_transition.h"
#include "events/event_boxes.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class Dialog;
class EventPortrait;
class GameState;
class MapAnimation;
class OverworldMovementManager;
class PanoramaBackground;
class ScriptProcessor;
class Surface;
class TextEvaluator;
class UnitObject;
namespace ui_framework {
class UIComponent;
}

// Where a running event stands; commands move it on.
enum class EventRunState { processing, waiting, dialog, paused, blocked, almost_complete, complete };
std::string_view event_run_state_name(EventRunState state);

class Event {
 public:
  Event(const EventPrefab& prefab, const EventTrigger& trigger, GameState& game);
  virtual ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  const std::string& nid() const { return nid_; }
  const EventPrefab& prefab() const { return prefab_; }
  const EventTrigger& trigger() const { return trigger_; }
  // Shared with the event's evaluator, so commands may add to them.
  Value& local_args() { return local_args_; }
  const Value& local_args() const { return local_args_; }
  GameState& game_state() const { return game_; }
  // The program's services (database, resources, sprites, sound, input,
  // settings), as the game hands them out.
  const Services& services() const;
  TextEvaluator& text_evaluator() { return *text_evaluator_; }
  ScriptProcessor& processor() { return *processor_; }
  // The nids of the running events whose commands started this one,
  // outermost first; empty for an event the game started.
  const std::vector<std::string>& chain() const { return chain_; }
  void set_chain(std::vector<std::string> chain) { chain_ = std::move(chain); }

  // Once a frame, from the event state. A turn of commands runs under the
  // script watchdog's budget: past it, or when the player asks to quit,
  // the event fails with an EventError naming its line.
  void update();
  void take_input(std::string_view button);
  void draw(Surface& surface);
  // Whether this frame's draw hides everything beneath it (a closed cover).
  bool covers_screen(const Surface& surface) const;

  // The script is done and nothing waits in the queue.
  bool finished() const;
  void end() { state = EventRunState::almost_complete; }
  // START skips to the end of the event (a super skip); BACK to the next
  // `end_skip` command.
  void skip(bool super_skip = false);
  void hurry_up();
  // Runs one command through the catalog; "no_warn" hides the warnings it
  // logs while it runs.
  virtual void run_command(const EventCommand& command);
  // Parses one plain line and queues it to run before the script goes on;
  // a line that does not parse is logged and dropped.
  void queue_command(std::string_view text);

  // "nid", "unit1", "unit2", "position", the tagged local arguments and
  // the processor's state; nothing on screen and no queue.
  Value save() const;
  // Rebuilt from its stored event and carried on from its processor state.
  // A stored event that is gone (a script started by name, a changed
  // project) is rebuilt from the saved script, with a warning naming it.
  static std::shared_ptr<Event> restore(const Value& saved, GameState& game);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<UnitObject> unit2;
  std::optional<Point> position;

  // Flow, set by the commands.
  EventRunState state = EventRunState::processing;
  std::deque<EventCommand> command_queue;
  std::int64_t wait_time = 0;
  std::vector<std::function<bool()>> should_remain_blocked;
  // Called each frame with the skip flag until they answer finished.
  std::vector<std::pair<std::string, std::function<bool(bool)>>> should_update;
  std::vector<std::pair<std::string, std::function<void(std::string_view)>>> functions_listening_for_input;
  bool do_skip = false;
  bool super_skip = false;
  // Requests the event state carries out at the end; a turnwheel flag of 2
  // forces the turnwheel.
  int turnwheel_flag = 0;
  bool battle_save_flag = false;
  bool end_turn_flag = false;
  // The drawing priority handed out next: newer faces and the current
  // speaker draw on top.
  int priority_counter = 1;

  // Presentation.
  std::map<std::string, std::shared_ptr<EventPortrait>, std::less<>> portraits;
  std::vector<std::shared_ptr<Dialog>> text_boxes;
  // The picture behind the faces, or none.
  std::unique_ptr<PanoramaBackground> background;
  // The cover over the map, beneath the background and the faces.
  EventTransition transition;
  // Pictures over the scene: over the map and the background and under the
  // faces, or in the foreground over everything, the cover included.
  std::shared_ptr<ui_framework::UIComponent> overlay_ui;
  std::shared_ptr<ui_framework::UIComponent> foreground_overlay_ui;
  // One-shot map animations played over the map (camera offset applied),
  // each dropped when it finishes and all gone with the event.
  std::vector<std::unique_ptr<MapAnimation>> animations;
  // Cards drawn over the text boxes, dropped once finished.
  std::vector<OtherBox> other_boxes;
  // Epilogue cards among the text boxes; the newest box, of either kind,
  // is the one the event waits for.
  std::vector<EndingBox> ending_boxes;
  // Drops the newest text box or epilogue card, if any.
  void pop_text_box();
  // The newest epilogue card when it is newer than every text box.
  const Ending* newest_ending() const;

  // The walks the event started without waiting for them (made on first
  // use); the event does not complete while any goes on.
  std::unique_ptr<OverworldMovementManager> overworld_movement_manager;

  // The commands not run at all while skipping.
  static bool skippable(std::string_view nid);

 protected:
  // Makes the processor of an event that walks its script its own way; a
  // factory giving null leaves the ordinary processor.
  using ProcessorFactory = std::function<std::unique_ptr<ScriptProcessor>(Event&)>;
  Event(const EventPrefab& prefab, const EventTrigger& trigger, GameState& game, const ProcessorFactory& factory);
  // One frame of the run: waits, commands, text boxes; each box read is
  // added to the dialog log when `dialog_log` is on.
  void _update_state(bool dialog_log);

 private:
  void process();
  // Throws the EventError of a turn the script watchdog stops, if it does.
  void check_budget() const;
  std::unique_ptr<ScriptProcessor> make_processor() const;
  CodeScriptContext code_script_context() const;
  bool any_grid_movement() const;
  bool any_own_overworld_walk() const;

  EventPrefab prefab_;
  std::string nid_;
  EventTrigger trigger_;
  Value local_args_;
  GameState& game_;
  std::unique_ptr<TextEvaluator> text_evaluator_;
  std::unique_ptr<ScriptProcessor> processor_;
  std::vector<std::string> chain_;
  std::optional<EventRunState> prev_state_;
  // Kept between frames so drawing the faces allocates nothing.
  std::vector<EventPortrait*> draw_order_;
};

}  // namespace qv
