/*
 * Keeps one registry of engine images for the whole process, in the slot that core_seams() holds.
 * Every access goes through installed(), which fills an empty slot with a registry that finds
 * nothing, so engine_images() can hand out a reference without a null check.
 */
#include "engine/core/engine_images.h"

#include "engine/core/core_seams.h"

namespace qv {
namespace {

class NoEngineImages final : public EngineImages {
 public:
  Surface get(std::string_view) const override { return Surface(); }
  Surface make_translucent(const Surface& image, double) const override { return image; }
};

std::shared_ptr<const EngineImages>& installed() {
  std::shared_ptr<const EngineImages>& images = core_seams().engine_images;
  if (!images) images = std::make_shared<NoEngineImages>();
  return images;
}

}  // namespace

CoreSeams& core_seams() {
  // Built on the first call, so it is ready even for code that runs during static initialisation.
  static CoreSeams seams;
  return seams;
}

void install_engine_images(std::shared_ptr<const EngineImages> images) {
  installed() = images ? std::move(images) : std::make_shared<NoEngineImages>();
}

// The slot shares ownership, so installing another registry may destroy this one; do not keep the
// reference across an install.
const EngineImages& engine_images() { return *installed(); }

}  // namespace qv
