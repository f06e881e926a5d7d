#pragma once
// The attributes of a database item or skill that the "{i:...}" and
// "{s:...}" brace forms read: its plain fields by name, then each of its
// components by nid (the component's value).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/database/component_prefab.h"
#include "utilities/value.h"

namespace qv {

inline constexpr std::array<std::string_view, 5> kRecordFieldAttributes = {"nid", "name", "desc", "icon_nid",
                                                                           "icon_index"};

// The attribute's value, or nothing for a name the record does not carry.
// A component whose class has not been registered (yet) still gives the
// value the project stores.
template <typename C>
Value record_attribute(const ComponentPrefab<C>& record, std::string_view name) {
  if (name == "nid") return Value(record.nid);
  if (name == "name") return Value(record.name);
  if (name == "desc") return Value(record.desc);
  if (name == "icon_nid") return record.icon_nid ? Value(*record.icon_nid) : Value();
  if (name == "icon_index") return Value::tuple({Value(record.icon_index.x), Value(record.icon_index.y)});
  if (const auto* component = record.components.get(name)) return component->value();
  return Value();
}

// Every attribute name the record carries: the plain fields, then its
// components in order.
template <typename C>
std::vector<std::string> record_attribute_names(const ComponentPrefab<C>& record) {
  std::vector<std::string> names(kRecordFieldAttributes.begin(), kRecordFieldAttributes.end());
  for (const auto& component : record.components) names.push_back(component.nid());
  return names;
}

}  // namespace qv
