/*
 * Exercises the undoable actions that change an object's data: adding, removing and modifying item
 * and skill components, and setting data entries, names and owners. Each test applies an action,
 * checks the object, then calls reverse on the action that apply returned and checks the object
 * again; some also execute it a second time. The fixture adds its own test components to the item
 * and skill registries, so the tests can count init runs and edit dictionary values. Refused
 * changes get the same treatment, because their reverse must leave the object alone too.
 */
#include "engine/actions/object_data_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/action_codec.h"
#include "engine/actions/item_action_fixture.h"
#include "engine/component_system/native_component.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

// Counts in the item's data how often its `init` ran.
struct InitCounter : ItemComponent {
  static ComponentSpec spec() { return {"InitCounter", "init_counter", {}, {}, {}, ""}; }
  // The count lives in the item's data and not in the component, so it outlives a removal and
  // shows whether init ran again. A missing key counts as 0, so the first run stores 1.
  void init(ItemObject* item) const {
    item->data.set_item(Value("inits"), Value(item->data.get("inits", Value(0)).as_int() + 1));
  }
};
// A component whose value is a dictionary.
struct Settings : ItemComponent {
  static ComponentSpec spec() { return {"Settings", "settings", {}, {}, {}, ""}; }
};
// Counterpart of Settings in the skill registry, so the change of a single entry can be run on a
// skill as well.
struct SkillSettings : SkillComponent {
  static ComponentSpec spec() { return {"SkillSettings", "skill_settings", {}, {}, {}, ""}; }
};

class ObjectDataTest : public ItemActionTest {
 protected:
  // The nids must be registered before a test adds them: adding an unknown nid only logs and
  // leaves the object as it was.
  void SetUp() override {
    ItemActionTest::SetUp();
    register_native<InitCounter>(get_item_components());
    register_native<Settings>(get_item_components());
    register_native<SkillSettings>(get_skill_components());
  }

  // Keeps the order of the object's component list, which is how a test sees that a restored
  // component landed at the end.
  template <typename Object>
  static std::vector<std::string> component_nids(const Object& object) {
    std::vector<std::string> out;
    for (const auto& component : object.components) out.push_back(component.nid());
    return out;
  }
  // Built anew on each call, so an action that edited the stored dictionary in place could not
  // change the expected value with it.
  static Value dict_ab() { return Value::dict({{Value("a"), Value(1)}, {Value("b"), Value(2)}}); }
};

TEST_F(ObjectDataTest, ARemovedComponentReturnsLastWithItsValueAndNoInit) {
  const ItemRef sword = item("Sword");
  const auto removal = apply<RemoveItemComponent>(sword, "uses");
  EXPECT_FALSE(sword->has_component("uses"));
  EXPECT_TRUE(removal->_did_remove);
  removal->reverse(game());
  ASSERT_TRUE(sword->has_component("uses"));
  // The reverse appends the component and does not restore its former place, so only the last
  // position is checked.
  EXPECT_EQ(component_nids(*sword).back(), "uses");
  EXPECT_EQ(sword->component("uses")->value(), Value(40));
  // Compares the back pointer itself: the returned component has to belong to this very item, not
  // merely carry the right value.
  EXPECT_EQ(sword->component("uses")->item, sword.get());

  // An added component's init runs on every application; its return after a
  // removal runs no init.
  const auto add = apply<AddItemComponent>(sword, "init_counter", Value());
  EXPECT_EQ(sword->data.get("inits"), Value(1));
  add->reverse(game());
  EXPECT_FALSE(sword->has_component("init_counter"));
  EXPECT_EQ(sword->data.get("inits"), Value(1)) << "what init changed stays";
  // The reverse left the count at 1, so a second run of init brings it to 2.
  add->execute(game());
  EXPECT_EQ(sword->data.get("inits"), Value(2));
  const auto take = apply<RemoveItemComponent>(sword, "init_counter");
  take->reverse(game());
  EXPECT_TRUE(sword->has_component("init_counter"));
  // A 3 here would mean that undoing the removal had run init again.
  EXPECT_EQ(sword->data.get("inits"), Value(2));
}

TEST_F(ObjectDataTest, AddingANidHeldOrUnknownChangesNothing) {
  const ItemRef sword = item("Sword");
  const SkillPtr skill = create_skill(nullptr, "Haggler");
  LogCapture log;

  const auto again = apply<AddItemComponent>(sword, "uses", Value(99));
  // The action must remember that it added nothing. A reverse that removed by nid alone would take
  // away the component the sword already had.
  EXPECT_FALSE(again->_did_add);
  EXPECT_EQ(sword->component("uses")->value(), Value(40));
  again->reverse(game());
  EXPECT_TRUE(sword->has_component("uses")) << "the component held before stays";

  // The skill side follows the same rule: haggle keeps its own 0.5, and the offered 0.9 is dropped
  // both on apply and on reverse.
  const auto skill_again = apply<AddSkillComponent>(skill, "haggle", Value(0.9));
  skill_again->reverse(game());
  EXPECT_EQ(skill->component("haggle")->value(), Value(0.5));

  const auto unknown = apply<AddItemComponent>(sword, "no_such", Value(1));
  EXPECT_TRUE(log.contains("AddItemComponent: Couldn't find item component with nid no_such"));
  const auto unknown_skill = apply<AddSkillComponent>(skill, "no_such", Value(1));
  EXPECT_TRUE(log.contains("AddSkillComponent: Couldn't find skill component with nid no_such"));
  // Taken after the refused add has been applied, so the comparison below isolates what its
  // reverse does.
  const std::size_t before = sword->components.size();
  unknown->reverse(game());
  EXPECT_EQ(sword->components.size(), before);

  // A removal that finds no component has nothing to hand back, so its reverse must not grow the
  // list.
  const auto missing = apply<RemoveItemComponent>(sword, "no_such");
  EXPECT_TRUE(log.contains("remove_item_component: component with nid no_such not found for item"));
  missing->reverse(game());
  EXPECT_EQ(sword->components.size(), before);
}

TEST_F(ObjectDataTest, ComponentChangesFixTheirValueAtConstruction) {
  const ItemRef rock = item("Rock");
  apply<AddItemComponent>(rock, "value", Value(3));
  // The last argument asks for the given value to be joined to the old one: 3 + 2 = 5. After the
  // reverse to 3, executing again must give 5 and not 7.
  const auto additive = apply<ModifyItemComponent>(rock, "value", Value(2), std::nullopt, true);
  EXPECT_EQ(rock->component("value")->value(), Value(5));
  additive->reverse(game());
  EXPECT_EQ(rock->component("value")->value(), Value(3));
  additive->execute(game());
  EXPECT_EQ(rock->component("value")->value(), Value(5));

  struct Case {
    const char* name;
    Value old_value, given, stored;
  };
  // The old value comes first in a join: "ab" with "cd" gives "abcd", and the lists give 1, 2 in
  // that order. The float row mixes in an integer, 1.5 + 1 = 2.5.
  const std::vector<Case> joins = {
      {"text", Value("ab"), Value("cd"), Value("abcd")},
      {"list", Value::list({1}), Value::list({2}), Value::list({1, 2})},
      {"float", Value(1.5), Value(1), Value(2.5)},
  };
  for (const Case& test : joins) {
    SCOPED_TRACE(test.name);
    // Set directly and before the action is built, because the action takes its old value from the
    // component at that point.
    rock->component("value")->set_value(test.old_value);
    const auto join = apply<ModifyItemComponent>(rock, "value", test.given, std::nullopt, true);
    EXPECT_EQ(rock->component("value")->value(), test.stored);
    join->reverse(game());
    EXPECT_EQ(rock->component("value")->value(), test.old_value);
  }
}

TEST_F(ObjectDataTest, ADictionaryEntryChangesAloneTheWholeValueWithoutANameOrNothingForAMissingEntry) {
  const ItemRef rock = item("Rock");
  apply<AddItemComponent>(rock, "settings", dict_ab());
  // The optional argument names one entry of the dictionary. Here a goes from 1 to 9 while b has
  // to keep its 2.
  const auto entry = apply<ModifyItemComponent>(rock, "settings", Value(9), std::optional<std::string>("a"));
  EXPECT_EQ(rock->component("settings")->value(), Value::dict({{Value("a"), Value(9)}, {Value("b"), Value(2)}}));
  entry->reverse(game());
  EXPECT_EQ(rock->component("settings")->value(), dict_ab());

  // Without a property name the whole dictionary is replaced.
  const auto whole = apply<ModifyItemComponent>(rock, "settings", Value::dict({{Value("c"), Value(3)}}));
  EXPECT_EQ(rock->component("settings")->value(), Value::dict({{Value("c"), Value(3)}}));
  whole->reverse(game());
  EXPECT_EQ(rock->component("settings")->value(), dict_ab());

  LogCapture log;
  // The dictionary has no z. The change is refused instead of creating the entry, so the reverse
  // has nothing to undo.
  const auto refused = apply<ModifyItemComponent>(rock, "settings", Value(9), std::optional<std::string>("z"));
  EXPECT_EQ(rock->component("settings")->value(), dict_ab());
  refused->reverse(game());
  EXPECT_EQ(rock->component("settings")->value(), dict_ab());
  // A lower bound, because the capture also spans the reverse, which may log an error of its own.
  EXPECT_GE(log.count(LogLevel::Error), 1u);

  const SkillPtr skill = create_skill(nullptr, "Haggler");
  apply<AddSkillComponent>(skill, "skill_settings", dict_ab());
  const auto skill_entry = apply<ModifySkillComponent>(skill, "skill_settings", Value(7), std::optional<std::string>("b"));
  EXPECT_EQ(skill->component("skill_settings")->value(), Value::dict({{Value("a"), Value(1)}, {Value("b"), Value(7)}}));
  skill_entry->reverse(game());
  EXPECT_EQ(skill->component("skill_settings")->value(), dict_ab());

  // A component the object lacks: nothing either way.
  const auto absent = apply<ModifyItemComponent>(rock, "uses", Value(1));
  absent->reverse(game());
  EXPECT_FALSE(rock->has_component("uses"));
}

TEST_F(ObjectDataTest, DataNamesAndOwnersReverse) {
  // Gives restore_action the game in which it looks up saved objects, so it has to live until the
  // round trips at the end.
  const action_codec::LookupScope scope(game());
  const ItemRef sword = item("Sword");
  const auto uses = apply<SetObjData>(sword, "uses", Value(7));
  const auto missing = apply<SetObjData>(sword, "no_key", Value(7));
  EXPECT_EQ(sword->data.get("uses"), Value(7));
  EXPECT_FALSE(sword->data.contains("no_key")) << "never creates a key";
  uses->reverse(game());
  missing->reverse(game());
  EXPECT_EQ(sword->data.get("uses"), Value(40));
  EXPECT_FALSE(sword->data.contains("no_key"));

  const auto rename = apply<ChangeItemName>(sword, "Blade");
  const auto redesc = apply<ChangeItemDesc>(sword, "Sharp");
  // Joins both fields to check them in one comparison. The sword starts with an empty description,
  // hence the bare slash after the reverse.
  EXPECT_EQ(sword->name + "/" + sword->desc, "Blade/Sharp");
  rename->reverse(game());
  redesc->reverse(game());
  EXPECT_EQ(sword->name + "/" + sword->desc, "Sword/");

  const UnitRef alden = unit("Alden", {"Tome Pair"});
  const ItemRef pair = alden->items[0];
  const auto reown = apply<SetItemOwner>(pair, std::optional<NID>("Bram"));
  EXPECT_EQ(pair->owner_nid, "Bram");
  // An owner change has to reach the subitems too. One subitem is checked after the apply and the
  // other after the reverse.
  EXPECT_EQ(pair->subitems[1]->owner_nid, "Bram");
  reown->reverse(game());
  EXPECT_EQ(pair->subitems[0]->owner_nid, "Alden");

  const SkillPtr skill = create_skill(alden.get(), "Haggler");
  const auto skill_data = apply<SetObjData>(skill, "charge", Value(3));
  // Creates the key directly, since the SetObjData above does not create it. The next action then
  // has an old value, 0, to go back to.
  skill->data.set_item(Value("charge"), Value(0));
  const auto charge = apply<SetObjData>(skill, "charge", Value(3));
  EXPECT_EQ(skill->data.get("charge"), Value(3));
  charge->reverse(game());
  EXPECT_EQ(skill->data.get("charge"), Value(0));
  const auto skill_owner = apply<SetSkillOwner>(skill, std::optional<NID>("Bram"));
  EXPECT_EQ(skill->owner_nid, "Bram");
  skill_owner->reverse(game());
  EXPECT_EQ(skill->owner_nid, "Alden");

  // The data holder saves as the object it is and restores to it.
  game().register_item(sword);
  game().register_skill(skill);
  // One action holds an item and the other a skill, so the round trip covers both kinds of data
  // holder.
  for (const std::shared_ptr<Action>& made : std::vector<std::shared_ptr<Action>>{uses, charge}) {
    const std::shared_ptr<Action> restored = action_codec::restore_action(made->save());
    EXPECT_TRUE(restored->same_as(*made)) << made->text();
  }
  EXPECT_EQ(skill_data->old_value, Value()) << "a key the data lacked keeps nothing";
}

}  // namespace
}  // namespace qv::test
