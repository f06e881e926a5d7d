#pragma once
// The turn and unit-state actions: the turn count, phase music, game and
// level variables, and a unit's per-turn state (its turn flags, movement
// left, recorded positions, fog-of-war vantage point and the end of its
// turn). Each class snapshots what it changes when it is built; `reverse`
// puts that snapshot back. Every class uses the base `execute` (apply
// again).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/action_fields.h"
#include "engine/actions/region_actions.h"
#include "engine/objects/unit_object.h"

namespace qv {

class IncrementTurn final : public ActionClass<IncrementTurn> {
 public:
  static constexpr std::string_view name = "IncrementTurn";
  using ActionClass::ActionClass;
  IncrementTurn() = default;
  QV_ACTION_FIELDS()

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The level's music for one phase key. Reverse leaves the key present,
// holding the old music (possibly nothing).
class ChangePhaseMusic final : public ActionClass<ChangePhaseMusic> {
 public:
  static constexpr std::string_view name = "ChangePhaseMusic";
  using ActionClass::ActionClass;
  ChangePhaseMusic(const GameState& game, std::string phase, std::optional<std::string> music);

  std::string phase;
  std::optional<std::string> music;
  std::optional<std::string> old_music;
  QV_ACTION_FIELDS(QV_FIELD(phase), QV_FIELD(music), QV_FIELD(old_music))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// One game variable; reverse restores the old value, or removes a key that
// did not exist.
class SetGameVar final : public ActionClass<SetGameVar> {
 public:
  static constexpr std::string_view name = "SetGameVar";
  using ActionClass::ActionClass;
  SetGameVar(const GameState& game, std::string nid, Value val);

  std::string nid;
  Value val;
  Value old_val;
  bool already_exists = false;
  QV_ACTION_FIELDS(QV_FIELD(nid), QV_FIELD(val), QV_FIELD(old_val), QV_FIELD(already_exists))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// One level variable, as SetGameVar. After `apply` and `reverse`, a change
// of one of the five fog-of-war variables records the sight of every
// placed unit again.
class SetLevelVar final : public ActionClass<SetLevelVar> {
 public:
  static constexpr std::string_view name = "SetLevelVar";
  using ActionClass::ActionClass;
  SetLevelVar(const GameState& game, std::string nid, Value val);

  std::string nid;
  Value val;
  Value old_val;
  bool already_exists = false;
  QV_ACTION_FIELDS(QV_FIELD(nid), QV_FIELD(val), QV_FIELD(old_val), QV_FIELD(already_exists))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;

 private:
  void refresh_fog(GameState& game) const;
};

class SetMovementLeft final : public ActionClass<SetMovementLeft> {
 public:
  static constexpr std::string_view name = "SetMovementLeft";
  using ActionClass::ActionClass;
  SetMovementLeft(std::shared_ptr<UnitObject> unit, int val);

  std::shared_ptr<UnitObject> unit;
  int val = 0;
  int old_val = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(val), QV_FIELD(old_val))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Moves the unit's fog-of-war vantage point to its position (its sight
// range: the `sight_range` hook plus its team's fog radius); reverse moves
// it back to where it was, or removes the unit's sight when it had none.
class UpdateFogOfWar final : public ActionClass<UpdateFogOfWar> {
 public:
  static constexpr std::string_view name = "UpdateFogOfWar";
  using ActionClass::ActionClass;
  explicit UpdateFogOfWar(std::shared_ptr<UnitObject> unit);

  std::shared_ptr<UnitObject> unit;
  std::optional<Point> prev_pos;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(prev_pos))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The unit's position field only: the board is not told.
class SetPosition final : public ActionClass<SetPosition> {
 public:
  static constexpr std::string_view name = "SetPosition";
  using ActionClass::ActionClass;
  SetPosition(std::shared_ptr<UnitObject> unit, std::optional<Point> new_pos);

  std::shared_ptr<UnitObject> unit;
  std::optional<Point> new_pos;
  std::optional<Point> old_pos;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(new_pos), QV_FIELD(old_pos))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// previous_position = the unit's current position.
class SetPreviousPosition final : public ActionClass<SetPreviousPosition> {
 public:
  static constexpr std::string_view name = "SetPreviousPosition";
  using ActionClass::ActionClass;
  explicit SetPreviousPosition(std::shared_ptr<UnitObject> unit);

  std::shared_ptr<UnitObject> unit;
  std::optional<Point> old_previous_position;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_previous_position))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class SetPersistent final : public ActionClass<SetPersistent> {
 public:
  static constexpr std::string_view name = "SetPersistent";
  using ActionClass::ActionClass;
  explicit SetPersistent(std::shared_ptr<UnitObject> unit);

  std::shared_ptr<UnitObject> unit;
  bool old_persistent = false;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_persistent))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// A fresh turn: the eight flags, the AI-has-run flag and the strike
// partner cleared, full movement. Reverse restores the eight flags and the
// movement left seen at construction. The four flag setters below reverse
// the same way: to the whole state, not only their own flag.
class Reset : public ActionClass<Reset> {
 public:
  static constexpr std::string_view name = "Reset";
  using ActionClass::ActionClass;
  explicit Reset(std::shared_ptr<UnitObject> unit);

  std::shared_ptr<UnitObject> unit;
  int movement_left = 0;
  ActionState action_state{};
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(movement_left), QV_FIELD(action_state))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// One flag of the unit set or cleared; reverse as Reset.
template <typename Derived, void (UnitObject::*Setter)(bool), bool Flag>
class FlagAction : public ActionClass<Derived, Reset> {
 public:
  using ActionClass<Derived, Reset>::ActionClass;

 protected:
  void on_apply(GameState& game) override {
    if (this->unit) ((*this->unit).*Setter)(Flag);
  }
};

class HasAttacked final : public FlagAction<HasAttacked, &UnitObject::set_has_attacked, true> {
 public:
  static constexpr std::string_view name = "HasAttacked";
  using FlagAction::FlagAction;
};
class HasTraded final : public FlagAction<HasTraded, &UnitObject::set_has_traded, true> {
 public:
  static constexpr std::string_view name = "HasTraded";
  using FlagAction::FlagAction;
};
class HasNotAttacked final : public FlagAction<HasNotAttacked, &UnitObject::set_has_attacked, false> {
 public:
  static constexpr std::string_view name = "HasNotAttacked";
  using FlagAction::FlagAction;
};
class HasNotTraded final : public FlagAction<HasNotTraded, &UnitObject::set_has_traded, false> {
 public:
  static constexpr std::string_view name = "HasNotTraded";
  using FlagAction::FlagAction;
};

// A Reset for each unit, built at once; applied and reversed in order.
class ResetAll final : public ActionClass<ResetAll> {
 public:
  static constexpr std::string_view name = "ResetAll";
  using ActionClass::ActionClass;
  explicit ResetAll(const std::vector<std::shared_ptr<UnitObject>>& units);

  std::vector<std::shared_ptr<Reset>> actions;
  QV_ACTION_FIELDS(QV_FIELD(actions))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The end of a unit's turn. Building it fires the triggers of the
// interrupting regions under the unit and chooses which only-once regions
// go (an event region only when an event ran on it); a replay or a
// restored Wait fires nothing. Reverse restores the flags, the fog and the
// regions; the current move, the cursor's unit and the lead flags stay.
class Wait final : public ActionClass<Wait> {
 public:
  static constexpr std::string_view name = "Wait";
  using ActionClass::ActionClass;
  Wait(GameState& game, std::shared_ptr<UnitObject> unit);

  std::shared_ptr<UnitObject> unit;
  ActionState action_state{};
  std::shared_ptr<UpdateFogOfWar> update_fow_action;
  std::vector<std::shared_ptr<RemoveRegion>> regions_removed;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(action_state), QV_FIELD(update_fow_action), QV_FIELD(regions_removed))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

}  // namespace qv
