#pragma once
// Whom a unit serves and how the computer plays it: its combat AI, its
// free-roam AI, its AI group, whether an AI group is active, its party,
// its faction and its team. Every class uses the base `execute`.
//
// ChangeTeam lifts the unit off the map and puts it back under the new
// team, so statuses, auras, fog of war, threat grids and the sprite's team
// colours follow; a unit joining "player" gives up its AI.

#include <memory>
#include <optional>
#include <string>

#include "engine/actions/action_fields.h"
#include "engine/actions/turn_actions.h"
#include "utilities/types.h"

namespace qv {

class UnitObject;

class ChangeAI final : public ActionClass<ChangeAI> {
 public:
  static constexpr std::string_view name = "ChangeAI";
  static constexpr ActionOperations recalculates_unit = ActionOperation::Apply | ActionOperation::Reverse;
  using ActionClass::ActionClass;
  ChangeAI(std::shared_ptr<UnitObject> unit, std::optional<NID> ai);

  std::shared_ptr<UnitObject> unit;
  std::optional<NID> ai;
  std::optional<NID> old_ai;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(ai), QV_FIELD(old_ai))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Also hands the unit to every stacked free-roam screen that does not
// drive it yet; `_added_to_roam_ai` is set only when one took it on, so the
// reverse lets go only of what the action started.
class ChangeRoamAI final : public ActionClass<ChangeRoamAI> {
 public:
  static constexpr std::string_view name = "ChangeRoamAI";
  static constexpr ActionOperations recalculates_unit = ActionOperation::Apply | ActionOperation::Reverse;
  using ActionClass::ActionClass;
  ChangeRoamAI(std::shared_ptr<UnitObject> unit, std::optional<NID> roam_ai);

  std::shared_ptr<UnitObject> unit;
  std::optional<NID> roam_ai;
  std::optional<NID> old_ai;
  bool _added_to_roam_ai = false;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(roam_ai), QV_FIELD(old_ai), QV_FIELD(_added_to_roam_ai))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class ChangeAIGroup final : public ActionClass<ChangeAIGroup> {
 public:
  static constexpr std::string_view name = "ChangeAIGroup";
  using ActionClass::ActionClass;
  ChangeAIGroup(std::shared_ptr<UnitObject> unit, std::optional<NID> ai_group);

  std::shared_ptr<UnitObject> unit;
  std::optional<NID> ai_group;
  std::optional<NID> old_ai_group;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(ai_group), QV_FIELD(old_ai_group))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Wakes an AI group of the current level; reverse puts back whether it
// was awake when the action was built.
class AIGroupPing final : public ActionClass<AIGroupPing> {
 public:
  static constexpr std::string_view name = "AIGroupPing";
  using ActionClass::ActionClass;
  AIGroupPing(const GameState& game, NID ai_group);

  NID ai_group;
  bool old_active = false;
  QV_ACTION_FIELDS(QV_FIELD(ai_group), QV_FIELD(old_active))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class ChangeParty final : public ActionClass<ChangeParty> {
 public:
  static constexpr std::string_view name = "ChangeParty";
  using ActionClass::ActionClass;
  ChangeParty(std::shared_ptr<UnitObject> unit, std::optional<NID> party_nid);

  std::shared_ptr<UnitObject> unit;
  std::optional<NID> party_nid;
  std::optional<NID> old_party_nid;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(party_nid), QV_FIELD(old_party_nid))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// A generic unit also takes the faction's name and description; reverse
// puts back the faction, name and description seen at construction.
class ChangeFaction final : public ActionClass<ChangeFaction> {
 public:
  static constexpr std::string_view name = "ChangeFaction";
  using ActionClass::ActionClass;
  ChangeFaction(std::shared_ptr<UnitObject> unit, std::optional<NID> faction_nid);

  std::shared_ptr<UnitObject> unit;
  std::optional<NID> faction_nid;
  std::optional<NID> old_faction_nid;
  std::optional<std::string> old_name;
  std::optional<std::string> old_desc;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(faction_nid), QV_FIELD(old_faction_nid), QV_FIELD(old_name),
                   QV_FIELD(old_desc))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The sub-actions are built with the action: `action` a Reset of the unit,
// `ai_action` a ChangeAI to "None", and the two fog updates (the old
// team's view withdrawn while the unit is off the map, the new team's view
// once it is back).
class ChangeTeam final : public ActionClass<ChangeTeam> {
 public:
  static constexpr std::string_view name = "ChangeTeam";
  using ActionClass::ActionClass;
  ChangeTeam(std::shared_ptr<UnitObject> unit, NID team);

  std::shared_ptr<UnitObject> unit;
  NID team;
  NID old_team;
  std::shared_ptr<Reset> action;
  std::shared_ptr<ChangeAI> ai_action;
  std::shared_ptr<UpdateFogOfWar> fog_action1;
  std::shared_ptr<UpdateFogOfWar> fog_action2;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(team), QV_FIELD(old_team), QV_FIELD(action), QV_FIELD(ai_action),
                   QV_FIELD(fog_action1), QV_FIELD(fog_action2))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;

 private:
  // Lifts the unit when it stands on the map; its tile, or nothing.
  std::optional<Point> lift(GameState& game) const;
  // The threat grids forget the unit's old entry and its sprite reloads in
  // the colours of the team it now has.
  void refresh_presentation(GameState& game) const;
};

}  // namespace qv
