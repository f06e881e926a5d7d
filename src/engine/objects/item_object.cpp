#include "engine/objects/item_object.h"

#include <algorithm>

#include "data/database/database.h"
#include "utilities/logging.h"
#include "utilities/saved_dict.h"

namespace qv {

namespace {

using ComponentList = Data<ItemComponent>::List;

// Lists a component as Data::append would: a nid already listed is
// replaced by the newer component at the end when `overwrite` is on, and
// otherwise keeps the first (the later one logged as already present).
void add_component(ComponentList& list, std::shared_ptr<ItemComponent> component, bool overwrite) {
  const std::string_view nid = component->nid();
  const auto same = std::find_if(list.begin(), list.end(),
                                 [nid](const std::shared_ptr<ItemComponent>& held) { return held->nid() == nid; });
  if (same != list.end()) {
    if (!overwrite) {
      QV_WARNING("{} already present in data", nid);
      return;
    }
    list.erase(same);
  }
  list.push_back(std::move(component));
}

// A fresh copy of each of the record's components, made straight from the
// component's own class and value: giving an item is frequent, and
// building and reading back a stored [nid, value] pair per component is not
// needed for that. A nid no class bears any more still goes through the
// stored form, for its stand-in and warning.
void add_record_components(ComponentList& list, const Data<ItemComponent>& from, bool overwrite) {
  const ItemComponentRegistry& registry = get_item_components();
  for (const ItemComponent& component : from) {
    const ComponentClass* klass = registry.find(component.nid());
    add_component(list,
                  klass ? std::static_pointer_cast<ItemComponent>(klass->make(component.value()))
                        : registry.restore_component_or_stand_in(component.save()),
                  overwrite);
  }
}

}  // namespace

ItemObject::ItemObject(NID nid_, std::string name_, std::string desc_, std::optional<NID> icon_nid_,
                       Point icon_index_, Data<ItemComponent> components_)
    : ComponentObject(std::move(nid_), std::move(name_), std::move(desc_), std::move(icon_nid_), icon_index_,
                      std::move(components_)) {
  point_components_at(this);
}

std::shared_ptr<ItemObject> ItemObject::from_prefab(const ItemPrefab& prefab, const Value& component_data) {
  Data<ItemComponent> components;
  if (component_data.is_sequence() && component_data.size() > 0) {
    append_restored(components, component_data, true);
  } else {
    // Gathered in a plain list first, then indexed once.
    ComponentList list;
    const ItemPrefab* borrowed = nullptr;
    if (const ItemComponent* borrow = prefab.component("item_prefab")) {
      const std::string borrowed_nid = borrow->value().str();
      borrowed = db().items.get(borrowed_nid);
      if (!borrowed) QV_ERROR("Couldn't find {} for {}", borrowed_nid, prefab.nid);
    }
    list.reserve(prefab.components.size() + (borrowed ? borrowed->components.size() : 0));
    if (borrowed) add_record_components(list, borrowed->components, false);
    add_record_components(list, prefab.components, true);
    components = Data<ItemComponent>(std::move(list));
  }
  return std::make_shared<ItemObject>(prefab.nid, prefab.name, prefab.desc, prefab.icon_nid, prefab.icon_index,
                                      std::move(components));
}

void ItemObject::change_owner(std::optional<NID> new_owner) {
  owner_nid = new_owner;
  for (const std::shared_ptr<ItemObject>& subitem : subitems) subitem->owner_nid = new_owner;
}

Value ItemObject::save() const {
  std::vector<Value> subitem_values(subitem_uids.begin(), subitem_uids.end());
  return Value::dict({
      {"uid", uid},
      {"nid", nid},
      {"name", name},
      {"desc", desc},
      {"owner_nid", FieldCodec<std::optional<NID>>::save(owner_nid)},
      {"droppable", droppable},
      {"data", data},
      {"subitems", Value::list(std::move(subitem_values))},
      {"command_item", FieldCodec<std::optional<UID>>::save(command_item ? command_item->uid : command_item_uid)},
      {"components", save_components()},
  });
}

std::shared_ptr<ItemObject> ItemObject::restore(const Value& dat) {
  auto [item, prefab] = restore_from_record(dat, db().items, "an item");
  if (prefab) {
    item->name = saved_value_or<std::string>(dat, "name", prefab->name);
    item->desc = saved_value_or<std::string>(dat, "desc", prefab->desc);
  }
  item->droppable = saved_value_or<bool>(dat, "droppable", false);
  item->subitem_uids = saved_value_or<std::vector<UID>>(dat, "subitems", {});
  item->command_item_uid = saved_value_or<std::optional<UID>>(dat, "command_item", std::nullopt);
  return item;
}

}  // namespace qv
