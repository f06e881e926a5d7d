#pragma once
// Pictures of resource records (icon sheets, portraits, animation sheets,
// panorama frames), read from their files on first use and kept on the
// record for the rest of the run.
//
// A file that cannot be read is reported once, naming the record and the
// file, and the record keeps an empty picture: later users draw nothing
// and do not try the file again every frame.

#include <any>
#include <filesystem>
#include <string_view>

#include "data/resources/image_slot.h"
#include "engine/platform/surface.h"

namespace qv {

enum class ImageForm {
  AS_STORED,        // the file's own format
  PER_PIXEL_ALPHA,  // converted to per-pixel alpha
};

// The picture of the file, or an empty one after logging
// `<kind> "<nid>": could not read <file>: <reason>`.
Surface read_resource_image(const std::filesystem::path& file, std::string_view kind, std::string_view nid,
                            ImageForm form = ImageForm::AS_STORED);

// The picture kept in `slot`, read from `file` into it when the slot is
// empty. An empty result means the file could not be read.
Surface record_image(const ImageSlot& slot, const std::filesystem::path& file, std::string_view kind,
                     std::string_view nid, ImageForm form = ImageForm::AS_STORED);

// The loader that start-up installs for every ImageSlot: a Surface as
// stored in the file, or an empty Surface (kept, so not retried) after
// logging the failure.
std::any load_slot_image(const std::filesystem::path& file);

}  // namespace qv
