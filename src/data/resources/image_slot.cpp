#include "data/resources/image_slot.h"

#include "utilities/logging.h"

namespace qv {

namespace {
ImageLoader& installed_loader() {
  static ImageLoader loader;
  return loader;
}
}  // namespace

ImageLoader set_image_loader(ImageLoader loader) {
  return std::exchange(installed_loader(), std::move(loader));
}

const ImageLoader& image_loader() { return installed_loader(); }

void ImageSlot::load(const std::filesystem::path& path) const {
  const ImageLoader& loader = installed_loader();
  if (!loader) {
    QV_WARNING("No image loader installed to read {}", path.string());
    return;
  }
  if (path.empty()) return;
  image_ = loader(path);
}

}  // namespace qv
