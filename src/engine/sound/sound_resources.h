#pragma once
// Where the sound caches find the files of a song or an effect by nid: the
// project's music and sound-effect catalogs, or a table in tests.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct SongFiles {
  std::filesystem::path main;
  std::optional<std::filesystem::path> intro;
  std::optional<std::filesystem::path> battle;
};

// A song to load away from the main thread: its nid and its files, looked
// up on the main thread (nothing when the project has no such song).
struct SongSource {
  std::string nid;
  std::optional<SongFiles> files;
};

class SoundResources {
 public:
  virtual ~SoundResources() = default;
  // The files of the music record of that nid, or nothing without a record.
  // Main thread only: the records belong to the main thread.
  virtual std::optional<SongFiles> song_files(std::string_view nid) const = 0;
  // The file of the sound-effect record of that nid, or nothing.
  virtual std::optional<std::filesystem::path> sfx_file(std::string_view nid) const = 0;
};

}  // namespace qv
