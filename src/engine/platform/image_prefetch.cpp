#include "engine/platform/image_prefetch.h"

#include <SDL_thread.h>

#include <utility>

#include "engine/platform/sdl_surface.h"
#include "utilities/file_prefetch.h"

namespace qv::engine {

namespace {

PrefetchSlot<Surface>& slot() {
  static PrefetchSlot<Surface> images;
  return images;
}

// Decodes on the worker. SDL keeps a thread's error text in storage of the
// thread's own, which it frees only for threads it made itself: the worker
// frees it after each picture.
Surface decode_on_worker(const std::filesystem::path& file) {
  struct FreeThreadStorage {
    ~FreeThreadStorage() { SDL_TLSCleanup(); }
  } free_thread_storage;
  return decode_image_file(file);
}

}  // namespace

void prefetch_images(std::vector<std::filesystem::path> files) { slot().start(std::move(files), &decode_on_worker); }

void drop_prefetched_images() { slot().drop(); }

std::optional<Surface> take_prefetched_image(const std::filesystem::path& file) { return slot().take(file); }

}  // namespace qv::engine
