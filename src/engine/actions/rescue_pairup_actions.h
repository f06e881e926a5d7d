#pragma once
// Carrying, pairing and guarding: a unit carries one other unit (its
// `traveler` holds the carried unit's nid). Rescue, Give, Take and Drop
// make and break a carry bond and pay the "Rescue" penalty skill; PairUp,
// SwitchPaired and Separate make and break a pair whose partner stands
// behind its leader off the map, sharing the guard gauge.
//
// The penalty is the database skill "Rescue", given with source type
// TRAVELER and the carried unit's nid as source, when the database has it
// and the carrier's skills do not ignore it. Gifts and removals of it are
// AddSkill and RemoveSkill sub-actions that each class builds on its first
// `apply` and replays (never rebuilds) on `execute`: building an AddSkill
// makes and registers a new skill object.

#include <memory>
#include <optional>
#include <vector>

#include "engine/actions/action_fields.h"
#include "engine/actions/turn_actions.h"
#include "engine/objects/unit_object.h"

namespace qv {

using SubActions = std::vector<std::shared_ptr<Action>>;

// The carrier takes the rescuee off the map.
class Rescue final : public ActionClass<Rescue> {
 public:
  static constexpr std::string_view name = "Rescue";
  using ActionClass::ActionClass;
  Rescue(std::shared_ptr<UnitObject> unit, std::shared_ptr<UnitObject> rescuee);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<UnitObject> rescuee;
  std::optional<Point> old_pos;
  std::shared_ptr<UpdateFogOfWar> update_fow_action;
  SubActions subactions;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(rescuee), QV_FIELD(old_pos), QV_FIELD(update_fow_action),
                   QV_FIELD(subactions))

 protected:
  void on_apply(GameState& game) override;
  void on_execute(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The carrier sets the droppee down on a tile. A droppee of the team whose
// phase it is has finished its turn (a Wait, built while it is carried).
class Drop final : public ActionClass<Drop> {
 public:
  static constexpr std::string_view name = "Drop";
  using ActionClass::ActionClass;
  Drop(GameState& game, std::shared_ptr<UnitObject> unit, std::shared_ptr<UnitObject> droppee, Point pos);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<UnitObject> droppee;
  Point pos;
  std::shared_ptr<Wait> droppee_wait_action;
  SubActions subactions;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(droppee), QV_FIELD(pos), QV_FIELD(droppee_wait_action),
                   QV_FIELD(subactions))

 protected:
  void on_apply(GameState& game) override;
  void on_execute(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The giver hands what it carries to the receiver (`unit2`).
class Give final : public ActionClass<Give> {
 public:
  static constexpr std::string_view name = "Give";
  using ActionClass::ActionClass;
  Give(std::shared_ptr<UnitObject> unit, std::shared_ptr<UnitObject> unit2);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<UnitObject> unit2;
  SubActions subactions;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(unit2), QV_FIELD(subactions))

 protected:
  void on_apply(GameState& game) override;
  void on_execute(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The taker takes what the other unit (`unit2`) carries.
class Take final : public ActionClass<Take> {
 public:
  static constexpr std::string_view name = "Take";
  using ActionClass::ActionClass;
  Take(std::shared_ptr<UnitObject> unit, std::shared_ptr<UnitObject> unit2);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<UnitObject> unit2;
  SubActions subactions;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(unit2), QV_FIELD(subactions))

 protected:
  void on_apply(GameState& game) override;
  void on_execute(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The joining unit (`unit`) becomes the leader's (`unit2`) partner; the
// leader takes both gauges. The joiner keeps its movement left while its
// turn flags clear.
class PairUp final : public ActionClass<PairUp> {
 public:
  static constexpr std::string_view name = "PairUp";
  using ActionClass::ActionClass;
  PairUp(std::shared_ptr<UnitObject> unit, std::shared_ptr<UnitObject> unit2);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<UnitObject> unit2;
  std::optional<Point> old_pos;
  int unit_gauge = 0;
  int target_gauge = 0;
  std::shared_ptr<UpdateFogOfWar> update_fow_action;
  SubActions subactions;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(unit2), QV_FIELD(old_pos), QV_FIELD(unit_gauge),
                   QV_FIELD(target_gauge), QV_FIELD(update_fow_action), QV_FIELD(subactions))

 protected:
  void on_apply(GameState& game) override { join(game, true); }
  void on_execute(GameState& game) override { join(game, false); }
  void on_reverse(GameState& game) override;

 private:
  void join(GameState& game, bool first_time);
};

// The follower takes the leader's tile and carries the leader.
class SwitchPaired final : public ActionClass<SwitchPaired> {
 public:
  static constexpr std::string_view name = "SwitchPaired";
  using ActionClass::ActionClass;
  SwitchPaired(std::shared_ptr<UnitObject> leader, std::shared_ptr<UnitObject> follower);

  std::shared_ptr<UnitObject> leader;
  std::shared_ptr<UnitObject> follower;
  std::optional<Point> orig_pos;
  int leader_gauge = 0;
  QV_ACTION_FIELDS(QV_FIELD(leader), QV_FIELD(follower), QV_FIELD(orig_pos), QV_FIELD(leader_gauge))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The pair parts: the droppee stands on the tile (none: it stays off the
// map, as when its leader dies) and each keeps half the leader's gauge.
class Separate final : public ActionClass<Separate> {
 public:
  static constexpr std::string_view name = "Separate";
  using ActionClass::ActionClass;
  Separate(GameState& game, std::shared_ptr<UnitObject> unit, std::shared_ptr<UnitObject> droppee,
           std::optional<Point> pos, bool with_wait = true);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<UnitObject> droppee;
  std::optional<Point> pos;
  bool with_wait = true;
  std::shared_ptr<Wait> droppee_wait_action;
  int leader_gauge = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(droppee), QV_FIELD(pos), QV_FIELD(with_wait),
                   QV_FIELD(droppee_wait_action), QV_FIELD(leader_gauge))

 protected:
  void on_apply(GameState& game) override { part(game, true); }
  void on_execute(GameState& game) override { part(game, false); }
  void on_reverse(GameState& game) override;

 private:
  void part(GameState& game, bool first_time);
};

// The unit lets go of its partner and sheds the partner's "Rescue" penalty.
class RemovePartner final : public ActionClass<RemovePartner> {
 public:
  static constexpr std::string_view name = "RemovePartner";
  using ActionClass::ActionClass;
  explicit RemovePartner(std::shared_ptr<UnitObject> unit);

  std::shared_ptr<UnitObject> unit;
  std::optional<NID> partner;
  std::shared_ptr<Action> subaction;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(partner), QV_FIELD(subaction))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The gauge raised (or lowered) by an amount, kept within its bounds.
class IncGauge final : public ActionClass<IncGauge> {
 public:
  static constexpr std::string_view name = "IncGauge";
  using ActionClass::ActionClass;
  IncGauge(std::shared_ptr<UnitObject> unit, int gauge_inc);

  std::shared_ptr<UnitObject> unit;
  int gauge_inc = 0;
  int old_gauge = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(gauge_inc), QV_FIELD(old_gauge))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class SetGauge final : public ActionClass<SetGauge> {
 public:
  static constexpr std::string_view name = "SetGauge";
  using ActionClass::ActionClass;
  SetGauge(std::shared_ptr<UnitObject> unit, int new_gauge);

  std::shared_ptr<UnitObject> unit;
  int new_gauge = 0;
  int old_gauge = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(new_gauge), QV_FIELD(old_gauge))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Toggles `built_guard` each way.
class BuiltGuard final : public ActionClass<BuiltGuard> {
 public:
  static constexpr std::string_view name = "BuiltGuard";
  using ActionClass::ActionClass;
  explicit BuiltGuard(std::shared_ptr<UnitObject> unit) : unit(std::move(unit)) {}

  std::shared_ptr<UnitObject> unit;
  QV_ACTION_FIELDS(QV_FIELD(unit))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override { on_apply(game); }
};

}  // namespace qv
