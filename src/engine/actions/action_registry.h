#pragma once
// ActionRegistry: the table of action classes by bare name, with each
// class's parent, as saves name them. register_engine_actions fills it at
// start-up from the one list of classes (action_classes.def); a restore makes an empty
// action of the named class (its constructor taking RestoreTag, which
// snapshots nothing) and reads its fields from the save.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/actions/action.h"
#include "utilities/class_registry.h"

namespace qv {

class ActionRegistry {
 public:
  // Registers A under A::name, below `parent` (empty: directly below Action).
  // A name or parent already taken or unknown throws std::invalid_argument.
  template <typename A>
  void add(std::string_view parent = {}) {
    classes_.add(std::string(A::name), std::string(parent), [] { return std::unique_ptr<Action>(std::make_unique<A>(RestoreTag{})); });
  }

  bool contains(std::string_view name) const { return classes_.family().contains(name); }
  // Whether class `name` is `ancestor` or one of its subclasses.
  bool is_a(std::string_view name, std::string_view ancestor) const {
    return classes_.family().is_a(name, ancestor);
  }
  std::vector<std::string> names() const { return classes_.family().names(); }
  // An empty action of that class, or null for a name not registered.
  std::unique_ptr<Action> make(std::string_view name) const { return classes_.make(name); }

 private:
  ClassRegistry<Action> classes_;
};

// Whether the action's class is `ancestor` or derives from it, as the
// registry knows the classes.
bool action_is_a(const ActionRegistry& registry, const Action& action, std::string_view ancestor);

}  // namespace qv
