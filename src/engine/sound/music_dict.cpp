/*
 * Turns song nids into shared song objects through a map guarded by one mutex. Both get and
 * preload end in load, which decodes with the mutex free and takes it only to store the result.
 * Calling sources beforehand pairs nids with their files, so preload makes no resource lookup.
 */
#include "engine/sound/music_dict.h"

#include <exception>
#include <utility>

#include "engine/sound/mixer.h"
#include "engine/sound/sound_resources.h"
#include "utilities/logging.h"

namespace qv {

MusicDict::MusicDict(Mixer& mixer, std::shared_ptr<const SoundResources> resources)
    : mixer_(mixer), resources_(std::move(resources)) {}

SongPtr MusicDict::get(std::string_view nid) {
  {
    // The lock must end with this block: load takes the same mutex, which is not recursive.
    std::lock_guard lock(mutex_);
    if (auto it = songs_.find(nid); it != songs_.end()) return it->second;
  }
  QV_DEBUG("Song {} not in cache; loading it", nid);
  const auto files = resources_ ? resources_->song_files(nid) : std::nullopt;
  if (!files) return nullptr;
  return load(nid, *files);
}

SongPtr MusicDict::load(std::string_view nid, const SongFiles& files) {
  SongPtr song;
  try {
    song = std::make_shared<SongObject>();
    song->nid = std::string(nid);
    song->song = mixer_.load_sample(files.main);
    if (files.battle) song->battle = mixer_.load_sample(*files.battle);
    if (files.intro) song->intro = mixer_.load_sample(*files.intro);
  } catch (const std::exception& error) {
    QV_WARNING("{}", error.what());
    // A battle or intro file that fails discards the main track too, so the whole song is stored
    // as null.
    song = nullptr;
  }
  std::lock_guard lock(mutex_);
  // Another thread may have stored the nid meanwhile: its entry wins.
  auto [it, inserted] = songs_.emplace(std::string(nid), std::move(song));
  return it->second;
}

std::vector<SongSource> MusicDict::sources(const std::vector<std::string>& nids) const {
  std::vector<SongSource> songs;
  songs.reserve(nids.size());
  for (const std::string& nid : nids)
    songs.push_back({nid, resources_ ? resources_->song_files(nid) : std::nullopt});
  return songs;
}

// The contains check only saves a decode; a nid stored between it and load is settled by the
// emplace there.
void MusicDict::preload(const std::vector<SongSource>& songs) {
  for (const SongSource& song : songs)
    if (song.files && !contains(song.nid)) load(song.nid, *song.files);
}

void MusicDict::clear(std::optional<std::string_view> song_to_keep) {
  std::lock_guard lock(mutex_);
  if (!song_to_keep) {
    songs_.clear();
    return;
  }
  // If the nid to keep is not cached, this empties the map.
  std::erase_if(songs_, [&](const auto& entry) { return entry.first != *song_to_keep; });
}

bool MusicDict::contains(std::string_view nid) const {
  std::lock_guard lock(mutex_);
  return songs_.find(nid) != songs_.end();
}

}  // namespace qv
