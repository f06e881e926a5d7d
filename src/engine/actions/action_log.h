#pragma once
// ActionLog: the top-level actions applied during the current level,
// oldest first, with a pointer to the newest applied one. Cancelling a
// unit's move undoes back to its start marker; the turnwheel walks the log
// in steps of unit turns and phases (groups built from the marker actions)
// and either keeps the rewound state or replays everything; the log
// travels in saves as (saved actions, floor, recording counter).
//
// The log reads these fields of logged actions: `unit` and `old_pos` of a
// Move (or subclass), `old_pos` of a Die, and the markers' own fields.
// Stepping moves and shows the game's map cursor, when there is one.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class Action;
class GameState;
class MapCursor;
class UnitObject;

class ActionLog {
 public:
  // A unit's turn: from its start marker to the end marker closing it
  // (`end` is `begin` when none did).
  struct MoveGroup {
    std::shared_ptr<UnitObject> unit;
    int begin = 0;
    int end = 0;
  };
  struct PhaseGroup {
    std::string phase_nid;
    int action_index = 0;
  };
  // The actions after the last group.
  struct ExtraGroup {
    int last_move_index = 0;
    int action_index = 0;
  };
  using Group = std::variant<MoveGroup, PhaseGroup, ExtraGroup>;
  // "Move: %s (%s %s)", "Phase: %s (%d)", "Extra: %d (%d)".
  static std::string group_text(const Group& group);

  // Text lines of a turnwheel step; nothing when no step was left.
  using StepLines = std::optional<std::vector<std::string>>;

  // `game`: the game that owns the log; undoing and replaying change it.
  explicit ActionLog(GameState& game) : game_(game) {}
  ActionLog(const ActionLog&) = delete;
  ActionLog& operator=(const ActionLog&) = delete;

  void append(std::shared_ptr<Action> action);
  // Takes the action out without undoing it.
  void remove(const Action& action);
  // Undoes the action and every later one, newest first, and takes them
  // out; actions that persist through a menu cancel stay applied and
  // logged. Runner calls made by the undoing are nested: nothing they
  // apply is logged.
  void hard_remove(const Action& action);
  // hard_remove(move), then removes the start marker below it when only
  // persistent actions lie above it.
  void reverse_move_to_action_group_start(const Action& move);
  bool contains(const Action& action) const;

  std::shared_ptr<Action> run_action_backward();
  std::shared_ptr<Action> run_action_forward();
  bool at_far_past() const;
  bool at_far_future() const;

  static std::vector<Group> get_action_groups(const std::vector<std::shared_ptr<Action>>& actions,
                                              int first_free_action);

  std::vector<std::string> set_up();
  StepLines backward();
  StepLines forward();
  // Keeps the rewound state: the undone actions are dropped.
  void finalize();
  // Replays everything undone.
  void reset();

  bool get_last_lock() const;
  std::string get_current_phase() const;
  bool is_turned_back() const;
  bool can_use() const;
  std::vector<std::string> get_unit_turn(const UnitObject& unit, int index) const;
  std::optional<Point> get_previous_position(const UnitObject& unit) const;

  void set_first_free_action();
  void hover_on(std::shared_ptr<UnitObject> unit);
  void hover_off();

  bool is_recording() const { return record <= 0; }
  void stop_recording() { ++record; }
  void start_recording() { --record; }

  // (list of saved actions, floor, recording counter).
  Value save() const;
  // A new log from a saved one of two elements (actions, floor; counter 0)
  // or three. Throws ActionRestoreError naming the class and field that do
  // not read, or describing a malformed log.
  static std::unique_ptr<ActionLog> restore(const Value& saved, GameState& game);

  std::vector<std::shared_ptr<Action>> actions;
  int action_index = -1;
  int first_free_action = -1;
  bool locked = false;
  int record = 0;
  int action_depth = 0;
  std::shared_ptr<UnitObject> current_unit;
  std::shared_ptr<UnitObject> hovered_unit;
  std::optional<Group> current_move;
  int current_move_index = 0;
  std::vector<Group> action_groups;

 private:
  MapCursor& cursor();
  bool is_move(const Action& action) const;
  bool is_die(const Action& action) const;

  GameState& game_;
  int position_of(const Action& action) const;
  void erase_at(int position);
  // Undoes the action at the pointer while `keep_going` answers true.
  template <typename Condition>
  void run_backward_while(Condition keep_going);
  template <typename Condition>
  void run_forward_while(Condition keep_going);
  void put_cursor_on(const UnitObject& unit);
};

}  // namespace qv
