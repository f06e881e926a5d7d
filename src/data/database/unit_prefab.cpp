/*
 * Lists the item and skill nids of a unit and reads its starting items from either stored form, a
 * bare nid or an [item nid, droppable] pair.
 */
#include "data/database/unit_prefab.h"

namespace qv {

std::vector<std::string> UnitPrefab::get_items() const {
  std::vector<std::string> nids;
  for (const auto& [item, droppable] : starting_items) nids.push_back(item);
  return nids;
}

std::vector<std::string> UnitPrefab::get_skills() const {
  std::vector<std::string> nids;
  for (const auto& [level, skill] : learned_skills) nids.push_back(skill);
  return nids;
}

std::vector<std::pair<std::string, bool>> UnitPrefab::restore_starting_items(const Value& stored) {
  // Null gets its own message, apart from the one for a value of the wrong type.
  if (stored.is_none()) throw RecordError("missing");
  if (!stored.is_list() && !stored.is_tuple()) throw RecordError("expected a list");
  std::vector<std::pair<std::string, bool>> items;
  for (std::size_t i = 0; i < stored.items().size(); ++i) {
    const Value& entry = stored.items()[i];
    try {
      // The form is chosen per element, so one list may mix both: ["Sword", ["Key", true]] gives
      // (Sword, false) and (Key, true).
      if (entry.is_list() || entry.is_tuple())
        items.push_back(FieldCodec<std::pair<std::string, bool>>::restore(entry));
      else
        items.emplace_back(FieldCodec<std::string>::restore(entry), false);  // a bare nid, as older files wrote
    } catch (const RecordError& error) {
      // The index counts from 0, so a bad second entry is reported as element 1.
      throw error.within("element " + std::to_string(i));
    }
  }
  return items;
}

}  // namespace qv
