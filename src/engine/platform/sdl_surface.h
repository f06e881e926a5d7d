#pragma once
// Moving pictures between the engine's Surface and SDL surfaces.

#include <filesystem>

#include "engine/platform/sdl_handles.h"
#include "engine/platform/surface.h"

namespace qv::engine {

// A copy of any SDL surface: per-pixel alpha when the SDL surface has an
// alpha channel or a colour key (keyed pixels become transparent).
Surface from_sdl(SDL_Surface* surface);

// An image file (PNG, ICO, BMP...) decoded as stored, without the
// pictures decoded ahead; throws PlatformError naming the file.
Surface decode_image_file(const std::filesystem::path& file);

// An SDL surface over the Surface's own pixels (no copy); valid while the
// Surface lives. Opaque surfaces are described without alpha.
SdlSurfacePtr sdl_view(const Surface& surface);

}  // namespace qv::engine
