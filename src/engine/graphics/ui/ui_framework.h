#pragma once
// The UI toolkit in one include: lengths and layout, the component tree,
// and the animations components run.

#include "engine/graphics/ui/component_properties.h"  // IWYU pragma: export
#include "engine/graphics/ui/premade_animations.h"    // IWYU pragma: export
#include "engine/graphics/ui/ui_align.h"              // IWYU pragma: export
#include "engine/graphics/ui/ui_animation.h"          // IWYU pragma: export
#include "engine/graphics/ui/ui_component.h"          // IWYU pragma: export
#include "engine/graphics/ui/ui_error.h"              // IWYU pragma: export
#include "engine/graphics/ui/ui_layout_handler.h"     // IWYU pragma: export
#include "engine/graphics/ui/ui_metric.h"             // IWYU pragma: export
