/*
 * Loads picture files for resource records, turning a standard exception from the load into a log
 * line and an empty Surface, so callers test the picture instead of catching.
 */
#include "engine/graphics/sprites/resource_image.h"

#include "engine/platform/surface_ops.h"
#include "utilities/logging.h"

namespace qv {

Surface read_resource_image(const std::filesystem::path& file, std::string_view kind, std::string_view nid,
                            ImageForm form) {
  try {
    return engine::image_load(file, false, form == ImageForm::PER_PIXEL_ALPHA);
  } catch (const std::exception& error) {
    QV_ERROR("{} \"{}\": could not read {}: {}", kind, nid, file.string(), error.what());
    return Surface();
  }
}

Surface record_image(const ImageSlot& slot, const std::filesystem::path& file, std::string_view kind,
                     std::string_view nid, ImageForm form) {
  // A kept empty Surface counts as present, which stops retries; the form asked for matters only
  // on the call that reads.
  if (const Surface* kept = slot.get<Surface>()) return *kept;
  return slot.set(read_resource_image(file, kind, nid, form));
}

std::any load_slot_image(const std::filesystem::path& file) {
  return read_resource_image(file, "Image", file.filename().string());
}

}  // namespace qv
