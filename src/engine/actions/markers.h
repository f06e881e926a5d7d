#pragma once
// The marker actions: they change nothing of their own and exist to be
// read by the action log. The turn flow writes them: a phase marker after
// each phase's upkeep, a lock at each phase change and around running
// events, start and end markers around each unit's turn, and the combat's
// message lines for the turnwheel.

#include <memory>
#include <string>

#include "engine/actions/action_fields.h"

namespace qv {

class MarkPhase final : public ActionClass<MarkPhase> {
 public:
  static constexpr std::string_view name = "MarkPhase";
  using ActionClass::ActionClass;
  explicit MarkPhase(std::string phase_name) : phase_name(std::move(phase_name)) {}

  std::string phase_name;
  QV_ACTION_FIELDS(QV_FIELD(phase_name))
};

// Whether confirming a rewind at this point is refused.
class LockTurnwheel final : public ActionClass<LockTurnwheel> {
 public:
  static constexpr std::string_view name = "LockTurnwheel";
  using ActionClass::ActionClass;
  explicit LockTurnwheel(bool lock) : lock(lock) {}

  bool lock = false;
  QV_ACTION_FIELDS(QV_FIELD(lock))
};

// Opens a unit's turn; `state` names the screen that wrote it ("free", "ai").
class MarkActionGroupStart final : public ActionClass<MarkActionGroupStart> {
 public:
  static constexpr std::string_view name = "MarkActionGroupStart";
  using ActionClass::ActionClass;
  MarkActionGroupStart(std::shared_ptr<UnitObject> unit, std::string state)
      : unit(std::move(unit)), state(std::move(state)) {}

  std::shared_ptr<UnitObject> unit;
  std::string state;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(state))
};

// Closes the open unit's turn.
class MarkActionGroupEnd final : public ActionClass<MarkActionGroupEnd> {
 public:
  static constexpr std::string_view name = "MarkActionGroupEnd";
  using ActionClass::ActionClass;
  explicit MarkActionGroupEnd(std::string state) : state(std::move(state)) {}

  std::string state;
  QV_ACTION_FIELDS(QV_FIELD(state))
};

// One line the turnwheel shows for the unit turn it stands in.
class Message final : public ActionClass<Message> {
 public:
  static constexpr std::string_view name = "Message";
  using ActionClass::ActionClass;
  explicit Message(std::string message) : message(std::move(message)) {}

  std::string message;
  QV_ACTION_FIELDS(QV_FIELD(message))
};

}  // namespace qv
