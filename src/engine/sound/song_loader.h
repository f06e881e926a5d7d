#pragma once
// SongLoader: decodes songs into the music cache on a worker thread of its
// own, in the order they were asked for, so no frame waits for a decode.
// The sound controller owns it and asks the cache each frame whether a song
// it is waiting to start has come in. A song already cached, already
// queued, being decoded or without files is not queued again. Requests come from the main
// thread; the worker only reads the file lists it was given.

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/worker_thread.h"
#include "engine/sound/sound_resources.h"

namespace qv {

class MusicDict;

class SongLoader {
 public:
  explicit SongLoader(MusicDict& music);
  // Drops what is still queued and waits for the song being decoded.
  ~SongLoader();
  SongLoader(const SongLoader&) = delete;
  SongLoader& operator=(const SongLoader&) = delete;

  // Queues the songs; the worker starts if it is not running.
  void request(const std::vector<SongSource>& songs);
  // Whether a song is queued or being decoded.
  bool busy() const;
  // Drops the songs not started yet (a song under way still finishes).
  void drop_queued();

 private:
  void drain();

  MusicDict& music_;
  mutable std::mutex mutex_;
  std::deque<SongSource> queue_;
  // The nid of the song the worker is decoding, empty between songs.
  std::string decoding_;
  bool running_ = false;
  std::atomic<bool> stop_{false};
  engine::WorkerThread worker_;
};

}  // namespace qv
