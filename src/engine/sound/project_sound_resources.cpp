#include "engine/sound/project_sound_resources.h"

namespace qv {

namespace {
// Until the project's resource catalogs are reachable here, no song or
// effect is known: every request plays nothing.
class ProjectSoundResources final : public SoundResources {
 public:
  std::optional<SongFiles> song_files(std::string_view) const override { return std::nullopt; }
  std::optional<std::filesystem::path> sfx_file(std::string_view) const override { return std::nullopt; }
};
}  // namespace

std::shared_ptr<const SoundResources> project_sound_resources() {
  return std::make_shared<ProjectSoundResources>();
}

}  // namespace qv
