#include "engine/game/persistent_records.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <system_error>
#include <exception>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/game/game_state.h"
#include "engine/game/persistent_data.h"
#include "engine/game/save_writer.h"
#include "utilities/logging.h"

namespace qv {
namespace {
constexpr std::string_view kLoadedUnits = "_loaded_units";
constexpr std::string_view kFileSuffix = "-persistent_records.p";
// A file this large (some 15,000 records) is read on the save writer
// thread; a smaller one at once.
constexpr std::uintmax_t kBackgroundReadBytes = 1 << 20;

// A record's saved form is the dict {"nid": <text>, "value": <value>}, in
// that order, as PersistentRecord::save makes it.
constexpr std::size_t kNidEntry = 0;
constexpr std::size_t kValueEntry = 1;

Value saved_record(const std::string& nid, Value value) {
  PersistentRecord record;
  record.nid = nid;
  record.value = std::move(value);
  return record.save();
}

bool in_saved_form(const Value& saved) {
  if (!saved.is_dict()) return false;
  const DictEntries& entries = saved.as_dict().entries;
  return entries.size() == 2 && entries[kNidEntry].first == Value("nid") && entries[kNidEntry].second.is_string() &&
         entries[kValueEntry].first == Value("value");
}

ValueText nid_of(const Value& saved) { return saved.as_dict().entries[kNidEntry].second.as_string(); }
Value& value_of(Value& saved) { return saved.as_dict().entries[kValueEntry].second; }
const Value& value_of(const Value& saved) { return saved.as_dict().entries[kValueEntry].second; }
std::size_t nid_hash(std::string_view nid) { return Value::text_hash(nid); }
}  // namespace

PersistentRecordManager::~PersistentRecordManager() {
  if (filling_.valid()) filling_.wait();
}

void PersistentRecordManager::settle() {
  if (!filling_.valid()) return;
  filling_.get();
  // Added in the order met, as they would have been had the records been there.
  const std::vector<std::string> met = std::exchange(units_met_while_filling_, {});
  for (const std::string& nid : met) unsaved_ = add_unit_met(nid) || unsaved_;
}

const Value* PersistentRecordManager::find(std::string_view nid) const {
  const std::vector<Value>& records = saved_->items();
  const std::size_t at = index_.find(nid_hash(nid), [&](std::size_t i) { return nid_of(records[i]) == nid; });
  return at == PositionIndex::npos ? nullptr : &value_of(records[at]);
}

Value* PersistentRecordManager::find(std::string_view nid) {
  if (!std::as_const(*this).find(nid)) return nullptr;
  // Found: the caller changes it, in the records' own copy.
  records_to_change();
  return const_cast<Value*>(std::as_const(*this).find(nid));
}

std::vector<Value>& PersistentRecordManager::records_to_change() {
  if (saved_.use_count() > 1) {
    saved_ = std::make_shared<Value>(*saved_);
  } else {
    // The writer let go of its share (a release); what it read is done
    // before anything here changes the list.
    std::atomic_thread_fence(std::memory_order_acquire);
  }
  return saved_->items();
}

Value& PersistentRecordManager::append(const std::string& nid, Value value) {
  std::vector<Value>& records = records_to_change();
  index_.insert(nid_hash(nid), records.size());
  return value_of(records.emplace_back(saved_record(nid, std::move(value))));
}

void PersistentRecordManager::reindex() {
  index_.clear();
  const std::vector<Value>& records = saved_->items();
  index_.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) index_.insert(nid_hash(nid_of(records[i])), i);
}

std::vector<std::string> PersistentRecordManager::keys() {
  settle();
  std::vector<std::string> out;
  out.reserve(size());
  for (const Value& saved : saved_->items()) out.push_back(nid_of(saved));
  return out;
}

Value PersistentRecordManager::get(const std::string& nid) {
  settle();
  const Value* value = find(nid);
  return value ? *value : Value();
}

bool PersistentRecordManager::refuse_nameless(const std::string& nid, std::string_view operation) const {
  if (!nid.empty()) return false;
  QV_WARNING("{}: {} of a record without a nid is refused", location.string(), operation);
  return true;
}

void PersistentRecordManager::create(const std::string& nid, Value value) {
  if (refuse_nameless(nid, "create")) return;
  settle();
  if (find(nid)) {
    QV_INFO("Record with nid of {} already exists", nid);
    return;
  }
  append(nid, std::move(value));
  write();
}

void PersistentRecordManager::update(const std::string& nid, Value value) {
  settle();
  Value* held = find(nid);
  if (!held) {
    QV_INFO("Record with nid of {} doesn't exist", nid);
    return;
  }
  *held = std::move(value);
  write();
}

void PersistentRecordManager::replace(const std::string& nid, Value value) {
  if (refuse_nameless(nid, "replace")) return;
  settle();
  if (Value* held = find(nid))
    *held = std::move(value);
  else
    append(nid, std::move(value));
  write();
}

void PersistentRecordManager::delete_record(const std::string& nid) {
  settle();
  if (!find(nid)) {
    QV_INFO("Record with nid of {} doesn't exist", nid);
    return;
  }
  std::vector<Value>& records = records_to_change();
  records.erase(std::find_if(records.begin(), records.end(), [&](const Value& saved) { return nid_of(saved) == nid; }));
  reindex();
  write();
}

void PersistentRecordManager::unlock(const std::string& nid, std::string_view message) {
  if (refuse_nameless(nid, "unlock")) return;
  settle();
  if (find(nid)) {
    QV_INFO("{} with nid of {} already unlocked", message, nid);
    return;
  }
  append(nid, Value(true));
  write();
}

void PersistentRecordManager::unlock_difficulty(const std::string& nid) { unlock(nid, "Difficulty"); }
void PersistentRecordManager::unlock_song(const std::string& nid) { unlock(nid, "Music"); }

bool PersistentRecordManager::check_difficulty_unlocked(const std::string& nid) { return get(nid).truthy(); }
bool PersistentRecordManager::check_song_unlocked(const std::string& nid) { return get(nid).truthy(); }

Value& PersistentRecordManager::list_record(const std::string& nid) {
  Value* held = find(nid);
  if (!held) held = &append(nid, Value::list());
  // A record an event script overwrote with another kind of value starts
  // its list afresh rather than failing every later unlock.
  if (!held->is_list()) *held = Value::list();
  return *held;
}

bool PersistentRecordManager::list_holds(const std::string& nid, const Value& item) const {
  const Value* held = find(nid);
  if (!held || !held->is_list()) return false;
  const auto& items = held->items();
  return std::find(items.begin(), items.end(), item) != items.end();
}

void PersistentRecordManager::unlock_support_rank(const std::string& pair_nid, const std::string& rank) {
  if (refuse_nameless(pair_nid, "unlock_support_rank")) return;
  settle();
  Value& list = list_record(pair_nid);
  if (list_holds(pair_nid, Value(rank))) {
    QV_INFO("Support Pair with nid of {} already unlocked rank {}", pair_nid, rank);
    return;
  }
  list.push_back(Value(rank));
  write();
}

bool PersistentRecordManager::check_support_unlocked(const std::string& pair_nid, const std::string& rank) {
  settle();
  return list_holds(pair_nid, Value(rank));
}

void PersistentRecordManager::mark_unit_as_loaded(const std::string& unit_nid) {
  if (filling_.valid() && filling_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    // The records are still being read: the unit is added once they are.
    units_met_while_filling_.push_back(unit_nid);
    return;
  }
  settle();
  // Registrations come in passes (a level's units, a load); the pass ends
  // with a checkpoint that writes once.
  unsaved_ = add_unit_met(unit_nid) || unsaved_;
}

bool PersistentRecordManager::add_unit_met(const std::string& unit_nid) {
  const std::string key(kLoadedUnits);
  Value& list = list_record(key);
  if (list_holds(key, Value(unit_nid))) {
    QV_INFO("Unit with nid of {} already unlocked", unit_nid);
    return false;
  }
  list.push_back(Value(unit_nid));
  return true;
}

bool PersistentRecordManager::has_unsaved_changes() const {
  return unsaved_ || !units_met_while_filling_.empty();
}

void PersistentRecordManager::flush() {
  if (filling_.valid() && filling_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) settle();
  if (!has_unsaved_changes()) return;
  if (!filling_.valid()) {
    write();
    return;
  }
  // The file is still being read (so nothing else changed): the units met
  // are added on the writer thread once it is, and written from there if
  // any of them is new.
  auto filled = std::make_shared<std::promise<void>>();
  // This job runs after the read, so its end stands for both.
  filling_ = filled->get_future();
  save_writer().submit([this, filled, file = location, met = std::exchange(units_met_while_filling_, {})] {
    bool added = false;
    try {
      for (const std::string& nid : met) added = add_unit_met(nid) || added;
    } catch (const std::exception& error) {
      QV_ERROR("The units met could not be added to the records: {}", error.what());
    }
    const std::shared_ptr<const Value> records = saved_;
    filled->set_value();
    // From here on the store is the main thread's again; the write reads
    // its own share of the records.
    if (added) persistent_data::serialize_in_background(file, records);
  });
}

bool PersistentRecordManager::check_unit_loaded(const std::string& unit_nid) {
  settle();
  return list_holds(std::string(kLoadedUnits), Value(unit_nid));
}

const Value& PersistentRecordManager::save_list() {
  settle();
  return *saved_;
}

std::size_t PersistentRecordManager::size() {
  settle();
  return saved_->items().size();
}

void PersistentRecordManager::write() {
  unsaved_ = false;
  persistent_data::serialize_in_background(location, saved_);
}

void PersistentRecordManager::load_from(std::filesystem::path new_location) {
  // Whatever was queued before (a write of a file, a read still filling the
  // store) lands first; units met and not yet written are dropped.
  wait_for_saves();
  if (filling_.valid()) filling_.get();
  units_met_while_filling_.clear();
  location = std::move(new_location);
  saved_ = std::make_shared<Value>(Value::list());
  index_.clear();
  unsaved_ = false;
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(location, error);
  if (error || bytes < kBackgroundReadBytes) {
    read_file(location, game().save_types());
    return;
  }
  auto filled = std::make_shared<std::promise<void>>();
  filling_ = filled->get_future();
  save_writer().submit([this, filled, file = location, types = game().save_types()] {
    try {
      read_file(file, types);
    } catch (const std::exception& error) {
      QV_ERROR("{}: the persistent records could not be read: {}", file.string(), error.what());
    }
    filled->set_value();
  });
}

void PersistentRecordManager::read_file(const std::filesystem::path& file, const SaveTypes& types) {
  Value stored = persistent_data::deserialize_list(file, types, "records");
  if (stored.is_none()) return;
  // Records already in their saved form are kept as they were read; any
  // other is read as a record and saved again, as a write would.
  std::vector<Value>& records = stored.items();
  index_.reserve(records.size());
  std::size_t kept = 0;
  persistent_data::DroppedEntries dropped;
  for (Value& saved : records) {
    if (!in_saved_form(saved)) {
      try {
        const PersistentRecord record = PersistentRecord::restore(saved);
        saved = record.save();
      } catch (const std::exception& error) {
        ++dropped.unreadable;
        QV_WARNING("{}: a persistent record cannot be read and is skipped: {}", file.string(), error.what());
        continue;
      }
    }
    const std::string& nid = nid_of(saved);
    if (nid.empty()) {
      ++dropped.nameless;
      QV_WARNING("{}: a persistent record without a nid is skipped", file.string());
      continue;
    }
    if (index_.find(nid_hash(nid), [&](std::size_t i) { return nid_of(records[i]) == nid; }) != PositionIndex::npos) {
      ++dropped.repeated;
      QV_WARNING("{}: {} already present in data; the later record of that nid is skipped", file.string(), nid);
      continue;
    }
    if (kept != static_cast<std::size_t>(&saved - records.data())) records[kept] = std::move(saved);
    index_.insert(nid_hash(nid_of(records[kept])), kept);
    ++kept;
  }
  records.erase(records.begin() + static_cast<std::ptrdiff_t>(kept), records.end());
  saved_ = std::make_shared<Value>(std::move(stored));
  // The next write would lack the records left out: their bytes go aside.
  persistent_data::keep_dropped_entries(file, dropped, "records");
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
