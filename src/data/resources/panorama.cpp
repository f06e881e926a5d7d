#include "data/resources/panorama.h"

#include "data/resources/resource_values.h"
#include "utilities/record_error.h"

namespace qv {

namespace rv = resource_values;

Panorama Panorama::restore(const Value& row) {
  if (!row.is_sequence() || row.items().empty())
    throw RecordError("expected a panorama [nid, number of frames], not " + row.repr());
  Panorama panorama;
  panorama.nid = rv::read_text(row.items()[0]);
  if (row.items().size() > 1 && !row.items()[1].is_none()) {
    try {
      panorama.num_frames = rv::read_int(row.items()[1]);
    } catch (const RecordError& error) {
      throw error.within(fmt::format("panorama \"{}\"", panorama.nid));
    }
  }
  return panorama;
}

std::vector<std::filesystem::path> Panorama::get_all_paths() const {
  if (num_frames == 1) return {full_path};
  std::vector<std::filesystem::path> paths;
  std::string stem = full_path.string();
  if (stem.size() >= 4) stem.resize(stem.size() - 4);
  for (int i = 0; i < num_frames; ++i) paths.emplace_back(stem + std::to_string(i) + ".png");
  return paths;
}

ResourcePaths Panorama::used_resources() const {
  // A panorama of 0 frames (a new one, or one whose count was never set)
  // still has its single image, which clean-up must not delete.
  if (num_frames <= 0) return {full_path};
  ResourcePaths paths;
  for (std::filesystem::path& path : get_all_paths()) paths.emplace_back(std::move(path));
  return paths;
}

}  // namespace qv
