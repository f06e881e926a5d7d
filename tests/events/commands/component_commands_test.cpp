// The component commands on the demo's Prologue: an item's or a skill's
// components added, changed and removed through reversible actions, on one
// skill or on every stacked copy.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "events/event_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

// Drives the component commands as one-line event scripts and checks the items and skills they
// leave behind. Each test starts a new game on level "0" and takes hold of Alden and his Iron
// Sword. Scripts change those same objects, so the tests read them directly, and the action log
// lets a change be rewound. Value texts in the scripts are worked out through conditions_table, so
// a test must put an entry there before a script uses it.
class ComponentCommandsTest : public test::EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    g.build_new();
    g.start_level("0");
    alden = g.get_unit("Alden");
    // ASSERT ends SetUp here if the unit is absent, before its items are read.
    ASSERT_TRUE(alden);
    sword = alden->items.front();
    ASSERT_EQ(sword->nid, "Iron Sword");
    // Script arguments are text; these entries are what turn "2" and "4" into numbers.
    conditions_table->values["2"] = Value(2);
    conditions_table->values["4"] = Value(4);
  }
  // The event is not kept after its update, so the tests look at the game's objects and not at the
  // event.
  void run(const std::string& script) { make(script)->update(); }
  // Gives the text "absent" when the object lacks the component, so one comparison covers both its
  // presence and its value.
  template <typename Object>
  static Value value_of(const Object& object, std::string_view nid) {
    const auto* component = object.component(nid);
    return component ? component->value() : Value("absent");
  }

  std::shared_ptr<UnitObject> alden;
  std::shared_ptr<ItemObject> sword;
};

TEST_F(ComponentCommandsTest, ItemComponentsAreAddedChangedAndRemovedUndoably) {
  run("add_item_component;Alden;Iron Sword;heal");
  EXPECT_EQ(value_of(*sword, "heal"), Value(10)) << "the kind's default";
  run("add_item_component;Alden;Iron Sword;num_targets;4");
  EXPECT_EQ(value_of(*sword, "num_targets"), Value(4));

  // The sword's damage starts at 5, so additive gives 5 + 2 = 7. Without the flag, the same 2
  // replaces the value.
  run("modify_item_component;Alden;Iron Sword;damage;2;additive");
  EXPECT_EQ(value_of(*sword, "damage"), Value(7));
  // The newest entry in the log is the change the script just made.
  action::reverse(g.action_log().actions.back());
  EXPECT_EQ(value_of(*sword, "damage"), Value(5)) << "rewound";
  run("modify_item_component;Alden;Iron Sword;damage;2");
  EXPECT_EQ(value_of(*sword, "damage"), Value(2));

  run("remove_item_component;Alden;Iron Sword;heal");
  EXPECT_EQ(value_of(*sword, "heal"), Value("absent"));
  // Rewinding a removal must bring back the component with the value it held, 10, and not merely
  // the component.
  action::reverse(g.action_log().actions.back());
  EXPECT_EQ(value_of(*sword, "heal"), Value(10));

  // A list kind added bare keeps its default; a dictionary value changes by
  // entry with a property name, whole without one.
  run("add_item_component;Alden;Iron Sword;stat_change");
  EXPECT_EQ(value_of(*sword, "stat_change"), Value::list());
  // The names "table" and "other" can now stand as values in a script and yield whole
  // dictionaries.
  conditions_table->values["table"] = Value::dict({{"near", Value(1)}, {"far", Value(2)}});
  conditions_table->values["other"] = Value::dict({{"far", Value(9)}});
  run("modify_item_component;Alden;Iron Sword;heal;table");
  run("modify_item_component;Alden;Iron Sword;heal;4;near");
  // Only the entry "near" went from 1 to 4. The next line names no property, so its dictionary
  // replaces everything and "near" disappears.
  EXPECT_EQ(value_of(*sword, "heal"), Value::dict({{"near", Value(4)}, {"far", Value(2)}}));
  run("modify_item_component;Alden;Iron Sword;heal;other");
  EXPECT_EQ(value_of(*sword, "heal"), Value::dict({{"far", Value(9)}}));

  // Inside a multi-item only with "recursive".
  run("give_item;Alden;Tome Pair;no_banner");
  auto fire = g.get_unit("Alden")->items.back()->subitems.front();
  // Fire lies inside Tome Pair, so without the flag the command leaves its damage at 5.
  run("modify_item_component;Alden;Fire;damage;2");
  EXPECT_EQ(value_of(*fire, "damage"), Value(5));
  run("modify_item_component;Alden;Fire;damage;2;recursive");
  EXPECT_EQ(value_of(*fire, "damage"), Value(2));
}

TEST_F(ComponentCommandsTest, SkillComponentsChangeTheFirstCopyOrWithStackEveryCopy) {
  // Builds three separate skill objects that share one nid, each registered with the game before
  // the unit receives it.
  for (int i = 0; i < 3; ++i) {
    auto poison = create_skill(alden.get(), "Poison");
    g.register_skill(poison);
    alden->add_skill(poison);
  }
  std::vector<std::shared_ptr<SkillObject>> copies;
  // The pointers keep the order of the unit's skill list, so the first value from crits() belongs
  // to the copy that a command without "stack" changes.
  std::ranges::copy_if(alden->skills(), std::back_inserter(copies), [](const auto& s) { return s->nid == "Poison"; });
  ASSERT_EQ(copies.size(), 3u);
  auto crits = [&] {
    std::vector<Value> out;
    for (const auto& copy : copies) out.push_back(value_of(*copy, "crit"));
    return out;
  };
  run("add_skill_component;Alden;Poison;crit;2");
  EXPECT_EQ(crits(), (std::vector<Value>{Value(2), Value("absent"), Value("absent")}));
  // The first copy already holds 2 and is left alone; the other two receive 4.
  run("add_skill_component;Alden;Poison;crit;4;stack");
  EXPECT_EQ(crits(), (std::vector<Value>{Value(2), Value(4), Value(4)})) << "the first already had it";
  // Each copy adds to its own value: 2 becomes 4, and 4 becomes 6.
  run("modify_skill_component;Alden;Poison;crit;2;additive;stack");
  EXPECT_EQ(crits(), (std::vector<Value>{Value(4), Value(6), Value(6)}));
  run("remove_skill_component;Alden;Poison;crit;stack");
  EXPECT_EQ(crits(), (std::vector<Value>{Value("absent"), Value("absent"), Value("absent")}));

  // A skill without the component: nothing changes and nothing is said.
  auto focus = alden->get_skill("Focus");
  // The whole saved form is compared, so a change to any saved part of the skill would show.
  const Value before = focus->save();
  test::LogCapture log;
  run("modify_skill_component;Alden;Focus;damage;2");
  EXPECT_EQ(focus->save(), before);
  // Messages below Warning are allowed; the check is that no warning or error appears.
  for (const auto& line : log.lines()) EXPECT_LT(line.level, LogLevel::Warning) << line.message;
}

TEST_F(ComponentCommandsTest, LookupFailuresAreLoggedAndAFailingExpressionStopsFirst) {
  struct Case {
    const char* line;
    std::vector<std::string> lines;
  };
  // A failed lookup leaves two messages, one from the search and one from the command. The sword
  // has no heal here, because the component added in another test does not outlive that test's
  // setup.
  const Case cases[] = {
      {"add_item_component;Nobody;Iron Sword;heal",
       {"Couldn't find unit with nid Nobody", "add_item_component: Either unit or item was invalid, see above"}},
      {"modify_item_component;Alden;Nothing;damage;2",
       {"Couldn't find item with id Nothing", "modify_item_component: Either unit or item was invalid, see above"}},
      {"remove_item_component;Alden;Iron Sword;heal",
       {"remove_item_component: component with nid heal not found for item"}},
      {"add_skill_component;Alden;Nothing;crit;2",
       {"Couldn't find skill with id Nothing", "add_skill_component: Either unit or skill was invalid, see above"}},
      {"modify_skill_component;Nobody;Focus;crit;2",
       {"Couldn't find unit with nid Nobody", "modify_skill_component: Either unit or skill was invalid, see above"}},
      {"remove_skill_component;Alden;Focus;heal", {"remove_skill_component: component with nid heal not found for skill"}},
      {"add_item_component;Alden;Iron Sword;no_such_kind",
       {"AddItemComponent: Couldn't find item component with nid no_such_kind"}},
  };
  for (const Case& c : cases) {
    // A new capture for each row, so a message from an earlier line cannot satisfy a later one.
    test::LogCapture log;
    run(c.line);
    for (const std::string& line : c.lines) EXPECT_TRUE(log.contains(line)) << c.line << ": " << line;
  }

  // The value is worked out before the skill is looked for.
  test::LogCapture log;
  // The unit does not exist either. Since its message is absent, the expression must have failed
  // before the unit was looked up.
  EXPECT_THROW(run("add_skill_component;Nobody;Focus;crit;Broken"), std::exception);
  EXPECT_FALSE(log.contains("Couldn't find unit with nid Nobody"));
}

}  // namespace
}  // namespace qv
