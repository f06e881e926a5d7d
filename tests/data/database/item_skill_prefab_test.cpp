// Item and skill records: components restored through the registries,
// paired components, unregistered components, catalogs.

#include <gtest/gtest.h>

#include "engine/component_system/native_components.h"
#include "data/database/component_registry.h"
#include "data/database/item_catalog.h"
#include "data/database/skill_catalog.h"
#include "engine/component_system/skill_components.h"
#include "harness/log_capture.h"
#include "utilities/record_error.h"

namespace qv {
namespace {

// Builds a record with all six required keys, using the nid as the name and null as the icon
// sheet. Items and skills share this stored form, so the skill tests use it too. Each component is
// a two-element list of nid and value, where null stands for no stored value.
Value item_record(const std::string& nid, Value components) {
  return Value::dict({{"nid", nid}, {"name", nid}, {"desc", ""}, {"icon_nid", Value()},
                      {"icon_index", Value::list({0, 0})}, {"components", std::move(components)}});
}

// The keys come back in component order, so comparing this list checks placement as well as
// presence.
std::vector<std::string> nids_of(const Data<ItemComponent>& components) { return components.keys(); }

// Test classes sit in the registry's script slot for the test's duration.
class PrefabTest : public ::testing::Test {
 protected:
  // Runs before each test. Native components have to be registered because the records mix weapon,
  // hit and feat with the script classes made here.
  void SetUp() override {
    register_native_components();
    // Makes an integer item component class from a name, a nid, a class default and the nids of
    // the components it must be paired with.
    auto klass = [](std::string name, std::string nid, Value value, std::vector<std::string> paired) {
      return std::make_shared<ComponentClass>(
          ComponentFamily::Item,
          ComponentSpec{std::move(name), std::move(nid), ItemTags::CUSTOM, ComponentType::Int, std::move(value), "", std::move(paired)});
    };
    // Two classes, charged and overcharged, ask for the same partner, charge_cost, which lets one
    // item ask for it twice. The defaults 3, 1 and 5 differ so that a value read back shows where
    // it came from.
    get_item_components().set_script_classes({
        klass("Charged", "charged", 3, {"charge_cost"}),
        klass("ChargeCost", "charge_cost", 1, {}),
        klass("Overcharged", "overcharged", 5, {"charge_cost"}),
    });
  }
  // The registry outlives the fixture, so without this the test classes would still be there for
  // tests that run later in the same process.
  void TearDown() override { get_item_components().clear_script_classes(); }
};

TEST_F(PrefabTest, PairedComponentIsMadeRightAfterAtItsClassDefault) {
  // The record stores charged at 7 and no charge_cost. Restoring adds the partner between charged
  // and weapon instead of at the end, and it reads 1, the default of its own class.
  const ItemPrefab item = ItemPrefab::restore(item_record("Rod", Value::list({Value::list({"charged", 7}), Value::list({"weapon", Value()})})));
  EXPECT_EQ(nids_of(item.components), (std::vector<std::string>{"charged", "charge_cost", "weapon"}));
  EXPECT_EQ(item.component("charged")->value(), Value(7));
  EXPECT_EQ(item.component("charge_cost")->value(), Value(1));
  // The made partner has no value of its own; the 1 above is read through from its class.
  EXPECT_FALSE(item.component("charge_cost")->holds_own_value());
}

TEST_F(PrefabTest, StoredPartnerKeepsItsValueAndPlace) {
  // Here charge_cost is stored at 4, ahead of the component that asks for it. The stored one
  // satisfies the pairing, so nothing is added, nothing moves and the 4 is not replaced by the
  // default 1.
  const ItemPrefab item = ItemPrefab::restore(
      item_record("Rod", Value::list({Value::list({"charge_cost", 4}), Value::list({"weapon", Value()}), Value::list({"charged", 7})})));
  EXPECT_EQ(nids_of(item.components), (std::vector<std::string>{"charge_cost", "weapon", "charged"}));
  EXPECT_EQ(item.component("charge_cost")->value(), Value(4));
}

TEST_F(PrefabTest, PartnerAskedTwiceIsMadeOnceWithAWarning) {
  test::LogCapture log;
  // Neither stored entry is charge_cost. Restoring charged makes it, then overcharged asks again
  // and finds it there, so the partner stays single and in its first place while the second
  // request is logged.
  const ItemPrefab item =
      ItemPrefab::restore(item_record("Rod", Value::list({Value::list({"charged", 7}), Value::list({"overcharged", Value()})})));
  EXPECT_EQ(nids_of(item.components), (std::vector<std::string>{"charged", "charge_cost", "overcharged"}));
  EXPECT_TRUE(log.contains("charge_cost already present in data"));
}

TEST_F(PrefabTest, UnregisteredComponentIsKeptAsStoredWithAWarning) {
  test::LogCapture log;
  // The unknown component sits between two known ones, so the test can tell whether hit is still
  // restored after it and whether the saved list keeps the middle position.
  const Value stored = item_record("Relic", Value::list({Value::list({"weapon", Value()}), Value::list({"gone_module", Value::list({1, 2})}),
                                                         Value::list({"hit", 90})}));
  const ItemPrefab item = ItemPrefab::restore(stored);
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.contains("gone_module"));
  // A kept but unregistered component is invisible to lookup: callers get null, just as for a
  // component the item never had. It shows up again only in the saved form.
  EXPECT_EQ(item.component("gone_module"), nullptr);
  EXPECT_NE(item.component("hit"), nullptr);
  // A later write keeps it, in its place.
  EXPECT_EQ(item.save(), stored);
}

TEST_F(PrefabTest, SavedFormListsTheSixKeysInOrder) {
  const Value stored = Value::dict({{"nid", "Lance"}, {"name", "Iron Lance"}, {"desc", "A lance."}, {"icon_nid", "Items"},
                                    {"icon_index", Value::list({2, 1})},
                                    {"components", Value::list({Value::list({"damage", 7}), Value::list({"hit", Value()})})}});
  const ItemPrefab item = ItemPrefab::restore(stored);
  EXPECT_EQ(item.icon_index, (Point{2, 1}));
  EXPECT_EQ(item.component("hit")->value(), Value(75));  // a stored null reads the class default
  EXPECT_EQ(item.component("uses"), nullptr);
  // Saved, a component gives the value it reads.
  Value expected = stored;
  // The stored null for hit is the one difference expected: it reads as the class default 75, and
  // saving writes that 75. A restore and save can therefore turn a null into a number.
  expected.set_item(Value("components"), Value::list({Value::list({"damage", 7}), Value::list({"hit", 75})}));
  EXPECT_EQ(item.save(), expected);
}

TEST_F(PrefabTest, RecordMissingAKeyCannotBeRestored) {
  for (const char* key : {"nid", "name", "desc", "icon_nid", "icon_index", "components"}) {
    // Each turn starts from a full record and removes a single key, so the error can only be about
    // that key.
    Value stored = item_record("Axe", Value::list());
    stored.erase(Value(key));
    try {
      ItemPrefab::restore(stored);
      // Reached only when restore returns normally, so a key that is wrongly treated as optional
      // is reported by name and the loop goes on to the next.
      ADD_FAILURE() << key;
    } catch (const RecordError& error) {
      // The whole message is compared, so changing the wording of the missing-field error means
      // changing this line too.
      EXPECT_EQ(std::string(error.what()), std::string("field \"") + key + "\": missing");
    }
    EXPECT_THROW(SkillPrefab::restore(stored), RecordError) << key;
  }
}

TEST_F(PrefabTest, SkillsRestoreThroughTheSkillRegistryWithoutPartners) {
  // The skill registry does not know charged, even though the item registry does. The nid is kept
  // in its place in the list, its lookup gives null, and no charge_cost is added after it.
  const SkillPrefab skill = SkillPrefab::restore(item_record(
      "Luna", Value::list({Value::list({"feat", Value()}), Value::list({"stat_change", Value::list({Value::list({"STR", 2})})}),
                           Value::list({"charged", 1})})));
  EXPECT_EQ(skill.components.keys(), (std::vector<std::string>{"feat", "stat_change", "charged"}));
  EXPECT_NE(skill.component("feat"), nullptr);
  EXPECT_EQ(skill.component("charged"), nullptr);  // an item component is nothing to a skill
}

TEST_F(PrefabTest, CatalogsMakeNewRecordsAndListFeats) {
  ItemCatalog items;
  EXPECT_EQ(items.create_new().nid, "New Item");
  // The first free name is taken, so the second record gets the suffix _1. Its display name
  // follows the nid.
  EXPECT_EQ(items.create_new().nid, "New Item_1");
  EXPECT_EQ(items[1].name, "New Item_1");
  EXPECT_TRUE(items[1].components.empty());

  SkillCatalog skills;
  skills.create_new();
  EXPECT_TRUE(skills.get_feats().empty());
  // A and C carry feat and B has no components. In C it comes after canto, so the search must
  // cover the whole component list, and the result keeps catalog order.
  skills.restore(Value::list({item_record("A", Value::list({Value::list({"feat", Value()})})), item_record("B", Value::list()),
                              item_record("C", Value::list({Value::list({"canto", Value()}), Value::list({"feat", Value()})}))}));
  std::vector<std::string> feats;
  for (const SkillPrefab* feat : skills.get_feats()) feats.push_back(feat->nid);
  EXPECT_EQ(feats, (std::vector<std::string>{"A", "C"}));
}

}  // namespace
}  // namespace qv
