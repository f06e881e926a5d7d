#pragma once
// Pictures decoded ahead on a worker thread. The start-up names the files a
// screen's first frame will read; image_load then takes each one decoded
// instead of decoding it on the main thread. A file the worker has not
// reached, or failed on, is decoded by image_load as always, so every
// message about a bad picture comes from the same place as before.

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/platform/surface.h"

namespace qv::engine {

// Starts decoding `files` in order, dropping the pictures of an earlier
// call that were not taken.
void prefetch_images(std::vector<std::filesystem::path> files);
// Drops the pictures not taken, waiting for the one being decoded.
void drop_prefetched_images();
// The picture of `file` as read from the file, before any conversion; each
// picture is handed out once. Waits while the worker decodes it.
std::optional<Surface> take_prefetched_image(const std::filesystem::path& file);

}  // namespace qv::engine
