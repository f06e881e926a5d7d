// The demo's items and skills made into run-time objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/component_system/native_components.h"
#include "data/serialization/serialization_version.h"
#include "engine/game/game_registries.h"
#include "engine/component_system/item_system.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/objects/skill_object.h"
#include "engine/rules/item_funcs.h"
#include "harness/test_support.h"

namespace qv {
namespace {

// Each test works on the global database, so it is emptied both before the demo project is loaded
// and after the test; records left by one test can't reach another.
class DemoObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_db();
    register_native_components();
    db().load(test::source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    // Items and skills have separate counters, both put back to 100 so that uids do not depend on
    // which tests ran earlier.
    ItemObject::set_next_uid(100);
    SkillObject::set_next_uid(100);
  }
  void TearDown() override { reset_db(); }
};

TEST_F(DemoObjectsTest, DemoItemsAndSkillsBuildWithTheirSubItemsBorrowedComponentsAndAuraChild) {
  GameRegistries registries;
  const auto arsenal = create_item(nullptr, "Arsenal");
  registries.register_item(arsenal);
  // Registering the outer item must reach the nested ones too: Arsenal itself, its 2 sub-items and
  // the 2 inside the second make 5.
  EXPECT_EQ(registries.item_registry.size(), 5u);
  ASSERT_EQ(arsenal->subitems.size(), 2u);
  EXPECT_EQ(arsenal->subitems[1]->subitems.size(), 2u);

  const auto sequence = create_item(nullptr, "Twin Javelins");
  EXPECT_EQ(sequence->subitems.size(), 2u);

  const auto practice = create_item(nullptr, "Practice Sword");
  const std::vector<std::string> nids = practice->components.keys();
  ASSERT_GE(nids.size(), 2u);
  // Components taken from another record come first and the record's own follow, so the tail is
  // what Practice Sword itself declares. The count below shows that its hit replaced a borrowed
  // one instead of standing beside it.
  EXPECT_EQ(std::vector<std::string>(nids.end() - 2, nids.end()), (std::vector<std::string>{"uses", "hit"}));
  EXPECT_EQ(std::count(nids.begin(), nids.end(), "hit"), 1);
  EXPECT_EQ(practice->tags(), (std::vector<std::string>{"Blade", "Training"}));

  const auto inspire = create_skill(nullptr, "Inspire");
  ASSERT_TRUE(inspire->subskill);
  EXPECT_EQ(inspire->subskill->nid, "Inspired");
  EXPECT_EQ(create_skill(nullptr, "Poison")->component("stack")->value(), Value(3));
  EXPECT_TRUE(create_skill(nullptr, "Blessing")->has_component("global"));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST_F(DemoObjectsTest, DemoInventoryItemsAnswerTheirRules) {
  auto unit = std::make_shared<UnitObject>("Alden");
  unit->stats.set("DEF", 5);
  const auto ring = create_item(nullptr, "Guard Ring");
  const auto bow = create_item(nullptr, "Iron Bow");
  unit->add_item(bow);
  unit->add_item(ring);
  EXPECT_EQ(get_num_accessories(*unit), 1);
  EXPECT_FALSE(too_much_in_inventory(*unit));
  unit->autoequip();
  EXPECT_EQ(unit->get_accessory(), ring);
  // The stored stat stays 5; get_stat gives 2 more once autoequip has put the ring on.
  EXPECT_EQ(unit->get_stat("DEF"), 7);

  unit->add_skill(create_skill(unit.get(), "Far Shot"));
  EXPECT_EQ(get_range_string(unit.get(), *bow), "2-3");
  // With no unit there is nothing to work out an upper end from, and the text keeps an open range.
  EXPECT_EQ(get_range_string(nullptr, *create_item(nullptr, "Physic")), "1+");

  const auto key = create_item(nullptr, "Door Key");
  EXPECT_TRUE(item_system::can_unlock(unit.get(), key.get(), nullptr));
  EXPECT_EQ(buy_price(nullptr, *key), 50);
  // With no uses left the key would have something to repair, so the refusal must come from the
  // item's kind and not from full uses.
  set_uses(*key, 0);
  EXPECT_FALSE(can_repair(nullptr, *key)) << "unrepairable";
}

}  // namespace
}  // namespace qv
