/*
 * Keeps a group's unit list and its positions, two separate vectors linked only by unit nid. A
 * unit may therefore have no position, and the editing methods that drop or rename a unit must
 * touch both vectors. save and restore convert the group to and from a stored dict, restore
 * checking each part's shape as it goes and throwing RecordError on the first mismatch.
 */
#include "data/database/unit_group.h"

#include <algorithm>

#include "utilities/field_codec.h"
#include "utilities/record_error.h"

namespace qv {

namespace {
// Lets restore tell an absent key from a value of the wrong type: the first fails here, the second
// in the caller's own check.
const Value& required(const Value& stored, std::string_view key) {
  const Value* value = stored.find(Value(key));
  if (!value) throw RecordError(fmt::format("field \"{}\": missing", key));
  return *value;
}
}  // namespace

std::optional<Point> UnitGroup::position_of(const std::string& unit_nid) const {
  for (const auto& [nid, position] : positions)
    if (nid == unit_nid) return position;
  return std::nullopt;
}

// Overwrites an existing entry in place, so a unit keeps its rank in the order; only a nid not yet
// listed is added at the end. Membership in `units` is not checked.
void UnitGroup::set_position(const std::string& unit_nid, Point position) {
  for (auto& entry : positions) {
    if (entry.first == unit_nid) {
      entry.second = position;
      return;
    }
  }
  positions.emplace_back(unit_nid, position);
}

void UnitGroup::remove(const std::string& unit_nid) {
  std::erase(units, unit_nid);
  std::erase_if(positions, [&](const auto& entry) { return entry.first == unit_nid; });
}

// The new nid takes over the old one's index in both vectors, so the order of units and positions
// is unchanged.
void UnitGroup::swap(const std::string& old_nid, const std::string& new_nid) {
  std::replace(units.begin(), units.end(), old_nid, new_nid);
  for (auto& entry : positions)
    if (entry.first == old_nid) entry.first = new_nid;
}

Value UnitGroup::save() const {
  ValueDict saved_positions;
  // Entries are written in vector order, which restore follows when it appends them again.
  for (const auto& [nid, position] : positions)
    saved_positions.entries.emplace_back(Value(nid), FieldCodec<Point>::save(position));
  return Value::dict({{"nid", nid},
                      {"units", FieldCodec<std::vector<std::string>>::save(units)},
                      {"positions", Value(std::move(saved_positions))}});
}

UnitGroup UnitGroup::restore(const Value& stored) {
  if (!stored.is_dict()) throw RecordError("expected a dict");
  UnitGroup group;
  const Value& nid = required(stored, "nid");
  if (!nid.is_string()) throw RecordError("field \"nid\": expected a text");
  group.nid = nid.as_string();

  const Value& units = required(stored, "units");
  if (!units.is_sequence()) throw RecordError("field \"units\": expected a list");
  for (const Value& unit : units.items()) {
    // Skipped ahead of the type check, so a null is dropped rather than rejected: ["A", "", null,
    // "B"] gives A and B, while a number in the list throws.
    if (unit.is_none() || (unit.is_string() && unit.as_string().empty())) continue;
    if (!unit.is_string()) throw RecordError("field \"units\": expected unit nids, got " + unit.repr());
    group.units.push_back(unit.as_string());
  }

  const Value& positions = required(stored, "positions");
  if (!positions.is_dict()) throw RecordError("field \"positions\": expected a map of unit nids to positions");
  for (const auto& [key, position] : positions.as_dict().entries) {
    if (!key.is_string()) throw RecordError("field \"positions\": expected unit nids as keys");
    try {
      group.positions.emplace_back(key.as_string(), FieldCodec<Point>::restore(position));
    } catch (const RecordError& error) {
      // Adds the field and the unit to the codec's error, which by itself concerns only the
      // position value.
      throw error.within("field \"positions\"").within("unit \"" + key.as_string() + "\"");
    }
  }
  return group;
}

// Only the copy's unit list is filtered; its positions and the source group stay as they are.
UnitGroup UnitGroup::from_prefab(const UnitGroup& group) {
  UnitGroup copy = group;
  std::erase(copy.units, std::string());
  return copy;
}

}  // namespace qv
