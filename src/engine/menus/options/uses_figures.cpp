/*
 * Finds the uses numbers an item row shows, taking them from the item's data or its parent's.
 * component_uses goes by components and gives one figure; full_uses goes by data entries and gives
 * a current and maximum pair, so the two may pick different sources for one item.
 */
#include "engine/menus/options/uses_figures.h"

#include "engine/objects/item_object.h"

namespace qv::menu_options {

namespace {

// Only an integer 0 counts as zero; a string "0" passes.
bool nonzero(const ItemObject& item, const char* key) {
  const Value& value = item.data.get(key);
  return !value.is_none() && !(value.is_int() && value.as_int() == 0);
}

}  // namespace

std::optional<std::string> data_figure(const ItemObject& item, const char* key) {
  const Value& value = item.data.get(key);
  if (value.is_none()) return std::nullopt;
  return value.is_string() ? value.as_string() : value.str();
}

std::optional<std::string> component_uses(const ItemObject& item) {
  const std::shared_ptr<ItemObject> parent = item.parent_item.lock();
  // The item's own component settles it, even at 0 or with no data entry.
  if (item.has_component("uses")) return data_figure(item, "uses");
  if (parent && parent->has_component("uses") && nonzero(*parent, "uses")) return data_figure(*parent, "uses");
  if (item.has_component("c_uses")) return data_figure(item, "c_uses");
  if (parent && parent->has_component("c_uses") && nonzero(*parent, "c_uses")) return data_figure(*parent, "c_uses");
  if (item.has_component("cooldown")) return data_figure(item, "cooldown");
  return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> full_uses(const ItemObject& item) {
  const std::shared_ptr<ItemObject> parent = item.parent_item.lock();
  // The item's charges come before the parent's uses here: with 2 of the one and 5 of the other,
  // this picks 2, while component_uses, given both components, picks 5.
  const std::pair<const ItemObject*, const char*> sources[] = {
      {&item, "uses"}, {&item, "c_uses"}, {parent.get(), "uses"}, {parent.get(), "c_uses"}, {&item, "cooldown"}};
  for (const auto& [source, key] : sources) {
    if (!source || source->data.get(key).is_none()) continue;
    const std::string maximum = std::string("starting_") + key;
    return std::pair{or_dashes(data_figure(*source, key)), or_dashes(data_figure(*source, maximum.c_str()))};
  }
  return std::nullopt;
}

}  // namespace qv::menu_options
