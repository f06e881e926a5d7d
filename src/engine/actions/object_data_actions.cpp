/*
 * Edits items and skills through actions that can be undone: name, description, components, free
 * data and owner. The component actions for both kinds run the same template code, and a small
 * family struct supplies the object type, the back pointer, the init hook and the words for the
 * log. Renames, owner changes and component changes take the old value when they are constructed,
 * so build them when the object is in the state to return to. Component removals and free data
 * changes take it when applied. Adding and removing also record whether they did anything, and a
 * reverse after a refused apply leaves the object alone.
 */
#include "engine/actions/object_data_actions.h"

#include <fmt/format.h>

#include "data/database/component_registry.h"
#include "engine/actions/action_codec.h"
#include "engine/component_system/hook_table.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "utilities/logging.h"
#include "utilities/record_error.h"

namespace qv {

namespace {

// What the item and the skill twins differ in.
struct ItemFamily {
  using Object = ItemObject;
  using C = ItemComponent;
  static constexpr std::string_view add_action = "AddItemComponent";
  static constexpr std::string_view remove_words = "remove_item_component";
  static constexpr std::string_view kind = "item";
  // The back pointer is raw and does not own the object, so it must be set again on each component
  // built from a saved value.
  static void point_at(C& component, Object& object) { component.item = &object; }
  static void init(C& component, Object& object) {
    // The thunk is null for a component without an init hook, and then nothing runs.
    if (const auto thunk = item_thunk<ItemHook::init>(component)) thunk(component, &object);
  }
};

struct SkillFamily {
  using Object = SkillObject;
  using C = SkillComponent;
  static constexpr std::string_view add_action = "AddSkillComponent";
  static constexpr std::string_view remove_words = "remove_skill_component";
  static constexpr std::string_view kind = "skill";
  static void point_at(C& component, Object& object) { component.skill = &object; }
  static void init(C& component, Object& object) {
    if (const auto thunk = skill_thunk<SkillHook::init>(component)) thunk(component, &object);
  }
};

// The three component operations, written once for both families.
template <typename Family>
struct ComponentActions {
  using Object = typename Family::Object;
  using C = typename Family::C;

  // Appends the component built from (nid, value); true when it was added.
  static bool add(Object& object, const std::string& nid, const Value& value) {
    // A nid may appear once in an object. A duplicate is refused, not overwritten, so the value
    // already there survives.
    if (object.components.get(nid)) {
      QV_WARNING("{}: {} already has a component with nid {}; nothing changes", Family::add_action, object.str(), nid);
      return false;
    }
    // The registry takes the same pair a saved component has, a list of nid and value, and gives
    // null for a nid it cannot build.
    std::shared_ptr<C> component = component_registry<C>().restore_component(Value::list({Value(nid), value}));
    if (!component) {
      QV_ERROR("{}: Couldn't find {} component with nid {}", Family::add_action, Family::kind, nid);
      return false;
    }
    // The order matters: init runs last, so the hook finds the component already in the object's
    // list and its back pointer set.
    object.components.append(component);
    Family::point_at(*component, object);
    Family::init(*component, object);
    return true;
  }

  // Silent when the component is already gone, for example because another action took it out in
  // the meantime.
  static void remove_added(Object& object, const std::string& nid) {
    if (object.components.get(nid)) object.components.remove_key(nid);
  }

  // Takes the component out, keeping its value; false when it is missing.
  static bool remove(Object& object, const std::string& nid, Value& kept_value) {
    const C* component = object.components.get(nid);
    if (!component) {
      QV_WARNING("{}: component with nid {} not found for {} {}", Family::remove_words, nid, Family::kind,
                 object.str());
      return false;
    }
    // Copy the value before remove_key: the list may hold the last reference to the component, and
    // the pointer would then dangle.
    kept_value = component->value();
    object.components.remove_key(nid);
    return true;
  }

  // Rebuilt from the kept value and appended last; its `init` does not run.
  static void restore_removed(Object& object, const std::string& nid, const Value& value) {
    std::shared_ptr<C> component = component_registry<C>().restore_component(Value::list({Value(nid), value}));
    if (!component) {
      QV_ERROR("{}: Couldn't find {} component with nid {}", Family::remove_words, Family::kind, nid);
      return;
    }
    object.components.append(component);
    // Appending does not set the back pointer; the rebuilt component is a new instance that knows
    // no object yet.
    Family::point_at(*component, object);
  }

  // The value a change reads at construction: the dictionary entry under
  // the property name, or the whole value (also a whole dictionary when no
  // name is given). Nothing when the component is missing or its
  // dictionary has no entry of the name given.
  static std::optional<Value> current(const Object& object, const std::string& nid,
                                      const std::optional<std::string>& property_name, std::string_view action) {
    const C* component = object.components.get(nid);
    if (!component) return std::nullopt;
    const Value& value = component->value();
    // A property name given for a value that is not a dictionary is ignored here, and the whole
    // value is returned.
    if (!value.is_dict() || !property_name) return value;
    if (!value.find_text(*property_name)) {
      QV_ERROR("{}: the value of component {} of {} is a dictionary without an entry {}; nothing changes", action,
               nid, object.str(), *property_name);
      return std::nullopt;
    }
    return *value.find_text(*property_name);
  }

  // Writes the value (or the dictionary entry) when the component is there.
  static void write(Object& object, const std::string& nid, const std::optional<std::string>& property_name,
                    const Value& value) {
    C* component = object.components.get(nid);
    if (!component) return;
    // Works on a copy and hands the whole dictionary back through set_value, so the component gets
    // both kinds of change by the same route.
    Value whole = component->value();
    if (whole.is_dict() && property_name) {
      // Only an existing entry is overwritten; a change never adds a new key to the dictionary.
      if (!whole.find_text(*property_name)) return;
      whole.set_item(Value(*property_name), value);
      component->set_value(std::move(whole));
    } else {
      component->set_value(value);
    }
  }
};

// Numbers add (whole numbers stay whole); texts, lists and tuples join.
std::optional<Value> add_values(const Value& a, const Value& b) {
  // Two whole numbers are tested first, since the next line would also accept them: 2 and 3 give
  // the whole number 5, while 2 and 1.5 give 3.5.
  if (a.is_int() && b.is_int()) return Value(a.as_int() + b.as_int());
  if (a.is_number() && b.is_number()) return Value(a.as_number() + b.as_number());
  if (a.is_string() && b.is_string()) return Value(a.as_string() + b.as_string());
  // Both sides must be the same kind of sequence. A list with a tuple falls through to the empty
  // result, as does a number with a text.
  if ((a.is_list() && b.is_list()) || (a.is_tuple() && b.is_tuple())) {
    std::vector<Value> joined = a.items();
    joined.insert(joined.end(), b.items().begin(), b.items().end());
    return a.is_list() ? Value::list(std::move(joined)) : Value::tuple(std::move(joined));
  }
  return std::nullopt;
}

// Fills the fields of a component change at construction.
template <typename Family>
void prepare_change(const typename Family::Object& object, const std::string& nid, Value new_value,
                    std::optional<std::string>& property_name, Value& prev_value, Value& component_value,
                    bool additive, std::string_view action) {
  // Reads the old value and works out the final one, once. With an entry at 5, an additive change
  // of 3 stores 5 as the previous value and 8 as the new one; without additive it stores 5 and 3.
  const std::optional<Value> current = ComponentActions<Family>::current(object, nid, property_name, action);
  // Refused: the entry name stays, so the write finds no entry either.
  if (!current) return;
  // The component surely exists here, as current has just found it. Clearing the name makes the
  // saved action describe what it really changes, the whole value.
  if (!object.components.get(nid)->value().is_dict()) property_name.reset();
  prev_value = *current;
  if (!additive) {
    component_value = std::move(new_value);
    return;
  }
  if (std::optional<Value> sum = add_values(prev_value, new_value)) {
    component_value = std::move(*sum);
  } else {
    QV_ERROR("{}: cannot add {} to {}; the value stays", action, new_value.repr(), prev_value.repr());
    // With both values equal, apply and reverse write back what was already there.
    component_value = prev_value;
  }
}

}  // namespace

// --- Name and description ---

ChangeItemName::ChangeItemName(std::shared_ptr<ItemObject> item, std::string new_name)
    : item(std::move(item)), old_name(this->item->name), new_name(std::move(new_name)) {}
// The old name was taken at construction, so applying again after a reverse still returns to the
// same name.
void ChangeItemName::on_apply(GameState& game) { item->name = new_name; }
void ChangeItemName::on_reverse(GameState& game) { item->name = old_name; }

// The old text is read through this->item because the parameter of that name has been moved from.
// Members initialise in the order they are declared, so item must be declared before old_desc.
ChangeItemDesc::ChangeItemDesc(std::shared_ptr<ItemObject> item, std::string new_desc)
    : item(std::move(item)), old_desc(this->item->desc), new_desc(std::move(new_desc)) {}
void ChangeItemDesc::on_apply(GameState& game) { item->desc = new_desc; }
void ChangeItemDesc::on_reverse(GameState& game) { item->desc = old_desc; }

// --- Adding components ---

AddItemComponent::AddItemComponent(std::shared_ptr<ItemObject> item, std::string component_nid, Value component_value)
    : item(std::move(item)), component_nid(std::move(component_nid)), component_value(std::move(component_value)) {}

void AddItemComponent::on_apply(GameState& game) {
  // Cleared first, so that an exception inside add cannot leave a true from an earlier apply.
  _did_add = false;
  _did_add = ComponentActions<ItemFamily>::add(*item, component_nid, component_value);
}

void AddItemComponent::on_reverse(GameState& game) {
  // If the add was refused because the nid was already present, removing by nid here would take
  // out the component that was there before the action.
  if (!_did_add) return;
  ComponentActions<ItemFamily>::remove_added(*item, component_nid);
  _did_add = false;
}

// Nothing is looked up or checked yet; an unknown or duplicate nid shows only when the action is
// applied.
AddSkillComponent::AddSkillComponent(std::shared_ptr<SkillObject> skill, std::string component_nid, Value component_value)
    : skill(std::move(skill)), component_nid(std::move(component_nid)), component_value(std::move(component_value)) {}

void AddSkillComponent::on_apply(GameState& game) {
  _did_add = false;
  _did_add = ComponentActions<SkillFamily>::add(*skill, component_nid, component_value);
}

// Clearing the flag at the end makes a second reverse without a new apply do nothing.
void AddSkillComponent::on_reverse(GameState& game) {
  if (!_did_add) return;
  ComponentActions<SkillFamily>::remove_added(*skill, component_nid);
  _did_add = false;
}

// --- Changing components ---

ModifyItemComponent::ModifyItemComponent(std::shared_ptr<ItemObject> item, std::string component_nid, Value new_value,
                                         std::optional<std::string> property_name, bool additive)
    : item(std::move(item)), component_nid(std::move(component_nid)), property_name(std::move(property_name)) {
  // The members are passed because the parameters have been moved from. The property name goes by
  // reference, so that prepare_change can clear it.
  prepare_change<ItemFamily>(*this->item, this->component_nid, std::move(new_value), this->property_name,
                             prev_component_value, component_value, additive, name);
}

// Writes the result worked out at construction and adds nothing itself, so an additive change
// applied twice still counts once. The call to current is the check that logs a missing dictionary
// entry; write alone would return silently.
void ModifyItemComponent::on_apply(GameState& game) {
  if (ComponentActions<ItemFamily>::current(*item, component_nid, property_name, name))
    ComponentActions<ItemFamily>::write(*item, component_nid, property_name, component_value);
}

// Only the named entry, or the whole value when there is no name, goes back; other entries of the
// dictionary keep changes made since.
void ModifyItemComponent::on_reverse(GameState& game) {
  if (ComponentActions<ItemFamily>::current(*item, component_nid, property_name, name))
    ComponentActions<ItemFamily>::write(*item, component_nid, property_name, prev_component_value);
}

ModifySkillComponent::ModifySkillComponent(std::shared_ptr<SkillObject> skill, std::string component_nid, Value new_value,
                                           std::optional<std::string> property_name, bool additive)
    : skill(std::move(skill)), component_nid(std::move(component_nid)), property_name(std::move(property_name)) {
  prepare_change<SkillFamily>(*this->skill, this->component_nid, std::move(new_value), this->property_name,
                              prev_component_value, component_value, additive, name);
}

// The component is looked up by nid each time, not held by pointer, so the change still lands
// after the component was removed and rebuilt by other actions.
void ModifySkillComponent::on_apply(GameState& game) {
  if (ComponentActions<SkillFamily>::current(*skill, component_nid, property_name, name))
    ComponentActions<SkillFamily>::write(*skill, component_nid, property_name, component_value);
}

void ModifySkillComponent::on_reverse(GameState& game) {
  if (ComponentActions<SkillFamily>::current(*skill, component_nid, property_name, name))
    ComponentActions<SkillFamily>::write(*skill, component_nid, property_name, prev_component_value);
}

// --- Removing components ---

RemoveItemComponent::RemoveItemComponent(std::shared_ptr<ItemObject> item, std::string component_nid)
    : item(std::move(item)), component_nid(std::move(component_nid)) {}

// The value is kept at apply, not at construction, so it includes changes made to the component up
// to the removal.
void RemoveItemComponent::on_apply(GameState& game) {
  _did_remove = false;
  _did_remove = ComponentActions<ItemFamily>::remove(*item, component_nid, component_value);
}

void RemoveItemComponent::on_reverse(GameState& game) {
  // Without this check, reversing a removal that found nothing would append a component the item
  // never had.
  if (!_did_remove) return;
  ComponentActions<ItemFamily>::restore_removed(*item, component_nid, component_value);
  _did_remove = false;
}

RemoveSkillComponent::RemoveSkillComponent(std::shared_ptr<SkillObject> skill, std::string component_nid)
    : skill(std::move(skill)), component_nid(std::move(component_nid)) {}

void RemoveSkillComponent::on_apply(GameState& game) {
  _did_remove = false;
  _did_remove = ComponentActions<SkillFamily>::remove(*skill, component_nid, component_value);
}

// Needs the value that on_apply stored. The skill gets a new component instance, so pointers to
// the removed one must not be used again.
void RemoveSkillComponent::on_reverse(GameState& game) {
  if (!_did_remove) return;
  ComponentActions<SkillFamily>::restore_removed(*skill, component_nid, component_value);
  _did_remove = false;
}

// --- Free data ---

Value* DataHolder::data() const {
  if (item) return &item->data;
  if (skill) return &skill->data;
  return nullptr;
}

// An empty holder takes the skill branch and is saved as a null skill pointer.
Value ActionFieldCodec<DataHolder>::save(const DataHolder& holder) {
  if (holder.item) return ActionFieldCodec<std::shared_ptr<ItemObject>>::save(holder.item);
  return ActionFieldCodec<std::shared_ptr<SkillObject>>::save(holder.skill);
}

DataHolder ActionFieldCodec<DataHolder>::restore(const Value& tagged) {
  const auto [tag, payload] = action_codec::split(tagged);
  if (tag == "item") return {action_codec::require_item(payload), nullptr};
  if (tag == "skill") return {nullptr, action_codec::require_skill(payload)};
  // Reached only for a tag that is neither item nor skill: a None payload gives an empty holder,
  // and anything else is an error.
  if (payload.is_none()) return {};
  throw RecordError("expected an item or a skill");
}

std::string ActionFieldCodec<DataHolder>::text(const DataHolder& holder) {
  if (holder.item) return action_codec::printable(*holder.item);
  if (holder.skill) return action_codec::printable(*holder.skill);
  return "None";
}

// The holder's first slot is the item and the second the skill; each constructor fills one and
// leaves the other null.
SetObjData::SetObjData(std::shared_ptr<ItemObject> item, std::string keyword, Value value)
    : obj{std::move(item), nullptr}, keyword(std::move(keyword)), value(std::move(value)) {}

SetObjData::SetObjData(std::shared_ptr<SkillObject> skill, std::string keyword, Value value)
    : obj{nullptr, std::move(skill)}, keyword(std::move(keyword)), value(std::move(value)) {}

void SetObjData::on_apply(GameState& game) {
  Value* data = obj.data();
  // Only a keyword already in the data is changed. A missing one is skipped without a message, and
  // old_value keeps what it had.
  if (!data || !data->find_text(keyword)) return;
  // Copied before set_item, which overwrites the entry that find_text points at.
  old_value = *data->find_text(keyword);
  data->set_item(Value(keyword), value);
}

void SetObjData::on_reverse(GameState& game) {
  Value* data = obj.data();
  if (!data || !data->find_text(keyword)) return;
  data->set_item(Value(keyword), old_value);
}

// --- Owners ---

SetItemOwner::SetItemOwner(std::shared_ptr<ItemObject> obj, std::optional<NID> new_nid)
    : obj(std::move(obj)), new_nid(std::move(new_nid)), old_nid(this->obj->owner_nid) {}
// An item changes hands through change_owner, while the skill twin below assigns its field
// directly.
void SetItemOwner::on_apply(GameState& game) { obj->change_owner(new_nid); }
void SetItemOwner::on_reverse(GameState& game) { obj->change_owner(old_nid); }

SetSkillOwner::SetSkillOwner(std::shared_ptr<SkillObject> obj, std::optional<NID> new_nid)
    : obj(std::move(obj)), new_nid(std::move(new_nid)), old_nid(this->obj->owner_nid) {}
// An empty new_nid leaves the skill without an owner; reverse puts back the owner read at
// construction, which may also be empty.
void SetSkillOwner::on_apply(GameState& game) { obj->owner_nid = new_nid; }
void SetSkillOwner::on_reverse(GameState& game) { obj->owner_nid = old_nid; }

}  // namespace qv
