/*
 * Keeps the ordered list of applied actions and steps the game backward and forward through it.
 * The number action_index names the newest applied entry; entries after it are undone but still
 * held. A stepping session starts with set_up, which divides the log into groups; backward and
 * forward then move by group and carry the map cursor along, and finalize or reset ends the
 * session by dropping the undone entries or redoing them. Appending and removing belong to normal
 * play, when nothing is undone. A saved log is rebuilt by appending its actions one after another.
 */
#include "engine/actions/action_log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/actions/action.h"
#include "engine/actions/action_codec.h"
#include "engine/actions/action_registry.h"
#include "engine/actions/markers.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "utilities/record_error.h"
#include "utilities/log_threshold.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// Gives null when the action is of another class, and also for a null pointer, so callers can test
// and use the result in one condition.
template <typename Marker>
const Marker* as(const std::shared_ptr<Action>& action) {
  return dynamic_cast<const Marker*>(action.get());
}

// "Start of %s phase", the phase name with its first letter upper-case and
// the rest lower-case.
std::string phase_line(const std::string& phase) {
  std::string name = phase;
  // The cast to unsigned char is needed because toupper and tolower are undefined for negative
  // char values. "player" gives "Start of Player phase".
  for (std::size_t i = 0; i < name.size(); ++i)
    name[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(name[i]))
                                       : std::tolower(static_cast<unsigned char>(name[i])));
  return fmt::format("Start of {} phase", name);
}

std::string groups_text(const std::vector<ActionLog::Group>& groups) {
  std::string out = "[";
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (i) out += ", ";
    out += ActionLog::group_text(groups[i]);
  }
  return out + "]";
}

// Runner calls made while the log undoes actions of its own are nested, so
// they apply without becoming entries of their own.
class NestedUndo {
 public:
  // The depth is remembered before it is raised, and the destructor puts that value back, so the
  // log's depth is right again even when a reverse throws.
  explicit NestedUndo(ActionLog& log) : log_(log), depth_(log.action_depth) { ++log_.action_depth; }
  ~NestedUndo() { log_.action_depth = depth_; }
  NestedUndo(const NestedUndo&) = delete;
  NestedUndo& operator=(const NestedUndo&) = delete;

 private:
  ActionLog& log_;
  int depth_;
};

NoCursor& no_cursor() {
  static NoCursor cursor;
  return cursor;
}

}  // namespace

// Debug text only. For a move or an extra group the two numbers are its first and last log index;
// a phase shows the index of its marker.
std::string ActionLog::group_text(const Group& group) {
  return std::visit(
      [](const auto& g) -> std::string {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, MoveGroup>)
          return fmt::format("Move: {} ({} {})", g.unit ? g.unit->nid : "None", g.begin, g.end);
        else if constexpr (std::is_same_v<G, PhaseGroup>)
          return fmt::format("Phase: {} ({})", g.phase_nid, g.action_index);
        else
          return fmt::format("Extra: {} ({})", g.last_move_index, g.action_index);
      },
      group);
}

// A game without a cursor gets one shared NoCursor, so the stepping code can call the cursor
// without testing for null.
MapCursor& ActionLog::cursor() { return game_.cursor ? *game_.cursor : no_cursor(); }

bool ActionLog::is_move(const Action& action) const { return action_is_a(game_.action_registry(), action, "Move"); }
bool ActionLog::is_die(const Action& action) const { return action_is_a(game_.action_registry(), action, "Die"); }

// --- Changing the log during play ---------------------------------------------

void ActionLog::append(std::shared_ptr<Action> action) {
  // The text is built only when debug logging is wanted, as it walks the whole action. The index
  // shown is the one the entry is about to take.
  if (log_wanted(LogLevel::Debug)) QV_DEBUG("Add Action {}: {}", action_index + 1, action->text());
  // The action is only stored here, not executed. It goes to the end of the list while
  // action_index rises by one, so the two agree only if no undone entries stand at the end;
  // finalize cuts those off.
  actions.push_back(std::move(action));
  ++action_index;
}

// Compares addresses, not contents: two actions with equal fields are different entries. Gives -1
// for an action that is not in the log.
int ActionLog::position_of(const Action& action) const {
  for (std::size_t i = 0; i < actions.size(); ++i)
    if (actions[i].get() == &action) return static_cast<int>(i);
  return -1;
}

bool ActionLog::contains(const Action& action) const { return position_of(action) >= 0; }

// Lowering action_index with the list keeps it on the same newest entry, provided the erased one
// was itself applied.
void ActionLog::erase_at(int position) {
  actions.erase(actions.begin() + position);
  --action_index;
}

// Takes the entry out without undoing its effect on the game, unlike hard_remove. An action that
// is not in the log changes nothing.
void ActionLog::remove(const Action& action) {
  const int position = position_of(action);
  QV_DEBUG("Remove Action {}: {}", position, action.text());
  if (position >= 0) erase_at(position);
}

void ActionLog::hard_remove(const Action& action) {
  const int position = position_of(action);
  QV_DEBUG("Hard Remove Action {}: {}", position, action.text());
  if (position < 0) return;
  // The entries as they stand now; the undoing adds none (it runs nested).
  std::vector<std::shared_ptr<Action>> later(actions.begin() + position, actions.end());
  // Newest first, since each action must be reversed in the state it left behind. With entries A B
  // C D, removing B when C persists reverses and erases D, leaves C alone, then reverses and
  // erases B; the log is A C and action_index falls from 3 to 1.
  for (auto it = later.rbegin(); it != later.rend(); ++it) {
    const std::shared_ptr<Action>& entry = *it;
    if (entry->persists_through_menu_cancel()) {
      QV_DEBUG("Not going to reverse or remove the {} action", entry->class_name());
      continue;
    }
    {
      NestedUndo nested(*this);
      entry->reverse(game_);
    }
    // The copy in `later` still owns the entry, so it outlives its removal from the log.
    erase_at(position_of(*entry));
  }
  QV_DEBUG("New Action Index: {}", action_index);
}

// Undoes a move and everything after it, then also takes back the group start marker if only
// persisting entries lie between it and the end of the log.
void ActionLog::reverse_move_to_action_group_start(const Action& move) {
  hard_remove(move);
  for (int i = static_cast<int>(actions.size()) - 1; i >= 0; --i) {
    const std::shared_ptr<Action> entry = actions[static_cast<std::size_t>(i)];
    if (as<MarkActionGroupStart>(entry)) {
      {
        NestedUndo nested(*this);
        entry->reverse(game_);
      }
      erase_at(i);
      QV_DEBUG("New Action Index: {} after removing the action group start marker", action_index);
      return;
    }
    // Another action of the same group still stands, so the marker must stay to open that group.
    if (!entry->persists_through_menu_cancel()) return;
  }
}

// --- Stepping -------------------------------------------------------------------

std::shared_ptr<Action> ActionLog::run_action_backward() {
  // Needs action_index to be a valid index; the loop in run_backward_while tests this before each
  // call.
  std::shared_ptr<Action> action = actions[static_cast<std::size_t>(action_index)];
  action->reverse(game_);
  // Still standing on the undone lock, so the newest lock below it counts.
  if (as<LockTurnwheel>(action)) locked = get_last_lock();
  --action_index;
  return action;
}

std::shared_ptr<Action> ActionLog::run_action_forward() {
  // The index moves first, because it names the newest applied entry and the one to redo is the
  // next. At least one undone entry must exist.
  ++action_index;
  std::shared_ptr<Action> action = actions[static_cast<std::size_t>(action_index)];
  if (const LockTurnwheel* lock = as<LockTurnwheel>(action)) locked = lock->lock;
  action->execute(game_);
  return action;
}

// At or below first_free_action nothing more may be taken back, even if older entries exist.
bool ActionLog::at_far_past() const { return actions.empty() || action_index <= first_free_action; }

bool ActionLog::at_far_future() const {
  return actions.empty() || action_index + 1 >= static_cast<int>(actions.size());
}

// The bound is tested before the condition, and the condition is asked again after each step, so
// lambdas that read action_index see its new value.
template <typename Condition>
void ActionLog::run_backward_while(Condition keep_going) {
  while (action_index >= 0 && keep_going()) run_action_backward();
}

template <typename Condition>
void ActionLog::run_forward_while(Condition keep_going) {
  while (action_index + 1 < static_cast<int>(actions.size()) && keep_going()) run_action_forward();
}

// Divides the entries from first_free_action onward into groups. Entries between two groups get
// none of their own: stepping runs to absolute indices and so passes over them.
std::vector<ActionLog::Group> ActionLog::get_action_groups(const std::vector<std::shared_ptr<Action>>& actions,
                                                           int first_free_action) {
  std::vector<Group> groups;
  std::optional<MoveGroup> open;
  const auto close = [&] {
    if (open) groups.emplace_back(*open);
    open.reset();
  };
  const int count = static_cast<int>(actions.size());
  for (int index = std::max(0, first_free_action); index < count; ++index) {
    const std::shared_ptr<Action>& action = actions[static_cast<std::size_t>(index)];
    if (const auto* start = as<MarkActionGroupStart>(action)) {
      close();
      // An unclosed turn ends at its own start.
      open = MoveGroup{start->unit, index, index};
    } else if (as<MarkActionGroupEnd>(action)) {
      // An end marker with no open start is ignored.
      if (open) {
        open->end = index;
        close();
      }
    } else if (const auto* phase = as<MarkPhase>(action)) {
      // A phase marker also closes a move still open, which then keeps its start as its end.
      close();
      groups.emplace_back(PhaseGroup{phase->phase_name, index});
    }
  }
  close();
  if (!groups.empty()) {
    const Group& last = groups.back();
    const int last_end = std::holds_alternative<MoveGroup>(last) ? std::get<MoveGroup>(last).end
                                                                 : std::get<PhaseGroup>(last).action_index;
    // Loose entries after the last group form one extra group. With 10 entries and a last move
    // ending at 7 it is (8, 9): last_move_index holds the first loose entry, not the move's end.
    // With no other group there is no extra group either.
    if (last_end < count - 1) groups.emplace_back(ExtraGroup{last_end + 1, count - 1});
  }
  return groups;
}

std::vector<std::string> ActionLog::set_up() {
  action_groups = get_action_groups(actions, first_free_action);
  QV_DEBUG("*** Turnwheel Begin ***");
  QV_DEBUG("{}", groups_text(action_groups));
  // Counts the groups that lie behind the present position, so it starts past the last one;
  // backward takes the group at this number minus one.
  current_move_index = static_cast<int>(action_groups.size());
  locked = get_last_lock();
  // Extra groups match neither branch, so the lines come from the newest move or phase.
  for (auto it = action_groups.rbegin(); it != action_groups.rend(); ++it) {
    if (const auto* move = std::get_if<MoveGroup>(&*it)) {
      if (move->end == 0 || !move->unit) return {};
      return get_unit_turn(*move->unit, move->end);
    }
    if (const auto* phase = std::get_if<PhaseGroup>(&*it)) return {phase_line(phase->phase_nid)};
  }
  return {};
}

void ActionLog::put_cursor_on(const UnitObject& unit) {
  if (unit.position) cursor().set_pos(*unit.position);
}

ActionLog::StepLines ActionLog::backward() {
  // No value means there is no older group; an empty list means a step was taken that has no text.
  if (current_move_index < 1) return std::nullopt;
  const Group group = action_groups[static_cast<std::size_t>(current_move_index - 1)];
  current_move = group;
  QV_DEBUG("Backward {} {} {}", group_text(group), current_move_index, action_index);
  --current_move_index;

  if (const auto* move = std::get_if<MoveGroup>(&group)) {
    // A set current_unit marks the second half of a move: the unit is already shown where the move
    // left it, and now the move itself is undone.
    if (current_unit) {
      run_backward_while([&] { return action_index >= move->begin; });
      put_cursor_on(*current_unit);
      current_unit.reset();
      return std::vector<std::string>{};
    }
    if (hovered_unit) hover_off();
    current_unit = move->unit;
    if (move->end != 0) {
      run_backward_while([&] { return action_index > move->end; });
      std::shared_ptr<Action> previous;
      if (action_index >= 1) {
        previous = actions[static_cast<std::size_t>(action_index)];
        QV_DEBUG("Prev Action {}", previous->text());
      }
      if (current_unit && current_unit->position) {
        cursor().set_pos(*current_unit->position);
      } else if (previous && is_die(*previous)) {
        if (const std::optional<Point> old_pos = previous->position_field("old_pos")) cursor().set_pos(*old_pos);
      }
      hover_on(current_unit);
      std::vector<std::string> lines =
          current_unit ? get_unit_turn(*current_unit, action_index) : std::vector<std::string>{};
      // Puts the same group back in line for the next call. For the move (3 9) with action_index
      // 12, the first call undoes 12 to 10 and stands on 9; the second undoes 9 to 3 and stands on
      // 2.
      ++current_move_index;
      QV_DEBUG("In Backward {} {} {} {}", current_unit ? current_unit->nid : "None", group_text(group),
               current_move_index, action_index);
      return lines;
    }
    run_backward_while([&] { return action_index >= move->begin; });
    if (current_unit) put_cursor_on(*current_unit);
    hover_on(current_unit);
    return std::vector<std::string>{};
  }

  if (const auto* phase = std::get_if<PhaseGroup>(&group)) {
    // Stops on the phase marker itself, which stays applied until an older group is stepped to.
    run_backward_while([&] { return action_index > phase->action_index; });
    if (hovered_unit) hover_off();
    if (phase->phase_nid == "player") cursor().autocursor();
    return std::vector<std::string>{phase_line(phase->phase_nid)};
  }

  const auto& extra = std::get<ExtraGroup>(group);
  // Loose entries are no step of their own: they are undone and the group before them is taken in
  // the same call. An extra group is always last and follows another group, so this recurses once.
  run_backward_while([&] { return action_index >= extra.last_move_index; });
  return backward();
}

ActionLog::StepLines ActionLog::forward() {
  if (current_move_index >= static_cast<int>(action_groups.size())) return std::nullopt;
  const Group group = action_groups[static_cast<std::size_t>(current_move_index)];
  current_move = group;
  QV_DEBUG("Forward {} {} {}", group_text(group), current_move_index, action_index);
  ++current_move_index;

  if (const auto* move = std::get_if<MoveGroup>(&group)) {
    if (current_unit) {
      std::shared_ptr<Action> last;
      // Written out instead of using run_forward_while because the last action redone is needed
      // below.
      while (action_index + 1 < static_cast<int>(actions.size()) && action_index < move->end)
        last = run_action_forward();
      if (current_unit->position) {
        cursor().set_pos(*current_unit->position);
      } else if (last && is_die(*last)) {
        if (const std::optional<Point> old_pos = last->position_field("old_pos")) cursor().set_pos(*old_pos);
      }
      std::vector<std::string> lines = get_unit_turn(*current_unit, action_index);
      QV_DEBUG("In Forward {} {} {}", current_unit->nid, group_text(group), action_index);
      current_unit.reset();
      // The reverse of backward's treatment of loose entries: they are redone together with the
      // last move, whose lines were gathered beforehand.
      if (current_move_index < static_cast<int>(action_groups.size()) &&
          std::holds_alternative<ExtraGroup>(action_groups[static_cast<std::size_t>(current_move_index)]))
        forward();
      return lines;
    }
    if (hovered_unit) hover_off();
    current_unit = move->unit;
    // First half of a move: stops just before its start marker, so the move (3 9) leaves
    // action_index at 2 and the unit is shown before it acts.
    run_forward_while([&] { return action_index < move->begin - 1; });
    if (current_unit) put_cursor_on(*current_unit);
    hover_on(current_unit);
    // Keeps this group current, so the next call redoes the move itself.
    --current_move_index;
    return std::vector<std::string>{};
  }

  if (const auto* phase = std::get_if<PhaseGroup>(&group)) {
    run_forward_while([&] { return action_index < phase->action_index; });
    if (hovered_unit) hover_off();
    if (phase->phase_nid == "player") cursor().autocursor();
    return std::vector<std::string>{phase_line(phase->phase_nid)};
  }

  const auto& extra = std::get<ExtraGroup>(group);
  run_forward_while([&] { return action_index < extra.action_index; });
  return std::vector<std::string>{};
}

void ActionLog::finalize() {
  current_unit.reset();
  if (hovered_unit) hover_off();
  // Makes the stepped-back state the present: with action_index 6 of 10 entries, 7 remain. An
  // index of -1 empties the log.
  actions.resize(static_cast<std::size_t>(action_index + 1));
}

// Gives up the stepping by redoing every undone entry, so the game returns to the end of the log.
void ActionLog::reset() {
  current_unit.reset();
  if (hovered_unit) hover_off();
  while (!at_far_future()) run_action_forward();
}

// --- Questions --------------------------------------------------------------------

bool ActionLog::get_last_lock() const {
  // Starts one below action_index, which run_action_backward relies on when it undoes a lock. A
  // log without locks counts as unlocked.
  for (int i = std::min(action_index, static_cast<int>(actions.size())) - 1; i >= 0; --i)
    if (const auto* lock = as<LockTurnwheel>(actions[static_cast<std::size_t>(i)])) return lock->lock;
  return false;
}

std::string ActionLog::get_current_phase() const {
  for (int i = std::min(action_index, static_cast<int>(actions.size())) - 1; i >= 0; --i)
    if (const auto* phase = as<MarkPhase>(actions[static_cast<std::size_t>(i)])) return phase->phase_name;
  return "player";
}

bool ActionLog::is_turned_back() const { return action_index + 1 < static_cast<int>(actions.size()); }

// There must be something undone to settle on, and the lock state at the present position must
// allow it.
bool ActionLog::can_use() const { return is_turned_back() && !locked; }

std::vector<std::string> ActionLog::get_unit_turn(const UnitObject&, int index) const {
  // The walk stops at any unit's move, whichever unit is asked about.
  std::vector<std::string> lines;
  const int lowest = std::max(0, first_free_action);
  for (int i = std::min(index, static_cast<int>(actions.size())) - 1; i >= lowest; --i) {
    const std::shared_ptr<Action>& action = actions[static_cast<std::size_t>(i)];
    // Walking backward and inserting at the front leaves the messages oldest first. The entry at
    // `index` itself is not read.
    if (const auto* message = as<Message>(action)) lines.insert(lines.begin(), message->message);
    else if (is_move(*action)) break;
  }
  return lines;
}

// Finds the unit's newest move by nid, so another object for the same unit also matches. A unit
// that has not moved gives its current position.
std::optional<Point> ActionLog::get_previous_position(const UnitObject& unit) const {
  for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
    const Action& action = **it;
    if (!is_move(action)) continue;
    const std::shared_ptr<UnitObject> mover = action.unit_field();
    if (mover && mover->nid == unit.nid) return action.position_field("old_pos");
  }
  return unit.position;
}

void ActionLog::set_first_free_action() {
  QV_DEBUG("*** First Free Action ***");
  first_free_action = action_index;
}

void ActionLog::hover_on(std::shared_ptr<UnitObject> unit) {
  cursor().set_turnwheel_sprite();
  hovered_unit = std::move(unit);
}

void ActionLog::hover_off() {
  cursor().hide();
  hovered_unit.reset();
}

// --- Saves --------------------------------------------------------------------------

Value ActionLog::save() const {
  // Saving an action looks up the game through the scope in force, so it must stand until the last
  // one is saved.
  const action_codec::LookupScope scope(game_);
  std::vector<Value> saved;
  saved.reserve(actions.size());
  for (const std::shared_ptr<Action>& action : actions) saved.push_back(action->save());
  // The present action_index is not stored: restore arrives at it by counting appends, so a
  // restored log stands on its last entry.
  return Value::tuple({Value::list(std::move(saved)), Value(first_free_action), Value(record)});
}

std::unique_ptr<ActionLog> ActionLog::restore(const Value& saved, GameState& game) {
  if (!saved.is_sequence() || (saved.items().size() != 2 && saved.items().size() != 3))
    throw ActionRestoreError("Cannot restore the action log: expected (actions, floor[, record]), got " +
                             saved.repr());
  const std::vector<Value>& parts = saved.items();
  if (!parts[0].is_sequence() || !parts[1].is_int() || (parts.size() == 3 && !parts[2].is_int()))
    throw ActionRestoreError("Cannot restore the action log: expected a list of actions and whole numbers");
  auto log = std::make_unique<ActionLog>(game);
  const action_codec::LookupScope scope(game);
  const std::int64_t count = static_cast<std::int64_t>(parts[0].items().size());
  const std::int64_t floor = parts[1].as_int();
  // The form with two elements has no recording counter and reads as 0.
  const std::int64_t record = parts.size() == 3 ? parts[2].as_int() : 0;
  // The newest applied action lies inside the log (-1: none applied).
  if (floor < -1 || floor >= count)
    throw ActionRestoreError(fmt::format(
        "Cannot restore the action log: the newest applied action {} is not among its {} actions", floor, count));
  // Checked before the cast to int below, which would otherwise change a larger number silently.
  if (!std::in_range<int>(record))
    throw ActionRestoreError(fmt::format("Cannot restore the action log: the recording counter {} is out of range", record));
  for (std::size_t i = 0; i < parts[0].items().size(); ++i) {
    try {
      log->append(action_codec::restore_action(parts[0].items()[i]));
    } catch (const ActionUnresolvedError& error) {
      // Must be caught before ActionRestoreError, its base class, or callers could no longer tell
      // an unregistered object from an unreadable action.
      throw ActionUnresolvedError(fmt::format("action log entry {}: {}", i, error.what()));
    } catch (const ActionRestoreError& error) {
      throw ActionRestoreError(fmt::format("action log entry {}: {}", i, error.what()));
    } catch (const RecordError& error) {
      throw ActionRestoreError(fmt::format("action log entry {}: {}", i, error.what()));
    }
  }
  log->first_free_action = static_cast<int>(floor);
  log->record = static_cast<int>(record);
  return log;
}

}  // namespace qv
