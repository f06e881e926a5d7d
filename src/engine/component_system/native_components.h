#pragma once
// Registering the engine's own component classes (item_components.h,
// skill_components.h) in the component registries. Start-up calls
// register_native_components before any item or skill record is restored.

#include "data/database/component_registry.h"

namespace qv {

// The engine's item component classes, in their order in
// item_components.h, in place of the engine classes the registry held.
void register_item_components(ItemComponentRegistry& registry);

// The engine's skill component classes, likewise.
void register_skill_components(SkillComponentRegistry& registry);

// Both families into the program's registries. Calling it again (a second
// start-up, or after the registries were cleared) leaves each registry
// with the engine's classes once; the script classes it holds stay.
void register_native_components();

}  // namespace qv
