#include "engine/game/persistent_records.h"

#include <algorithm>
#include <exception>
#include <vector>

#include <fmt/format.h>

#include "engine/game/persistent_data.h"
#include "utilities/logging.h"

namespace qv {
namespace {
constexpr std::string_view kLoadedUnits = "_loaded_units";
constexpr std::string_view kFileSuffix = "-persistent_records.p";

PersistentRecord make_record(const std::string& nid, Value value) {
  PersistentRecord record;
  record.nid = nid;
  record.value = std::move(value);
  return record;
}
}  // namespace

Value PersistentRecordManager::get(const std::string& nid) const {
  const PersistentRecord* record = records_.get(nid);
  return record ? record->value : Value();
}

void PersistentRecordManager::create(const std::string& nid, Value value) {
  if (records_.contains(nid)) {
    QV_INFO("Record with nid of {} already exists", nid);
    return;
  }
  records_.append(make_record(nid, std::move(value)));
  write();
}

void PersistentRecordManager::update(const std::string& nid, Value value) {
  PersistentRecord* record = records_.get(nid);
  if (!record) {
    QV_INFO("Record with nid of {} doesn't exist", nid);
    return;
  }
  record->value = std::move(value);
  write();
}

void PersistentRecordManager::replace(const std::string& nid, Value value) {
  if (PersistentRecord* record = records_.get(nid))
    record->value = std::move(value);
  else
    records_.append(make_record(nid, std::move(value)));
  write();
}

void PersistentRecordManager::delete_record(const std::string& nid) {
  if (!records_.contains(nid)) {
    QV_INFO("Record with nid of {} doesn't exist", nid);
    return;
  }
  records_.remove_key(nid);
  write();
}

void PersistentRecordManager::unlock(const std::string& nid, std::string_view message) {
  if (records_.contains(nid)) {
    QV_INFO("{} with nid of {} already unlocked", message, nid);
    return;
  }
  records_.append(make_record(nid, Value(true)));
  write();
}

void PersistentRecordManager::unlock_difficulty(const std::string& nid) { unlock(nid, "Difficulty"); }
void PersistentRecordManager::unlock_song(const std::string& nid) { unlock(nid, "Music"); }

bool PersistentRecordManager::check_difficulty_unlocked(const std::string& nid) const {
  return get(nid).truthy();
}
bool PersistentRecordManager::check_song_unlocked(const std::string& nid) const { return get(nid).truthy(); }

PersistentRecord& PersistentRecordManager::list_record(const std::string& nid) {
  PersistentRecord* record = records_.get(nid);
  if (!record) {
    records_.append(make_record(nid, Value::list()));
    record = records_.get(nid);
  }
  // A record an event script overwrote with another kind of value starts
  // its list afresh rather than failing every later unlock.
  if (!record->value.is_list()) record->value = Value::list();
  return *record;
}

bool PersistentRecordManager::list_holds(const std::string& nid, const Value& item) const {
  const PersistentRecord* record = records_.get(nid);
  if (!record || !record->value.is_list()) return false;
  const auto& items = record->value.items();
  return std::find(items.begin(), items.end(), item) != items.end();
}

void PersistentRecordManager::unlock_support_rank(const std::string& pair_nid, const std::string& rank) {
  PersistentRecord& record = list_record(pair_nid);
  if (list_holds(pair_nid, Value(rank))) {
    QV_INFO("Support Pair with nid of {} already unlocked rank {}", pair_nid, rank);
    return;
  }
  record.value.push_back(Value(rank));
  write();
}

bool PersistentRecordManager::check_support_unlocked(const std::string& pair_nid, const std::string& rank) const {
  return list_holds(pair_nid, Value(rank));
}

void PersistentRecordManager::mark_unit_as_loaded(const std::string& unit_nid) {
  const std::string key(kLoadedUnits);
  PersistentRecord& record = list_record(key);
  if (list_holds(key, Value(unit_nid))) {
    QV_INFO("Unit with nid of {} already unlocked", unit_nid);
    return;
  }
  record.value.push_back(Value(unit_nid));
  // Registrations come in passes (a level's units, a load); the pass ends
  // with a checkpoint that writes once.
  unsaved_ = true;
}

void PersistentRecordManager::flush() {
  if (unsaved_) write();
}

bool PersistentRecordManager::check_unit_loaded(const std::string& unit_nid) const {
  return list_holds(std::string(kLoadedUnits), Value(unit_nid));
}

Value PersistentRecordManager::save_list() const {
  std::vector<Value> list;
  list.reserve(records_.size());
  for (const PersistentRecord& record : records_) list.push_back(record.save());
  return Value::list(std::move(list));
}

void PersistentRecordManager::write() {
  unsaved_ = false;
  persistent_data::serialize(location, save_list());
}

void PersistentRecordManager::load_from(std::filesystem::path new_location) {
  location = std::move(new_location);
  records_.clear();
  unsaved_ = false;
  const Value stored = persistent_data::deserialize(location);
  if (stored.is_none()) return;
  if (!stored.is_list()) {
    persistent_data::set_aside(location, "it holds no list of records");
    return;
  }
  std::size_t skipped = 0;
  for (const Value& saved : stored.items()) {
    try {
      records_.append(PersistentRecord::restore(saved));
    } catch (const std::exception& error) {
      ++skipped;
      QV_WARNING("{}: a persistent record cannot be read and is skipped: {}", location.string(), error.what());
    }
  }
  // The next write would drop the unreadable records: their bytes go aside.
  if (skipped > 0) persistent_data::set_aside(location, fmt::format("{} of its records cannot be read", skipped));
}

PersistentRecordManager& RECORDS() {
  static PersistentRecordManager* manager = [] {
    static PersistentRecordManager made;
    made.load_from(persistent_data::location_for(kFileSuffix));
    return &made;
  }();
  return *manager;
}

void persistent_records::reset() {
  // Units met under the previous game are written to its own file first.
  RECORDS().flush();
  RECORDS().load_from(persistent_data::location_for(kFileSuffix));
}

}  // namespace qv
