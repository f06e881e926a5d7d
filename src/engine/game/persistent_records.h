#pragma once
// The cross-save records (RECORDS): a small store of (nid, value) records
// that outlives every playthrough and save slot of one game: unlocked
// difficulty modes and songs, support ranks seen, every unit ever met
// ("_loaded_units"), the support room, the title song, and whatever event
// scripts keep there. One file per game, "saves/<game_nid>-persistent_records.p",
// rewritten whole (through a temporary file) after every change, except the
// units met: those come in registration passes and are written once at the
// pass's checkpoint (flush). A file that cannot be read is moved aside,
// never overwritten.
//
// Reading and writing the file run on the save writer thread, in the order
// they were asked for (wait_for_saves() waits for them all), so a file of
// half a million records holds up neither the start nor play: a unit met
// while the file is still being read is noted and joins the records once
// they are there (at the checkpoint's write, on the writer thread, or at
// the first look at the records, which waits for the read).

#include <cstddef>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/position_index.h"
#include "utilities/prefab.h"
#include "utilities/value.h"

namespace qv {

class SaveTypes;

struct PersistentRecord : Prefab<PersistentRecord> {
  std::string nid;
  Value value;

  static constexpr auto fields() {
    return std::tuple{field("nid", &PersistentRecord::nid), field("value", &PersistentRecord::value)};
  }
};

class PersistentRecordManager {
 public:
  explicit PersistentRecordManager(std::filesystem::path location = {}) : location(std::move(location)) {}
  // Waits for a read still filling the store.
  ~PersistentRecordManager();
  PersistentRecordManager(const PersistentRecordManager&) = delete;
  PersistentRecordManager& operator=(const PersistentRecordManager&) = delete;

  // The record's value, or nothing. Every look at the records waits for a
  // read of the file still under way.
  Value get(const std::string& nid);
  // Each change below rewrites the file, except mark_unit_as_loaded, which
  // waits for flush; a refused one (an existing or missing record, or an
  // empty nid, warned naming the file) logs and writes nothing.
  void create(const std::string& nid, Value value = Value());
  void update(const std::string& nid, Value value);
  void replace(const std::string& nid, Value value);
  void delete_record(const std::string& nid);
  void unlock_difficulty(const std::string& nid);
  bool check_difficulty_unlocked(const std::string& nid);
  void unlock_song(const std::string& nid);
  bool check_song_unlocked(const std::string& nid);
  void unlock_support_rank(const std::string& pair_nid, const std::string& rank);
  bool check_support_unlocked(const std::string& pair_nid, const std::string& rank);
  void mark_unit_as_loaded(const std::string& unit_nid);
  bool check_unit_loaded(const std::string& unit_nid);
  // Writes the file when a change waits for it (units met since the last
  // write); otherwise touches nothing.
  void flush();
  // A change waits for flush (units met, even while the file is read).
  bool has_unsaved_changes() const;
  void unlock_support_room() { create("_support_room_unlocked", Value(true)); }
  Value check_support_room_unlocked() { return get("_support_room_unlocked"); }

  // Reads the file at `location` (after every write queued before) and
  // holds its records (none when it is missing or empty). A damaged file,
  // one holding no list, or one with records left out (unreadable, without
  // a nid, or repeating an earlier nid: the first stays) is moved aside
  // (persistent_data::set_aside) and the records that read are kept.
  // Writes nothing.
  void load_from(std::filesystem::path location);
  // The list of the records' saved forms, as the file holds it.
  const Value& save_list();

  // The records' nids, in the order they were made.
  std::vector<std::string> keys();
  std::size_t size();

  std::filesystem::path location;

 private:
  void write();
  // Waits for a read still under way; the units met meanwhile join the
  // records.
  void settle();
  // Reads the file into the store (at once or on the writer thread).
  void read_file(const std::filesystem::path& file, const SaveTypes& types);
  // mark_unit_as_loaded on records that are there; whether it was new.
  bool add_unit_met(const std::string& unit_nid);
  // The value held by record `nid`, or null.
  Value* find(std::string_view nid);
  const Value* find(std::string_view nid) const;
  // Appends a record; its nid must be new.
  Value& append(const std::string& nid, Value value);
  // Warns, naming the file, and answers true when `nid` is empty: every
  // record has a name.
  bool refuse_nameless(const std::string& nid, std::string_view operation) const;
  // Appends `nid` with the value true unless it exists (then logs `message`).
  void unlock(const std::string& nid, std::string_view message);
  // Whether `item` is in the list held by record `nid`.
  bool list_holds(const std::string& nid, const Value& item) const;
  // The list held by record `nid`, appended empty when there is no such record.
  Value& list_record(const std::string& nid);
  void reindex();
  // The records, to be changed: a copy when a write still holds them.
  std::vector<Value>& records_to_change();

  // The records as the file holds them, in the order they were made: each
  // the saved form of a PersistentRecord ({"nid": ..., "value": ...}).
  // Kept in that form, a file of half a million records is read without
  // remaking each one and written without building the list again. Shared
  // with the writer thread while it writes them, never changed then.
  std::shared_ptr<Value> saved_ = std::make_shared<Value>(Value::list());
  // Each record's position in saved_, by the hash of its nid.
  PositionIndex index_;
  bool unsaved_ = false;
  // Valid while the writer thread fills (reads, or reads and adds the units
  // met to) the store: saved_ and index_ are its own until it is ready.
  std::future<void> filling_;
  // Units met while the store is being filled, in order.
  std::vector<std::string> units_met_while_filling_;
};

// The single store, made on first use from the `game_nid` the database
// holds at that moment.
PersistentRecordManager& RECORDS();

namespace persistent_records {
// Writes what waits (flush), then points RECORDS at the file of the
// current `game_nid` and reloads it.
void reset();
}  // namespace persistent_records

}  // namespace qv
