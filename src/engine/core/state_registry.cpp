/*
 * Resolves a pushed name in two steps: a hash index gives its table row, and the row's class name
 * then selects a factory from an ordered map. Several names can therefore share one factory, which
 * receives the pushed name so the state can still tell which it is.
 */
#include "engine/core/state_registry.h"

#include <algorithm>
#include <utility>

#include "engine/core/placeholder_state.h"
#include "engine/core/state.h"
#include "utilities/logging.h"

namespace qv {

StateRegistry::StateRegistry(std::span<const StateNameRow> table) : table_(table) {
  by_name_.reserve(table_.size());
  // Keys and pointers refer to the table's own rows, without copying; if two rows share a name,
  // emplace keeps the first.
  for (const StateNameRow& row : table_) by_name_.emplace(row.name, &row);
}

void StateRegistry::register_class(std::string_view class_name, StateFactory factory) {
  const bool named = std::any_of(table_.begin(), table_.end(), [&](const StateNameRow& row) {
    return row.class_name == class_name;
  });
  if (!named) {
    QV_WARNING("No state name uses the class {}; not registered", class_name);
    return;
  }
  factories_.insert_or_assign(std::string(class_name), std::move(factory));
}

const StateNameRow* StateRegistry::find(std::string_view name) const {
  const auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

bool StateRegistry::has_class(std::string_view class_name) const {
  return factories_.find(class_name) != factories_.end();
}

std::unique_ptr<State> StateRegistry::build(std::string_view name, StateContext& context) const {
  const StateNameRow* row = find(name);
  if (!row) return nullptr;
  const auto factory = factories_.find(row->class_name);
  // A known name without a factory still builds something; null is left for names outside the
  // table.
  if (factory == factories_.end())
    return std::make_unique<PlaceholderState>(std::string(name), context, row->class_name,
                                              row->transparent);
  return factory->second(std::string(name), context);
}

}  // namespace qv
