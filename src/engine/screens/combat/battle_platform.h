#pragma once
// The battle platforms the fighters stand on: one image per terrain kind
// and distance ("Plains-Melee", "Plains-Ranged", ...), found among the
// engine's and the project's platform images.

#include <string_view>

#include "engine/platform/surface.h"

namespace qv {

class Resources;

// The platform named by the type followed by "-Ranged" (ranged) or
// "-Melee"; when there is none, "Arena" with the same suffix; empty (and
// logged) when neither exists.
Surface load_platform(const Resources& resources, std::string_view platform_type, bool ranged);

}  // namespace qv
