/*
 * Holds a party's state and moves it to and from saves. The convoy is saved as item uids only, and
 * the constructor turns uids back into shared items through the registries, so the items must be
 * there before a party is restored.
 */
#include "engine/objects/party_object.h"

#include <utility>

#include "engine/game/game_registries.h"
#include "utilities/saved_dict.h"

namespace qv {

PartyObject::PartyObject(NID nid_, std::string name_, std::optional<NID> leader_nid_, std::vector<NID> sort_order,
                         int money_, const std::vector<UID>& convoy_uids, const GameRegistries* registries,
                         int bexp_)
    : nid(std::move(nid_)),
      name(std::move(name_)),
      leader_nid(std::move(leader_nid_)),
      party_prep_manage_sort_order(std::move(sort_order)),
      money(money_),
      bexp(bexp_) {
  // Without registries the convoy stays empty, whatever uids were given.
  if (!registries) return;
  // Order is kept: uids 4, 9, 7 with no item for 9 give items 4 and 7.
  for (const UID uid : convoy_uids)
    if (auto item = registries->get_item(uid)) convoy.push_back(std::move(item));
}

Value PartyObject::save() const {
  std::vector<Value> sort_order(party_prep_manage_sort_order.begin(), party_prep_manage_sort_order.end());
  std::vector<Value> uids;
  uids.reserve(convoy.size());
  // Needs non-null entries; code adding through items() must keep to that.
  for (const auto& item : convoy) uids.emplace_back(item->uid);
  return Value::dict({{"nid", nid},
                      {"name", name},
                      {"leader_nid", leader_nid ? Value(*leader_nid) : Value()},
                      {"party_prep_manage_sort_order", Value::list(std::move(sort_order))},
                      {"money", money},
                      {"convoy", Value::list(std::move(uids))},
                      {"bexp", bexp}});
}

std::shared_ptr<PartyObject> PartyObject::restore(const Value& s_dict, const GameRegistries& registries) {
  auto nid = saved_value<NID>(s_dict, "nid");
  // The key must be present, but its value may be None for a party without a leader.
  auto leader = saved_value<std::optional<NID>>(s_dict, "leader_nid");
  // nid is copied here and below, as it also serves as the default name.
  auto name = saved_value_or<std::string>(s_dict, "name", nid);
  return std::make_shared<PartyObject>(
      nid, std::move(name), std::move(leader),
      saved_value_or<std::vector<NID>>(s_dict, "party_prep_manage_sort_order", {}),
      saved_value_or<int>(s_dict, "money", 0), saved_value_or<std::vector<UID>>(s_dict, "convoy", {}), &registries,
      saved_value_or<int>(s_dict, "bexp", 0));
}

}  // namespace qv
