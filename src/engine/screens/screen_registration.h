#pragma once
// How a screen family joins the state registry: each of its classes is
// built with the game context instead of the bare state services. The
// game's stacks are made over that same context, so the context a screen
// keeps and the one its stack hands in are one object.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/state_registry.h"
#include "engine/game/game_context.h"

namespace qv {

// Rows naming `class_name` build a T from (name, context).
template <typename T>
void register_screen(StateRegistry& registry, std::string_view class_name, GameContext& context) {
  registry.register_class(class_name, [&context](std::string name, StateContext&) -> std::unique_ptr<State> {
    return std::make_unique<T>(std::move(name), context);
  });
}

// Rows naming `class_name` build a T from (name, context, the game's
// memory objects): the screens of families that hand live objects to one
// another.
template <typename T>
void register_object_screen(StateRegistry& registry, std::string_view class_name, GameContext& context) {
  registry.register_class(class_name, [&context](std::string name, StateContext&) -> std::unique_ptr<State> {
    return std::make_unique<T>(std::move(name), context, context.memory_objects());
  });
}

}  // namespace qv
