#pragma once
// Death, resurrection and the exchange of partners between two pairs.
//
// Die sets down the partner the unit carried, takes it out of the
// initiative order and off the map, locks its support ranks when deaths
// are permanent and the project breaks supports on death, and marks it
// dead. Undoing a death records the unit's nid in the level variable
// "_resurrect" (a set of nids) for the project's scripts.

#include <memory>
#include <optional>
#include <vector>

#include "engine/actions/action_fields.h"
#include "engine/actions/initiative_actions.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/objects/unit_object.h"

namespace qv {

class Die final : public ActionClass<Die> {
 public:
  static constexpr std::string_view name = "Die";
  using ActionClass::ActionClass;
  Die(GameState& game, std::shared_ptr<UnitObject> unit);

  std::shared_ptr<UnitObject> unit;
  std::optional<Point> old_pos;
  std::shared_ptr<LeaveMap> leave_map;
  std::vector<std::shared_ptr<LockAllSupportRanks>> lock_all_support_ranks;
  // The set-down of the partner (a Drop, or a Separate with pair-up on)
  // and the partner's fresh turn, built by the first `apply` and replayed
  // as built afterwards.
  std::shared_ptr<Action> drop;
  std::shared_ptr<Reset> partner_reset;
  std::shared_ptr<RemoveInitiative> initiative_action;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_pos), QV_FIELD(leave_map), QV_FIELD(lock_all_support_ranks),
                   QV_FIELD(drop), QV_FIELD(partner_reset), QV_FIELD(initiative_action))

 protected:
  void on_apply(GameState& game) override { die(game, true); }
  void on_execute(GameState& game) override { die(game, false); }
  void on_reverse(GameState& game) override;

 private:
  void die(GameState& game, bool first_time);
};

class Resurrect final : public ActionClass<Resurrect> {
 public:
  static constexpr std::string_view name = "Resurrect";
  using ActionClass::ActionClass;
  explicit Resurrect(std::shared_ptr<UnitObject> unit);

  std::shared_ptr<UnitObject> unit;
  bool old_dead = false;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_dead))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The two units exchange partners (either may have none) and share their
// guard gauges by halves.
class Transfer final : public ActionClass<Transfer> {
 public:
  static constexpr std::string_view name = "Transfer";
  using ActionClass::ActionClass;
  Transfer(std::shared_ptr<UnitObject> unit, std::shared_ptr<UnitObject> other);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<UnitObject> other;
  int unit_gauge = 0;
  int other_gauge = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(other), QV_FIELD(unit_gauge), QV_FIELD(other_gauge))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

}  // namespace qv
