#pragma once
// The arguments of an event command by keyword, in the order they were set.
// A keyword is either absent or present (possibly with no value).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "events/commands/event_argument.h"

namespace qv {

class EventParameters {
 public:
  using Entry = std::pair<std::string, EventArgument>;

  const EventArgument* find(std::string_view keyword) const;
  bool contains(std::string_view keyword) const { return find(keyword) != nullptr; }
  // Sets a keyword, keeping its place when present.
  void set(std::string_view keyword, EventArgument value);
  bool erase(std::string_view keyword);
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void reserve(std::size_t count) { entries_.reserve(count); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }

  // Equal when they hold the same keywords with equal values, in any order.
  friend bool operator==(const EventParameters& a, const EventParameters& b);

 private:
  std::vector<Entry> entries_;
};

}  // namespace qv
