#pragma once
// The argument and answer types that the hook tables name. A hook's
// arguments are passed to every component that answers it in table order;
// an answer is a std::optional of the row's answer type, empty when the
// component answered nothing (a Python None), which is still an answer.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/database/component_prefab.h"
#include "engine/combat/playback.h"
#include "engine/component_system/uses_display_config.h"
#include "engine/platform/surface.h"
#include "utilities/enums.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class Action;
class Component;
class ItemComponent;
class ItemObject;
class SkillObject;
class UnitObject;
struct RegionObject;

// The actions a strike, upkeep or end step is building; a component appends
// to it and the caller applies them.
using ActionList = std::vector<std::shared_ptr<Action>>;
// (attacks or defences so far, strikes within the current multi-strike attack)
using AttackInfo = std::pair<int, int>;
using Positions = std::vector<Point>;
// An aim: the main target tile (nothing when there is none) and the splash
// tiles around it.
struct SplashAnswer {
  std::optional<Point> main;
  Positions splash;

  friend bool operator==(const SplashAnswer&, const SplashAnswer&) = default;
};
using ItemComponentPtr = std::shared_ptr<ItemComponent>;
using ItemComponentList = std::vector<ItemComponentPtr>;
using ItemObjectPtr = std::shared_ptr<ItemObject>;

// A component's answer: empty for "answered nothing".
template <typename T>
struct AnswerOfT {
  using type = std::optional<T>;
};
template <>
struct AnswerOfT<void> {
  using type = void;
};
template <typename T>
using AnswerOf = typename AnswerOfT<T>::type;

// The four flags a hook row carries.
namespace hook_flags {
inline constexpr unsigned NONE = 0;
inline constexpr unsigned DEFAULT = 1;  // has_default_value
inline constexpr unsigned PARENT = 2;   // inherits_parent (item rows)
inline constexpr unsigned UNCOND = 4;   // has_unconditional (skill rows)
inline constexpr unsigned CACHED = 8;   // is_cached (skill rows)
}  // namespace hook_flags

}  // namespace qv
