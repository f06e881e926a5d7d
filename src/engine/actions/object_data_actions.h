#pragma once
// The actions that change a run-time item or skill itself: its name and
// description, its owner, a free data value, and the components that give
// it behaviour. Adding, changing or removing a component changes the rule
// answers for that object from the next question on.
//
// The component actions come as an item and a skill twin written once:
// ComponentActions<Traits> holds the three operations over a family's
// registry, the object's keyed component list and its back-references.

#include <memory>
#include <optional>
#include <string>

#include "engine/actions/action_fields.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class ItemObject;
class SkillObject;

class ChangeItemName final : public ActionClass<ChangeItemName> {
 public:
  static constexpr std::string_view name = "ChangeItemName";
  using ActionClass::ActionClass;
  ChangeItemName(std::shared_ptr<ItemObject> item, std::string new_name);

  std::shared_ptr<ItemObject> item;
  std::string old_name;
  std::string new_name;
  QV_ACTION_FIELDS(QV_FIELD(item), QV_FIELD(old_name), QV_FIELD(new_name))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class ChangeItemDesc final : public ActionClass<ChangeItemDesc> {
 public:
  static constexpr std::string_view name = "ChangeItemDesc";
  using ActionClass::ActionClass;
  ChangeItemDesc(std::shared_ptr<ItemObject> item, std::string new_desc);

  std::shared_ptr<ItemObject> item;
  std::string old_desc;
  std::string new_desc;
  QV_ACTION_FIELDS(QV_FIELD(item), QV_FIELD(old_desc), QV_FIELD(new_desc))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Builds the component through the family's registry, appends it, points
// it at its object and runs its `init` (on every application). A nid the
// registry lacks logs an error; a nid the object already holds is logged
// and changes nothing, so the undo never removes the component that was
// there before.
class AddItemComponent final : public ActionClass<AddItemComponent> {
 public:
  static constexpr std::string_view name = "AddItemComponent";
  using ActionClass::ActionClass;
  AddItemComponent(std::shared_ptr<ItemObject> item, std::string component_nid, Value component_value);

  std::shared_ptr<ItemObject> item;
  std::string component_nid;
  Value component_value;
  bool _did_add = false;
  QV_ACTION_FIELDS(QV_FIELD(item), QV_FIELD(component_nid), QV_FIELD(component_value), QV_FIELD(_did_add))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class AddSkillComponent final : public ActionClass<AddSkillComponent> {
 public:
  static constexpr std::string_view name = "AddSkillComponent";
  using ActionClass::ActionClass;
  AddSkillComponent(std::shared_ptr<SkillObject> skill, std::string component_nid, Value component_value);

  std::shared_ptr<SkillObject> skill;
  std::string component_nid;
  Value component_value;
  bool _did_add = false;
  QV_ACTION_FIELDS(QV_FIELD(skill), QV_FIELD(component_nid), QV_FIELD(component_value), QV_FIELD(_did_add))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Sets a component's value, or one entry of a dictionary value, to a value
// fixed at construction (with `additive`, the old value plus the given one:
// numbers add, texts and lists join). A dictionary value without a
// property name is replaced whole; one without an entry of the name given
// is logged and left alone. An object without the component is left alone,
// silently.
class ModifyItemComponent final : public ActionClass<ModifyItemComponent> {
 public:
  static constexpr std::string_view name = "ModifyItemComponent";
  using ActionClass::ActionClass;
  ModifyItemComponent(std::shared_ptr<ItemObject> item, std::string component_nid, Value new_value,
                      std::optional<std::string> property_name = std::nullopt, bool additive = false);

  std::shared_ptr<ItemObject> item;
  std::string component_nid;
  std::optional<std::string> property_name;
  Value prev_component_value;
  Value component_value;
  QV_ACTION_FIELDS(QV_FIELD(item), QV_FIELD(component_nid), QV_FIELD(property_name), QV_FIELD(prev_component_value),
                   QV_FIELD(component_value))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class ModifySkillComponent final : public ActionClass<ModifySkillComponent> {
 public:
  static constexpr std::string_view name = "ModifySkillComponent";
  using ActionClass::ActionClass;
  ModifySkillComponent(std::shared_ptr<SkillObject> skill, std::string component_nid, Value new_value,
                       std::optional<std::string> property_name = std::nullopt, bool additive = false);

  std::shared_ptr<SkillObject> skill;
  std::string component_nid;
  std::optional<std::string> property_name;
  Value prev_component_value;
  Value component_value;
  QV_ACTION_FIELDS(QV_FIELD(skill), QV_FIELD(component_nid), QV_FIELD(property_name), QV_FIELD(prev_component_value),
                   QV_FIELD(component_value))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Undone, the component is rebuilt from its kept value and comes back at
// the end of the list, without a second `init`.
class RemoveItemComponent final : public ActionClass<RemoveItemComponent> {
 public:
  static constexpr std::string_view name = "RemoveItemComponent";
  using ActionClass::ActionClass;
  RemoveItemComponent(std::shared_ptr<ItemObject> item, std::string component_nid);

  std::shared_ptr<ItemObject> item;
  std::string component_nid;
  Value component_value;
  bool _did_remove = false;
  QV_ACTION_FIELDS(QV_FIELD(item), QV_FIELD(component_nid), QV_FIELD(component_value), QV_FIELD(_did_remove))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class RemoveSkillComponent final : public ActionClass<RemoveSkillComponent> {
 public:
  static constexpr std::string_view name = "RemoveSkillComponent";
  using ActionClass::ActionClass;
  RemoveSkillComponent(std::shared_ptr<SkillObject> skill, std::string component_nid);

  std::shared_ptr<SkillObject> skill;
  std::string component_nid;
  Value component_value;
  bool _did_remove = false;
  QV_ACTION_FIELDS(QV_FIELD(skill), QV_FIELD(component_nid), QV_FIELD(component_value), QV_FIELD(_did_remove))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The item or the skill whose free data an action changes.
struct DataHolder {
  std::shared_ptr<ItemObject> item;
  std::shared_ptr<SkillObject> skill;

  Value* data() const;
  explicit operator bool() const { return item || skill; }
};

template <>
struct ActionFieldCodec<DataHolder> {
  static Value save(const DataHolder& holder);
  static DataHolder restore(const Value& tagged);
  static std::string text(const DataHolder& holder);
};

// Only a key the data already has changes; a missing key is left alone,
// silently, in both directions.
class SetObjData final : public ActionClass<SetObjData> {
 public:
  static constexpr std::string_view name = "SetObjData";
  using ActionClass::ActionClass;
  SetObjData(std::shared_ptr<ItemObject> item, std::string keyword, Value value);
  SetObjData(std::shared_ptr<SkillObject> skill, std::string keyword, Value value);

  DataHolder obj;
  std::string keyword;
  Value value;
  Value old_value;
  QV_ACTION_FIELDS(QV_FIELD(obj), QV_FIELD(keyword), QV_FIELD(value), QV_FIELD(old_value))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The item and each of its sub-items take the new owner.
class SetItemOwner final : public ActionClass<SetItemOwner> {
 public:
  static constexpr std::string_view name = "SetItemOwner";
  using ActionClass::ActionClass;
  SetItemOwner(std::shared_ptr<ItemObject> obj, std::optional<NID> new_nid);

  std::shared_ptr<ItemObject> obj;
  std::optional<NID> new_nid;
  std::optional<NID> old_nid;
  QV_ACTION_FIELDS(QV_FIELD(obj), QV_FIELD(new_nid), QV_FIELD(old_nid))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class SetSkillOwner final : public ActionClass<SetSkillOwner> {
 public:
  static constexpr std::string_view name = "SetSkillOwner";
  using ActionClass::ActionClass;
  SetSkillOwner(std::shared_ptr<SkillObject> obj, std::optional<NID> new_nid);

  std::shared_ptr<SkillObject> obj;
  std::optional<NID> new_nid;
  std::optional<NID> old_nid;
  QV_ACTION_FIELDS(QV_FIELD(obj), QV_FIELD(new_nid), QV_FIELD(old_nid))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

}  // namespace qv
