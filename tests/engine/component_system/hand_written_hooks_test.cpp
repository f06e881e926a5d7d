// The hand-written item and skill hooks with rules of their own: early
// stops, parent items, activity tests and whose components are asked.

#include <gtest/gtest.h>

#include "engine/component_system/hook_fixture.h"
#include "engine/component_system/skill_components.h"
#include "engine/objects/region_object.h"

namespace qv::test {
namespace {

// Small test components answer hooks with the value they were built with, and several write an
// entry to the shared hook_calls() list as they are asked. The tests put them on items, skills and
// units, call the item_system and skill_system functions, and compare both the result and the
// exact list of entries, so an extra, missing or reordered call fails. The list, Renamer::asked
// and Gate::open outlive a single call: a loop clears the list between its cases, and a test that
// counts or gates sets the state it starts from or changes.
#define QV_TEST_SPEC(Class, nid) \
  static ComponentSpec spec() { return {#Class, nid, {}, {}, {}, ""}; }

// Answers its value's truth and logs "<hook> <value>".
struct Avail : ItemComponent {
  QV_TEST_SPEC(Avail, "avail")
  bool available(UnitObject*, ItemObject*) const {
    // Logged before answering, so a component that answers false and ends the search still appears
    // among those asked.
    hook_calls().push_back("available " + value().str());
    return value().truthy();
  }
};
// Answers its value's truth; the log entry gets " at <nid>" only when a region is passed, so a
// null region is accepted.
struct Unlock : ItemComponent {
  QV_TEST_SPEC(Unlock, "unlock")
  bool can_unlock(UnitObject*, ItemObject*, RegionObject* region) const {
    hook_calls().push_back("can_unlock " + value().str() + (region ? " at " + region->nid : ""));
    return value().truthy();
  }
};
struct ItemInit : ItemComponent {
  QV_TEST_SPEC(ItemInit, "item_init")
  void init(ItemObject* made) const { hook_calls().push_back("init " + made->nid); }
};
// The value is a list of stat and amount pairs, such as STR with 2.
struct Grow : SkillComponent {
  QV_TEST_SPEC(Grow, "grow")
  const Value& growth_change(const UnitObject&) const { return value(); }
};
// The value may be a list of tags or one bare string; the tests use both forms.
struct Tags : SkillComponent {
  QV_TEST_SPEC(Tags, "tags")
  Value additional_tags(UnitObject&, SkillObject*) const { return value(); }
};
// Logs "<skill> <hook>" for every lifecycle operation.
struct Life : SkillComponent {
  QV_TEST_SPEC(Life, "life")
  void log(const char* hook, SkillObject* s) const { hook_calls().push_back(s->nid + " " + hook); }
  void init(SkillObject* s) const { log("init", s); }
  void before_remove(UnitObject&, SkillObject* s) const { log("before_remove", s); }
  void after_remove(UnitObject&, SkillObject* s) const { log("after_remove", s); }
  void after_add_from_restore(UnitObject&, SkillObject* s) const { log("after_add_from_restore", s); }
  void before_true_remove(UnitObject&, SkillObject* s) const { log("before_true_remove", s); }
  void after_true_remove(UnitObject&, SkillObject* s) const { log("after_true_remove", s); }
};

// Answers its value as the skill's help name (none answers nothing) and
// counts the questions.
struct Renamer : SkillComponent {
  QV_TEST_SPEC(Renamer, "renamer")
  static inline int asked = 0;
  // The question is counted before the value is looked at, so an answer of nothing counts too. The
  // counter is static and therefore shared by all Renamer components.
  std::optional<std::string> multi_desc_name_override(SkillObject*, UnitObject*) const {
    ++asked;
    if (value().is_none()) return std::nullopt;
    return value().str();
  }
};

#undef QV_TEST_SPEC

using Calls = std::vector<std::string>;

TEST_F(HookTest, AvailableStopsAtTheFirstFalseThenAsksTheParent) {
  struct Case {
    std::vector<bool> own, parent;
    bool result;
    Calls asked;
  };
  // With own {true, false, true} the third component is not asked. With own {true} and parent
  // {false, true} the parent's first answer settles it as false, after two questions in all. No
  // components at all means available.
  const std::vector<Case> cases = {
      {{}, {}, true, {}},
      {{true, false, true}, {}, false, {"available True", "available False"}},
      {{true}, {false, true}, false, {"available True", "available False"}},
      {{true}, {true}, true, {"available True", "available True"}},
  };
  for (const Case& c : cases) {
    hook_calls().clear();
    std::vector<std::shared_ptr<ItemComponent>> own, parent;
    for (bool answer : c.own) own.push_back(make_component<Avail>(answer));
    for (bool answer : c.parent) parent.push_back(make_component<Avail>(answer));
    const auto sub = item("Sub", own);
    const auto holder = item("Parent", parent);
    // The items are nested only when the parent has answers to give; otherwise the sub item stands
    // alone.
    if (!c.parent.empty()) nest(holder, sub);
    EXPECT_EQ(item_system::available(nullptr, sub.get()), c.result) << c.asked.size();
    EXPECT_EQ(hook_calls(), c.asked);
  }
}

TEST_F(HookTest, CanUnlockStopsAtTheFirstTrueAndIsFalseWithoutAnswers) {
  const RegionObject door("Door");
  // Nothing to ask gives false here, where available gives true.
  EXPECT_FALSE(item_system::can_unlock(nullptr, item("Stick").get(), nullptr));
  const auto key = item("Key", {make_component<Unlock>(false), make_component<Unlock>(true),
                                make_component<Unlock>(true)});
  // The hook takes a non-const region, hence the cast; Unlock only reads the nid. The second
  // component answers true, so the third leaves no entry.
  EXPECT_TRUE(item_system::can_unlock(nullptr, key.get(), const_cast<RegionObject*>(&door)));
  EXPECT_EQ(hook_calls(), (Calls{"can_unlock False at Door", "can_unlock True at Door"}));
}

TEST_F(HookTest, InitReachesOnlyTheItemsOrSkillsOwnComponents) {
  const auto parent = item("Parent", {make_component<ItemInit>()});
  // Two components, to show that init runs through them all without an early stop, while the
  // parent's adds no third entry.
  const auto sub = item("Sub", {make_component<ItemInit>(), make_component<ItemInit>()});
  nest(parent, sub);
  item_system::init(*sub);
  const auto skill_made = skill("Oath", {make_component<Life>()});
  skill_system::init(*skill_made);
  EXPECT_EQ(hook_calls(), (Calls{"init Sub", "init Sub", "Oath init"}));
}

TEST_F(HookTest, RemovalAndRestoreHooksReachOnlyTheSkillsOwnComponents) {
  const auto alden = unit("Alden");
  // A second skill on the same unit with the same component: if the hooks went through the unit's
  // skills, it would add an entry.
  alden->add_skill(skill("Bystander", {make_component<Life>()}));
  const auto oath = skill("Oath", {make_component<Life>()});
  alden->add_skill(oath);
  using Hook = void (*)(UnitObject&, SkillObject&);
  // The five functions share one signature, so one loop can call them through a pointer.
  const std::vector<std::pair<Hook, const char*>> hooks = {
      {&skill_system::before_remove, "Oath before_remove"},
      {&skill_system::after_remove, "Oath after_remove"},
      {&skill_system::after_add_from_restore, "Oath after_add_from_restore"},
      {&skill_system::before_true_remove, "Oath before_true_remove"},
      {&skill_system::after_true_remove, "Oath after_true_remove"},
  };
  for (const auto& [hook, logged] : hooks) {
    hook_calls().clear();
    hook(*alden, *oath);
    EXPECT_EQ(hook_calls(), Calls{logged});
  }
}

TEST_F(HookTest, GrowthsAndTagsComeOnlyFromActiveSkills) {
  const auto alden = unit("Alden");
  const Value plus_two = Value::list({Value::list({"STR", 2})});
  // "Tough" comes from here and from Badge below, yet is expected once, at its first place.
  alden->add_skill(skill("Training", {make_component<Grow>(plus_two), make_component<Tags>(Value::list({"Drilled", "Tough"}))}));
  alden->add_skill(skill("Gated", {make_component<Gate>(), make_component<Grow>(plus_two),
                                   make_component<Tags>("Hidden")}));
  alden->add_skill(skill("Badge", {make_component<Tags>("Tough")}));
  // Gated is still inactive, so only Training's 2 counts; SPD is in no pair and gives 0.
  EXPECT_EQ(skill_system::growth_change(*alden, "STR"), 2);
  EXPECT_EQ(skill_system::growth_change(*alden, "SPD"), 0);
  EXPECT_EQ(skill_system::additional_tags(*alden), (std::vector<std::string>{"Drilled", "Tough"}));
  Gate::open = true;
  // Starts a new epoch once the gate has changed, so no answer remembered from the closed state is
  // used. STR then becomes 2 + 2 = 4.
  epoch::alter_state();
  EXPECT_EQ(skill_system::growth_change(*alden, "STR"), 4);
  EXPECT_EQ(skill_system::additional_tags(*alden), (std::vector<std::string>{"Drilled", "Tough", "Hidden"}));
}

TEST_F(HookTest, TheHelpNameIsTheFirstOverridesAnswerMemoisedPerEpoch) {
  const auto alden = unit("Alden");
  // The static counter keeps its value between tests, so it starts again from 0 here.
  Renamer::asked = 0;
  // Tags has no such hook and is passed over; "Vow" answers first, so "Pledge" is not asked and
  // the count rises by one.
  const auto oath = skill("Oath", {make_component<Tags>(), make_component<Renamer>("Vow"), make_component<Renamer>("Pledge")});
  EXPECT_EQ(skill_system::get_multi_desc_name_override(*oath, alden.get()), "Vow");
  EXPECT_EQ(skill_system::get_multi_desc_name_override(*oath, alden.get()), "Vow");
  EXPECT_EQ(Renamer::asked, 1);
  // The repeated question above was answered from memory and left the count at 1; a new epoch
  // makes the component be asked again.
  epoch::alter_state();
  EXPECT_EQ(skill_system::get_multi_desc_name_override(*oath, alden.get()), "Vow");
  EXPECT_EQ(Renamer::asked, 2);

  // The first override's answer is final even when it is nothing: "Late" does not step in.
  const auto silent = skill("Silent", {make_component<Renamer>(), make_component<Renamer>("Late")});
  EXPECT_EQ(skill_system::get_multi_desc_name_override(*silent, nullptr), std::nullopt);
  EXPECT_EQ(skill_system::get_multi_desc_name_override(*skill("Plain"), alden.get()), std::nullopt);
}

}  // namespace
}  // namespace qv::test
