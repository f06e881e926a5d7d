#include "engine/component_system/item_components.h"

#include "engine/objects/item_object.h"

namespace qv::item_components {

std::optional<int> whole_value(const Component& component) {
  const Value& value = component.value();
  if (value.is_int()) return static_cast<int>(value.as_int());
  if (value.is_number()) return static_cast<int>(value.as_number());
  return std::nullopt;
}

std::optional<NID> text_value(const Component& component) {
  const Value& value = component.value();
  if (value.is_string()) return value.as_string();
  return std::nullopt;
}

void Uses::init(ItemObject* item) const {
  if (!item || item->data.contains("uses")) return;
  item->data.set_item("uses", value());
  item->data.set_item("starting_uses", value());
}

}  // namespace qv::item_components
