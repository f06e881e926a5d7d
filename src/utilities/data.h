#pragma once
// Data<T>: an ordered list of records that each carry a text nid, indexed by
// that nid as well. Every database catalog, every resource catalog, the
// components of an item or skill and the persistent stores are one.
//
// The list and the index hold the same record objects (shared pointers), so
// a record reached by position or by nid is one object. Lookups by nid go
// through a flat index (utilities/nid_index.h): a scan while the list is
// short, hashed beyond. Position access and iteration go over the list;
// membership (`contains`) asks the index.
//
// A nid normally occurs once. Construction and `insert` can put a second
// record of a nid into the list: both stay, and the index points to the
// later one. `append` refuses a nid already indexed with the warning
// "<nid> already present in data" unless asked to overwrite.
//
// "Equal to the record" in `remove`, `update_nid` and `find_key` means the
// very same object.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utilities/logging.h"
#include "utilities/nid_index.h"
#include "utilities/record_error.h"
#include "utilities/value.h"

namespace qv {

// How a keyed list reads and sets a record's nid. The default uses a text
// member `nid`, or a member function `nid()` (a component class whose nid is
// fixed; such a record cannot be re-keyed). Specialise it for records that
// keep their nid otherwise.
template <typename T>
struct NidAccess {
  static decltype(auto) get(const T& record) {
    if constexpr (requires { record.nid(); })
      return record.nid();
    else
      return (record.nid);  // a reference to the member
  }
  static void set(T& record, std::string nid) { record.nid = std::move(nid); }
};

// A record with a saved form (a Prefab, a component, ...).
template <typename T>
concept SavesToValue = requires(const T& record) {
  { record.save() } -> std::convertible_to<Value>;
};

// A record type that rebuilds a record from its saved form.
template <typename T>
concept RestoresFromValue = requires(const Value& saved) {
  { T::restore(saved) } -> std::convertible_to<T>;
};

template <typename T>
class Data {
  template <typename Ref, typename BaseIt>
  class DerefIterator;

 public:
  using datatype = T;
  using Ptr = std::shared_ptr<T>;
  using List = std::vector<Ptr>;

  // Each entry's order (when its nid was first indexed) decides which
  // entry is "first" in find_key and update_nid.
  using Index = NidIndex<Ptr>;

  using iterator = DerefIterator<T, typename List::const_iterator>;
  using const_iterator = DerefIterator<const T, typename List::const_iterator>;

  Data() = default;
  // Takes the list as it is and indexes it; of two records with one nid the
  // later one is indexed.
  explicit Data(List records) : list_(std::move(records)) { reindex(); }

  // A keyed list owns its records: copies would share them silently.
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;
  Data(Data&&) noexcept = default;
  Data& operator=(Data&&) noexcept = default;

  const List& values() const { return list_; }
  const List& as_list() const { return list_; }
  // The nids in list order.
  std::vector<std::string> keys() const;
  // (nid, record) pairs in list order.
  std::vector<std::pair<std::string, Ptr>> items() const;

  // The indexed record, or the fallback (null by default).
  T* get(std::string_view nid, T* fallback = nullptr) const;
  Ptr get_shared(std::string_view nid) const;
  const Index& as_dict() const { return index_; }

  // Stable sort by the records' own order (operator<) or by a key; then
  // rebuilds the index.
  void sort()
    requires std::totally_ordered<T>;
  template <typename KeyFn>
  void sort(KeyFn key);

  // Re-keys the index entry that holds this record; the list is unchanged.
  void update_nid(const T& record, std::string nid, bool set_nid = true);
  std::optional<std::string> find_key(const T& record) const;
  // When `old_nid` is indexed: re-keys that record (and sets its nid);
  // otherwise logs an error and changes nothing.
  void change_key(std::string_view old_nid, std::string new_nid);

  void append(Ptr record, bool overwrite = false);
  void append(T record, bool overwrite = false) {
    append(std::make_shared<T>(std::move(record)), overwrite);
  }
  // Deletes a record (`delete` is a C++ keyword): when the record's nid is
  // indexed, removes this record from the list and the nid from the index.
  // A record that is not in the list is logged as an error and nothing
  // changes.
  void remove(const T& record);
  // Removes the record indexed under the nid from the list and the index;
  // an unindexed nid is logged as an error and changes nothing.
  void remove_key(std::string_view nid);
  // Removes the record at the position (the last by default) when its nid is
  // indexed; otherwise logs "Tried to delete <nid> which wasn't present in
  // data". A position past the end throws std::out_of_range.
  void pop();
  void pop(std::size_t position);
  // Inserts at the position (clamped to the end) and indexes the record; a
  // nid already present is re-pointed to it and both stay in the list.
  void insert(std::size_t position, Ptr record);
  void insert(std::size_t position, T record) {
    insert(position, std::make_shared<T>(std::move(record)));
  }
  void clear();
  // The position of the first record whose nid is `nid`; throws
  // std::out_of_range when there is none.
  std::size_t index(std::string_view nid) const;
  // Moves the record at `old_position` to `new_position` (clamped); the
  // index is unchanged.
  void move_index(std::size_t old_position, std::size_t new_position);

  // The records' saved forms as a Value list when they have one; otherwise
  // a copy of the list (the records themselves are shared, not copied).
  auto save() const;
  // Clears, then restores each saved form and appends it (duplicates as
  // `append`: the first stays, a warning for each later one). Throws
  // RecordError "expected a list" for a saved form that is no list, and
  // names the element of a record that fails.
  const List& restore(const Value& saved)
    requires RestoresFromValue<T>;
  const List& restore(const List& saved);

  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  T& operator[](std::size_t position) { return *list_[position]; }
  const T& operator[](std::size_t position) const { return *list_[position]; }
  T& at(std::size_t position) { return *list_.at(position); }
  const T& at(std::size_t position) const { return *list_.at(position); }
  iterator begin() { return iterator(list_.cbegin()); }
  iterator end() { return iterator(list_.cend()); }
  const_iterator begin() const { return const_iterator(list_.cbegin()); }
  const_iterator end() const { return const_iterator(list_.cend()); }
  bool contains(std::string_view nid) const { return index_.find(nid) != nullptr; }

  // The text form of the list: the records' saved forms, or their nids.
  std::string repr() const;

 private:
  template <typename Ref, typename BaseIt>
  class DerefIterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::remove_const_t<Ref>;
    using difference_type = std::ptrdiff_t;
    using reference = Ref&;
    using pointer = Ref*;

    DerefIterator() = default;
    explicit DerefIterator(BaseIt it) : it_(it) {}
    reference operator*() const { return **it_; }
    pointer operator->() const { return it_->get(); }
    reference operator[](difference_type n) const { return *it_[n]; }
    DerefIterator& operator++() { ++it_; return *this; }
    DerefIterator operator++(int) { auto copy = *this; ++it_; return copy; }
    DerefIterator& operator--() { --it_; return *this; }
    DerefIterator operator--(int) { auto copy = *this; --it_; return copy; }
    DerefIterator& operator+=(difference_type n) { it_ += n; return *this; }
    DerefIterator& operator-=(difference_type n) { it_ -= n; return *this; }
    friend DerefIterator operator+(DerefIterator a, difference_type n) { return a += n; }
    friend DerefIterator operator+(difference_type n, DerefIterator a) { return a += n; }
    friend DerefIterator operator-(DerefIterator a, difference_type n) { return a -= n; }
    friend difference_type operator-(const DerefIterator& a, const DerefIterator& b) { return a.it_ - b.it_; }
    friend bool operator==(const DerefIterator& a, const DerefIterator& b) { return a.it_ == b.it_; }
    friend auto operator<=>(const DerefIterator& a, const DerefIterator& b) { return a.it_ <=> b.it_; }

   private:
    BaseIt it_{};
  };

  static decltype(auto) nid_of(const T& record) { return NidAccess<T>::get(record); }
  void reindex();
  // The first indexed entry that holds this very record, or null.
  typename Index::Entry* find_entry_of(const T& record);
  // Erases the first list entry that is this very record; false when absent.
  bool erase_from_list(const T* record);

  List list_;
  Index index_;
};

// ---------------------------------------------------------------------------

template <typename T>
std::vector<std::string> Data<T>::keys() const {
  std::vector<std::string> out;
  out.reserve(list_.size());
  for (const Ptr& record : list_) out.push_back(nid_of(*record));
  return out;
}

template <typename T>
std::vector<std::pair<std::string, typename Data<T>::Ptr>> Data<T>::items() const {
  std::vector<std::pair<std::string, Ptr>> out;
  out.reserve(list_.size());
  for (const Ptr& record : list_) out.emplace_back(nid_of(*record), record);
  return out;
}

template <typename T>
T* Data<T>::get(std::string_view nid, T* fallback) const {
  const auto* entry = index_.find(nid);
  return entry ? entry->record.get() : fallback;
}

template <typename T>
typename Data<T>::Ptr Data<T>::get_shared(std::string_view nid) const {
  const auto* entry = index_.find(nid);
  return entry ? entry->record : nullptr;
}

template <typename T>
void Data<T>::sort()
  requires std::totally_ordered<T>
{
  std::stable_sort(list_.begin(), list_.end(), [](const Ptr& a, const Ptr& b) { return *a < *b; });
  reindex();
}

template <typename T>
template <typename KeyFn>
void Data<T>::sort(KeyFn key) {
  std::stable_sort(list_.begin(), list_.end(),
                   [&key](const Ptr& a, const Ptr& b) { return key(*a) < key(*b); });
  reindex();
}

template <typename T>
void Data<T>::update_nid(const T& record, std::string nid, bool set_nid) {
  auto* entry = find_entry_of(record);
  if (!entry) return;
  Ptr held = std::move(entry->record);
  index_.erase(entry);
  if (set_nid) NidAccess<T>::set(*held, nid);
  index_.put(nid, std::move(held));
}

template <typename T>
std::optional<std::string> Data<T>::find_key(const T& record) const {
  const typename Index::Entry* best = nullptr;
  for (const auto& entry : index_)
    if (entry.record.get() == &record && (!best || entry.order < best->order)) best = &entry;
  if (!best) return std::nullopt;
  return best->nid;
}

template <typename T>
void Data<T>::change_key(std::string_view old_nid, std::string new_nid) {
  auto* entry = index_.find(old_nid);
  if (!entry) {
    QV_ERROR("Tried to change the nid {} which wasn't present in data", old_nid);
    return;
  }
  Ptr held = std::move(entry->record);
  index_.erase(entry);
  NidAccess<T>::set(*held, new_nid);
  index_.put(new_nid, std::move(held));
}

template <typename T>
void Data<T>::append(Ptr record, bool overwrite) {
  const auto& nid = nid_of(*record);
  if (contains(nid)) {
    if (!overwrite) {
      QV_WARNING("{} already present in data", nid);
      return;
    }
    remove_key(nid);
  }
  list_.push_back(record);
  index_.put(nid, std::move(record));
}

template <typename T>
void Data<T>::remove(const T& record) {
  auto* entry = index_.find(nid_of(record));
  if (!entry) return;
  if (!erase_from_list(&record)) {
    QV_ERROR("Tried to delete {} which wasn't present in data", nid_of(record));
    return;
  }
  index_.erase(entry);
}

template <typename T>
void Data<T>::remove_key(std::string_view nid) {
  auto* entry = index_.find(nid);
  if (!entry) {
    QV_ERROR("Tried to delete {} which wasn't present in data", nid);
    return;
  }
  erase_from_list(entry->record.get());
  index_.erase(entry);
}

template <typename T>
void Data<T>::pop() {
  if (list_.empty()) throw std::out_of_range("pop from an empty keyed list");
  pop(list_.size() - 1);
}

template <typename T>
void Data<T>::pop(std::size_t position) {
  if (position >= list_.size()) throw std::out_of_range("pop position past the end of a keyed list");
  auto* entry = index_.find(nid_of(*list_[position]));
  if (!entry) {
    QV_ERROR("Tried to delete {} which wasn't present in data", nid_of(*list_[position]));
    return;
  }
  index_.erase(entry);
  list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(position));
}

template <typename T>
void Data<T>::insert(std::size_t position, Ptr record) {
  position = std::min(position, list_.size());
  list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(position), record);
  index_.put(nid_of(*record), record);
}

template <typename T>
void Data<T>::clear() {
  list_.clear();
  index_.clear();
}

template <typename T>
std::size_t Data<T>::index(std::string_view nid) const {
  for (std::size_t i = 0; i < list_.size(); ++i)
    if (nid_of(*list_[i]) == nid) return i;
  throw std::out_of_range(std::string(nid) + " is not in the keyed list");
}

template <typename T>
void Data<T>::move_index(std::size_t old_position, std::size_t new_position) {
  if (old_position == new_position) return;
  if (old_position >= list_.size()) throw std::out_of_range("move_index from past the end of a keyed list");
  Ptr record = std::move(list_[old_position]);
  list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(old_position));
  new_position = std::min(new_position, list_.size());
  list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(new_position), std::move(record));
}

template <typename T>
auto Data<T>::save() const {
  if constexpr (SavesToValue<T>) {
    std::vector<Value> saved;
    saved.reserve(list_.size());
    for (const Ptr& record : list_) saved.push_back(record->save());
    return Value::list(std::move(saved));
  } else {
    return List(list_);
  }
}

template <typename T>
const typename Data<T>::List& Data<T>::restore(const Value& saved)
  requires RestoresFromValue<T>
{
  if (!saved.is_list() && !saved.is_tuple()) throw RecordError("expected a list");
  clear();
  const std::vector<Value>& items = saved.items();
  list_.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    try {
      append(std::make_shared<T>(T::restore(items[i])));
    } catch (const RecordError& error) {
      throw error.within("element " + std::to_string(i));
    }
  }
  return list_;
}

template <typename T>
const typename Data<T>::List& Data<T>::restore(const List& saved) {
  clear();
  for (const Ptr& record : saved) append(record);
  return list_;
}

template <typename T>
std::string Data<T>::repr() const {
  std::string out = "[";
  for (std::size_t i = 0; i < list_.size(); ++i) {
    if (i) out += ", ";
    if constexpr (SavesToValue<T>)
      out += Value(list_[i]->save()).repr();
    else
      out += Value(nid_of(*list_[i])).repr();
  }
  return out + "]";
}

template <typename T>
void Data<T>::reindex() {
  index_.clear();
  index_.reserve(list_.size());
  for (const Ptr& record : list_) index_.put(nid_of(*record), record);
}

template <typename T>
typename Data<T>::Index::Entry* Data<T>::find_entry_of(const T& record) {
  typename Index::Entry* best = nullptr;
  for (auto& entry : index_)
    if (entry.record.get() == &record && (!best || entry.order < best->order)) best = &entry;
  return best;
}

template <typename T>
bool Data<T>::erase_from_list(const T* record) {
  const auto it = std::find_if(list_.begin(), list_.end(), [record](const Ptr& p) { return p.get() == record; });
  if (it == list_.end()) return false;
  list_.erase(it);
  return true;
}

}  // namespace qv
