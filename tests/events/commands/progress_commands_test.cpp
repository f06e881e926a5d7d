// Money, bonus experience, experience, weapon experience and skills given
// by events: the amounts that reach the party or the unit, the banners and
// the screens that show them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/action_runner.h"
#include "engine/actions/skill_actions.h"
#include "engine/objects/party_object.h"
#include "engine/objects/skill_object.h"
#include "engine/rules/recordkeeper.h"
#include "events/commands/unit_command_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

class ProgressCommandsTest : public test::UnitCommandTest {
 protected:
  std::string banner_text() {
    // No alert reads as empty text, which lets a case in the tables expect "no banner" by giving
    // "".
    if (g.alerts.items().empty()) return "";
    return g.alerts.items().back().as_record().payload->get("text").str();
  }
  int queued_exp() {
    // The amount is the second item of the newest grant. -999 stands for an empty list, so that it
    // cannot be mistaken for a grant of 0, which does occur below.
    const auto& grants = g.exp_instance.items();
    return grants.empty() ? -999 : static_cast<int>(grants.back().items()[1].as_int());
  }
  // Doses of one skill share a nid, so they are counted one by one; looking the skill up would
  // tell only that it is there.
  int count_of(const UnitObject& u, const std::string& nid) {
    int n = 0;
    for (const auto& skill : u.all_skills()) n += skill->nid == nid;
    return n;
  }
};

TEST_F(ProgressCommandsTest, MoneyIsFlooredAtZeroButRecordedAndAnnouncedAsAsked) {
  struct Case {
    int funds;
    const char* line;
    int left;
    const char* banner;
  };
  // Funds stop at zero, but the banner names the full amount: 300 less 500 leaves 0 and still
  // reads 500. The last case is the smallest 32-bit integer, whose positive counterpart does not
  // fit in 32 bits, so the banner's number needs a wider type.
  const Case cases[] = {
      {300, "give_money;-500", 0, "Lost <blue>500</> gold."},
      {300, "give_money;200", 500, "Got <blue>200</> gold."},
      {300, "give_money;0;no_banner", 300, ""},
      {300, "give_money;-2147483648", 0, "Lost <blue>2147483648</> gold."},
  };
  for (const Case& c : cases) {
    g.party().money = c.funds;
    // Emptied for each case, or a line without a banner would show the text of the one before.
    g.alerts = Value::list();
    auto event = run(c.line);
    EXPECT_EQ(g.party().money, c.left) << c.line;
    EXPECT_EQ(banner_text(), c.banner) << c.line;
    // It is the banner that pauses the event: the case with no_banner runs straight on.
    EXPECT_EQ(event->state == EventRunState::paused, std::string(c.banner) != "") << c.line;
  }
  // The loss of 500 is recorded whole, though only 300 could go.
  const Value money = g.records->save();
  EXPECT_NE(money.repr().find("-500"), std::string::npos) << money.repr();
  // The party has nothing left by now, yet the loss still raises its alert, with a sound of its
  // own.
  run("give_money;-5");
  const Value& loss = g.alerts.items().back();
  EXPECT_EQ(loss.as_record().type, "Advanced");
  EXPECT_EQ(loss.as_record().payload->get("sound").str(), "ItemBreak");
}

TEST_F(ProgressCommandsTest, BonusExperienceNamesItsSourceWhenGiven) {
  g.party().bexp = 10;
  // The funds are floored as money is, 10 less 30 being 0, but the banner says "Got" with the
  // signed number and has no wording for a loss.
  run("give_bexp;-30");
  EXPECT_EQ(g.party().bexp, 0);
  EXPECT_EQ(banner_text(), "Got <blue>-30</> BEXP.");
  run("give_bexp;40;String=Arena");
  EXPECT_EQ(g.party().bexp, 40);
  EXPECT_EQ(banner_text(), "<blue>Arena</>: <blue>40</> BEXP.");
}

TEST_F(ProgressCommandsTest, ExperienceIsCappedThenShownOrAppliedAtOnce) {
  auto alden = unit("Alden");
  // Through the experience screen: the amount is capped first.
  alden->level = 5;
  run("give_exp;Alden;150");
  EXPECT_EQ(queued_exp(), 100);
  EXPECT_EQ(pushed().back(), "exp");
  alden->level = 20;  // the Lord's maximum, no automatic promotion
  alden->exp = 0;
  run("give_exp;Alden;50");
  // A grant of 0 is queued even at the maximum level. Had none been queued, the newest would still
  // be the earlier 100, or the helper would answer -999.
  EXPECT_EQ(queued_exp(), 0);

  struct Case {
    int level, exp, amount;
    int new_level, new_exp;
  };
  // A level is 100 points wide: 50 + 60 is 110, so level 2 with 10 over, and 10 - 30 is 20 short,
  // so level 4 with 80. At level 1 there is no level to fall to, and the experience stops at 0.
  const Case silent[] = {
      {1, 50, 60, 2, 10},   // one level up, the rest carried over
      {5, 10, -30, 4, 80},  // one level down
      {1, 10, -30, 1, 0},   // nothing below level 1
      {3, 20, 30, 3, 50},
      {20, 0, 50, 20, 0},   // at the maximum nothing is granted
  };
  for (const Case& c : silent) {
    alden->level = c.level;
    alden->exp = c.exp;
    alden->set_hp(5);
    // Read before the command, as the level set above may differ from case to case and no fixed
    // number would fit them all.
    const int mana = alden->get_mana();
    run("give_exp;Alden;" + std::to_string(c.amount) + ";silent");
    const std::string label = std::to_string(c.level) + "/" + std::to_string(c.exp) + "+" + std::to_string(c.amount);
    EXPECT_EQ(alden->level, c.new_level) << label;
    EXPECT_EQ(alden->get_exp(), c.new_exp) << label;
    // Losses are left out of this check, because going down a level does change HP; that is tested
    // by itself below.
    if (c.amount > 0) {
      EXPECT_EQ(alden->get_hp(), 5) << label << ": a level up keeps the wounds";
      EXPECT_EQ(alden->get_mana(), mana) << label;
    }
  }
  // A level down fills HP.
  alden->level = 5;
  alden->exp = 10;
  alden->set_hp(5);
  run("give_exp;Alden;-30;silent");
  EXPECT_EQ(alden->get_hp(), alden->get_max_hp());

  // 140 is cut to 100. The level is still the 4 that the loss above left.
  run("set_exp;Alden;140");
  EXPECT_EQ(alden->get_exp(), 100);
  EXPECT_EQ(alden->level, 4) << "setting experience never levels";

  test::LogCapture log;
  run("give_exp;Nobody;5");
  EXPECT_TRUE(log.contains("give_exp: Couldn't find unit with nid Nobody"));
}

TEST_F(ProgressCommandsTest, WeaponExperienceAnnouncesARankUnlessTold) {
  auto alden = unit("Alden");
  alden->wexp.set("Sword", 60);
  // The experience arrives all the same, 60 + 20 being 80. The flag takes away the alert, and with
  // it the screen and the pause.
  auto quiet = run("give_wexp;Alden;Sword;20;no_banner");
  EXPECT_EQ(alden->wexp.get("Sword"), 80);
  EXPECT_TRUE(g.alerts.items().empty()) << "no banner";
  EXPECT_TRUE(pushed().empty());
  EXPECT_NE(quiet->state, EventRunState::paused);

  auto loud = run("set_wexp;Alden;Sword;130");
  g.play_cues();
  EXPECT_EQ(alden->wexp.get("Sword"), 130);
  // The quiet command left the list empty, so the one alert counted here comes from set_wexp.
  ASSERT_EQ(g.alerts.items().size(), 1u);
  EXPECT_EQ(g.alerts.items().back().as_record().type, "GainWexp");
  ASSERT_FALSE(pushed().empty());
  EXPECT_EQ(pushed().back(), "alert");
  EXPECT_EQ(loud->state, EventRunState::paused);
}

TEST_F(ProgressCommandsTest, SkillsAreGivenAndTakenByTheStackingRules) {
  auto alden = unit("Alden");
  run("give_skill;Alden;Vantage;persistent");
  ASSERT_NE(alden->get_skill(std::string_view("Vantage")), nullptr);
  // The newest entry is the one just given. Marked persistent, it counts as the unit's own: a
  // personal source that carries the unit's nid.
  const auto& entry = alden->skill_entries().back();
  EXPECT_EQ(entry.source_type, SourceType::PERSONAL);
  EXPECT_EQ(entry.source, Value("Alden"));
  EXPECT_EQ(g.alerts.items().back().as_record().type, "GiveSkill");

  // Three doses held, the two oldest go.
  std::vector<UID> doses;
  for (int i = 0; i < 3; ++i) {
    auto add = std::make_shared<AddSkill>(game(), alden, "Poison");
    action::apply(add);
    // The uid is the one thing that tells three doses of the same skill apart, and they are noted
    // from oldest to newest.
    doses.push_back(add->skill_obj->uid);
  }
  run("remove_skill;Alden;Poison;Count=2;no_banner");
  ASSERT_EQ(count_of(*alden, "Poison"), 1);
  // With the two oldest removed, the dose that remains must be the third, at index 2.
  for (const auto& skill : alden->all_skills())
    if (skill->nid == "Poison") EXPECT_EQ(skill->uid, doses[2]);
  run("remove_skill;Alden;Poison");
  EXPECT_EQ(count_of(*alden, "Poison"), 0);
  EXPECT_EQ(g.alerts.items().back().as_record().type, "TakeSkill");

  // A full stack of doses that may not be pushed out: nothing is added,
  // the banner shows all the same.
  for (int i = 0; i < 3; ++i)
    action::apply(std::make_shared<AddSkill>(game(), alden, "Poison", nullptr, Value("Alden"), SourceType::KLASS));
  // Emptied after the setup, so that the count below is of this command's banner alone.
  g.alerts = Value::list();
  auto event = run("give_skill;Alden;Poison");
  EXPECT_EQ(count_of(*alden, "Poison"), 3);
  EXPECT_EQ(g.alerts.items().size(), 1u);
  EXPECT_EQ(event->state, EventRunState::paused);

  // One line for each kind of bad name: a skill that does not exist, a skill the unit does not
  // have, and an initiator that is not a unit.
  test::LogCapture log;
  run("give_skill;Alden;Nothing");
  run("remove_skill;Alden;Vantage2");
  run("give_skill;Alden;Vantage;Initiator=Nobody");
  EXPECT_TRUE(log.contains("give_skill: Couldn't find skill with nid Nothing"));
  EXPECT_TRUE(log.contains("Couldn't find skill Vantage2"));
  EXPECT_TRUE(log.contains("Couldn't find unit with nid Nobody"));
}

TEST_F(ProgressCommandsTest, SkillDataChangesOnlyAKeyTheSkillHolds) {
  auto alden = unit("Alden");
  run("give_skill;Alden;Vantage;no_banner");
  auto skill = alden->get_skill(std::string_view("Vantage"));
  skill->data.set_item(Value("charge"), Value(1));
  // Expressions are answered from the fixture's table, where the whole text is the key, so no sum
  // is worked out here: 5 is entered as what 1 + 4 would give.
  conditions_table->values["charge + 4"] = Value(5);
  // The expression has an answer, so it is the missing key alone that stops the change, and the
  // key must not be created by the attempt.
  run("set_skill_data;Alden;Vantage;missing;charge + 4");
  EXPECT_FALSE(skill->data.contains("missing"));
  run("set_skill_data;Alden;Vantage;charge;charge + 4");
  EXPECT_EQ(skill->data.get("charge"), Value(5));
  // An expression that fails is not caught: the event's frame ends.
  EXPECT_ANY_THROW(run("set_skill_data;Alden;Vantage;charge;unknown_name"));
}

}  // namespace
}  // namespace qv
