#pragma once
// Copies made every frame without a new picture each time.

#include "engine/platform/surface.h"

namespace qv::engine {

// Makes `into` what copy_surface(surface) would give (pixels, alpha kind,
// surface alpha and colour key), drawing over `into`'s own picture when it
// has the same size and alpha kind and shares no pixels with `surface`;
// else `into` gets a new picture. Every other handle of a reused picture
// sees the change.
void copy_surface_into(const Surface& surface, Surface& into);

// Makes `into` what surface.convert_alpha() would give, on the same terms.
void convert_alpha_into(const Surface& surface, Surface& into);

}  // namespace qv::engine
