#pragma once
// The actions that change a unit's HP, mana and fatigue and its descriptive
// properties: name, description, sprite variant, portrait, affinity, nid,
// free fields, notes and own tags.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/action_fields.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class UnitObject;

// Adds `num` (negative for damage) to the unit's HP as it is when applied,
// so a replay after other changes adds to the HP of that moment; HP stays
// between 0 and the maximum. The undo gives back the HP it found.
class ChangeHP final : public ActionClass<ChangeHP> {
 public:
  static constexpr std::string_view name = "ChangeHP";
  using ActionClass::ActionClass;
  ChangeHP(std::shared_ptr<UnitObject> unit, int num);

  std::shared_ptr<UnitObject> unit;
  int num = 0;
  int old_hp = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(num), QV_FIELD(old_hp))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Sets the unit's HP (clamped to 0 and the maximum); the undo restores the
// HP it had when the action was made.
class SetHP final : public ActionClass<SetHP> {
 public:
  static constexpr std::string_view name = "SetHP";
  using ActionClass::ActionClass;
  SetHP(std::shared_ptr<UnitObject> unit, int new_hp);

  std::shared_ptr<UnitObject> unit;
  int new_hp = 0;
  int old_hp = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(new_hp), QV_FIELD(old_hp))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Adds `num` to the mana the unit had when the action was made (not when
// it is applied); the undo restores that mana.
class ChangeMana final : public ActionClass<ChangeMana> {
 public:
  static constexpr std::string_view name = "ChangeMana";
  using ActionClass::ActionClass;
  ChangeMana(std::shared_ptr<UnitObject> unit, int num);

  std::shared_ptr<UnitObject> unit;
  int num = 0;
  int old_mana = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(num), QV_FIELD(old_mana))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class SetMana final : public ActionClass<SetMana> {
 public:
  static constexpr std::string_view name = "SetMana";
  using ActionClass::ActionClass;
  SetMana(std::shared_ptr<UnitObject> unit, int new_mana);

  std::shared_ptr<UnitObject> unit;
  int new_mana = 0;
  int old_mana = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(new_mana), QV_FIELD(old_mana))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Adds to the unit's fatigue (never below 0), unless its skills ignore
// fatigue. While the game variable "_fatigue" is 2, the unit then gains or
// loses the project's "Fatigued" and "Rested" skills as it reaches or
// leaves its maximum fatigue, through skill actions kept in `subactions`.
// A replay applies the kept skill actions again rather than building new
// ones; the undo reverses them in the order they were built.
class ChangeFatigue final : public ActionClass<ChangeFatigue> {
 public:
  static constexpr std::string_view name = "ChangeFatigue";
  using ActionClass::ActionClass;
  ChangeFatigue(std::shared_ptr<UnitObject> unit, int num);

  std::shared_ptr<UnitObject> unit;
  int num = 0;
  int old_fatigue = 0;
  std::vector<std::shared_ptr<Action>> subactions;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(num), QV_FIELD(old_fatigue), QV_FIELD(subactions))

 protected:
  void on_apply(GameState& game) override;
  void on_execute(GameState& game) override;
  void on_reverse(GameState& game) override;

 private:
  // False (and nothing changes) for a unit whose skills ignore fatigue.
  bool set_fatigue();
};

class SetName final : public ActionClass<SetName> {
 public:
  static constexpr std::string_view name = "SetName";
  using ActionClass::ActionClass;
  SetName(std::shared_ptr<UnitObject> unit, std::optional<std::string> new_name);

  std::shared_ptr<UnitObject> unit;
  std::optional<std::string> new_name;
  std::optional<std::string> old_name;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(new_name), QV_FIELD(old_name))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The unit's map sprite loads its images again for the new variant.
class SetVariant final : public ActionClass<SetVariant> {
 public:
  static constexpr std::string_view name = "SetVariant";
  using ActionClass::ActionClass;
  SetVariant(std::shared_ptr<UnitObject> unit, std::optional<std::string> new_variant);

  std::shared_ptr<UnitObject> unit;
  std::optional<std::string> new_variant;
  std::optional<std::string> old_variant;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(new_variant), QV_FIELD(old_variant))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Only a generic unit changes its nid: it keeps its place on the map, in
// the unit registry (under the new nid) and in the initiative order. A nid
// another registered unit holds is refused with an error, either way. The
// unit's items and skills keep their owner nid.
class SetNid final : public ActionClass<SetNid> {
 public:
  static constexpr std::string_view name = "SetNid";
  using ActionClass::ActionClass;
  SetNid(std::shared_ptr<UnitObject> unit, NID new_nid);

  std::shared_ptr<UnitObject> unit;
  NID new_nid;
  NID old_nid;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(new_nid), QV_FIELD(old_nid))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;

 private:
  void rename(GameState& game, const NID& from, const NID& to);
};

// Sets one of the unit's own fields; with `should_increment`, a number
// added to a number the unit's own fields already hold under the key.
// Undone, the field holds what the unit had (empty text for a key it did
// not own).
class ChangeField final : public ActionClass<ChangeField> {
 public:
  static constexpr std::string_view name = "ChangeField";
  using ActionClass::ActionClass;
  ChangeField(std::shared_ptr<UnitObject> unit, std::string key, Value value, bool should_increment = false);

  std::shared_ptr<UnitObject> unit;
  Value value;
  std::string key;
  Value old_value;
  bool should_increment = false;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(value), QV_FIELD(key), QV_FIELD(old_value), QV_FIELD(should_increment))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Replaces the first note of the category in place, or appends one.
class SetUnitNote final : public ActionClass<SetUnitNote> {
 public:
  static constexpr std::string_view name = "SetUnitNote";
  using ActionClass::ActionClass;
  SetUnitNote(std::shared_ptr<UnitObject> unit, std::string key, std::string value);

  std::shared_ptr<UnitObject> unit;
  std::string key;
  std::string value;
  std::optional<int> idx;
  Value old_note;  // the replaced (category, note) pair, or nothing
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(key), QV_FIELD(value), QV_FIELD(idx), QV_FIELD(old_note))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Removes the first note of the category, if any.
class RemoveUnitNote final : public ActionClass<RemoveUnitNote> {
 public:
  static constexpr std::string_view name = "RemoveUnitNote";
  using ActionClass::ActionClass;
  RemoveUnitNote(std::shared_ptr<UnitObject> unit, std::string key);

  std::shared_ptr<UnitObject> unit;
  std::string key;
  std::optional<int> deletion_idx;
  Value old_note;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(key), QV_FIELD(deletion_idx), QV_FIELD(old_note))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class ChangePortrait final : public ActionClass<ChangePortrait> {
 public:
  static constexpr std::string_view name = "ChangePortrait";
  using ActionClass::ActionClass;
  ChangePortrait(std::shared_ptr<UnitObject> unit, std::optional<NID> new_portrait);

  std::shared_ptr<UnitObject> unit;
  std::optional<NID> old_portrait;
  std::optional<NID> new_portrait;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_portrait), QV_FIELD(new_portrait))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class ChangeUnitDesc final : public ActionClass<ChangeUnitDesc> {
 public:
  static constexpr std::string_view name = "ChangeUnitDesc";
  using ActionClass::ActionClass;
  ChangeUnitDesc(std::shared_ptr<UnitObject> unit, std::optional<std::string> new_desc);

  std::shared_ptr<UnitObject> unit;
  std::optional<std::string> old_desc;
  std::optional<std::string> new_desc;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_desc), QV_FIELD(new_desc))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class ChangeAffinity final : public ActionClass<ChangeAffinity> {
 public:
  static constexpr std::string_view name = "ChangeAffinity";
  using ActionClass::ActionClass;
  ChangeAffinity(std::shared_ptr<UnitObject> unit, std::optional<NID> new_affinity);

  std::shared_ptr<UnitObject> unit;
  std::optional<NID> old_affinity;
  std::optional<NID> new_affinity;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_affinity), QV_FIELD(new_affinity))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// A tag the unit's own tags already hold changes nothing, and its undo
// keeps the tag.
class AddTag final : public ActionClass<AddTag> {
 public:
  static constexpr std::string_view name = "AddTag";
  using ActionClass::ActionClass;
  AddTag(std::shared_ptr<UnitObject> unit, std::string tag);

  std::shared_ptr<UnitObject> unit;
  std::string tag;
  bool did_add = false;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(tag), QV_FIELD(did_add))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class RemoveTag final : public ActionClass<RemoveTag> {
 public:
  static constexpr std::string_view name = "RemoveTag";
  using ActionClass::ActionClass;
  RemoveTag(std::shared_ptr<UnitObject> unit, std::string tag);

  std::shared_ptr<UnitObject> unit;
  std::string tag;
  bool did_remove = false;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(tag), QV_FIELD(did_remove))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

}  // namespace qv
