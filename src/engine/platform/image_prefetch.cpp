#include "engine/platform/image_prefetch.h"

#include <SDL_image.h>

#include <utility>

#include "engine/platform/sdl_surface.h"
#include "engine/platform/surface_ops.h"
#include "utilities/file_prefetch.h"

namespace qv::engine {

namespace {

PrefetchSlot<Surface>& slot() {
  static PrefetchSlot<Surface> images;
  return images;
}

// Decodes as image_load does; throws on an unreadable file.
Surface decode(const std::filesystem::path& file) {
  SdlSurfacePtr loaded(IMG_Load(file.string().c_str()));
  if (!loaded) throw PlatformError("cannot load image " + file.string());
  return from_sdl(loaded.get());
}

}  // namespace

void prefetch_images(std::vector<std::filesystem::path> files) { slot().start(std::move(files), &decode); }

void drop_prefetched_images() { slot().drop(); }

std::optional<Surface> take_prefetched_image(const std::filesystem::path& file) { return slot().take(file); }

}  // namespace qv::engine
