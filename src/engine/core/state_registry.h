#pragma once
// StateRegistry: turns a pushed state name into a new state object.
//
// The name table (state_names.h) says which class each name builds; state
// classes join by explicit `register_*_states(StateRegistry&)` calls made at
// start-up. A name whose class has not been registered builds a
// PlaceholderState that shows the name and leaves with BACK; a name that is
// not in the table builds nothing.

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/state_names.h"

namespace qv {

class State;
class StateContext;

// Builds a new state with the name it is pushed under.
using StateFactory = std::function<std::unique_ptr<State>(std::string name, StateContext& context)>;

class StateRegistry {
 public:
  // `table` must outlive the registry (the engine's table is static data).
  explicit StateRegistry(std::span<const StateNameRow> table = state_name_table());

  // Makes every row that names `class_name` build through `factory`. A later
  // registration of the same class replaces the earlier one. A class that no
  // row names is logged and ignored.
  void register_class(std::string_view class_name, StateFactory factory);

  // The common case: the class's constructor takes (name, context).
  template <typename T>
  void register_class(std::string_view class_name) {
    register_class(class_name, [](std::string name, StateContext& context) -> std::unique_ptr<State> {
      return std::make_unique<T>(std::move(name), context);
    });
  }

  // The row of a state name, or null when the table lacks it.
  const StateNameRow* find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  bool has_class(std::string_view class_name) const;

  // A new state of the name's class, built with the name; a placeholder when
  // the class is not registered; null when the name is not in the table.
  std::unique_ptr<State> build(std::string_view name, StateContext& context) const;

  std::span<const StateNameRow> rows() const { return table_; }

 private:
  std::span<const StateNameRow> table_;
  std::unordered_map<std::string_view, const StateNameRow*> by_name_;
  std::map<std::string, StateFactory, std::less<>> factories_;
};

}  // namespace qv
