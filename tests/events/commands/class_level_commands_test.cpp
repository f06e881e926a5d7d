// Stats, levels, difficulty offsets and classes changed by events: the
// clamped changes and their display, levels gained and lost, and the
// promotion and class-change screens opened or skipped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/database/klass.h"
#include "engine/game/controllers/event_queue.h"
#include "events/commands/unit_command_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

// Keeps the triggers fired; one kind may answer that an event started.
class TriggerLog final : public EventQueue {
 public:
  Value save() const override { return Value::list(); }
  // The trigger is stored before the answer is worked out, so fired also holds those that are
  // answered with false. Returning true tells the caller that an event has started.
  bool trigger(const EventTrigger& trigger) override {
    fired.push_back(trigger);
    return trigger.nid == starts;
  }
  std::vector<EventTrigger> fired;
  // The nid of the one trigger kind that is answered with true; a test sets it before running its
  // command.
  std::string starts;
};

// Replaces the game's event queue with a TriggerLog, so that tests can see which triggers a
// command fired and choose the answer it gets.
class ClassLevelCommandsTest : public test::UnitCommandTest {
 protected:
  void SetUp() override {
    UnitCommandTest::SetUp();
    auto log = std::make_unique<TriggerLog>();
    // The plain pointer is taken before the move, because g.events owns the log from then on. It
    // is valid only while the game keeps that queue.
    triggers = log.get();
    g.events = std::move(log);
  }
  // A unique trainee, whose class may become a Fighter or a Mercenary.
  std::shared_ptr<UnitObject> trainee() {
    // The promotions are written to the class in the database, so that promote without a class
    // name has two to offer.
    db().classes.get("Trainee")->turns_into = {"Fighter", "Mercenary"};
    auto edric = std::make_shared<UnitObject>("Edric");
    edric->klass = "Trainee";
    edric->level = 10;
    g.register_unit(edric);
    return edric;
  }
  TriggerLog* triggers = nullptr;
};

TEST_F(ClassLevelCommandsTest, StatChangesStopAtTheCapAndShowWhatWasApplied) {
  auto alden = unit("Alden");
  // Starting two points below the cap leaves room for 2 of the 5 points asked for, and
  // stat_changes must report that 2.
  alden->stats.set("STR", alden->get_stat_cap("STR") - 2);
  auto event = run("change_stats;Alden;STR,5");
  EXPECT_EQ(alden->stats.get("STR"), alden->get_stat_cap("STR"));
  EXPECT_EQ(g.memory().get("stat_changes"), Value::dict({{Value("STR"), Value(2)}}));
  EXPECT_EQ(pushed(), std::vector<std::string>{"exp"});
  EXPECT_EQ(g.exp_instance.items().back().items()[3], Value("stat_booster"));
  EXPECT_EQ(event->state, EventRunState::paused);

  // Unchanged values still open the display; "immediate" skips it.
  const int str = alden->stats.get("STR");
  // Setting the value the stat already has gives a change of 0 and still pushes a second screen.
  run("set_stats;Alden;STR," + std::to_string(str));
  EXPECT_EQ(g.memory().get("stat_changes"), Value::dict({{Value("STR"), Value(0)}}));
  EXPECT_EQ(pushed().size(), 2u);
  // One argument carries several name and number pairs. The earlier screens are still counted, so
  // a size that stays at 2 shows that this line opened none.
  run("set_stats;Alden;STR,1,SPD,-4;immediate");
  EXPECT_EQ(alden->stats.get("STR"), 1);
  EXPECT_EQ(alden->stats.get("SPD"), 0) << "never below 0";
  EXPECT_EQ(pushed().size(), 2u);

  // The second command works on what the first stored: 70 - 5 = 65. The cap modifier for STR
  // starts at 0, so a change of 3 reads as 3.
  run("set_growths;Alden;STR,70");
  run("change_growths;Alden;STR,-5");
  EXPECT_EQ(alden->growths.get("STR"), 65);
  run("change_stat_cap_modifiers;Alden;STR,3");
  run("set_stat_cap_modifiers;Alden;DEF,2");
  EXPECT_EQ(alden->stat_cap_modifiers.get("STR"), 3);
  EXPECT_EQ(alden->stat_cap_modifiers.get("DEF"), 2);
}

TEST_F(ClassLevelCommandsTest, LevellingToATargetGrowsOrShrinksTheUnit) {
  auto alden = unit("Alden");
  test::LogCapture log;
  run("autolevel_to;Alden;1");
  EXPECT_TRUE(log.contains("autolevel_to: Unit Alden is already that level!"));
  EXPECT_TRUE(triggers->fired.empty());

  // A copy, so the later comparisons are not affected by the changes made to the unit.
  const auto before = alden->stats;
  run("autolevel_to;Alden;6;fixed;hidden");
  EXPECT_EQ(alden->level, 1) << "hidden levels keep the number";
  EXPECT_GT(alden->stats.get("HP"), before.get("HP"));
  EXPECT_TRUE(triggers->fired.empty()) << "and fire nothing";

  // The hidden run added five levels of stats but left the number at 1. Setting the level to 6 by
  // hand makes the two agree, so going down to 1 with fixed growth takes off the same five levels
  // and must land exactly on the saved stats.
  alden->level = 6;
  // Lowered on purpose, so that the refill to full HP after the level change can be seen.
  alden->set_hp(1);
  // From here the log answers that an event started, which is what makes the command pause its own
  // event.
  triggers->starts = "unit_level_up";
  auto event = run("autolevel_to;Alden;1;fixed");
  EXPECT_EQ(alden->level, 1);
  EXPECT_EQ(alden->stats, before);
  EXPECT_EQ(alden->get_hp(), alden->get_max_hp());
  EXPECT_EQ(alden->get_mana(), alden->get_max_mana());
  // The whole drop of five levels fires a single trigger, not one per level.
  ASSERT_EQ(triggers->fired.size(), 1u);
  EXPECT_EQ(triggers->fired[0].extra.get("source"), Value("event"));
  EXPECT_EQ(event->state, EventRunState::paused) << "held for the events it started";

  // Level 1 is the lowest accepted; 0 is refused with a message, while 7 is stored directly.
  run("set_unit_level;Alden;0");
  EXPECT_TRUE(log.contains("Can't set level to less than 1"));
  run("set_unit_level;Alden;7");
  EXPECT_EQ(alden->level, 7);
}

TEST_F(ClassLevelCommandsTest, TheDifficultyModeTakesOffsetsAndExactRngNames) {
  ASSERT_TRUE(g.current_mode);
  struct Case {
    const char* flags;
    // A pointer to a member lets one loop read a different field of the mode for each set of
    // flags.
    int DifficultyModeObject::*field;
  };
  const Case cases[] = {{";hidden;boss", &DifficultyModeObject::boss_autolevels},
                        {";hidden", &DifficultyModeObject::enemy_autolevels},
                        {";boss", &DifficultyModeObject::boss_truelevels},
                        {"", &DifficultyModeObject::enemy_truelevels}};
  // The level rises with each row, from 1 to 4, so a number left behind by an earlier row cannot
  // pass for the one just written.
  int level = 1;
  for (const Case& c : cases) {
    run("set_mode_autolevels;" + std::to_string(level) + c.flags);
    EXPECT_EQ((*g.current_mode).*c.field, level) << c.flags;
    ++level;
  }
  test::LogCapture log;
  // Names are compared with their case, so "true hit" is refused although "True Hit" is among the
  // RNGType options.
  run("set_mode_rng;true hit");
  EXPECT_TRUE(log.contains("set_mode_rng: true hit is not a valid RNG Option"));
  run("set_mode_rng;Grandmaster");
  EXPECT_EQ(g.current_mode->rng_mode, std::optional<std::string>("Grandmaster"));
}

TEST_F(ClassLevelCommandsTest, PromotionOpensTheChoiceTheScreenOrHappensAtOnce) {
  auto edric = trainee();
  using Names = std::vector<std::string>;
  struct Case {
    const char* line;
    Names screens;
  };
  // Two possible classes lead to the choice screen, whether they come from the unit's class or
  // from the line, and silent does not change that. A single named class goes straight to the
  // promotion screen.
  const Case cases[] = {
      {"promote;Edric", {"promotion_choice", "transition_out"}},
      {"promote;Edric;Fighter", {"promotion", "transition_out"}},
      {"promote;Edric;Fighter,Mercenary;silent", {"promotion_choice", "transition_out"}},
  };
  for (const Case& c : cases) {
    // States and stored options from the previous row are dropped first; otherwise pushed() would
    // list old screens and promo_options could come from another line.
    g.state().clear();
    g.state().process_temp_state();
    g.memory().erase(Value("promo_options"));
    test::LogCapture log;
    auto event = run(c.line);
    EXPECT_EQ(pushed(), c.screens) << c.line;
    EXPECT_EQ(event->state, EventRunState::paused) << c.line;
    EXPECT_EQ(g.memory().get("current_unit"), edric->memo_key()) << c.line;
    // Checked in both directions: the warning must appear for the line ending in "silent" and be
    // absent for the others.
    EXPECT_EQ(log.contains("promote: silent flag set with multiple klass options. Silent will be ignored."),
              std::string(c.line).ends_with("silent"))
        << c.line;
  }
  // The key was erased at the start of each round, so this list was written by the last row.
  EXPECT_EQ(g.memory().get("promo_options"), Value::list({Value("Fighter"), Value("Mercenary")}));

  g.state().clear();
  g.state().process_temp_state();
  g.memory().erase(Value("promo_options"));
  // With one class there is nothing to choose, so silent is honoured: the class changes at once
  // and no screen is pushed.
  run("promote;Edric;Fighter;silent");
  EXPECT_EQ(edric->klass, std::optional<NID>("Fighter"));
  EXPECT_TRUE(pushed().empty());
  test::LogCapture log;
  // The message names the unit's class, Lord, and not the unit.
  run("promote;Alden");
  EXPECT_TRUE(log.contains("promote: No available promotions for Lord"));
}

TEST_F(ClassLevelCommandsTest, AClassChangeNeedsAClassOtherThanTheUnitsOwn) {
  test::LogCapture log;
  // Without a class name the command looks for alternatives, and unit 101 has none to offer.
  run("change_class;101");
  EXPECT_TRUE(log.contains("change_class: No available alternate classes for 101"));
  run("change_class;101;Fighter");
  EXPECT_TRUE(log.contains("change_class: No need to change classes"));
  EXPECT_TRUE(pushed().empty());
  // The silent change makes 101 a Mercenary, which is why Fighter, refused a moment ago as its own
  // class, now counts as a real change and opens the screen. Swapping these two runs would break
  // the test.
  run("change_class;101;Mercenary;silent");
  EXPECT_EQ(unit("101")->klass, std::optional<NID>("Mercenary"));
  run("change_class;101;Fighter");
  EXPECT_EQ(pushed(), (std::vector<std::string>{"class_change", "transition_out"}));
  EXPECT_EQ(g.memory().get("next_class"), Value("Fighter"));
}

}  // namespace
}  // namespace qv
