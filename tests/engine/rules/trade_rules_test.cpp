// Which two entries of a trade may swap: the demo's limits of five items
// and one accessory.

#include "engine/rules/trade_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/rules/inventory_fixture.h"

namespace qv::test {
namespace {

// Refuses a trade whatever the unit or item, so an item that carries it tests the tradeability
// rule alone.
struct Untradeable : ItemComponent {
  static ComponentSpec spec() { return {"Untradeable", "untradeable", {}, {}, {}, ""}; }
  bool tradeable(UnitObject*, ItemObject*) const { return false; }
};

class CheckTradeTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    // Registered before the items are read, because Heirloom names this component.
    register_native<Untradeable>(get_item_components());
    db().constants.restore(json(R"([["num_items", 5], ["num_accessories", 1]])"));
    db().items.restore(json(R"([
      {"nid": "Sword", "name": "Sword", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["weapon", null]]},
      {"nid": "Heirloom", "name": "Heirloom", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["weapon", null], ["untradeable", null]]},
      {"nid": "Ring", "name": "Ring", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["accessory", null]]}
    ])"));
  }
};

TEST_F(CheckTradeTest, TheRuleAnswersByOwnerTradeabilityAndRoom) {
  // Each case: the two units' items, then the two entries picked (an
  // item of a unit by index, or an empty slot: -1).
  struct Pick {
    bool left;
    int index;
  };
  struct Case {
    std::string what;
    std::vector<std::string> left, right;
    Pick first, second;
    bool allowed;
  };
  // Weapons and accessories are counted apart, against 5 and 1. A sword for a partner with five
  // would make six and is refused; with four it makes five and fits. A ring for a partner who
  // already has one would make two accessories. In the last case the initiator gives the ring away
  // but would then hold six weapons. Moves within one inventory change no counts, so even an
  // untradeable item may be moved there.
  const std::vector<Case> cases{
      {"the same item twice", {"Sword"}, {}, {true, 0}, {true, 0}, false},
      {"two empty slots", {}, {}, {true, -1}, {false, -1}, false},
      {"within one inventory", {"Sword", "Ring"}, {}, {true, 0}, {true, 1}, true},
      {"an untradeable item within its owner's inventory", {"Heirloom", "Sword"}, {}, {true, 0}, {true, 1}, true},
      {"an untradeable item to an empty slot", {"Heirloom"}, {}, {true, 0}, {false, -1}, false},
      {"an untradeable item for a partner's item", {"Sword"}, {"Heirloom"}, {true, 0}, {false, 0}, false},
      {"two weapons swapped", {"Sword"}, {"Sword"}, {true, 0}, {false, 0}, true},
      {"a weapon to a partner holding five", {"Sword"}, {"Sword", "Sword", "Sword", "Sword", "Sword"},
       {true, 0}, {false, -1}, false},
      {"a weapon to a partner holding four", {"Sword"}, {"Sword", "Sword", "Sword", "Sword"},
       {true, 0}, {false, -1}, true},
      {"an accessory for a weapon, room on both sides", {"Ring"}, {"Sword"}, {true, 0}, {false, 0}, true},
      {"an accessory for a weapon, the partner's accessory slot full", {"Ring"}, {"Sword", "Ring"},
       {true, 0}, {false, 0}, false},
      {"an accessory for a weapon, the initiator holding five weapons",
       {"Sword", "Sword", "Sword", "Sword", "Sword", "Ring"}, {"Sword"}, {true, 5}, {false, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto left = unit_with(c.left, "Left");
    const auto right = unit_with(c.right, "Right");
    const auto entry = [&](const Pick& pick) -> std::pair<ItemObject*, UnitObject*> {
      UnitObject* owner = pick.left ? left.get() : right.get();
      // An empty slot gives a null item but keeps its owner, as the rule needs to know whose
      // inventory would receive the other item.
      return {pick.index < 0 ? nullptr : owner->items[std::size_t(pick.index)].get(), owner};
    };
    const auto [item1, owner1] = entry(c.first);
    const auto [item2, owner2] = entry(c.second);
    EXPECT_EQ(check_trade(item1, owner1, item2, owner2), c.allowed);
    // Asked again with the sides exchanged, since either entry may be picked first.
    EXPECT_EQ(check_trade(item2, owner2, item1, owner1), c.allowed) << "the rule is symmetric";
  }
}

// A null owner stands for the convoy. Nothing is checked for room on that side, while a unit that
// receives an item is still held to its limits.
TEST_F(CheckTradeTest, TheConvoyTakesAnythingAndGivesOnlyWhereThereIsRoom) {
  const auto full = unit_with({"Sword", "Sword", "Sword", "Sword", "Sword"});
  const auto ring = item("Ring");
  const auto sword = item("Sword");
  EXPECT_TRUE(check_trade(full->items[0].get(), full.get(), nullptr, nullptr)) << "to the convoy";
  // Five weapons leave the accessory count at 0, so a ring still fits where a sixth weapon does
  // not.
  EXPECT_TRUE(check_trade(ring.get(), nullptr, nullptr, full.get())) << "its accessory slot is free";
  EXPECT_FALSE(check_trade(sword.get(), nullptr, nullptr, full.get())) << "five weapons already";
}

}  // namespace
}  // namespace qv::test
