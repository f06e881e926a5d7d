#pragma once
// MUSIC: the cache from song nid to loaded song, filled on first use.
//
// A song whose files fail to load is remembered as an empty entry and not
// tried again until the cache is cleared. The level-loading screen fills the
// cache from a worker thread (preload) while the main thread may ask for
// songs, so every access is guarded; decoding happens outside the lock, and
// of two loads of one nid racing each other the first stored wins, so a nid
// always maps to one song object. The worker loads from the files the main
// thread looked up for it (sources): it never reads the project's records.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sound/song_object.h"
#include "engine/sound/sound_resources.h"

namespace qv {

class Mixer;

class MusicDict {
 public:
  MusicDict(Mixer& mixer, std::shared_ptr<const SoundResources> resources);
  MusicDict(const MusicDict&) = delete;
  MusicDict& operator=(const MusicDict&) = delete;

  // The song of a music nid, or null: null without a music record (nothing
  // cached), null for a song whose files failed to load (logged once as a
  // warning, then remembered).
  SongPtr get(std::string_view nid);
  // The files of each nid, for a preload; main thread only.
  std::vector<SongSource> sources(const std::vector<std::string>& nids) const;
  // Loads each song of the list that is not cached yet, from the files it
  // names; a nid without files caches nothing. Safe on a worker thread.
  void preload(const std::vector<SongSource>& songs);
  // Forgets every entry, or every entry but `song_to_keep`.
  void clear(std::optional<std::string_view> song_to_keep = std::nullopt);

  bool contains(std::string_view nid) const;

 private:
  Mixer& mixer_;
  // The song loaded from its files (a failure is logged and cached as an
  // empty entry), unless another thread stored the nid first.
  SongPtr load(std::string_view nid, const SongFiles& files);

  std::shared_ptr<const SoundResources> resources_;
  mutable std::mutex mutex_;
  std::map<std::string, SongPtr, std::less<>> songs_;
};

}  // namespace qv
