// The per-skill hooks: first answers, icons, help pages, the AI's priority
// factor and the end-of-chapter, charge and pairing calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/component_system/hook_fixture.h"

namespace qv::test {
namespace {

#define QV_TEST_SPEC(Class, nid) \
  static ComponentSpec spec() { return {#Class, nid, {}, {}, {}, ""}; }

// Answers every first-answer operation from its value (a number n): text
// "t<n>", cooldown n / 10, the shape {(n, n)}, maximum shape range n.
struct Presenter : SkillComponent {
  QV_TEST_SPEC(Presenter, "presenter")
  int n() const { return static_cast<int>(value().as_int()); }
  std::optional<std::string> text() const { return "t" + std::to_string(n()); }
  std::optional<double> cooldown() const { return n() / 10.0; }
  std::optional<Positions> get_shape(UnitObject&, SkillObject*) const { return Positions{{n(), n()}}; }
  std::optional<int> get_max_shape_range(SkillObject*) const { return n(); }
  // Unlike the operations above, this one is gathered from the skill's components together, so two
  // Presenters give two pages.
  Value multi_desc(SkillObject* skill, UnitObject*) const { return Value(skill->nid + std::to_string(n())); }
};
struct IconHider : SkillComponent {
  QV_TEST_SPEC(IconHider, "icon_hider")
  bool hide_skill_icon(UnitObject&) const { return true; }
};
struct IconShower : SkillComponent {
  QV_TEST_SPEC(IconShower, "icon_shower")
  bool show_skill_icon(UnitObject&) const { return true; }
};
struct Priority : SkillComponent {
  QV_TEST_SPEC(Priority, "priority")
  double ai_priority_multiplier(UnitObject&) const { return value().as_number(); }
};
struct Chapterly : SkillComponent {
  QV_TEST_SPEC(Chapterly, "chapterly")
  void on_end_chapter(UnitObject&, SkillObject*) const { hook_calls().push_back("on_end_chapter"); }
  // Paired with on_end_chapter: an active skill gets both calls, that one first, and an inactive
  // skill gets only this one.
  void on_end_chapter_unconditional(UnitObject&, SkillObject*) const {
    hook_calls().push_back("on_end_chapter_unconditional");
  }
  void trigger_charge(UnitObject& unit, SkillObject* skill) const {
    hook_calls().push_back("trigger_charge " + skill->nid + "@" + unit.nid);
  }
  // The leader is read without a check, so a test must pass a real one.
  void on_pairup(UnitObject& unit, UnitObject* leader) const {
    hook_calls().push_back("on_pairup " + unit.nid + " with " + leader->nid);
  }
  void on_separate(UnitObject& unit, UnitObject* leader) const {
    hook_calls().push_back("on_separate " + unit.nid + " from " + leader->nid);
  }
};
#undef QV_TEST_SPEC

using skill_system::get_cooldown;
using skill_system::get_max_shape_range;
using skill_system::get_shape;
using skill_system::get_text;

// Presenter(1) stands before Presenter(2), so 1 settles the single answers: "t1", 1 / 10 = 0.1,
// {(1, 1)} and 1. The help pages come from both. The Gate in front would make the skill inactive
// if it were asked.
TEST_F(HookTest, TheFirstComponentThatDefinesAnOperationAnswersForTheSkill) {
  auto u = unit("u");
  auto two = skill("Two", {make_component<Gate>(), make_component<Presenter>(1), make_component<Presenter>(2)});
  auto none = skill("None", {make_component<Gate>()});
  EXPECT_EQ(get_text(*two), "t1");
  EXPECT_EQ(get_cooldown(*two), 0.1);
  EXPECT_EQ(get_shape(*u, *two), (Positions{{1, 1}}));
  EXPECT_EQ(get_max_shape_range(*two), 1);
  EXPECT_EQ(Gate::asked, 0) << "no activity test";
  // Without a component that defines the operation the answer is an empty optional, which a caller
  // can tell from a zero or an empty text.
  EXPECT_FALSE(get_text(*none));
  EXPECT_FALSE(get_cooldown(*none));
  EXPECT_FALSE(get_shape(*u, *none));
  EXPECT_FALSE(get_max_shape_range(*none));
  EXPECT_EQ(skill_system::get_multi_desc(*two, u.get()), (std::vector<Value>{Value("Two1"), Value("Two2")}));
}

// Both skills start behind a closed gate. The hider hides all the same, while the shower shows
// only once the gate is open.
TEST_F(HookTest, HidingAnIconIgnoresActivityShowingOneDoesNot) {
  auto u = unit("u");
  auto hider = skill("Hider", {make_component<Gate>(), make_component<IconHider>()});
  auto shower = skill("Shower", {make_component<Gate>(), make_component<IconShower>()});
  EXPECT_TRUE(skill_system::get_hide_skill_icon(*u, *hider));
  EXPECT_FALSE(skill_system::get_show_skill_icon(*u, *shower));
  Gate::open = true;
  // The gate's answer is remembered for the current epoch, so opening it has no effect until the
  // state changes.
  epoch::alter_state();
  EXPECT_TRUE(skill_system::get_show_skill_icon(*u, *shower));
  EXPECT_FALSE(skill_system::get_hide_skill_icon(*u, *shower));
}

// Without such skills the answer is 1.0, which leaves a product unchanged. With them it is 2.0 *
// 0.25 = 0.5; if the closed gate did not keep Asleep out, it would be 5.0.
TEST_F(HookTest, TheAiPriorityIsTheProductOfTheActiveAnswers) {
  auto u = unit("u");
  EXPECT_EQ(skill_system::ai_priority_multiplier(*u), 1.0) << "no such skill";
  u->add_skill(skill("Double", {make_component<Priority>(2.0)}));
  u->add_skill(skill("Half", {make_component<Priority>(0.25)}));
  u->add_skill(skill("Asleep", {make_component<Gate>(), make_component<Priority>(10.0)}));
  EXPECT_EQ(skill_system::ai_priority_multiplier(*u), 0.5);
}

TEST_F(HookTest, ChapterChargeAndPairingCallsReachTheirComponents) {
  auto u = unit("u");
  auto leader = unit("lead");
  auto sleeping = skill("Sleeping", {make_component<Gate>(), make_component<Chapterly>()});
  u->add_skill(sleeping);
  skill_system::on_end_chapter(*u, *sleeping);
  EXPECT_EQ(hook_calls(), std::vector<std::string>{"on_end_chapter_unconditional"}) << "an inactive skill";
  Gate::open = true;
  epoch::alter_state();
  // Emptied so that the second list starts with the active skill. From here on the calls gather in
  // one list, which checks their order as well.
  hook_calls().clear();
  skill_system::on_end_chapter(*u, *sleeping);
  skill_system::trigger_charge(*u, *sleeping);
  // Closed again, with a new epoch, so that the skill is inactive when the pairing calls arrive;
  // with the gate open they would prove nothing about activity.
  Gate::open = false;
  epoch::alter_state();
  skill_system::on_pairup(*u, leader.get());
  skill_system::on_separate(*u, leader.get());
  EXPECT_EQ(hook_calls(), (std::vector<std::string>{"on_end_chapter", "on_end_chapter_unconditional",
                                                    "trigger_charge Sleeping@u", "on_pairup u with lead",
                                                    "on_separate u from lead"}))
      << "pairing calls whatever the activity";
}

}  // namespace
}  // namespace qv::test
