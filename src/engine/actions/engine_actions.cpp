#include "engine/actions/engine_actions.h"

#include <string_view>
#include <type_traits>

#include "engine/actions/action_registry.h"
#include "engine/actions/ai_allegiance_actions.h"
#include "engine/actions/death_actions.h"
#include "engine/actions/growth_class_actions.h"
#include "engine/actions/initiative_actions.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/map_actions.h"
#include "engine/actions/markers.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/object_data_actions.h"
#include "engine/actions/objective_event_actions.h"
#include "engine/actions/progress_actions.h"
#include "engine/actions/random_state_actions.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/region_actions.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/actions/unit_vital_actions.h"

namespace qv {
namespace {

// What the registry records as a class's parent: nothing for a root.
template <typename Parent>
constexpr std::string_view registered_parent() {
  if constexpr (std::is_same_v<Parent, Action>) return {};
  else return Parent::name;
}

// The base `Class` names in ActionClass<Class, Base> (declared only: for
// deduction).
template <typename D, typename B>
B action_base(const ActionClass<D, B>*);

// An action class of its own (it derives from ActionClass<itself, ...>),
// not a helper base that only shares code among action classes.
template <typename T>
concept OwnActionClass = requires(const T* t) { action_base<T>(t); };

// Whether the class's nearest action class ancestor is `Parent`: its
// ActionClass base, or through a helper base, the class that helper
// derives from.
template <typename Class, typename Parent>
constexpr bool derives_from_row_parent() {
  using Base = decltype(action_base<Class>(static_cast<const Class*>(nullptr)));
  if constexpr (OwnActionClass<Base>) return std::is_same_v<Base, Parent>;
  else return std::is_base_of_v<Parent, Base>;
}

// A row and its class agree: the class saves under the row's name and its
// parent is the row's, so the registry's family and the C++ family are
// the same tree.
#define QV_ACTION_CLASS(Class, registered_name, Parent)                                               \
  static_assert(Class::name == std::string_view(registered_name), #Class " saves under another name"); \
  static_assert(derives_from_row_parent<Class, Parent>(), #Class " does not derive from " #Parent);
#include "engine/actions/action_classes.def"
#undef QV_ACTION_CLASS

}  // namespace

void register_engine_actions(ActionRegistry& registry) {
#define QV_ACTION_CLASS(Class, registered_name, Parent) registry.add<Class>(registered_parent<Parent>());
#include "engine/actions/action_classes.def"
#undef QV_ACTION_CLASS
}

}  // namespace qv
