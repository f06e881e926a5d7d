#pragma once
// A party's money and bonus experience, and a unit's experience, level and
// growth points, changed as logged actions. Money and bonus experience
// never go below 0: a loss larger than what the party has is cut to what
// it has, and the cut amount is kept so a replay loses the same again.
// Experience wraps at 100 and never changes the level itself (the
// experience screen applies IncLevel). Every class uses the base `execute`.

#include <memory>
#include <optional>
#include <string>

#include "data/database/nid_map.h"
#include "engine/actions/action_fields.h"
#include "utilities/types.h"

namespace qv {

class UnitObject;

// An empty party nid means the current party.
class GainMoney final : public ActionClass<GainMoney> {
 public:
  static constexpr std::string_view name = "GainMoney";
  using ActionClass::ActionClass;
  GainMoney(std::optional<NID> party_nid, int money) : party_nid(std::move(party_nid)), money(money) {}

  std::optional<NID> party_nid;
  int money = 0;
  int old_money = 0;
  QV_ACTION_FIELDS(QV_FIELD(party_nid), QV_FIELD(money), QV_FIELD(old_money))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class GiveBexp final : public ActionClass<GiveBexp> {
 public:
  static constexpr std::string_view name = "GiveBexp";
  using ActionClass::ActionClass;
  GiveBexp(std::optional<NID> party_nid, int bexp) : party_nid(std::move(party_nid)), bexp(bexp) {}

  std::optional<NID> party_nid;
  int bexp = 0;
  int old_bexp = 0;
  QV_ACTION_FIELDS(QV_FIELD(party_nid), QV_FIELD(bexp), QV_FIELD(old_bexp))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The gain is added to the experience the unit had when the action was
// built; the sum wraps into 0..99.
class GainExp : public ActionClass<GainExp> {
 public:
  static constexpr std::string_view name = "GainExp";
  using ActionClass::ActionClass;
  GainExp(std::shared_ptr<UnitObject> unit, int exp_gain);

  std::shared_ptr<UnitObject> unit;
  int old_exp = 0;
  int exp_gain = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_exp), QV_FIELD(exp_gain))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The experience set to the value (held in `exp_gain`), kept within 0..100.
class SetExp final : public ActionClass<SetExp, GainExp> {
 public:
  static constexpr std::string_view name = "SetExp";
  using ActionClass::ActionClass;

 protected:
  void on_apply(GameState& game) override;
};

class IncLevel final : public ActionClass<IncLevel> {
 public:
  static constexpr std::string_view name = "IncLevel";
  using ActionClass::ActionClass;
  explicit IncLevel(std::shared_ptr<UnitObject> unit) : unit(std::move(unit)) {}

  std::shared_ptr<UnitObject> unit;
  QV_ACTION_FIELDS(QV_FIELD(unit))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class SetLevel final : public ActionClass<SetLevel> {
 public:
  static constexpr std::string_view name = "SetLevel";
  using ActionClass::ActionClass;
  SetLevel(std::shared_ptr<UnitObject> unit, int level);

  std::shared_ptr<UnitObject> unit;
  int old_level = 0;
  int new_level = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_level), QV_FIELD(new_level))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// That many level-ups (or level-downs) of stats, HP and mana refilled; the
// level itself stays. Reverse writes back copies of the snapshots.
class AutoLevel final : public ActionClass<AutoLevel> {
 public:
  static constexpr std::string_view name = "AutoLevel";
  using ActionClass::ActionClass;
  AutoLevel(std::shared_ptr<UnitObject> unit, int diff, std::optional<std::string> growth_method = std::nullopt);

  std::shared_ptr<UnitObject> unit;
  int diff = 0;
  NidMap<int> old_stats;
  NidMap<double> old_growth_points;
  int old_hp = 0;
  int old_mana = 0;
  std::optional<std::string> growth_method;
  NidMap<int> stat_changes;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(diff), QV_FIELD(old_stats), QV_FIELD(old_growth_points),
                   QV_FIELD(old_hp), QV_FIELD(old_mana), QV_FIELD(growth_method), QV_FIELD(stat_changes))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class GrowthPointChange final : public ActionClass<GrowthPointChange> {
 public:
  static constexpr std::string_view name = "GrowthPointChange";
  using ActionClass::ActionClass;
  GrowthPointChange(std::shared_ptr<UnitObject> unit, NidMap<double> old_growth_points,
                    NidMap<double> new_growth_points)
      : unit(std::move(unit)), old_growth_points(std::move(old_growth_points)),
        new_growth_points(std::move(new_growth_points)) {}

  std::shared_ptr<UnitObject> unit;
  NidMap<double> old_growth_points;
  NidMap<double> new_growth_points;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_growth_points), QV_FIELD(new_growth_points))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

}  // namespace qv
