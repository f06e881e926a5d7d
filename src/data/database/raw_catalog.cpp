/*
 * Finds the nid of a stored record under several rules, and lists the team nids from either stored
 * form. Entries that are missing or not text never fail here: they give an empty text, a "--" or a
 * skipped team.
 */
#include "data/database/raw_catalog.h"

namespace qv {

namespace {

std::string text_entry(const Value& stored, const char* key) {
  if (!stored.is_dict()) return {};
  const Value* entry = stored.find(Value(key));
  return entry && entry->is_string() ? entry->as_string() : std::string();
}

}  // namespace

std::string NidFromField::nid_of(const Value& stored) { return text_entry(stored, "nid"); }

std::string NidFromRank::nid_of(const Value& stored) { return text_entry(stored, "rank"); }

std::string NidFromText::nid_of(const Value& stored) {
  return stored.is_string() ? stored.as_string() : NidFromField::nid_of(stored);
}

std::string NidFromUnitPair::nid_of(const Value& stored) {
  std::string unit1 = text_entry(stored, "unit1");
  std::string unit2 = text_entry(stored, "unit2");
  // With unit1 "A" and no unit2 the nid is "A | --".
  return (unit1.empty() ? "--" : unit1) + " | " + (unit2.empty() ? "--" : unit2);
}

std::vector<std::string> RawTeamCatalog::keys() const {
  const Value& stored = data();
  if (!stored.is_list()) return {};
  // A pointer lets the loop below walk either form without copying the list.
  const std::vector<Value>* teams = &stored.items();
  // The newer form is [teams, pairs]; a list whose first element is itself
  // a list cannot be a plain list of team maps.
  if (teams->size() == 2 && (*teams)[0].is_list()) teams = &(*teams)[0].items();
  std::vector<std::string> nids;
  // Entries that are not maps or have no text nid are passed over, so the result can be shorter
  // than the stored list.
  for (const Value& team : *teams)
    if (team.is_dict())
      if (const Value* nid = team.find(Value("nid")); nid && nid->is_string()) nids.push_back(nid->as_string());
  return nids;
}

}  // namespace qv
