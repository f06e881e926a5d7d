// The feat choice: feats the unit has are grey and skipped, SELECT gives
// the current one as a personal skill with its banner, BACK only toggles
// the help, INFO visits the info screen, and a database without feats
// gives nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/database/klass.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/skill_actions.h"
#include "engine/objects/skill_object.h"
#include "engine/screens/growth/feat_choice.h"
#include "engine/screens/growth/feat_choice_state.h"
#include "growth_fixture.h"
#include "harness/golden_image.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

class FeatChoiceTest : public GrowthTest {
 protected:
  void SetUp() override {
    GrowthTest::SetUp();
    pass_through({"AlertState", "TransitionToState"});
  }
  std::shared_ptr<UnitObject> alden(const std::vector<std::string>& held) {
    auto unit = lord(9, 90, "Alden");
    for (const std::string& skill : held) action::apply(std::make_shared<AddSkill>(game(), unit, skill));
    return unit;
  }
  // Opens the feat choice for the unit as the experience screen does.
  FeatChoiceState* open(const std::shared_ptr<UnitObject>& unit) {
    g.memory().set_item("current_unit", unit->memo_key());
    g.state().change("feat_choice");
    g.state().process_temp_state();
    frame();
    // Null when the screen has already left the stack in its first frame, as it does when there is
    // no feat to offer.
    return feat_screen();
  }
  FeatChoiceState* feat_screen() { return dynamic_cast<FeatChoiceState*>(g.state().current_state()); }
  static std::string current_nid(const FeatChoice& menu) { return std::get<std::string>(menu.get_current()); }
  int skill_count(const UnitObject& unit, std::string_view nid) {
    int count = 0;
    for (const auto& skill : unit.all_skills()) count += skill->nid == nid;
    return count;
  }
};

TEST_F(FeatChoiceTest, ALevelsFeatEntryOffersTheFeatsTheUnitLacksAndGivesThePickedOne) {
  auto unit = alden({"Focus"});
  // 90 + 20 takes Alden to level 10. The test adds no skills to the class, so it relies on the
  // demo's Lord having a feat entry at that level.
  grant(unit, 20);
  run_until([&] { return feat_screen() && feat_screen()->menu(); });
  const FeatChoice& menu = *feat_screen()->menu();
  ASSERT_GE(menu.num_options(), 2);
  EXPECT_EQ(std::get<std::string>(menu.option(0).get()), "Focus");
  EXPECT_TRUE(menu.option(0).ignore) << "a feat the unit has is grey";
  EXPECT_EQ(current_nid(menu), "Pavise");

  press("SELECT");
  EXPECT_EQ(feat_screen(), nullptr);
  const auto pavise = unit->get_skill(std::string_view("Pavise"));
  ASSERT_TRUE(pavise);
  // The added skill must be the last action in the log; an action logged after it would make this
  // cast give null.
  const auto add = std::dynamic_pointer_cast<AddSkill>(g.action_log().actions.back());
  ASSERT_TRUE(add);
  EXPECT_EQ(add->source_type, SourceType::PERSONAL);
  EXPECT_EQ(add->source, Value("Alden"));
  ASSERT_EQ(g.alerts.items().size(), 1u);
  EXPECT_EQ(g.alerts.items()[0].as_record().type, "GiveSkill");
  frame();
  EXPECT_EQ(opened, std::vector<std::string>{"alert"});
}

TEST_F(FeatChoiceTest, OwningEveryFeatTheCursorRestsOnTheFirstWhichSelectGivesAgain) {
  std::vector<std::string> feats;
  for (const SkillPrefab& skill : db().skills)
    if (skill.has_component("feat")) feats.push_back(skill.nid);
  auto unit = alden(feats);
  FeatChoiceState* screen = open(unit);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(current_nid(*screen->menu()), feats.front());
  // Every option is grey, so DOWN finds no place to go. SELECT still works on a grey option when
  // the cursor rests on it, which keeps a unit with all feats from being stuck on a screen that
  // BACK does not close.
  press("DOWN");
  EXPECT_EQ(current_nid(*screen->menu()), feats.front()) << "nothing to move to";
  press("SELECT");
  const auto add = std::dynamic_pointer_cast<AddSkill>(g.action_log().actions.back());
  ASSERT_TRUE(add);
  ASSERT_TRUE(add->skill_obj);
  EXPECT_EQ(add->skill_obj->nid, feats.front());
  EXPECT_EQ(skill_count(*unit, feats.front()), 1) << "a feat that does not stack replaces the one held";
}

TEST_F(FeatChoiceTest, BackOnlyTogglesTheHelpAndInfoVisitsTheInfoScreen) {
  FeatChoiceState* screen = open(alden({}));
  ASSERT_NE(screen, nullptr);
  press("BACK");
  EXPECT_EQ(feat_screen(), screen) << "the choice must be made";
  EXPECT_TRUE(screen->menu()->info_flag);
  press("BACK");
  EXPECT_FALSE(screen->menu()->info_flag);
  EXPECT_EQ(plays(), (std::vector<std::string>{"Info In", "Info Out"}));

  press("INFO");
  EXPECT_EQ(g.memory().get("next_state"), Value("info_menu"));
  EXPECT_EQ(g.memory().get("current_unit"), g.get_unit("Alden")->memo_key());
  frame();
  EXPECT_EQ(opened, std::vector<std::string>{"transition_to"});
  EXPECT_EQ(feat_screen(), screen) << "back on the same choice";
  EXPECT_EQ(current_nid(*screen->menu()), "Focus");
}

TEST_F(FeatChoiceTest, ADatabaseWithoutFeatsGivesNothing) {
  std::vector<std::string> feats;
  for (const SkillPrefab& skill : db().skills)
    if (skill.has_component("feat")) feats.push_back(skill.nid);
  // The names are gathered first because removing entries while looping over the same skills would
  // upset the loop.
  for (const std::string& feat : feats) db().skills.remove_key(feat);
  LogCapture log;
  auto unit = alden({});
  const std::size_t skills_before = unit->all_skills().size();
  EXPECT_EQ(open(unit), nullptr) << "left at once";
  EXPECT_EQ(unit->all_skills().size(), skills_before);
  EXPECT_TRUE(log.contains("no feat"));
}

TEST_F(FeatChoiceTest, GoldenFeatChoice) {
  open(alden({"Focus"}));
  Surface shown = engine::create_surface({240, 160});
  // open has already drawn a frame on the fixture's surface, so a fresh one makes the picture hold
  // exactly one frame.
  frame_surface = shown;
  frame();
  EXPECT_GOLDEN(frame_surface, "feat_choice");
}

}  // namespace
}  // namespace qv::test
