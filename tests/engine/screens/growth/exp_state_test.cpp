// The experience screen: what one grant does to a unit's level and
// experience, with the fill's timing, the records, the mana bar, the
// hand-off to promotion and the skills taught.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/database/klass.h"
#include "data/resources/map_animation_prefab.h"
#include "data/resources/resources.h"
#include "engine/rules/equations.h"
#include "engine/rules/unit_funcs.h"
#include "engine/screens/growth/exp_bar.h"
#include "engine/screens/growth/level_up_screen.h"
#include "growth_fixture.h"
#include "harness/gauge_parser.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

class ExpStateTest : public GrowthTest {
 protected:
  void SetUp() override {
    GrowthTest::SetUp();
    pass_through({"FeatChoiceState", "AlertState", "PromotionState", "PromotionChoiceState", "TransitionOutState"});
  }
  // Runs the screen until it has left the stack.
  void run_out() {
    // exp_screen looks only at the top of the stack, so a screen that stayed above this one would
    // end the run too early.
    run_until([&] { return !exp_screen(); });
  }
  std::vector<std::string> record_kinds() {
    std::vector<std::string> kinds;
    for (const auto& [kind, data] : records_written()) kinds.push_back(kind);
    return kinds;
  }
};

struct GrantCase {
  const char* name;
  int level;
  int exp;
  int amount;
  int given;  // the amount after the screen's limits
  int final_level;
  int final_exp;
  bool level_gained;
};

TEST_F(ExpStateTest, GrantsEndAtTheRightLevelAndExperience) {
  // The limits in numbers: at level 19 with 50 of 100, only 50 of the 80 fit before level 20,
  // which ends at 0. At level 20 the 10 held are taken away. 80 + 30 = 110 leaves 10 at level 6,
  // 10 - 30 = -20 becomes 80 at level 4, and at level 1 only the 10 held can be lost.
  const GrantCase cases[] = {
      {"capped at the maximum level", 19, 50, 80, 50, 20, 0, true},
      {"drained at the maximum level", 20, 10, 20, -10, 20, 0, false},
      {"one level up", 5, 80, 30, 30, 6, 10, true},
      {"one level down", 5, 10, -30, -30, 4, 80, false},
      {"no loss below 0 at level 1", 1, 10, -30, -10, 1, 0, false},
  };
  for (const GrantCase& c : cases) {
    SCOPED_TRACE(c.name);
    // records_written reads the whole action log, so the records of the case before must go first.
    g.action_log().actions.clear();
    // The distance from the start of the array is the case's index, which gives names from Hero0
    // to Hero4. It holds only while c is a reference into cases; a copy would have an unrelated
    // address.
    auto unit = lord(c.level, c.exp, std::string("Hero") + std::to_string(&c - cases));
    grant(unit, c.amount);
    // The screen limits the amount once it runs, so one frame must pass before amount() can be
    // compared.
    frame();
    ASSERT_NE(exp_screen(), nullptr);
    EXPECT_EQ(exp_screen()->amount(), c.given);
    run_out();
    EXPECT_EQ(unit->level, c.final_level);
    EXPECT_EQ(unit->exp, c.final_exp);
    const std::vector<std::string> kinds = record_kinds();
    if (c.level_gained) {
      EXPECT_EQ(kinds, (std::vector<std::string>{"level_gain", "exp_gain"}));
      EXPECT_EQ(records_written()[0].second, Value::tuple({Value(unit->nid), Value(c.final_level), Value("Lord")}));
    } else {
      // A lost level writes no record of its own; only the experience record with its negative
      // amount tells of it.
      EXPECT_EQ(kinds, std::vector<std::string>{"exp_gain"});
    }
    EXPECT_EQ(records_written().back().second, Value::tuple({Value(unit->nid), Value(c.given), Value("Lord")}));
  }
}

TEST_F(ExpStateTest, AGrantOfAnUnknownModeAsADamagedSaveMayHoldPlaysAsAPlainOne) {
  LogCapture log;
  auto unit = lord(5, 80);
  grant(unit, 30, "level_sideways");
  run_out();
  EXPECT_EQ(unit->level, 6);
  EXPECT_EQ(unit->exp, 10);
  EXPECT_TRUE(log.contains("Unknown experience grant mode level_sideways"));
}

TEST_F(ExpStateTest, TheLevelChangesOneThirdOfASecondAfterTheFill) {
  auto unit = lord(19, 50);
  grant(unit, 80);
  run_until([&] { return inner_is("exp0"); });
  const std::int64_t fill_start = now();
  EXPECT_EQ(exp_screen()->exp_bar()->shown_value(), 50) << "the bar starts at the old experience";
  run_until([&] { return unit->level == 20; });
  // T = 833 ms for 50 points, the level 333 ms later, on the first frame at
  // or past it.
  EXPECT_GE(now() - fill_start, 1166);
  // The clock moves in steps of 16 ms, so the first frame at or past 1166 is the 73rd, at 1168 ms.
  // The upper bound of one frame catches a change that comes late.
  EXPECT_LT(now() - fill_start, 1166 + kFrameMs);
}

TEST_F(ExpStateTest, AGrantPastAWholeLevelShowsWhatIsLeftOverOnTheBar) {
  auto unit = lord(5, 0);
  grant(unit, 150);
  run_until([&] { return inner_is("level_up"); });
  EXPECT_EQ(unit->level, 6);
  EXPECT_EQ(exp_screen()->exp_bar()->shown_value(), 50) << "the value past 100 is shown";
  EXPECT_EQ(exp_screen()->exp_bar()->fill_columns(), 50);
  run_out();
  // 0 + 150 passes 100 once, which leaves 50. The record below still holds the full 150, since the
  // level limit did not cut the grant.
  EXPECT_EQ(unit->level, 6) << "one grant, one level";
  EXPECT_EQ(unit->exp, 50);
  EXPECT_EQ(record_kinds(), (std::vector<std::string>{"level_gain", "exp_gain"}));
  EXPECT_EQ(records_written().back().second, Value::tuple({Value(unit->nid), Value(150), Value("Lord")}));
}

TEST_F(ExpStateTest, ALevelLostTakesBackTheLevelUpOfTheLevelBelow) {
  auto unit = lord(5, 10);
  // The expected loss is worked out before the grant, so the same unit and level must give the
  // same changes when asked again. Only the stats named in this result are compared afterwards.
  const NidMap<int> level_four = unit_funcs::get_next_level_up(*unit, 4);
  NidMap<int> before;
  for (const auto& [stat, change] : level_four) before.set(stat, unit->stats.get(stat));
  grant(unit, -30);
  run_out();
  for (const auto& [stat, change] : level_four) EXPECT_EQ(unit->stats.get(stat), before.get(stat) - change) << stat;
}

TEST_F(ExpStateTest, OnlyTheBonusScreenRaisesCurrentHpWithItsMaximum) {
  for (const char* screen : {"exp", "bonus_exp"}) {
    SCOPED_TRACE(screen);
    auto unit = lord(5, 90, std::string("Hero_") + screen);
    // Current HP is put at 10 so that a rise in it can be told apart from the maximum. 90 + 20
    // gains a level on both screens, and only the bonus screen may add the rise to the 10.
    unit->set_hp(10);
    grant(unit, 20, "init", nullptr, screen);
    const int max_before = unit->get_max_hp();
    run_out();
    const int rise = unit->get_max_hp() - max_before;
    EXPECT_EQ(unit->get_hp(), std::string(screen) == "bonus_exp" ? 10 + rise : 10);
  }
}

TEST_F(ExpStateTest, NothingToGiveAtTheMaximumLevelLeavesAtOnceUnlessManaIsOwed) {
  auto unit = lord(20, 0);
  grant(unit, 10);
  frame();
  EXPECT_EQ(exp_screen(), nullptr) << "popped in its first frame";
  EXPECT_TRUE(records_written().empty());

  equations::install_parser(std::make_unique<GaugeParser>());
  unit->set_mana(2);
  push_mana_grant(g, *unit, 5);
  push_mana_grant(g, *lord(3, 0, "Other"), 4);
  // The same grant of nothing as above, but the 5 mana owed now keep the screen open: both bars
  // are made, and mana goes from 2 to 7 while experience stays at 0.
  grant(unit, 10);
  run_until([&] { return inner_is("exp0"); });
  ASSERT_NE(exp_screen()->mana_bar(), nullptr);
  ASSERT_NE(exp_screen()->exp_bar(), nullptr);
  frame();
  EXPECT_EQ(exp_screen()->mana_bar()->shown_value(), 7) << "the fill of 0 points takes 1 ms";
  EXPECT_EQ(exp_screen()->exp_bar()->shown_value(), 0);
  run_out();
  EXPECT_EQ(unit->get_mana(), 7);
  EXPECT_EQ(g.mana_instance.items().size(), 1u) << "the other unit's mana stays owed";
}

// A Trainee of the demo at its maximum level 10 that promotes by itself.
class AutoPromoteTest : public ExpStateTest {
 protected:
  std::shared_ptr<UnitObject> trainee(std::vector<std::string> turns_into, const std::string& nid = "Edric") {
    // This changes the class in the shared database, so it holds for every Trainee of the test
    // until the next call.
    db().classes.get("Trainee")->turns_into = std::move(turns_into);
    auto unit = add_unit(nid, "player", std::nullopt, 5, "Trainee");
    unit->level = 10;
    unit->exp = 95;
    // With this tag, passing 100 at the maximum level leads to promotion. The Lord at level 20 in
    // the grant cases has not been given it and loses its experience instead.
    unit->_tags.push_back("AutoPromote");
    return unit;
  }
};

TEST_F(AutoPromoteTest, CrossingOneHundredHandsTheUnitToPromotionThenWaitsOneSecond) {
  struct Case {
    std::vector<std::string> classes;
    std::string opened;
  };
  for (const Case& c : {Case{{"Fighter"}, "promotion"}, Case{{"Fighter", "Mercenary"}, "promotion_choice"}}) {
    SCOPED_TRACE(c.opened);
    // Both cases run in one game. The first leaves "Fighter" under this key, while the second
    // expects it empty because the player has yet to choose between two classes.
    g.memory().erase(Value("next_class"));
    opened.clear();
    auto unit = trainee(c.classes, "Edric_" + c.opened);
    grant(unit, 11);
    // The frame after the hand-off the opened screens have come and gone.
    run_until([&] { return !opened.empty(); });
    // The opened screens appear one frame after the hand-off, so the wait began one frame before
    // now. With 16 ms steps, the first frame past 1000 ms comes at 1008.
    const std::int64_t waiting_from = now() - kFrameMs;
    EXPECT_TRUE(inner_is("wait"));
    EXPECT_EQ(unit->exp, 6) << "the experience past 100 is kept";
    EXPECT_EQ(unit->level, 10);
    EXPECT_EQ(g.memory().get("current_unit"), unit->memo_key());
    EXPECT_EQ(g.memory().get("next_class"), c.classes.size() == 1 ? Value("Fighter") : Value());
    run_until([&] { return !exp_screen(); });
    // The fade runs first, over the screen it opens.
    EXPECT_EQ(opened, (std::vector<std::string>{"transition_out", c.opened}));
    EXPECT_GT(now() - waiting_from, 1000);
    EXPECT_LE(now() - waiting_from, 1000 + kFrameMs);
  }
}

TEST_F(AutoPromoteTest, APromotionTellsOfTheLevelUpOnlyOnceItsPanelHasLeft) {
  auto unit = trainee({"Fighter"});
  // In promote mode the new class comes from this key, the same one the hand-off fills, so it must
  // be set before the grant.
  g.memory().set_item("next_class", Value("Fighter"));
  grant(unit, 0, "promote");
  std::string panel_state;
  run_until([&] {
    // The panel is gone in the frame that fires the event, so its state is noted in each frame
    // before and the last one seen is compared.
    if (exp_screen() && exp_screen()->level_up_screen())
      panel_state = std::string(exp_screen()->level_up_screen()->state());
    if (std::count(events_fired->fired.begin(), events_fired->fired.end(), "unit_level_up") == 0) return false;
    EXPECT_EQ(panel_state, "scroll_out") << "fired before the panel had left";
    return true;
  });
  EXPECT_EQ(unit->klass, "Fighter");
  EXPECT_EQ(exp_screen(), nullptr) << "the screen leaves in the frame that tells";
  const auto fired = std::find_if(events_fired->records.begin(), events_fired->records.end(),
                                  [](const EventTrigger& t) { return t.nid == "unit_level_up"; });
  ASSERT_NE(fired, events_fired->records.end());
  EXPECT_EQ(fired->extra.get("source"), Value("promote"));
  EXPECT_EQ(std::count(events_fired->fired.begin(), events_fired->fired.end(), "during_unit_level_up"), 1);
}

TEST_F(ExpStateTest, AStatBoosterShowsTheChangesTeachesNothingAndSaysSo) {
  auto unit = lord(9, 0);
  // Vantage belongs to the unit's own level 9, so it would be learned here if a stat booster
  // taught skills as a level up does.
  db().classes.get("Lord")->learned_skills = {{9, "Vantage"}};
  g.memory().set_item("stat_changes", Value::dict({{Value("STR"), Value(2)}}));
  grant(unit, 0, "stat_booster");
  run_until([&] { return exp_screen() && exp_screen()->level_up_screen(); });
  EXPECT_EQ(exp_screen()->level_up_screen()->changes()[1], 2);
  run_out();
  EXPECT_FALSE(unit->get_skill(std::string_view("Vantage")));
  ASSERT_FALSE(events_fired->records.empty());
  const EventTrigger& fired = events_fired->records.back();
  EXPECT_EQ(fired.nid, "unit_level_up");
  // The event's source is "stat_change", not the grant mode "stat_booster"; anything that listens
  // for it has to compare with this name.
  EXPECT_EQ(fired.extra.get("source"), Value("stat_change"));
  EXPECT_EQ(fired.extra.get("stat_changes"), Value::dict({{Value("STR"), Value(2)}}));
}

TEST_F(ExpStateTest, ALevelUpTeachesTheNewLevelsSkillsAndOpensAFeatChoiceForEachFeat) {
  // 90 + 20 reaches level 10, so the two "Feat" entries must each open a choice, while Renewal of
  // level 9 must not be taught late.
  db().classes.get("Lord")->learned_skills = {{10, "Feat"}, {10, "Vantage"}, {10, "Feat"}, {9, "Renewal"}};
  auto unit = lord(9, 90);
  grant(unit, 20);
  run_out();
  frame();  // the screens it opened
  EXPECT_EQ(unit->level, 10);
  EXPECT_TRUE(unit->get_skill(std::string_view("Vantage")));
  EXPECT_FALSE(unit->get_skill(std::string_view("Renewal"))) << "only the skills of the new level";
  EXPECT_EQ(std::count(opened.begin(), opened.end(), "feat_choice"), 2);
  EXPECT_EQ(std::count(opened.begin(), opened.end(), "alert"), 1) << "the banner of Vantage";
}

TEST_F(ExpStateTest, AnEmptyQueueOrAProjectWithoutTheLogoNeverHangs) {
  g.state().change("exp");
  g.state().process_temp_state();
  frame();
  EXPECT_EQ(exp_screen(), nullptr) << "no grant: the screen leaves at once";

  // Without "LevelUpMap" the logo counts as finished.
  if (const MapAnimationPrefab* logo = resources().animations.get("LevelUpMap")) resources().animations.remove(*logo);
  auto unit = lord(5, 90);
  grant(unit, 20);
  run_until([&] { return inner_is("level_up"); });
  // With no logo to wait for, a single frame is enough to go from "level_up" to the stat panel.
  frame();
  EXPECT_TRUE(inner_is("level_screen"));
}

}  // namespace
}  // namespace qv::test
