#pragma once
// RecordList<Entry>: an ordered list of records that is not keyed (a bonus
// list may name a rank twice), with the editor's operations on it: moving
// an entry, and finding or replacing a nid that a field of its entries
// names. Stored as the list of its entries' saved forms; null gives an
// empty list.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/field_codec.h"

namespace qv {

template <typename Entry>
class RecordList : public std::vector<Entry> {
 public:
  using std::vector<Entry>::vector;

  // Moves the entry at `old_index` so that it stands at `new_index` (at the
  // end when that is past it); nothing when the two are equal or
  // `old_index` names no entry.
  void move_index(std::size_t old_index, std::size_t new_index) {
    if (old_index == new_index || old_index >= this->size()) return;
    Entry moved = std::move((*this)[old_index]);
    this->erase(this->begin() + static_cast<std::ptrdiff_t>(old_index));
    new_index = std::min(new_index, this->size());
    this->insert(this->begin() + static_cast<std::ptrdiff_t>(new_index), std::move(moved));
  }

 protected:
  using NidField = std::optional<std::string> Entry::*;

  // Whether any entry's field names `nid`.
  bool any_names(NidField field, std::string_view nid) const {
    return std::any_of(this->begin(), this->end(), [&](const Entry& entry) { return entry.*field == nid; });
  }
  // Every entry whose field names `old_nid` names `new_nid` instead.
  void rename(NidField field, std::string_view old_nid, const std::string& new_nid) {
    for (Entry& entry : *this)
      if (entry.*field == old_nid) entry.*field = new_nid;
  }
};

template <typename List>
  requires std::derived_from<List, RecordList<typename List::value_type>>
struct FieldCodec<List> {
  using Entry = typename List::value_type;
  static Value save(const List& list) { return FieldCodec<std::vector<Entry>>::save(list); }
  static List restore(const Value& stored) {
    if (stored.is_none()) return List();
    std::vector<Entry> entries = FieldCodec<std::vector<Entry>>::restore(stored);
    return List(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
  }
};

}  // namespace qv
