/*
 * Builds items and skills from database records, then saves, restores and links them, comparing
 * the results with fixed values. Creation by nid also makes the sub-items or aura child that a
 * record names. A saved object holds uids in place of pointers, so coming back takes two steps:
 * each object is rebuilt alone, then link_restored_objects joins them once the registries are
 * filled. Items share one uid counter and skills another, so the expected uids depend on the order
 * of creation within a test, and an added or moved creation shifts those after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game/game_registries.h"
#include "engine/game/registry_load.h"
#include "engine/objects/item_object.h"
#include "engine/objects/model_fixture.h"
#include "engine/objects/skill_object.h"
#include "engine/rules/item_funcs.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using test::LogCapture;
using test::ModelTest;

// Works for items and skills alike, and gives the keys in stored order, which the tests compare
// along with the contents.
template <typename Object>
std::vector<std::string> component_nids(const Object& object) {
  return object.components.keys();
}

// Takes each uid from the linked object itself, so the result can be held against the separately
// stored subitem_uids.
std::vector<UID> uids(const std::vector<std::shared_ptr<ItemObject>>& items) {
  std::vector<UID> out;
  for (const auto& item : items) out.push_back(item->uid);
  return out;
}

// The two kinds count apart, so the first skill gets 100 although two items have been made by
// then.
TEST_F(ModelTest, ItemsAndSkillsCountTheirUidsApartFrom100AndEveryConstructionTakesOne) {
  EXPECT_EQ(create_item(nullptr, "Iron Sword")->uid, 100);
  EXPECT_EQ(create_item(nullptr, "Fire")->uid, 101);
  EXPECT_EQ(create_skill(nullptr, "Vantage")->uid, 100);

  // A restore takes a fresh uid before putting the stored one back, and a
  // placeholder does too.
  const Value stored = create_item(nullptr, "Thunder")->save();  // 102
  // The restore uses up 103 and then takes back 102. The placeholder below uses up 104 in the same
  // way, which is why the next new item gets 105.
  EXPECT_EQ(ItemObject::restore(stored)->uid, 102);
  db().items.remove_key("Thunder");
  EXPECT_EQ(ItemObject::restore(stored)->name, "Placeholder");
  EXPECT_EQ(create_item(nullptr, "Fire")->uid, 105);
}

// Both direct sub-items get their uids before the inner one is filled: Arsenal is 100, its
// sub-items 101 and 102, and the inner item's own two are 103 and 104. The droppable flag passed
// in stays with the outer item.
TEST_F(ModelTest, MultiItemMakesNestedSubItemsWhoseComponentsAnswerToTheirParent) {
  const auto unit = make_unit();
  const std::shared_ptr<ItemObject> outer = create_item(unit.get(), "Arsenal", true);
  ASSERT_TRUE(outer);
  EXPECT_EQ(outer->uid, 100);
  EXPECT_TRUE(outer->droppable);
  ASSERT_EQ(outer->subitems.size(), 2u);
  const std::shared_ptr<ItemObject> sword = outer->subitems[0];
  const std::shared_ptr<ItemObject> inner = outer->subitems[1];
  EXPECT_EQ(sword->nid, "Iron Sword");
  EXPECT_EQ(uids(outer->subitems), (std::vector<UID>{101, 102}));
  EXPECT_EQ(outer->subitem_uids, (std::vector<UID>{101, 102}));
  ASSERT_EQ(inner->subitems.size(), 2u);
  EXPECT_EQ(uids(inner->subitems), (std::vector<UID>{103, 104}));

  // Each pair names the direct parent, so the innermost items answer to the inner item and not to
  // Arsenal.
  for (const auto& [child, parent] : {std::pair{sword, outer}, std::pair{inner, outer},
                                      std::pair{inner->subitems[0], inner}, std::pair{inner->subitems[1], inner}}) {
    SCOPED_TRACE(child->str());
    // The link upwards is weak and must be locked to be read; a strong one would form a cycle with
    // subitems and keep both alive.
    EXPECT_EQ(child->parent_item.lock(), parent);
    EXPECT_EQ(child->owner_nid, "Alden") << "sub-items always take ownership";
    EXPECT_FALSE(child->droppable);
    for (const ItemComponent& component : child->components) EXPECT_EQ(component.item, parent.get());
  }
  // An item without a parent is the one its own components point to.
  for (const ItemComponent& component : outer->components) EXPECT_EQ(component.item, outer.get());
}

// Without a unit the items have no owner. A record that lists itself would be built without end,
// so that entry is logged and left out while the other sub-item is still made.
TEST_F(ModelTest, SequenceItemMakesItsSubItemsAndARecordThatHoldsItselfStops) {
  const auto flurry = create_item(nullptr, "Flurry");
  EXPECT_EQ(flurry->subitems.size(), 2u);
  EXPECT_EQ(flurry->owner_nid, std::nullopt);

  LogCapture log;
  const auto mirror = create_item(nullptr, "Mirror");
  ASSERT_TRUE(mirror);
  ASSERT_EQ(mirror->subitems.size(), 1u);
  EXPECT_EQ(mirror->subitems[0]->nid, "Iron Sword");
  EXPECT_TRUE(log.contains("Mirror cannot hold Mirror"));
}

// The result is one list without repeats: weapon and damage are borrowed, while item_prefab, uses
// and hit are the record's own. The values show which side won, and the name and icon are not
// borrowed.
TEST_F(ModelTest, BorrowedComponentsComeFirstAndTheRecordsOwnReplaceThem) {
  const auto sword = create_item(nullptr, "Practice Sword");
  EXPECT_EQ(component_nids(*sword),
            (std::vector<std::string>{"weapon", "damage", "item_prefab", "uses", "hit"}));
  EXPECT_EQ(sword->component("hit")->value(), Value(100));
  EXPECT_EQ(sword->component("uses")->value(), Value(20));
  EXPECT_EQ(sword->component("damage")->value(), Value(5));
  EXPECT_EQ(sword->name, "Practice Sword");
  EXPECT_EQ(sword->icon_index, (Point{1, 0}));

  LogCapture log;
  // A source record that can't be found does not stop creation: the item is made with its own two
  // components alone.
  const auto lost = create_item(nullptr, "Lost Blade");
  EXPECT_TRUE(log.contains("Couldn't find Nowhere for Lost Blade"));
  EXPECT_EQ(component_nids(*lost), (std::vector<std::string>{"item_prefab", "uses"}));
}

// A single creation returns null for an unknown nid, while the list versions drop it. Results
// therefore don't line up with the entries: Fire is third in the list asked for and has index 1 in
// the one returned.
TEST_F(ModelTest, MissingRecordsAreLoggedAndSkipped) {
  LogCapture log;
  EXPECT_EQ(create_item(nullptr, "Nowhere"), nullptr);
  EXPECT_TRUE(log.contains("Couldn't find Nowhere"));

  const std::vector<ItemEntry> entries = {{"Iron Sword"}, {"Nowhere"}, {"Fire", true}};
  const auto items = create_items(nullptr, entries);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1]->nid, "Fire");
  EXPECT_TRUE(items[1]->droppable);
  EXPECT_TRUE(log.contains("Cannot find item with nid Nowhere"));

  // Cleared so that the messages from the item part can't satisfy the check on skills.
  log.clear();
  const std::vector<NID> skill_nids = {"Vantage", "Nowhere", "Poison"};
  EXPECT_EQ(create_skills(nullptr, skill_nids).size(), 2u);
  EXPECT_TRUE(log.contains("Couldn't find skill Nowhere"));
}

// The child gets no owner even though a unit was passed for the aura itself. Its components point
// to the child, unlike those of a sub-item, which point to the parent.
TEST_F(ModelTest, AuraSkillGetsALinkedChildWithoutOwner) {
  const auto unit = make_unit();
  const auto inspire = create_skill(unit.get(), "Inspire");
  ASSERT_TRUE(inspire && inspire->subskill);
  EXPECT_EQ(inspire->owner_nid, "Alden");
  EXPECT_EQ(inspire->subskill->nid, "Inspired");
  EXPECT_EQ(inspire->subskill_uid, inspire->subskill->uid);
  EXPECT_EQ(inspire->subskill->parent_skill.lock(), inspire);
  EXPECT_EQ(inspire->subskill->owner_nid, std::nullopt);
  EXPECT_EQ(inspire->subskill->components.at(0).skill, inspire->subskill.get());

  LogCapture log;
  // The aura is still made when its child's record is missing, so code that follows subskill must
  // allow for null.
  const auto hollow = create_skill(unit.get(), "Hollow Aura");
  ASSERT_TRUE(hollow);
  EXPECT_EQ(hollow->subskill, nullptr);
  EXPECT_TRUE(log.contains("Couldn't find skill Nowhere"));
}

// Asking for a component the object lacks gives null, and an object without a tag component has an
// empty tag list.
TEST_F(ModelTest, ComponentsAnswerByNidAndTagsComeFromTheTagComponent) {
  const auto fire = create_item(nullptr, "Fire");
  const auto sword = create_item(nullptr, "Iron Sword");
  EXPECT_EQ(fire->tags(), (std::vector<std::string>{"Tome", "Anima"}));
  EXPECT_TRUE(sword->tags().empty());
  EXPECT_EQ(fire->component("uses"), nullptr);
  EXPECT_EQ(create_skill(nullptr, "Inspired")->tags(), std::vector<std::string>{"Buff"});

  // 101 because Fire took 100 first; the skill below is 101 because Inspired took the first skill
  // uid.
  EXPECT_EQ(sword->str(), "Item: Iron Sword 101");
  EXPECT_EQ(create_skill(nullptr, "Vantage")->str(), "Skill: Vantage 101");
  EXPECT_EQ(sword->memo_key(), Value::make_object("ItemObject", Value(101)));
  ItemObject twin("Other", "Other", "");
  // The constructor gave the twin a uid of its own, so it is overwritten here. Name and nid still
  // differ, which leaves the uid as the one thing the two share.
  twin.uid = sword->uid;
  EXPECT_TRUE(twin == *sword) << "items are equal by uid alone";
  // Equal objects must hash alike, or unordered containers would fail to find one by the other.
  EXPECT_EQ(std::hash<ItemObject>{}(twin), std::hash<ItemObject>{}(*sword));
}

// Changes both places where uses are kept, the component's value and the item's data, then looks
// at the record and at a second item. If creation shared components with the record, one item's
// wear would show in all later ones.
TEST_F(ModelTest, ComponentValuesAreTheObjectsOwn) {
  const auto sword = create_item(nullptr, "Practice Sword");
  sword->component("uses")->set_value(3);
  sword->data.set_item("uses", 3);
  EXPECT_EQ(db().items.get("Practice Sword")->component("uses")->value(), Value(20));
  // A new item starts with the record's uses, not the changed copy's.
  EXPECT_EQ(create_item(nullptr, "Practice Sword")->data, Value::dict({{"uses", 20}, {"starting_uses", 20}}));
}

// Saves every object into dictionaries, drops them, restores them into new
// registries and links them again.
class RestoreTest : public ModelTest {
 protected:
  // Kept apart from the registries being saved, so a link can be resolved only to a restored
  // object and not to an original.
  GameRegistries restored;

  // Objects are stored under their old uids, since the links between them are written as those
  // uids. Linking comes after both loops because an item may name one that is restored later.
  void round_trip(const GameRegistries& saved) {
    for (const auto& [uid, item] : saved.item_registry) restored.item_registry.put(uid, ItemObject::restore(item->save()));
    for (const auto& [uid, skill] : saved.skill_registry)
      restored.skill_registry.put(uid, SkillObject::restore(skill->save()));
    link_restored_objects(restored);
  }
};

// Covers nested items, a list inside item data, and a skill with an initiator and a child, so that
// a field lost on the way makes the two saves differ.
TEST_F(RestoreTest, SavedItemsAndSkillsComeBackEqualAndLinked) {
  GameRegistries saved;
  const auto unit = make_unit();
  const auto outer = create_item(unit.get(), "Arsenal");
  outer->data.set_item("charges", Value::list({1, 2}));
  const auto inspire = create_skill(unit.get(), "Inspire");
  inspire->initiator_nid = "Brisa";
  saved.register_item(outer);
  saved.register_skill(inspire);

  round_trip(saved);

  ASSERT_EQ(restored.item_registry.size(), 5u);
  for (const auto& [uid, item] : saved.item_registry) {
    SCOPED_TRACE(item->str());
    const auto copy = restored.get_item(uid);
    // Comparing saves checks the stored fields; the pointers are not part of a save and are
    // checked one by one below.
    EXPECT_EQ(copy->save(), item->save());
    const auto parent = item->parent_item.lock();
    const auto copy_parent = copy->parent_item.lock();
    // Must stop the test on a mismatch, as the next step reads through copy_parent.
    ASSERT_EQ(parent == nullptr, copy_parent == nullptr);
    if (parent) {
      EXPECT_EQ(copy_parent->uid, parent->uid);
    }
    EXPECT_EQ(uids(copy->subitems), uids(item->subitems));
    // The owner of a component is worked out again when linking: the parent for a sub-item, the
    // item itself otherwise.
    for (const ItemComponent& component : copy->components)
      EXPECT_EQ(component.item, copy_parent ? copy_parent.get() : copy.get());
  }
  const auto inspire_copy = restored.get_skill(inspire->uid);
  EXPECT_EQ(inspire_copy->save(), inspire->save());
  ASSERT_TRUE(inspire_copy->subskill);
  // Compares pointers, so the child must be the very object in the registry and not a second copy
  // with the same uid.
  EXPECT_EQ(inspire_copy->subskill, restored.get_skill(inspire->subskill->uid));
  EXPECT_EQ(inspire_copy->subskill->parent_skill.lock(), inspire_copy);
}

// The dictionaries are made while the records exist, and the database is emptied afterwards. The
// placeholder has no components but keeps the uid, owner and data, so references to it by uid
// still work and the item's state is not lost.
TEST_F(RestoreTest, ARecordGoneFromTheDatabaseComesBackAsAPlaceholder) {
  const auto sword = create_item(nullptr, "Iron Sword");
  sword->owner_nid = "Alden";
  sword->data.set_item("uses", 12);
  const auto poison = create_skill(nullptr, "Poison");
  const Value item_dict = sword->save();
  const Value skill_dict = poison->save();
  reset_db();

  const auto item = ItemObject::restore(item_dict);
  EXPECT_EQ(item->name, "Placeholder");
  EXPECT_EQ(item->desc, "This is a placeholder for Iron Sword generated when the database cannot locate an item");
  EXPECT_TRUE(item->components.empty());
  EXPECT_EQ(item->uid, sword->uid);
  EXPECT_EQ(item->owner_nid, "Alden");
  EXPECT_EQ(item->data, sword->data);

  const auto skill = SkillObject::restore(skill_dict);
  EXPECT_EQ(skill->name, "Placeholder");
  EXPECT_EQ(skill->desc, "This is a placeholder for Poison generated when the database cannot locate a skill");
  EXPECT_EQ(skill->uid, poison->uid);
}

// The stored list replaces the record's as a whole: weapon, damage and hit are gone, not merged
// in. The unknown glitter keeps its place and value for the next save, although asking for it
// gives null.
TEST_F(RestoreTest, StoredComponentsWinAndAnEmptyListTakesTheRecords) {
  Value dict = create_item(nullptr, "Iron Sword")->save();
  dict.set_item("name", "Renamed");
  dict.set_item("components", Value::list({Value::list({"uses", 7}), Value::list({"glitter", 3})}));
  LogCapture log;
  const auto item = ItemObject::restore(dict);
  EXPECT_EQ(item->name, "Renamed");
  EXPECT_EQ(component_nids(*item), (std::vector<std::string>{"uses", "glitter"}));
  EXPECT_EQ(item->component("glitter"), nullptr) << "an unknown component takes part in nothing";
  EXPECT_TRUE(log.contains("glitter"));
  EXPECT_EQ(item->save().get("components"), dict.get("components")) << "saving again loses nothing";

  // An empty list counts as nothing stored, so all four components come from the record again, and
  // so does the name once its key is erased.
  dict.set_item("components", Value::list());
  dict.erase(Value("name"));
  const auto rebuilt = ItemObject::restore(dict);
  EXPECT_EQ(component_nids(*rebuilt), (std::vector<std::string>{"weapon", "damage", "hit", "uses"}));
  EXPECT_EQ(rebuilt->name, "Iron Sword");
}

TEST_F(RestoreTest, LinksToObjectsTheSaveDoesNotHoldAreLoggedAndSkipped) {
  const auto item = create_item(nullptr, "Iron Sword");
  // The item's own uid is in the registry and is refused all the same, since an item can't hold
  // itself; 900 is in no registry.
  item->subitem_uids = {item->uid, 900};
  item->command_item_uid = 901;
  restored.item_registry.put(item->uid, item);
  const auto skill = create_skill(nullptr, "Vantage");
  skill->subskill_uid = 902;
  restored.skill_registry.put(skill->uid, skill);

  LogCapture log;
  link_restored_objects(restored);
  EXPECT_TRUE(item->subitems.empty());
  EXPECT_EQ(item->command_item, nullptr);
  EXPECT_EQ(skill->subskill, nullptr);
  // One error for each bad link: the item's own uid, 900, 901 for the command item and 902 for the
  // child skill.
  EXPECT_EQ(log.count(LogLevel::Error), 4u);
}

// The change goes one level down. The items inside the second sub-item keep the empty owner they
// were made with, so a caller that needs them changed must reach them itself.
TEST_F(ModelTest, ChangeOwnerReachesTheDirectSubItems) {
  const auto outer = create_item(nullptr, "Arsenal");
  outer->change_owner("Brisa");
  EXPECT_EQ(outer->owner_nid, "Brisa");
  for (const auto& subitem : outer->subitems) EXPECT_EQ(subitem->owner_nid, "Brisa");
  EXPECT_EQ(outer->subitems[1]->subitems[0]->owner_nid, std::nullopt);
}

}  // namespace
}  // namespace qv
