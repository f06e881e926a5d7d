#include "engine/platform/image_prefetch.h"

#include <utility>

#include "engine/platform/sdl_surface.h"
#include "utilities/file_prefetch.h"

namespace qv::engine {

namespace {

PrefetchSlot<Surface>& slot() {
  static PrefetchSlot<Surface> images;
  return images;
}

}  // namespace

void prefetch_images(std::vector<std::filesystem::path> files) { slot().start(std::move(files), &decode_image_file); }

void drop_prefetched_images() { slot().drop(); }

std::optional<Surface> take_prefetched_image(const std::filesystem::path& file) { return slot().take(file); }

}  // namespace qv::engine
