#pragma once
// A song of the project's "music" folder: its main file <nid>.ogg, and,
// when flagged, an intro <nid>-intro.ogg played once before the main track
// and a battle variant <nid>-battle.ogg the music can crossfade to.
//
// Manifest row ("music.json"): [nid, has intro, has battle, name, sound
// room index]. Older rows stop after the flags (the name is then the nid)
// or after the name (the index is then 0).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class SongPrefab {
 public:
  NID nid;
  // Shown to the player (the sound room lists songs by it).
  std::string name;
  std::filesystem::path full_path;
  // Present when the song has the file. After restore a present value is a
  // flag waiting for set_full_path, which turns it into the path.
  std::optional<std::filesystem::path> intro_full_path;
  std::optional<std::filesystem::path> battle_full_path;
  std::int64_t soundroom_idx = 0;

  // From a manifest row. Throws RecordError for a row that is no list or
  // has no text nid.
  static SongPrefab restore(const Value& row);
  // [nid, has intro, has battle, name, soundroom_idx].
  Value save() const;
  // The same row with the intro and battle paths (or false) in place of
  // the flags, for editors.
  Value full_save() const;

  // Stores the main file's path and derives the intro and battle paths
  // beside it for the variants the song has.
  void set_full_path(const std::filesystem::path& path);
  void set_name(std::string new_name) { name = std::move(new_name); }
  void set_intro_full_path(std::optional<std::filesystem::path> path) { intro_full_path = std::move(path); }
  void set_battle_full_path(std::optional<std::filesystem::path> path) { battle_full_path = std::move(path); }

  // The main file, the intro file or nothing, the battle file or nothing.
  std::vector<std::optional<std::filesystem::path>> used_resources() const;
};

}  // namespace qv
