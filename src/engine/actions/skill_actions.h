#pragma once
// The actions that give and take a unit's skills, and the clamp of its HP
// and mana that follows them.
//
// AddSkill respects the unit's stacking rule: a full stack pushes out its
// oldest displaceable copy (a sub-action, removed without the true-removal
// hooks) or refuses the new copy. RemoveSkill runs the true-removal hooks
// only on its first application; a replay and every undo leave them out.
// Both spread and release an aura skill's child while the unit stands on a
// board, and recalculate the unit after each operation.
//
// A skill shared by many units (an aura's child, a terrain or region
// status) keeps its owner: only skills held from other sources are made
// the receiving unit's and lose their owner when removed.

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/actions/action_fields.h"
#include "engine/objects/source_type.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class SkillObject;
class UnitObject;

// A skill named by nid or given as an object, as RemoveSkill takes it. It
// saves as the skill's tagged uid, or as the plain nid.
struct SkillRef {
  NID nid;
  std::shared_ptr<SkillObject> object;
};

template <>
struct ActionFieldCodec<SkillRef> {
  static Value save(const SkillRef& ref);
  static SkillRef restore(const Value& tagged);
  static std::string text(const SkillRef& ref);
};

// HP and mana brought down to the unit's maxima; the undo puts back the
// values they had when the action was built.
class ResetUnitVars final : public ActionClass<ResetUnitVars> {
 public:
  static constexpr std::string_view name = "ResetUnitVars";
  using ActionClass::ActionClass;
  explicit ResetUnitVars(std::shared_ptr<UnitObject> unit);

  std::shared_ptr<UnitObject> unit;
  int old_current_hp = 0;
  int old_current_mana = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_current_hp), QV_FIELD(old_current_mana))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class RemoveSkill;

// Gives a skill. Built from a nid, the skill is made from the database,
// `init` runs and it is registered at once; a nid the database lacks
// leaves the action empty ("Couldn't find skill <nid>"). A skill made so
// has no owner until `do` gives it to the unit, as after an undo.
class AddSkill final : public ActionClass<AddSkill> {
 public:
  static constexpr std::string_view name = "AddSkill";
  static constexpr ActionOperations recalculates_unit = ActionOperation::Apply | ActionOperation::Reverse;
  using ActionClass::ActionClass;
  AddSkill(GameState& game, std::shared_ptr<UnitObject> unit, const NID& skill_nid, std::shared_ptr<UnitObject> initiator = nullptr,
           Value source = {}, SourceType source_type = SourceType::DEFAULT);
  AddSkill(GameState& game, std::shared_ptr<UnitObject> unit, std::shared_ptr<SkillObject> skill,
           std::shared_ptr<UnitObject> initiator = nullptr, Value source = {},
           SourceType source_type = SourceType::DEFAULT);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<UnitObject> initiator;
  std::shared_ptr<SkillObject> skill_obj;
  Value source;
  SourceType source_type = SourceType::DEFAULT;
  std::vector<std::shared_ptr<RemoveSkill>> subactions;
  std::shared_ptr<ResetUnitVars> reset_action;
  bool did_something = false;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(initiator), QV_FIELD(skill_obj), QV_FIELD(source),
                   QV_FIELD(source_type), QV_FIELD(subactions), QV_FIELD(reset_action), QV_FIELD(did_something))

 protected:
  // The base execute applies again: the displacement is worked out anew.
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;

 private:
  void take_skill(GameState& game, std::shared_ptr<SkillObject> skill);
};

// Takes a skill: by nid, up to `count` instances (-1: all), oldest first
// over every entry the unit holds; or one instance of a skill object.
class RemoveSkill final : public ActionClass<RemoveSkill> {
 public:
  static constexpr std::string_view name = "RemoveSkill";
  static constexpr ActionOperations recalculates_unit =
      ActionOperation::Apply | ActionOperation::Execute | ActionOperation::Reverse;
  using ActionClass::ActionClass;
  RemoveSkill(std::shared_ptr<UnitObject> unit, const NID& skill_nid, int count = -1, Value source = {},
              SourceType source_type = SourceType::DEFAULT);
  RemoveSkill(std::shared_ptr<UnitObject> unit, std::shared_ptr<SkillObject> skill, int count = -1,
              Value source = {}, SourceType source_type = SourceType::DEFAULT);

  // (skill, the source its entry had, the kind its entry had).
  using Removed = std::tuple<std::shared_ptr<SkillObject>, Value, SourceType>;

  std::shared_ptr<UnitObject> unit;
  SkillRef skill;
  std::vector<Removed> removed_skills;
  int count = -1;
  Value source;
  SourceType source_type = SourceType::DEFAULT;
  std::shared_ptr<ResetUnitVars> reset_action;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(skill), QV_FIELD(removed_skills), QV_FIELD(count), QV_FIELD(source),
                   QV_FIELD(source_type), QV_FIELD(reset_action))

 protected:
  void on_apply(GameState& game) override { remove(game, true); }
  void on_execute(GameState& game) override { remove(game, false); }
  void on_reverse(GameState& game) override;

 private:
  void remove(GameState& game, bool true_removal);
  bool remove_one(GameState& game, const std::shared_ptr<SkillObject>& held, bool true_removal);
};

}  // namespace qv
