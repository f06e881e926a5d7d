#pragma once
// MUSIC: the cache from song nid to loaded song, filled on first use.
//
// A song whose files fail to load is remembered as an empty entry and not
// tried again until the cache is cleared. The level-loading screen fills the
// cache from a worker thread (preload) while the main thread may ask for
// songs, so every access is guarded; decoding happens outside the lock, and
// of two loads of one nid racing each other the first stored wins, so a nid
// always maps to one song object.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sound/song_object.h"

namespace qv {

class Mixer;
class SoundResources;

class MusicDict {
 public:
  MusicDict(Mixer& mixer, std::shared_ptr<const SoundResources> resources);
  MusicDict(const MusicDict&) = delete;
  MusicDict& operator=(const MusicDict&) = delete;

  // The song of a music nid, or null: null without a music record (nothing
  // cached), null for a song whose files failed to load (logged once as a
  // warning, then remembered).
  SongPtr get(std::string_view nid);
  void preload(const std::vector<std::string>& nids);
  // Forgets every entry, or every entry but `song_to_keep`.
  void clear(std::optional<std::string_view> song_to_keep = std::nullopt);

  bool contains(std::string_view nid) const;

 private:
  Mixer& mixer_;
  std::shared_ptr<const SoundResources> resources_;
  mutable std::mutex mutex_;
  std::map<std::string, SongPtr, std::less<>> songs_;
};

}  // namespace qv
