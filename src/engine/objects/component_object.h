#pragma once
// ComponentObject<Self, C>: what run-time items and skills share. Each is
// made from a database record (ItemPrefab, SkillPrefab) and holds copies of
// its components, keyed by component nid; `component(nid)` answers the one
// of that nid or null, so a rule tests for a kind of item or skill by
// asking for the component of that nid.
//
// Identity is the uid: every construction, restore included, takes the next
// value of its class's counter (items and skills count apart, both from
// 100); a restore then puts back the stored uid, and a load sets the
// counters past the highest uid in use (set_next_uids). Equality, hashing
// and memo keys go by uid.
//
// Every component's back-reference (`item` or `skill`) points at the
// object that made it, except that a sub-item's components point at its
// parent item, so their hooks run on the parent's data. Back-references
// never own.

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/database/component.h"
#include "data/database/component_registry.h"
#include "utilities/data.h"
#include "utilities/saved_dict.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

template <typename Self, typename C>
class ComponentObject {
 public:
  ComponentObject(const ComponentObject&) = delete;
  ComponentObject& operator=(const ComponentObject&) = delete;

  UID uid;
  NID nid;
  std::string name;
  std::optional<NID> owner_nid;  // the unit that holds it
  std::string desc;
  std::optional<NID> icon_nid;
  Point icon_index;
  Data<C> components;
  // Free state the components keep (uses left, charges, ...); saved as is
  // and changed in place.
  Value data = Value::dict();

  // The component of that nid, or null. A stand-in kept for a stored nid
  // that no class bears never answers.
  C* component(std::string_view component_nid) const {
    C* found = components.get(component_nid);
    return found && !found->component_class().is_placeholder() ? found : nullptr;
  }
  bool has_component(std::string_view component_nid) const { return component(component_nid) != nullptr; }

  // The distinct texts of the tags component's value (`item_tags`,
  // `skill_tags`), in order; empty without that component.
  std::vector<std::string> tags() const {
    std::vector<std::string> out;
    const C* tags_component = component(Self::kTagsComponent);
    if (!tags_component || !tags_component->value().is_sequence()) return out;
    for (const Value& tag : tags_component->value().items()) {
      std::string text = tag.str();
      if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
    }
    return out;
  }

  // Makes every component answer to `owner` as the object it belongs to.
  void point_components_at(Self* owner) {
    for (C& c : components) {
      if constexpr (std::is_base_of_v<ItemComponent, C>)
        c.item = owner;
      else
        c.skill = owner;
    }
  }

  // "Item: <nid> <uid>" / "Skill: <nid> <uid>"
  std::string str() const { return fmt::format("{}: {} {}", Self::kKindName, nid, uid); }
  Value memo_key() const { return Value::make_object(std::string(Self::kTypeName), Value(uid)); }
  friend bool operator==(const ComponentObject& a, const ComponentObject& b) { return a.uid == b.uid; }

  // The uid the next construction takes.
  static UID next_uid() { return next_uid_; }
  static void set_next_uid(UID uid) { next_uid_ = uid; }

 protected:
  ComponentObject(NID nid_, std::string name_, std::string desc_, std::optional<NID> icon_nid_, Point icon_index_,
                  Data<C> components_)
      : uid(next_uid_++),
        nid(std::move(nid_)),
        name(std::move(name_)),
        desc(std::move(desc_)),
        icon_nid(std::move(icon_nid_)),
        icon_index(icon_index_),
        components(std::move(components_)) {}
  ~ComponentObject() = default;

  // Restores each stored [nid, value] pair through the family's registry
  // and appends it; a later component of a nid already present replaces
  // the earlier one unless `overwrite` is off, in which case the first stays
  // (and the later one is logged as already present).
  static void append_restored(Data<C>& list, const Value& pairs, bool overwrite) {
    if (!pairs.is_sequence()) return;
    for (const Value& pair : pairs.items())
      list.append(component_registry<C>().restore_component_or_stand_in(pair), overwrite);
  }
  // The same for a record's components, each restored from its nid and value.
  static void append_restored(Data<C>& list, const Data<C>& from, bool overwrite) {
    for (const C& c : from) list.append(component_registry<C>().restore_component_or_stand_in(c.save()), overwrite);
  }

  // The first steps of a restore: the object made from the database record
  // of the stored nid with the stored components (the record's own when
  // none are stored), or, when the record is gone, a placeholder without
  // components ("an item" / "a skill" names the kind in its description);
  // then the stored uid, owner and data. Gives the record found, or null.
  template <typename Catalog>
  static auto restore_from_record(const Value& dat, const Catalog& catalog, std::string_view kind_words)
      -> std::pair<std::shared_ptr<Self>, const typename Catalog::datatype*> {
    const NID stored_nid = saved_value<NID>(dat, "nid");
    const auto* prefab = catalog.get(stored_nid);
    std::shared_ptr<Self> object =
        prefab ? Self::from_prefab(*prefab, saved_value_or<Value>(dat, "components", {}))
               : std::make_shared<Self>(
                     stored_nid, "Placeholder",
                     fmt::format("This is a placeholder for {} generated when the database cannot locate {}",
                                 stored_nid, kind_words));
    object->uid = saved_value<UID>(dat, "uid");
    object->owner_nid = saved_value_or<std::optional<NID>>(dat, "owner_nid", std::nullopt);
    object->data = saved_value_or<Value>(dat, "data", Value::dict());
    return {std::move(object), prefab};
  }

  // The stored [nid, value] pair of each component, in order.
  Value save_components() const {
    std::vector<Value> pairs;
    pairs.reserve(components.size());
    for (const C& c : components) pairs.push_back(c.save());
    return Value::list(std::move(pairs));
  }

 private:
  // Class-wide: every construction of this kind takes the next value.
  static inline UID next_uid_ = 100;
};

}  // namespace qv
