#pragma once
// The inventory test database on a fresh game object with the item actions
// registered: units, the current party's convoy, and helpers that apply an
// action through the runner and read inventories as nid lists.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_registry.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/engine_actions.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/markers.h"
#include "engine/game/game_state.h"
#include "engine/objects/party_object.h"
#include "engine/rules/inventory_fixture.h"
#include "harness/singletons.h"

namespace qv::test {

using ItemRef = std::shared_ptr<ItemObject>;
using UnitRef = std::shared_ptr<UnitObject>;
using SkillPtr = std::shared_ptr<SkillObject>;

class ItemActionTest : public InventoryTest {
 protected:
  void SetUp() override {
    reset_singletons();
    InventoryTest::SetUp();
    register_engine_actions(game().action_registry());
    set_slots(5, 0);
  }
  void TearDown() override {
    InventoryTest::TearDown();
    reset_singletons();
  }

  static void set_slots(int items, int accessories) {
    db().constants.get("num_items")->set_value(items);
    db().constants.get("num_accessories")->set_value(accessories);
  }

  // A registered unit of that team carrying new items of those nids.
  static UnitRef unit(const std::string& nid, const std::vector<std::string>& item_nids, const std::string& team = "player") {
    UnitRef made = unit_with(item_nids, nid);
    made->team = team;
    game().full_register(made);
    return made;
  }
  static ItemRef stock(const std::string& nid) {
    ItemRef made = item(nid);
    convoy().push_back(made);
    return made;
  }
  static std::vector<ItemRef>& convoy() { return game().party().convoy; }
  static std::vector<std::string> convoy_nids() { return nids(convoy()); }

  template <typename A, typename... Args>
  static std::shared_ptr<A> apply(Args&&... args) {
    auto made = std::make_shared<A>(std::forward<Args>(args)...);
    action::apply(made);
    return made;
  }
  // The class names of the log's entries.
  static std::vector<std::string> logged() {
    std::vector<std::string> names;
    for (const auto& entry : game().action_log().actions) names.emplace_back(entry->class_name());
    return names;
  }
};

}  // namespace qv::test
