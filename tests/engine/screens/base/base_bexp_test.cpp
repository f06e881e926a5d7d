// Spending bonus experience from the base: the chooser's greyed units and
// hand-over, the allocator's keys with their sounds and limits, and a
// commit that levels the unit up through the experience screen.

#include <gtest/gtest.h>

#include "data/database/database.h"
#include "engine/menus/table_menu.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/base/base_bexp_allocate_state.h"
#include "engine/screens/base/base_bexp_select_state.h"
#include "engine/screens/growth/hand_over.h"
#include "harness/golden_image.h"
#include "harness/base_screen_fixture.h"

namespace qv {
namespace {

class BaseBexpTest : public test::BaseReferenceFixture {
 protected:
  std::shared_ptr<UnitObject> unit(const std::string& nid) {
    auto found = g.get_unit(nid);
    // Stops the test with the nid in the message; the callers use the result without checking it
    // for null.
    if (!found) throw std::runtime_error("no unit " + nid);
    return found;
  }
  // The allocator for Brisa (level 2, 150 points a level) with this pool.
  BaseBEXPAllocateState& allocate_for_brisa(int pool) {
    // The pool and the unit must be in place before the screen opens, because it takes its
    // starting figures from them. The unit is passed as a memo key, not as a pointer.
    g.party().bexp = pool;
    g.memory().set_item("current_unit", unit("Brisa")->memo_key());
    return open<BaseBEXPAllocateState>("base_bexp_allocate");
  }
  static bool heard(const Names& sounds, const std::string& name) {
    return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
  }
};

TEST_F(BaseBexpTest, TheChooserGreysUnitsAtTheirMaximumLevelUnlessTheyPromoteByThemselves) {
  const auto brisa = unit("Brisa");
  // The change is made on the shared unit object, so the chooser opened below sees the class and
  // level set here.
  brisa->klass = "Fighter";  // turns into Veteran
  brisa->level = 20;
  struct Case {
    const char* what;
    bool auto_promote;
    bool greyed;
  };
  for (const Case& c : {Case{"at the maximum", false, true}, Case{"promotes by itself", true, false}}) {
    SCOPED_TRACE(c.what);
    db().constants.get("auto_promote")->set_value(Value(c.auto_promote));
    auto& chooser = open<BaseBEXPSelectState>("base_bexp_select");
    const auto& units = chooser.units();
    // If Brisa is missing, find returns the end and the index equals the size. The assertion stops
    // the test there, before that index reaches the menu.
    const auto at = std::find(units.begin(), units.end(), brisa) - units.begin();
    ASSERT_LT(at, static_cast<std::ptrdiff_t>(units.size()));
    EXPECT_EQ(chooser.menu()->option(static_cast<int>(at)).ignore, c.greyed);
    // Leaves the chooser so that the next case opens it again and works out the greying under the
    // new constant.
    g.load_states({"free"});
    frame();
  }
}

TEST_F(BaseBexpTest, TheChooserHandsTheUnitOverAndTakesTheCursorBackToIt) {
  g.party().bexp = 100;
  auto& chooser = open<BaseBEXPSelectState>("base_bexp_select");
  ASSERT_GE(chooser.units().size(), 2u);
  // The shared pointer is copied so that it can be compared with the allocator's unit after the
  // chooser has handed over.
  const auto second = chooser.units()[1];
  frame("RIGHT");
  EXPECT_EQ(take_sounds(), Names{"Select 5"});
  frame("SELECT");
  // The chooser only records where to go; the allocator becomes the top state some frames later,
  // which is why the test then runs on until it arrives.
  EXPECT_EQ(g.memory().get(Value("next_state")), Value("base_bexp_allocate"));
  ASSERT_TRUE(run_until_top("base_bexp_allocate"));
  auto& allocator = top<BaseBEXPAllocateState>();
  EXPECT_EQ(allocator.unit(), second);

  frame("BACK");
  ASSERT_TRUE(run_until_top("base_bexp_select"));
  EXPECT_EQ(chooser.menu()->get_current_index(), 1) << "back on the unit just shown";
  EXPECT_EQ(g.memory().get(Value("current_unit")), Value()) << "cleared once read";
  EXPECT_EQ(g.party().bexp, 100) << "nothing spent";
}

TEST_F(BaseBexpTest, GoldenTheChooserAndHalfALevelPending) {
  g.party().bexp = 300;
  open<BaseBEXPSelectState>("base_bexp_select");
  frame();
  EXPECT_GOLDEN(picture, "base_bexp_select");
  // The chooser is closed first so that the second picture shows the allocator opened on a clean
  // stack.
  g.load_states({"free"});
  frame();
  allocate_for_brisa(300);
  hold("RIGHT", 40);
  // The key is let go and one more frame drawn, so the picture is taken with no button held.
  release_held();
  frame();
  EXPECT_GOLDEN(picture, "base_bexp_allocate");
}

TEST_F(BaseBexpTest, RightBuysStepsThePoolCanPayAndOnlyAFreshPressIsRefusedAloud) {
  auto& screen = allocate_for_brisa(4);
  // A reference, so the checks below read the ledger as it stands after each press.
  const BexpLedger& ledger = *screen.ledger();
  ASSERT_EQ(ledger.bexp_needed(), 150);
  // At 150 points for 100 experience a step costs 1.5 on average, paid in whole points as 1, 2, 1,
  // 2. Three steps use up the pool of 4.
  hold("RIGHT", 40);  // 1, 2, 1 points, then the next 2 is too dear
  EXPECT_EQ(ledger.new_exp(), 3);
  EXPECT_EQ(ledger.new_bexp(), 0);
  Names sounds = take_sounds();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Select 5"), 3);
  EXPECT_FALSE(heard(sounds, "Error")) << "a held key repeating is not refused aloud";
  frame("RIGHT");
  EXPECT_EQ(take_sounds(), Names{"Error"});
  frame("UP");
  EXPECT_EQ(take_sounds(), Names{"Select 5"}) << "UP always answers";
  EXPECT_EQ(ledger.new_exp(), 3);

  // LEFT and DOWN never go below the experience the screen opened with.
  frame("LEFT");
  EXPECT_EQ(ledger.new_exp(), 2);
  EXPECT_EQ(ledger.new_bexp(), 1);
  // DOWN gives up everything pending in one press: the remaining 2 experience return 3 points, and
  // the pool is back at 4.
  frame("DOWN");
  EXPECT_EQ(ledger.new_exp(), 0);
  EXPECT_EQ(ledger.new_bexp(), 4);
  take_sounds();
  for (const char* button : {"LEFT", "DOWN"}) {
    frame(button);
    EXPECT_EQ(take_sounds(), Names{"Error"}) << button;
  }
  EXPECT_EQ(ledger.new_exp(), 0);
  frame("SELECT");
  EXPECT_EQ(g.state().current(), "base_bexp_allocate") << "nothing pending: SELECT does nothing";
}

TEST_F(BaseBexpTest, CommittingAWholeLevelLevelsTheUnitUpAndPricesTheNextLevel) {
  db().constants.get("rd_bexp_lvl")->set_value(Value(true));
  auto& screen = allocate_for_brisa(200);
  const auto brisa = unit("Brisa");
  // UP buys as far as the level's end in one press. The 100 experience cost 150 of the 200 points
  // and leave 50.
  frame("UP");
  const BexpLedger& ledger = *screen.ledger();
  EXPECT_EQ(ledger.new_exp(), 100);
  EXPECT_EQ(ledger.new_bexp(), 50);
  take_sounds();
  frame("RIGHT");
  EXPECT_EQ(take_sounds(), Names{"Select 5"}) << "a whole level pending: a step of nothing";
  EXPECT_EQ(ledger.new_exp(), 100);
  EXPECT_EQ(ledger.new_bexp(), 50);

  frame("SELECT");
  const Names stack = g.state().state_names();
  EXPECT_NE(std::find(stack.begin(), stack.end(), "bonus_exp"), stack.end()) << "the experience screen runs above";
  EXPECT_EQ(g.party().bexp, 50) << "the pool is set at once";
  // The experience and level-up screens wait for input, so SELECT is pressed on every 20th frame.
  // The limit of 600 frames keeps a stuck screen from hanging the test.
  for (int i = 0; i < 600 && g.state().current() != "base_bexp_allocate"; ++i) frame(i % 20 == 19 ? "SELECT" : "");
  ASSERT_TRUE(run_until_begun("base_bexp_allocate"));
  // The 100 experience granted make exactly one level, so Brisa goes from 2 to 3 with nothing left
  // over.
  EXPECT_EQ(brisa->level, 3);
  EXPECT_EQ(brisa->exp, 0);
  EXPECT_EQ(ledger.original_exp(), 0);
  EXPECT_EQ(ledger.new_exp(), 0);
  EXPECT_EQ(ledger.original_bexp(), 50);
  EXPECT_EQ(ledger.bexp_needed(), 200) << "the price of level 3";
}

TEST_F(BaseBexpTest, APartialCommitQueuesTheGrantAndKeepsTheScreenOpenFromTheNewFigures) {
  auto& screen = allocate_for_brisa(30);
  // Four steps cost 6 points, which gives 4 experience and leaves 24 of the 30.
  for (int i = 0; i < 4; ++i) frame("RIGHT");  // 1 + 2 + 1 + 2 points
  frame("SELECT");
  // The grant is worked off over later frames, so the unit's experience is read only once the
  // allocator has begun again.
  ASSERT_TRUE(run_until_begun("base_bexp_allocate", 600));
  EXPECT_EQ(unit("Brisa")->exp, 4);
  EXPECT_EQ(g.party().bexp, 24);
  const BexpLedger& ledger = *screen.ledger();
  EXPECT_EQ(ledger.original_exp(), 4);
  EXPECT_EQ(ledger.original_bexp(), 24);
  // Before the commit DOWN would have gone back to 0. The 4 points of experience now belong to the
  // unit and can no longer be refunded.
  frame("DOWN");
  EXPECT_EQ(ledger.new_exp(), 4) << "the commit is the new floor";
}

}  // namespace
}  // namespace qv
