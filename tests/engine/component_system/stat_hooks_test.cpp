/*
 * Checks how skills change a unit's stats and which hooks run when a skill is gained. The tests
 * put stat maps on a unit's skills, some behind a condition, and read the sums back through the
 * unit or skill_system. Condition texts go to an evaluator installed in SetUp, which knows one
 * text and throws on others. A condition's answer is remembered for an epoch, so a test that
 * changes HP after asking must call epoch::alter_state before it asks again.
 */
#include <gtest/gtest.h>

#include "engine/component_system/hook_fixture.h"
#include "engine/component_system/skill_components.h"
#include "engine/rules/conditions.h"
#include "harness/log_capture.h"
#include "utilities/script_error.h"

namespace qv::test {
namespace {

// Condition texts as the script bridge would answer them, for the unit the
// condition is asked about.
class HalfHpConditions final : public ConditionEvaluator {
 public:
  // The limit is the fixed figure 10, not half of the unit's maximum, so it fits a unit of 20 HP.
  // Without a unit the answer is false.
  Value evaluate(std::string_view text, const ConditionArgs& args) override {
    if (text == "below half") return args.unit1 && args.unit1->get_hp() < 10;
    throw ScriptError("NameError: name 'oops' is not defined", "");
  }
};

class StatHooksTest : public HookTest {
 protected:
  void SetUp() override {
    HookTest::SetUp();
    conditions::install_evaluator(std::make_unique<HalfHpConditions>());
  }
  void TearDown() override {
    HookTest::TearDown();
  }
  static std::shared_ptr<SkillComponent> stat_map(Value map) {
    return make_component<skill_components::StatChange>(std::move(map));
  }
  static std::shared_ptr<SkillComponent> condition(const char* text) {
    return make_component<skill_components::Condition>(text);
  }
  // pairs("DEF", 2) gives [["DEF", 2]], a list of pairs even for a single stat.
  static Value pairs(const char* stat, int amount) { return Value::list({Value::list({stat, amount})}); }
};

TEST_F(StatHooksTest, SkillStatMapsAddToTheUnitsStats) {
  const auto alden = unit("Alden");
  alden->stats.set("DEF", 5);
  alden->add_skill(skill("Pavise", {stat_map(pairs("DEF", 2))}));
  EXPECT_EQ(alden->get_stat("DEF"), 7);
  EXPECT_EQ(alden->stat_bonus("SPD"), 0);
}

// At 20 HP the text is false and SPD stays 4; at 5 HP it is true and SPD is 4 + 3 = 7.
TEST_F(StatHooksTest, AConditionalBonusCountsOnlyWhileItsConditionHolds) {
  const auto alden = unit("Alden");
  alden->stats.set("HP", 20);
  alden->stats.set("SPD", 4);
  alden->set_hp(20);
  alden->add_skill(skill("Resolve", {condition("below half"), stat_map(pairs("SPD", 3))}));
  EXPECT_EQ(alden->get_stat("SPD"), 4);
  alden->set_hp(5);
  epoch::alter_state();
  EXPECT_EQ(alden->get_stat("SPD"), 7);
  EXPECT_EQ(skill_system::stat_change_contribution(*alden, "SPD"), (NidMap<int>{{"Resolve", 3}}));
}

// SPD is not in the map, so the answer is 0 and the gate is not asked. DEF is, so the gate is
// asked once, and being closed it makes the answer 0 as well.
TEST_F(StatHooksTest, AStatTheMapLacksSkipsTheConditionTest) {
  const auto alden = unit("Alden");
  alden->add_skill(skill("Gated", {make_component<Gate>(), stat_map(pairs("DEF", 2))}));
  EXPECT_EQ(skill_system::stat_change(*alden, "SPD"), 0);
  EXPECT_EQ(Gate::asked, 0);
  EXPECT_EQ(skill_system::stat_change(*alden, "DEF"), 0);
  EXPECT_EQ(Gate::asked, 1);
}

TEST_F(StatHooksTest, ContributionsSumByNameAndLeaveSubtleBonusesOut) {
  const auto alden = unit("Alden");
  alden->add_skill(skill("Ward", {make_component<Bonus>(pairs("DEF", 2))}));
  const auto namesake = skill("Ward2", {make_component<Bonus>(pairs("DEF", 1))});
  // Contributions are keyed by name, not nid, so the two skills share one entry of 2 + 1 = 3. The
  // subtle 4 is missing there but counts in the total, 3 + 4 = 7.
  namesake->name = "Ward";
  alden->add_skill(namesake);
  alden->add_skill(skill("Hidden Ward", {make_component<SubtleBonus>(pairs("DEF", 4))}));
  EXPECT_EQ(skill_system::stat_change_contribution(*alden, "DEF"), (NidMap<int>{{"Ward", 3}}));
  EXPECT_EQ(skill_system::stat_change(*alden, "DEF"), 7);
  EXPECT_EQ(skill_system::subtle_stat_change(*alden, "DEF"), 4);
}

TEST_F(StatHooksTest, AFailingConditionTextIsLoggedAndCountsAsFalse) {
  const auto alden = unit("Alden");
  const auto broken = skill("Broken", {condition("oops > 1"), stat_map(pairs("DEF", 2))});
  alden->add_skill(broken);
  LogCapture log;
  EXPECT_FALSE(skill_system::condition(*broken, *alden));
  EXPECT_EQ(skill_system::stat_change(*alden, "DEF"), 0);
  EXPECT_TRUE(log.contains("Broken"));
  EXPECT_TRUE(log.contains("oops > 1"));
  EXPECT_TRUE(log.contains("NameError: name 'oops' is not defined"));
}

TEST_F(StatHooksTest, LifecycleHooksReachOwnComponentsThenTheUnitsSkills) {
  struct Watcher : SkillComponent {
    static ComponentSpec spec() { return {"Watcher", "watcher", {}, {}, {}, ""}; }
    void before_add(UnitObject&, SkillObject* s) const { hook_calls().push_back("before_add " + s->nid); }
    void after_add(UnitObject&, SkillObject* s) const { hook_calls().push_back("after_add " + s->nid); }
    // Here skill is the watcher's owner and s the skill being gained, so the line tells who
    // watched whom.
    void before_gain_skill(UnitObject&, SkillObject* s) const { hook_calls().push_back(skill->nid + " sees " + s->nid); }
    void after_gain_skill(UnitObject&, SkillObject* s) const { hook_calls().push_back(skill->nid + " saw " + s->nid); }
  };
  const auto alden = unit("Alden");
  alden->add_skill(skill("Old", {make_component<Watcher>()}));
  const auto gained = skill("New", {make_component<Watcher>()});
  // New is not on the unit yet, so only Old sees it coming. After add_skill the unit holds both,
  // and New also sees its own arrival.
  skill_system::before_add(*alden, *gained);
  alden->add_skill(gained);
  skill_system::after_add(*alden, *gained);
  EXPECT_EQ(hook_calls(), (std::vector<std::string>{"before_add New", "Old sees New", "after_add New", "Old saw New",
                                                    "New saw New"}));
}

}  // namespace
}  // namespace qv::test
