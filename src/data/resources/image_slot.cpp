/*
 * Fills an empty slot through the installed loader; with no loader it logs a warning, and an empty
 * path changes nothing.
 */
#include "data/resources/image_slot.h"

#include "data/resources/resource_seams.h"
#include "utilities/logging.h"

namespace qv {

void ImageSlot::load(const std::filesystem::path& path) const {
  const ImageLoader& loader = resource_seams().image_loader;
  if (!loader) {
    QV_WARNING("No image loader installed to read {}", path.string());
    return;
  }
  if (path.empty()) return;
  image_ = loader(path);
}

}  // namespace qv
