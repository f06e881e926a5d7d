#pragma once
// The initiative actions: every change of the initiative order during play,
// so the turnwheel can undo it. Each finds the game's tracker at the time
// it runs; without one (initiative off) it logs and changes nothing.

#include <memory>

#include "engine/actions/action_fields.h"

namespace qv {

// The next unit's turn; undoing puts the old index back.
class IncInitiativeTurn final : public ActionClass<IncInitiativeTurn> {
 public:
  static constexpr std::string_view name = "IncInitiativeTurn";
  using ActionClass::ActionClass;
  // Snapshots the tracker's index.
  explicit IncInitiativeTurn(const GameState& game);

  int old_idx = -1;
  QV_ACTION_FIELDS(QV_FIELD(old_idx))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Sorts the unit into the order by its initiative value; undoing takes it out.
class InsertInitiative final : public ActionClass<InsertInitiative> {
 public:
  static constexpr std::string_view name = "InsertInitiative";
  using ActionClass::ActionClass;
  explicit InsertInitiative(std::shared_ptr<UnitObject> unit) : unit(std::move(unit)) {}

  std::shared_ptr<UnitObject> unit;
  QV_ACTION_FIELDS(QV_FIELD(unit))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Moves the turn on, then takes the unit out; undoing puts it back at its
// old place with its old value and gives the turn back to the unit that
// had it (also when that was the removed unit itself).
class RemoveInitiative final : public ActionClass<RemoveInitiative> {
 public:
  static constexpr std::string_view name = "RemoveInitiative";
  using ActionClass::ActionClass;
  // Snapshots the unit's place and value.
  RemoveInitiative(const GameState& game, std::shared_ptr<UnitObject> unit);

  std::shared_ptr<UnitObject> unit;
  int old_idx = -1;
  Value old_initiative;
  int old_current = -1;  // the turn's index as the action found it
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_idx), QV_FIELD(old_initiative), QV_FIELD(old_current))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Moves the unit by `offset` places; the unit keeps its own initiative
// value both ways, and undoing gives the turn back to the unit that had it.
class MoveInInitiative final : public ActionClass<MoveInInitiative> {
 public:
  static constexpr std::string_view name = "MoveInInitiative";
  using ActionClass::ActionClass;
  // Snapshots the unit's place and value and the wanted place.
  MoveInInitiative(const GameState& game, std::shared_ptr<UnitObject> unit, int offset);

  std::shared_ptr<UnitObject> unit;
  int offset = 0;
  int old_idx = -1;
  int new_idx = -1;
  Value initiative;
  int old_current = -1;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(offset), QV_FIELD(old_idx), QV_FIELD(new_idx), QV_FIELD(initiative),
                   QV_FIELD(old_current))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

}  // namespace qv
