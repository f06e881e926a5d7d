/*
 * Checks that registered units, items, skills, regions and terrain statuses can be found again by
 * key. It starts with the keyed container's rules on order, then fills registries with model
 * objects and looks them up. Items and skills bring along the objects they hold, so one call adds
 * or removes a whole tree. The last test sets the uid counters from what is registered, so
 * registering has to come before that step.
 */
#include "engine/game/game_registries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game/registry_load.h"
#include "engine/objects/model_fixture.h"
#include "engine/rules/item_funcs.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using test::LogCapture;
using test::ModelTest;

// Takes the key type from the registry's entry pair, so the same helper lists text keys and uids
// alike, in the order of iteration.
template <typename Registry>
std::vector<typename Registry::Entry::first_type> keys_of(const Registry& registry) {
  std::vector<typename Registry::Entry::first_type> keys;
  for (const auto& [key, _] : registry) keys.push_back(key);
  return keys;
}

TEST(KeyedRegistryTest, KeepsInsertionOrderThroughReplacementAndRemoval) {
  KeyedRegistry<std::string, int> registry;
  for (const char* key : {"a", "b", "c", "d"}) registry.put(key, 1);
  // Putting an existing key changes its value and leaves its place, so "b" stays second.
  registry.put("b", 2);
  EXPECT_EQ(keys_of(registry), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(*registry.find("b"), 2);
  EXPECT_TRUE(registry.erase("b"));
  // The second erase finds nothing and says so by its result.
  EXPECT_FALSE(registry.erase("b"));
  registry.put("e", 5);
  EXPECT_EQ(keys_of(registry), (std::vector<std::string>{"a", "c", "d", "e"}));
  // Removing "b" shifts "d" from index 3 to 2, so a lookup still using the old index would miss
  // it.
  EXPECT_EQ(*registry.find("d"), 1) << "the index follows the entries that moved";
  EXPECT_EQ(*registry.find("e"), 5);
  EXPECT_EQ(registry.find("b"), nullptr);
}

TEST_F(ModelTest, RegisteringAMultiItemRegistersEverySubItemAndUnregisteringRemovesThem) {
  GameRegistries registries;
  const auto outer = create_item(nullptr, "Arsenal");
  LogCapture log;
  registries.register_item(outer);
  ASSERT_FALSE(log.lines().empty());
  // The outer item is logged first, which shows that a parent is registered before its sub-items.
  EXPECT_EQ(log.lines()[0].message, "Registering item Item: Arsenal 100 as 100");
  EXPECT_EQ(keys_of(registries.item_registry), (std::vector<UID>{100, 101, 102, 103, 104}));
  // Item 103 sits two levels down, so the walk has to go into sub-items of sub-items.
  EXPECT_EQ(registries.get_item(103), outer->subitems[1]->subitems[0]);

  registries.unregister_item(*outer);
  EXPECT_TRUE(registries.item_registry.empty());
  EXPECT_EQ(registries.get_item(100), nullptr);
}

TEST_F(ModelTest, CommandItemsAndAuraChildrenJoinTheirHolders) {
  GameRegistries registries;
  const auto sword = create_item(nullptr, "Iron Sword");
  sword->command_item = create_item(nullptr, "Fire");
  sword->command_item->command_item = sword;  // a loop ends the walk, not the program
  registries.register_item(sword);
  EXPECT_EQ(keys_of(registries.item_registry), (std::vector<UID>{100, 101}));
  // Breaks the loop again: two items holding shared pointers to each other would never be freed.
  sword->command_item->command_item.reset();

  const auto inspire = create_skill(nullptr, "Inspire");
  registries.register_skill(inspire);
  EXPECT_EQ(registries.get_skill(inspire->subskill->uid), inspire->subskill);
  registries.unregister_skill(*inspire);
  EXPECT_TRUE(registries.skill_registry.empty());
}

TEST_F(ModelTest, FullRegisterTakesTheUnitItsItemsAndEverySkillEntry) {
  GameRegistries registries;
  const auto unit = make_unit();
  // One entry gives three registered items, because sub-items take places of their own.
  unit->items = create_items(unit.get(), std::vector<ItemEntry>{{"Tome Pair"}});
  const auto first = create_skill(unit.get(), "Vantage");
  const auto second = create_skill(unit.get(), "Vantage");
  unit->add_skill(first, "Alden", SourceType::PERSONAL);
  unit->add_skill(second, "Knight", SourceType::KLASS);
  registries.full_register(unit);

  EXPECT_EQ(registries.get_unit("Alden"), unit);
  EXPECT_EQ(registries.item_registry.size(), 3u);
  EXPECT_EQ(registries.get_skill(first->uid), first) << "a hidden copy is registered too";
  EXPECT_EQ(registries.get_skill(second->uid), second);
  EXPECT_EQ(registries.get_unit("Nobody"), nullptr);
}

TEST_F(ModelTest, ReplacingAUnitObjectWarnsAndUnregisteringAStrangerChangesNothing) {
  GameRegistries registries;
  const auto alden = make_unit();
  const auto brisa = make_unit("Brisa");
  registries.register_unit(alden);
  registries.register_unit(brisa);

  LogCapture log;
  registries.register_unit(alden);
  EXPECT_EQ(log.count(LogLevel::Warning), 0u) << "the same object again is no replacement";
  // Has the same nid as the first Alden but is another object, which is what makes this a
  // replacement.
  const auto impostor = make_unit();
  registries.register_unit(impostor);
  EXPECT_TRUE(log.contains("Registering unit Alden replaces another unit object"));
  EXPECT_EQ(registries.get_unit("Alden"), impostor);
  EXPECT_EQ(registries.units(), (std::vector<std::shared_ptr<UnitObject>>{impostor, brisa})) << "in its old place";

  log.clear();
  // None of the three was registered. Each call warns once and the two units stay.
  registries.unregister_unit(*make_unit("Corvin"));
  registries.unregister_item(*create_item(nullptr, "Fire"));
  registries.unregister_skill(*create_skill(nullptr, "Vantage"));
  EXPECT_EQ(log.count(LogLevel::Warning), 3u);
  EXPECT_EQ(registries.units().size(), 2u);

  const auto region = std::make_shared<RegionObject>("Gate");
  registries.register_region(region);
  EXPECT_EQ(registries.get_region("Gate"), region);
  EXPECT_EQ(registries.regions(), std::vector<std::shared_ptr<RegionObject>>{region});
  registries.register_terrain_status({4, 5, "Poison"}, 112);
  // The whole triple is the key.
  EXPECT_EQ(*registries.terrain_status_registry.find({4, 5, "Poison"}), 112);
}

TEST_F(ModelTest, NextUidsContinueAfterTheHighestRegistered) {
  GameRegistries registries;
  LogCapture log;
  set_next_uids(registries);
  EXPECT_TRUE(log.contains("Setting next item uid: 100"));
  EXPECT_TRUE(log.contains("Setting next skill uid: 100"));

  const auto item = create_item(nullptr, "Iron Sword");
  // The higher uid is registered first, so taking the last one instead of the highest would give
  // 251 and not 518.
  item->uid = 517;
  registries.register_item(item);
  const auto low = create_item(nullptr, "Fire");
  low->uid = 250;
  registries.register_item(low);
  const auto skill = create_skill(nullptr, "Vantage");
  // The next uid is 42 and not 100: the starting value applies to an empty registry and is no
  // lower limit.
  skill->uid = 41;
  registries.register_skill(skill);

  log.clear();
  set_next_uids(registries);
  EXPECT_TRUE(log.contains("Setting next item uid: 518"));
  EXPECT_TRUE(log.contains("Setting next skill uid: 42"));
  EXPECT_EQ(create_item(nullptr, "Fire")->uid, 518);
  EXPECT_EQ(create_skill(nullptr, "Vantage")->uid, 42);
}

}  // namespace
}  // namespace qv
