#pragma once
// Sound files looked up in a music and a sound-effect catalog, each reached
// through a function at the time of the request (a project load replaces
// the catalogs).

#include <functional>

#include "data/resources/music_catalog.h"
#include "data/resources/sfx_catalog.h"
#include "engine/sound/sound_resources.h"

namespace qv {

class CatalogSoundResources final : public SoundResources {
 public:
  // A source may give null (no project loaded).
  using MusicSource = std::function<const MusicCatalog*()>;
  using SfxSource = std::function<const SFXCatalog*()>;

  CatalogSoundResources(MusicSource music, SfxSource sfx);

  std::optional<SongFiles> song_files(std::string_view nid) const override;
  std::optional<std::filesystem::path> sfx_file(std::string_view nid) const override;

 private:
  MusicSource music_;
  SfxSource sfx_;
};

}  // namespace qv
