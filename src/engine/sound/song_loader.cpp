#include "engine/sound/song_loader.h"

#include <algorithm>

#include "engine/sound/music_dict.h"

namespace qv {

SongLoader::SongLoader(MusicDict& music) : music_(music) {}

SongLoader::~SongLoader() {
  stop_ = true;
  drop_queued();
  worker_.join();
}

void SongLoader::request(const std::vector<SongSource>& songs) {
  std::lock_guard lock(mutex_);
  for (const SongSource& song : songs) {
    if (!song.files || music_.contains(song.nid) || song.nid == decoding_) continue;
    if (std::ranges::any_of(queue_, [&](const SongSource& queued) { return queued.nid == song.nid; })) continue;
    queue_.push_back(song);
  }
  if (queue_.empty() || running_) return;
  running_ = true;
  // The thread before, if any, has already left drain(): joining it is
  // immediate.
  worker_.start([this] { drain(); });
}

bool SongLoader::busy() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void SongLoader::drop_queued() {
  std::lock_guard lock(mutex_);
  queue_.clear();
}

void SongLoader::drain() {
  while (true) {
    SongSource song;
    {
      // Found empty and marked stopped in one step, so a song queued just
      // after is never left without a worker.
      std::lock_guard lock(mutex_);
      // The song before is in the cache by now.
      decoding_.clear();
      if (stop_ || queue_.empty()) {
        running_ = false;
        return;
      }
      song = std::move(queue_.front());
      queue_.pop_front();
      decoding_ = song.nid;
    }
    music_.preload({song});
  }
}

}  // namespace qv
