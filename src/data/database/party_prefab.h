#pragma once
// Parties: the player's squads, each with a leader.

#include <optional>
#include <string>
#include <utility>

#include "utilities/data.h"
#include "utilities/prefab.h"

namespace qv {

struct PartyPrefab : Prefab<PartyPrefab> {
  std::string nid;
  std::string name;
  std::optional<std::string> leader;  // a unit nid

  PartyPrefab() = default;
  PartyPrefab(std::string nid_, std::string name_, std::optional<std::string> leader_)
      : nid(std::move(nid_)), name(std::move(name_)), leader(std::move(leader_)) {}

  static constexpr auto fields() {
    return std::tuple{field("nid", &PartyPrefab::nid), field("name", &PartyPrefab::name),
                      field("leader", &PartyPrefab::leader)};
  }
};

class PartyCatalog : public Data<PartyPrefab> {
 public:
  // A party whose nid and name are the next free name from "New Party",
  // led by the given unit (the editor passes the unit catalog's first).
  PartyPrefab& create_new(std::string leader);
};

}  // namespace qv
