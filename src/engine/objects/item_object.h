#pragma once
// ItemObject: one item in play, in an inventory, the convoy, a shop's stock
// or a combat's hands; made from a database item record (see
// component_object.h for what it shares with skills).
//
// A multi-item or sequence item holds its sub-items (owned, in order); a
// sub-item knows its parent without owning it. The game's item registry
// owns every item; everything else refers to items by uid or by pointer.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/database/component.h"
#include "data/database/component_prefab.h"
#include "engine/objects/component_object.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class ItemObject final : public ComponentObject<ItemObject, ItemComponent> {
 public:
  static constexpr std::string_view kKindName = "Item";
  static constexpr std::string_view kTypeName = "ItemObject";
  static constexpr std::string_view kTagsComponent = "item_tags";

  ItemObject(NID nid, std::string name, std::string desc, std::optional<NID> icon_nid = std::nullopt,
             Point icon_index = {}, Data<ItemComponent> components = {});

  // When its holder dies in combat, the item goes to the unit that won.
  bool droppable = false;
  std::vector<UID> subitem_uids;
  std::vector<std::shared_ptr<ItemObject>> subitems;
  std::weak_ptr<ItemObject> parent_item;
  std::optional<UID> command_item_uid;
  std::shared_ptr<ItemObject> command_item;
  std::weak_ptr<ItemObject> command_parent_item;  // set by components; never saved

  // A new item from a database record. With stored [nid, value] pairs
  // (not empty), those are its components; otherwise the record's, after
  // the components of the record that its `item_prefab` component names
  // (borrowed ones first, each of the record's own replacing a borrowed one
  // of its nid). A missing borrowed record is logged and skipped.
  static std::shared_ptr<ItemObject> from_prefab(const ItemPrefab& prefab, const Value& component_data = {});

  // Sets the owner of the item and of each of its direct sub-items.
  void change_owner(std::optional<NID> nid);

  // The save dictionary: uid, nid, name, desc, owner_nid, droppable, data,
  // subitems (uids), command_item (uid or nothing), components (pairs).
  Value save() const;
  // Rebuilds an item from its save dictionary. A record the database no
  // longer has gives a "Placeholder" item without components. Links to
  // sub-items and the command item are left to link_restored_objects.
  // Throws RecordError for a dictionary without a uid or nid.
  static std::shared_ptr<ItemObject> restore(const Value& dat);
};

}  // namespace qv

template <>
struct std::hash<qv::ItemObject> {
  std::size_t operator()(const qv::ItemObject& item) const noexcept { return std::hash<qv::UID>{}(item.uid); }
};
