/*
 * Fills the state registry with factories for the overworld screens, so that a screen is built
 * when the registry calls for its class name. Two templates make the factories: one for screens
 * that need just the game context, one for screens that also take the event hooks. Both bind the
 * caller's context by reference, so it must outlive the factories and the screens they build.
 */
#include "engine/overworld/screens/overworld_registration.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/state_registry.h"
#include "engine/overworld/screens/overworld_free_state.h"
#include "engine/overworld/screens/overworld_movement_state.h"
#include "engine/overworld/screens/overworld_option_menus.h"
#include "engine/overworld/screens/overworld_transitions.h"
#include "engine/game/game_context.h"

namespace qv {

namespace {

// Rows naming `class_name` build a T from (name, context).
template <typename T>
void register_screen(StateRegistry& registry, std::string_view class_name, GameContext& context) {
  // The StateContext handed in goes unused: the screen gets the GameContext bound here instead.
  registry.register_class(class_name, [&context](std::string name, StateContext&) -> std::unique_ptr<State> {
    return std::make_unique<T>(std::move(name), context);
  });
}

// Rows naming `class_name` build a T from (name, context, events).
template <typename T>
void register_with_events(StateRegistry& registry, std::string_view class_name, GameContext& context,
                          const OverworldEventHooks& events) {
  // The hooks are captured by value, so each factory has its own copy and does not depend on the
  // caller's object after registration.
  registry.register_class(class_name, [&context, events](std::string name, StateContext&) -> std::unique_ptr<State> {
    return std::make_unique<T>(std::move(name), context, events);
  });
}

}  // namespace

void register_overworld_states(StateRegistry& registry, GameContext& context, OverworldEventHooks events) {
  register_with_events<OverworldFreeState>(registry, "OverworldFreeState", context, events);
  register_screen<OverworldMovementState>(registry, "OverworldMovementState", context);
  register_with_events<OverworldNodeTransition>(registry, "OverworldNodeTransition", context, events);
  register_with_events<OverworldLevelTransition>(registry, "OverworldLevelTransition", context, events);
  register_screen<OverworldGameOptionMenuState>(registry, "OverworldGameOptionMenuState", context);
  register_screen<OverworldPartyOptionMenu>(registry, "OverworldPartyOptionMenu", context);
}

}  // namespace qv
