#pragma once
// Small game-wide changes as logged actions: a text of the level's
// objective, the record of an only-once event having run, a skill's
// charge, and a team's palettes. Every class uses the base `execute`.

#include <memory>
#include <optional>
#include <string>

#include "engine/actions/action_fields.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class SkillObject;
class UnitObject;

// One of the objective's texts: "simple", "win" or "loss". Any other key
// cannot be built (std::invalid_argument).
class ChangeObjective final : public ActionClass<ChangeObjective> {
 public:
  static constexpr std::string_view name = "ChangeObjective";
  using ActionClass::ActionClass;
  ChangeObjective(const GameState& game, std::string key, std::string string);

  std::string key;
  std::string string;
  std::string old_value;
  QV_ACTION_FIELDS(QV_FIELD(key), QV_FIELD(string), QV_FIELD(old_value))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Records that the event has run, so it does not run again; undoing it
// lets the event run again.
class OnlyOnceEvent final : public ActionClass<OnlyOnceEvent> {
 public:
  static constexpr std::string_view name = "OnlyOnceEvent";
  using ActionClass::ActionClass;
  explicit OnlyOnceEvent(NID event_nid) : event_nid(std::move(event_nid)) {}

  NID event_nid;
  QV_ACTION_FIELDS(QV_FIELD(event_nid))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Runs the skill's `trigger_charge` hook (again on a replay). Reverse puts
// the skill's data "charge" back as it was before, removing it when it was
// absent.
class TriggerCharge final : public ActionClass<TriggerCharge> {
 public:
  static constexpr std::string_view name = "TriggerCharge";
  using ActionClass::ActionClass;
  TriggerCharge(std::shared_ptr<UnitObject> unit, std::shared_ptr<SkillObject> skill)
      : unit(std::move(unit)), skill(std::move(skill)) {}

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<SkillObject> skill;
  Value old_charge;
  Value new_charge;
  bool had_charge = false;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(skill), QV_FIELD(old_charge), QV_FIELD(new_charge),
                   QV_FIELD(had_charge))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The team's map sprite palette, combat variant palette and combat colour;
// an empty value leaves that one as it is, in both directions. The
// team's built map sprites are dropped and its units' sprites reloaded.
class ChangeTeamPalette final : public ActionClass<ChangeTeamPalette> {
 public:
  static constexpr std::string_view name = "ChangeTeamPalette";
  using ActionClass::ActionClass;
  ChangeTeamPalette(const GameState& game, NID team, std::optional<std::string> map_sprite_palette,
                    std::optional<std::string> combat_variant_palette, std::optional<std::string> combat_color);

  NID team;
  std::optional<std::string> map_sprite_palette;
  std::optional<std::string> combat_variant_palette;
  std::optional<std::string> combat_color;
  std::optional<std::string> old_map_sprite_palette;
  std::optional<std::string> old_combat_variant_palette;
  std::optional<std::string> old_combat_color;
  QV_ACTION_FIELDS(QV_FIELD(team), QV_FIELD(map_sprite_palette), QV_FIELD(combat_variant_palette),
                   QV_FIELD(combat_color), QV_FIELD(old_map_sprite_palette), QV_FIELD(old_combat_variant_palette),
                   QV_FIELD(old_combat_color))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;

 private:
  void change(GameState& game, const std::optional<std::string>& map_sprite, const std::optional<std::string>& variant,
              const std::optional<std::string>& color) const;
};

}  // namespace qv
