// Component classes, components and the registries' native side.

#include "engine/component_system/native_components.h"
#include "data/database/component.h"

#include <gtest/gtest.h>

#include "data/database/component_registry.h"
#include "engine/component_system/item_components.h"
#include "engine/component_system/skill_components.h"
#include "utilities/record_error.h"

namespace qv {
namespace {

// Makes an item class in the custom group with the given default value. The kind does not restrict
// what the class may hold: the null test below puts text and booleans into a class of kind Int.
std::shared_ptr<ComponentClass> component_item_class(std::string class_name, std::string nid, Value value,
                                           ComponentExpose expose = ComponentType::Int) {
  return std::make_shared<ComponentClass>(
      ComponentFamily::Item, ComponentSpec{std::move(class_name), std::move(nid), ItemTags::CUSTOM, expose, std::move(value), ""});
}

TEST(ComponentClassTest, DisplayNameSplitsWordsAndDropsDigits) {
  // A space goes in where a small letter or a digit is followed by a capital, and digits are
  // dropped, so "Stat2Bonus" reads "Stat Bonus". A run of capitals is not split: "HPBonus" stays
  // whole.
  const std::pair<const char*, const char*> cases[] = {
      {"WeaponRank", "Weapon Rank"}, {"Heal2", "Heal"}, {"HPBonus", "HPBonus"},
      {"Stat2Bonus", "Stat Bonus"},  {"Damage", "Damage"},
  };
  for (const auto& [class_name, shown] : cases) EXPECT_EQ(component_item_class(class_name, "x", 0)->name(), shown) << class_name;
}

TEST(ComponentTest, NullReadsTheClassDefaultWhileZeroAndEmptyAreHeld) {
  const auto klass = component_item_class("Hit", "hit", 75);
  struct Case {
    Value built_with;
    Value reads;
    bool own;
  };
  // Null is the one value here that falls back to the class default of 75. Zero, empty text and
  // false were set on purpose as far as the component knows, so they are read back as they are.
  const Case cases[] = {{Value(), 75, false}, {0, 0, true}, {"", "", true}, {false, false, true}, {90, 90, true}};
  for (const Case& c : cases) {
    const auto component = klass->make(c.built_with);
    EXPECT_EQ(component->value(), c.reads) << c.built_with.repr();
    EXPECT_EQ(component->holds_own_value(), c.own) << c.built_with.repr();
  }
}

TEST(ComponentTest, SaveCopyAndDefines) {
  const auto klass = component_item_class("Targets", "targets", Value::list(), ComponentExpose::pair(ComponentType::List, ComponentType::Unit));
  const auto component = klass->make(Value::list({"Eirika", "Seth"}));
  // The saved form is a list of nid and value. It carries the nid "targets", not the class name
  // "Targets".
  EXPECT_EQ(component->save(), Value::list({"targets", Value::list({"Eirika", "Seth"})}));
  EXPECT_EQ(component->name(), "Targets");

  // The class comes from the component that copy is called on and the value from the argument.
  // That argument is gone at the end of this statement, so the copy must not depend on it
  // afterwards.
  const auto copy = component->copy(*klass->make(Value::list({"Ross"})));
  // Compares addresses: the copy shares the class object and does not get one of its own.
  EXPECT_EQ(&copy->component_class(), klass.get());
  EXPECT_EQ(copy->value(), Value::list({"Ross"}));

  // An item component defines "value" and "item" without being told. Other names come from its
  // class, which is asked at each call: a name added to the class below shows up in a component
  // made earlier.
  EXPECT_TRUE(component->defines("value"));
  EXPECT_TRUE(component->defines("item"));
  EXPECT_FALSE(component->defines("skill"));
  EXPECT_FALSE(component->defines("modify_damage"));
  klass->add_defined_name("modify_damage");
  EXPECT_TRUE(component->defines("modify_damage"));
}

TEST(ComponentRegistryTest, NativeClassesMakeAndRestoreComponents) {
  // A local registry keeps the result free of whatever other tests put into the shared ones.
  ItemComponentRegistry registry;
  register_item_components(registry);
  EXPECT_TRUE(registry.contains("weapon"));
  EXPECT_EQ(registry.find("min_range")->name(), "Minimum Range");

  const auto damage = registry.get_component("damage");
  ASSERT_NE(damage, nullptr);
  // The registry must make the native type itself, not a plain component that merely carries the
  // nid.
  EXPECT_NE(dynamic_cast<item_components::Damage*>(damage.get()), nullptr);
  EXPECT_EQ(damage->value(), Value(0));
  // A tuple is accepted as well as a list. A stored null in the next line reads the class default,
  // 75 for "hit".
  EXPECT_EQ(registry.restore_component(Value::tuple({"hit", 90}))->value(), Value(90));
  EXPECT_EQ(registry.restore_component(Value::list({"hit", Value()}))->value(), Value(75));

  // Two kinds of failure: a well-formed pair with an unknown nid gives a null pointer, which
  // callers have to check for, while a record that is not a pair throws.
  EXPECT_EQ(registry.get_component("no_such"), nullptr);
  EXPECT_EQ(registry.restore_component(Value::list({"no_such", 1})), nullptr);
  EXPECT_THROW(registry.restore_component(Value("hit")), RecordError);
  EXPECT_THROW(registry.restore_component(Value::list({"hit"})), RecordError);
}

TEST(ComponentRegistryTest, RestoredValueIsTheComponentsOwn) {
  SkillComponentRegistry registry;
  register_skill_components(registry);
  Value stored = Value::list({"stat_change", Value::list({Value::list({"STR", 2})})});
  const auto component = registry.restore_component(stored);
  // Steps from the record to its value, to the first stat pair, to that pair's number, and turns
  // the 2 into 5. The component must still read 2, so the copy has to reach through every nested
  // list.
  stored.items()[1].items()[0].items()[1] = 5;
  EXPECT_EQ(component->value(), Value::list({Value::list({"STR", 2})}));
  // Defining a hook and what it answers are separate: the class names ignore_conditional, yet the
  // call returns false.
  EXPECT_TRUE(component->defines("ignore_conditional"));
  EXPECT_FALSE(registry.get_component("stat_change")->ignore_conditional());
}

TEST(ComponentRegistryTest, OrderIsByGroupKeepingRegistrationOrderAndLaterNidWins) {
  ItemComponentRegistry registry;
  registry.add_native(component_item_class("A", "a", 1));  // custom group
  registry.add_native(std::make_shared<ComponentClass>(
      ComponentFamily::Item, ComponentSpec{"B", "b", ComponentTag(Value("elsewhere")), {}, {}, ""}));
  registry.add_native(std::make_shared<ComponentClass>(ComponentFamily::Item,
                                                       ComponentSpec{"C", "c", ItemTags::BASE, {}, {}, ""}));
  // Reuses the nid "a" of a native class, which sets up the override checked below.
  registry.set_script_classes({component_item_class("A2", "a", 2)});
  std::vector<std::string> names;
  for (const auto& klass : registry.classes()) names.push_back(klass->class_name());
  // The base group comes before custom, and a tag that is no known group goes last, although B was
  // registered before C. A and A2 share a group and keep their order, with both listed despite the
  // same nid.
  EXPECT_EQ(names, (std::vector<std::string>{"C", "A", "A2", "B"}));
  EXPECT_EQ(registry.get_component("a")->value(), Value(2));

  // Dropping the script classes uncovers the native class with the same nid, so its default of 1
  // is back.
  registry.clear_script_classes();
  EXPECT_EQ(registry.get_component("a")->value(), Value(1));
  // A registry takes classes of its own family alone and throws for a skill class given to the
  // item registry.
  EXPECT_THROW(registry.add_native(std::make_shared<ComponentClass>(
                   ComponentFamily::Skill, ComponentSpec{"S", "s", SkillTags::BASE, {}, {}, ""})),
               std::invalid_argument);
}

TEST(ComponentRegistryTest, ItemTemplatesNameRegisteredComponents) {
  ItemComponentRegistry registry;
  register_item_components(registry);
  const auto& templates = get_item_templates();
  // Stops the test when the count is off, because the lines below index into the list.
  ASSERT_EQ(templates.size(), 4u);
  EXPECT_EQ(templates[1].first, "Magic Weapon Template");
  EXPECT_EQ(templates[1].second.back(), "magic");
  for (const auto& [name, nids] : templates)
    for (const std::string& nid : nids) EXPECT_TRUE(registry.contains(nid)) << name << ": " << nid;
}

}  // namespace
}  // namespace qv
