/*
 * Converts songs between manifest rows and records and derives the paths of their variant files.
 * The intro and battle optionals change meaning on the way: restore puts an empty path in them as
 * a flag, and set_full_path replaces it with a real path. It therefore has to run before full_save
 * or used_resources can give usable variant paths.
 */
#include "data/resources/song_prefab.h"

#include "utilities/record_error.h"

namespace qv {

namespace {

// A stored flag: true/false, a number, or (in the editors' full form) the
// file's path, which counts as present.
bool stored_flag(const Value& value) {
  if (value.is_bool()) return value.as_bool();
  if (value.is_int()) return value.as_int() != 0;
  if (value.is_string()) return !value.as_string().empty();
  return false;
}

Value path_or_false(const std::optional<std::filesystem::path>& path) {
  return path ? Value(path->string()) : Value(false);
}

}  // namespace

SongPrefab SongPrefab::restore(const Value& row) {
  if (!row.is_list() && !row.is_tuple()) throw RecordError("expected a list");
  const std::vector<Value>& items = row.items();
  if (items.empty() || !items[0].is_string()) throw RecordError("expected a text nid first");
  SongPrefab song;
  song.nid = items[0].as_string();
  if (items.size() > 1 && stored_flag(items[1])) song.intro_full_path = std::filesystem::path();
  if (items.size() > 2 && stored_flag(items[2])) song.battle_full_path = std::filesystem::path();
  song.name = items.size() > 3 && items[3].is_string() ? items[3].as_string() : song.nid;
  if (items.size() > 4 && items[4].is_int()) song.soundroom_idx = items[4].as_int();
  return song;
}

Value SongPrefab::save() const {
  return Value::list({Value(nid), Value(intro_full_path.has_value()), Value(battle_full_path.has_value()),
                      Value(name), Value(soundroom_idx)});
}

// Before set_full_path a flagged variant is written as an empty text, which stored_flag reads as
// absent.
Value SongPrefab::full_save() const {
  return Value::list({Value(nid), path_or_false(intro_full_path), path_or_false(battle_full_path), Value(name),
                      Value(soundroom_idx)});
}

void SongPrefab::set_full_path(const std::filesystem::path& path) {
  full_path = path;
  const std::filesystem::path folder = path.parent_path();
  // A variant that is absent stays absent. With nid "a", the path music/a.ogg and a battle flag,
  // this gives music/a-battle.ogg; the name comes from nid, not from the file name in `path`.
  if (battle_full_path) battle_full_path = folder / (nid + "-battle.ogg");
  if (intro_full_path) intro_full_path = folder / (nid + "-intro.ogg");
}

std::vector<std::optional<std::filesystem::path>> SongPrefab::used_resources() const {
  return {full_path, intro_full_path, battle_full_path};
}

}  // namespace qv
