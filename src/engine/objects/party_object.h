#pragma once
// PartyObject: one of the player's squads in play: its leader, the order
// its units are listed in, its money, its convoy of stored items and its
// bonus experience.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/objects/item_object.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class GameRegistries;

class PartyObject {
 public:
  // `convoy` holds item uids, each looked up in the registries; uids
  // without an item are dropped.
  PartyObject(NID nid, std::string name, std::optional<NID> leader_nid, std::vector<NID> sort_order = {},
              int money = 0, const std::vector<UID>& convoy = {}, const GameRegistries* registries = nullptr,
              int bexp = 0);

  // nid, name, leader_nid, party_prep_manage_sort_order, money, convoy
  // (item uids), bexp.
  Value save() const;
  // `nid` and `leader_nid` are required; the rest default as a new party.
  // Items must be restored first. Throws RecordError naming the key.
  static std::shared_ptr<PartyObject> restore(const Value& s_dict, const GameRegistries& registries);

  // The convoy.
  std::vector<std::shared_ptr<ItemObject>>& items() { return convoy; }

  NID nid;
  std::string name;
  std::optional<NID> leader_nid;
  // The order of the party's units in the preparation screens; units
  // missing from it come last.
  std::vector<NID> party_prep_manage_sort_order;
  int money = 0;
  std::vector<std::shared_ptr<ItemObject>> convoy;
  int bexp = 0;
};

}  // namespace qv
