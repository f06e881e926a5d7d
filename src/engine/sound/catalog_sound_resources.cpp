/*
 * Answers each song or sound-effect request by calling the stored source for its catalog at that
 * moment, never keeping the pointer, and yields nothing when the source is unset, gives no
 * catalog, or the catalog does not hold the nid.
 */
#include "engine/sound/catalog_sound_resources.h"

#include <utility>
namespace qv {

CatalogSoundResources::CatalogSoundResources(MusicSource music, SfxSource sfx)
    : music_(std::move(music)), sfx_(std::move(sfx)) {}

std::optional<SongFiles> CatalogSoundResources::song_files(std::string_view nid) const {
  const MusicCatalog* catalog = music_ ? music_() : nullptr;
  const SongPrefab* song = catalog ? catalog->get(nid) : nullptr;
  if (!song) return std::nullopt;
  return SongFiles{song->full_path, song->intro_full_path, song->battle_full_path};
}

std::optional<std::filesystem::path> CatalogSoundResources::sfx_file(std::string_view nid) const {
  const SFXCatalog* catalog = sfx_ ? sfx_() : nullptr;
  const SFXPrefab* sfx = catalog ? catalog->get(nid) : nullptr;
  if (!sfx) return std::nullopt;
  return sfx->full_path;
}

}  // namespace qv
