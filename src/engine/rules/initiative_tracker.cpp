/*
 * Keeps the turn order as two parallel lists, unit nids and their initiative values, plus the
 * index of the acting unit. Building the line evaluates the equation for each unit and sorts by
 * the result; later insertions and removals touch both lists at the same position and shift the
 * index where needed. Units are held by nid and looked up in the game when one is asked for.
 * Loading tries the saved order first and otherwise builds the line afresh.
 */
#include "engine/rules/initiative_tracker.h"

#include <algorithm>
#include <exception>

#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/equations.h"
#include "utilities/logging.h"
#include "utilities/record_error.h"

namespace qv {
namespace {

// The unit's value now; a failing equation counts as 0, logged.
Value initiative_of(const UnitObject& unit) {
  try {
    return equations::parser().get_initiative(unit);
  } catch (const std::exception& error) {
    QV_ERROR("The initiative equation failed for unit {}: {}", unit.nid, error.what());
    return Value(0);
  }
}

// A value that is not a number is ordered as 0, while the line still stores it unchanged.
double number(const Value& value) { return value.is_number() ? value.as_number() : 0.0; }

}  // namespace

void InitiativeTracker::clear() {
  unit_line.clear();
  initiative_line.clear();
  current_idx = -1;
}

void InitiativeTracker::start(const std::vector<std::shared_ptr<UnitObject>>& units) {
  std::vector<std::pair<Value, NID>> entries;
  entries.reserve(units.size());
  for (const auto& unit : units) entries.emplace_back(initiative_of(*unit), unit->nid);
  // The strict comparison treats equal values as ties, which the stable sort leaves in their given
  // order: A 7, B 12, C 7 becomes B, A, C.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return number(a.first) > number(b.first); });
  clear();
  for (auto& [value, nid] : entries) {
    unit_line.push_back(std::move(nid));
    initiative_line.push_back(std::move(value));
  }
}

void InitiativeTracker::next() {
  if (unit_line.empty()) return;
  // From -1 the sum is 0, so the first call lands on the first unit; in a line of three, index 2
  // wraps to 0.
  current_idx = current_idx + 1 >= size() ? 0 : current_idx + 1;
}

void InitiativeTracker::back() {
  if (unit_line.empty()) return;
  // Both 0 and -1 lead to the last index.
  current_idx = current_idx - 1 < 0 ? size() - 1 : current_idx - 1;
}

std::shared_ptr<UnitObject> InitiativeTracker::unit_at(int idx) const {
  if (unit_line.empty()) return nullptr;
  // In C++ the remainder of a negative number is not positive, so the size is added before the
  // second remainder. In a line of four, -1 becomes 3, and -2, which get_previous_unit asks for
  // before the first turn, becomes 2.
  const int wrapped = ((idx % size()) + size()) % size();
  return game().get_unit(unit_line[static_cast<std::size_t>(wrapped)]);
}

std::shared_ptr<UnitObject> InitiativeTracker::get_current_unit() const { return unit_at(current_idx); }
std::shared_ptr<UnitObject> InitiativeTracker::get_previous_unit() const { return unit_at(current_idx - 1); }
std::shared_ptr<UnitObject> InitiativeTracker::get_next_unit() const { return unit_at(current_idx + 1); }

std::optional<int> InitiativeTracker::get_index(const UnitObject& unit) const {
  const auto it = std::find(unit_line.begin(), unit_line.end(), unit.nid);
  if (it == unit_line.end()) return std::nullopt;
  return static_cast<int>(it - unit_line.begin());
}

std::optional<Value> InitiativeTracker::get_initiative(const UnitObject& unit) const {
  const std::optional<int> idx = get_index(unit);
  if (!idx) return std::nullopt;
  return initiative_line[static_cast<std::size_t>(*idx)];
}

void InitiativeTracker::append_unit(const UnitObject& unit, Value initiative) {
  unit_line.push_back(unit.nid);
  initiative_line.push_back(std::move(initiative));
}

void InitiativeTracker::pop_unit() {
  if (unit_line.empty()) return;
  unit_line.pop_back();
  initiative_line.pop_back();
  if (current_idx == size()) current_idx = 0;
}

void InitiativeTracker::insert_unit(const UnitObject& unit) {
  Value value = initiative_of(unit);
  const double wanted = number(value);
  // Binary search for the first entry with a smaller value; it relies on the line running from
  // high to low. Inserting 7 into 9, 7, 7, 3 moves lo to 3, then hi to 3, so the unit goes in
  // behind its equals.
  int lo = 0, hi = size();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (wanted > number(initiative_line[static_cast<std::size_t>(mid)]))
      hi = mid;
    else
      lo = mid + 1;
  }
  unit_line.insert(unit_line.begin() + lo, unit.nid);
  initiative_line.insert(initiative_line.begin() + lo, std::move(value));
  // Entries from lo on have moved one place: with index 3 and an insertion at 1, the acting unit
  // is now at 4.
  if (current_idx > lo) ++current_idx;
}

void InitiativeTracker::remove_unit(const UnitObject& unit) {
  const std::optional<int> idx = get_index(unit);
  if (!idx) return;
  unit_line.erase(unit_line.begin() + *idx);
  initiative_line.erase(initiative_line.begin() + *idx);
  // Removing the acting unit at 2 leaves index 1, and next then reaches its follower, now at 2.
  // Removing it at 0 gives -1, from which next reaches 0.
  if (current_idx >= *idx) --current_idx;
}

int InitiativeTracker::insert_at(const UnitObject& unit, int idx, std::optional<Value> initiative) {
  // Tested before the clamp, which would turn the line's length into the last place and needs a
  // line that is not empty.
  if (idx == size() || unit_line.empty()) {
    append_unit(unit, initiative ? std::move(*initiative) : Value(-1));
    return size() - 1;
  }
  idx = std::clamp(idx, 0, size() - 1);
  // Borrowing the value of the entry being pushed back leaves the values in order around the new
  // unit.
  Value value = initiative ? std::move(*initiative) : initiative_line[static_cast<std::size_t>(idx)];
  unit_line.insert(unit_line.begin() + idx, unit.nid);
  initiative_line.insert(initiative_line.begin() + idx, std::move(value));
  if (current_idx > idx) ++current_idx;
  return idx;
}

void InitiativeTracker::replace_unit_nid(const NID& old_nid, const NID& new_nid) {
  std::replace(unit_line.begin(), unit_line.end(), old_nid, new_nid);
}

Value InitiativeTracker::save() const {
  Value units = Value::list();
  for (const NID& nid : unit_line) units.push_back(Value(nid));
  return Value::dict({{Value("unit_line"), std::move(units)},
                      {Value("initiative_line"), Value::list(initiative_line)},
                      {Value("current_idx"), Value(static_cast<std::int64_t>(current_idx))},
                      {Value("draw_me"), Value(draw_me)}});
}

void InitiativeTracker::restore(const Value& saved) {
  const Value* units = saved.is_dict() ? saved.find("unit_line") : nullptr;
  const Value* values = saved.is_dict() ? saved.find("initiative_line") : nullptr;
  const Value* idx = saved.is_dict() ? saved.find("current_idx") : nullptr;
  if (!units || !values || !idx || !units->is_list() || !values->is_list() || !idx->is_int() ||
      units->items().size() != values->items().size())
    throw RecordError("expected {unit_line, initiative_line, current_idx, draw_me} with lines of one length");
  std::vector<NID> nids;
  for (const Value& nid : units->items()) {
    if (!nid.is_string()) throw RecordError("unit_line: expected unit nids");
    nids.push_back(nid.as_string());
  }
  const int index = static_cast<int>(idx->as_int());
  // An empty line also accepts 0, the index pop_unit leaves after dropping the last remaining
  // entry.
  if (index < -1 || index >= static_cast<int>(nids.size()) + (nids.empty() ? 1 : 0))
    throw RecordError("current_idx lies outside the line");
  // Assignments start only after the checks above, so a rejected record leaves the tracker as it
  // was.
  unit_line = std::move(nids);
  initiative_line = values->items();
  current_idx = index;
  const Value* draw = saved.find("draw_me");
  draw_me = !draw || draw->truthy();
}

std::unique_ptr<InitiativeTracker> restore_initiative(const Value* saved) {
  auto tracker = std::make_unique<InitiativeTracker>();
  if (saved) {
    try {
      tracker->restore(*saved);
      return tracker;
    } catch (const std::exception& error) {
      QV_WARNING("Save key initiative cannot be read ({}); the initiative order is rebuilt from the units on the map",
                 error.what());
    }
  } else {
    QV_INFO("The save holds no initiative order; it is rebuilt from the units on the map");
  }
  tracker->start(game().get_all_units());
  return tracker;
}

}  // namespace qv
