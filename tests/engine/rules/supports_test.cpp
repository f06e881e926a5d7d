// Support pairs at run time: points and their limits, ranks that may be
// seen, bonuses by affinity, the end-of-turn gains, and the saved form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/game/persistent_records.h"
#include "engine/objects/model_fixture.h"
#include "engine/rules/support_changes.h"
#include "engine/rules/query_functions.h"
#include "engine/rules/support_controller.h"
#include "engine/rules/support_points.h"
#include "harness/log_capture.h"
#include "harness/test_support.h"
#include "turn_order_fixture.h"

namespace qv::test {
namespace {

class SupportsTest : public TurnOrderTest {
 protected:
  void SetUp() override {
    // Comes first because it resets the singletons, which would throw away the database entries
    // filled in below.
    TurnOrderTest::SetUp();
    // Unlocked ranks are remembered across saves: in a scratch folder.
    persistent_records::reset();
    // Pairs: Alden-Brisa (C 10 with accuracy +5, B 20, A 30), Alden-Corvin
    // (one way; C 5), Brisa-Corvin (C 5, A 6), Dara-Corvin (A 1).
    db().support_pairs.restore(json_value(R"([
      {"unit1": "Alden", "unit2": "Brisa", "one_way": false, "requirements": [
        {"support_rank": "C", "requirement": 10, "gate": "", "accuracy": 5.0},
        {"support_rank": "B", "requirement": 20, "gate": ""},
        {"support_rank": "A", "requirement": 30, "gate": "after_war"}]},
      {"unit1": "Alden", "unit2": "Corvin", "one_way": true, "requirements": [
        {"support_rank": "C", "requirement": 5, "gate": ""}]},
      {"unit1": "Brisa", "unit2": "Corvin", "one_way": false, "requirements": [
        {"support_rank": "C", "requirement": 5, "gate": ""},
        {"support_rank": "A", "requirement": 6, "gate": ""}]},
      {"unit1": "Dara", "unit2": "Corvin", "one_way": false, "requirements": [
        {"support_rank": "A", "requirement": 1, "gate": ""}]}
    ])"));
    db().affinities.restore(json_value(R"([
      {"nid": "Fire", "bonus": [{"support_rank": "C", "damage": 2.0, "avoid": 4.0}]},
      {"nid": "Ice", "bonus": [{"support_rank": "C", "damage": 4.0, "avoid": 0.0},
                               {"support_rank": "B", "damage": 6.0}]}
    ])"));
    game().supports = std::make_unique<SupportController>();
    // The switch for support gains: with it false, the end-of-turn and interaction gains below do
    // nothing.
    game().game_vars.set("_supports", Value(true));
  }
  static void set_support_constant(const char* nid, Value value) {
    // Changes the constant in the shared database. The base fixture resets the singletons after
    // each test, so the value does not leak into the next one.
    db().support_constants.get(nid)->set_value(std::move(value));
  }
  static SupportController& supports() { return *game().supports; }
  // Gives the existing pair or makes it. The nid has to name a pair of the database, since
  // create_pair answers null for others and the result is dereferenced unchecked.
  static SupportPair& pair(const std::string& nid) { return *supports().create_pair(nid); }

 private:
  ScratchDir scratch_;
  // Declared after scratch_ because it needs its path, and members are built in that order. Both
  // exist before SetUp runs, so the records reset there already happens in the scratch folder.
  WorkingDir cwd_{scratch_.path()};
};

TEST_F(SupportsTest, PointsStopAtARankUntilItIsSeenWithinTheChapterLimits) {
  struct Case {
    int rank_limit_per_chapter;
    int points_after_unlock;
  };
  // With a limit of one rank per chapter, unlocking C uses it up and the points stay at 10. A
  // limit of 0 means no limit, so the same gain of 3 leads to 13.
  for (const Case& c : {Case{1, 10}, Case{0, 13}}) {
    SCOPED_TRACE(c.rank_limit_per_chapter);
    game().supports = std::make_unique<SupportController>();
    set_support_constant("rank_limit_per_chapter", Value(c.rank_limit_per_chapter));
    SupportPair& bond = pair("Alden | Brisa");
    bond.points = 8;
    // 8 + 5 would be 13, but C is due at 10: the points stop there and C starts waiting as a
    // locked rank. The chapter counter takes the 2 points really gained, not the 5 asked for.
    bond.increment_points(5);
    EXPECT_EQ(bond.points, 10);
    EXPECT_EQ(bond.locked_ranks, (std::vector<std::string>{"C"}));
    EXPECT_EQ(bond.points_gained_this_chapter, 2);
    bond.increment_points(4);
    EXPECT_EQ(bond.points, 10);  // no more while C waits

    // Moves C from the locked to the unlocked ranks and also enters it in the persistent records,
    // which the check after the loop reads.
    support_changes().unlock_rank("Alden | Brisa", "C");
    EXPECT_EQ(bond.unlocked_ranks, (std::vector<std::string>{"C"}));
    bond.increment_points(3);
    EXPECT_EQ(bond.points, c.points_after_unlock);
    // Clears the chapter counters, as a new chapter would, so the rank limit no longer holds the
    // points back: 10 becomes 11, and 13 becomes 14.
    bond.reset();
    bond.increment_points(1);
    EXPECT_EQ(bond.points, c.points_after_unlock + 1);
  }
  EXPECT_TRUE(RECORDS().check_support_unlocked("Alden | Brisa", "C"));
}

TEST_F(SupportsTest, APointLimitPerChapterCapsTheGain) {
  set_support_constant("point_limit_per_chapter", Value(3));
  SupportPair& bond = pair("Alden | Brisa");
  // The gain of 8 is cut to 3. The total stays below the 10 points that C needs, so the stop at a
  // rank plays no part here.
  bond.increment_points(8);
  EXPECT_EQ(bond.points, 3);
}

TEST_F(SupportsTest, QueriesFindPairsInEitherOrderAndNeverMakeOne) {
  EXPECT_EQ(supports().get("Brisa", "Alden"), nullptr);
  EXPECT_EQ(supports().get_num_ranks("Alden"), 0);
  EXPECT_EQ(supports().get_num_allies("Alden"), 0);
  EXPECT_FALSE(supports().find_supportable_pair("Alden", "Brisa"));
  // The four lookups above must not have added a pair as a side effect.
  EXPECT_TRUE(supports().support_pairs().empty());
  // A nid that the database does not list gives null and adds no pair.
  EXPECT_EQ(supports().create_pair("Alden | Nobody"), nullptr);

  SupportPair& bond = pair("Alden | Brisa");
  EXPECT_EQ(supports().get("Brisa", "Alden"), &bond);
  EXPECT_EQ(supports().create_pair("Alden | Brisa"), &bond);
  EXPECT_EQ(game().query_engine->get_support_rank(Value("Alden"), Value("Brisa")), std::nullopt)
      << "a pair with no rank unlocked";
  // The order matters, since the last entry is the one reported as the pair's rank.
  bond.unlocked_ranks = {"C", "B"};
  EXPECT_EQ(supports().get_num_ranks("Brisa"), 2);
  EXPECT_EQ(supports().get_num_allies("Brisa"), 1);
  // Condition texts see the pair's latest rank, in either order.
  EXPECT_EQ(game().query_engine->get_support_rank(Value("Brisa"), Value("Alden")), "B");
  EXPECT_EQ(game().query_engine->get_support_rank(Value("Alden"), Value("Corvin")), std::nullopt) << "no pair";
}

TEST_F(SupportsTest, AOneWayPairHelpsItsFirstUnitOnlyAndALostPairIsSkipped) {
  pair("Alden | Corvin");
  pair("Brisa | Corvin");
  const auto nids = [](const std::vector<SupportPair*>& pairs) {
    std::vector<std::string> out;
    for (const SupportPair* p : pairs) out.push_back(p->nid);
    return out;
  };
  EXPECT_EQ(nids(supports().get_bonus_pairs("Alden")), (std::vector<std::string>{"Alden | Corvin"}));
  // Corvin is the second unit of the one-way pair with Alden and so gets nothing from it; the pair
  // with Brisa works both ways.
  EXPECT_EQ(nids(supports().get_bonus_pairs("Corvin")), (std::vector<std::string>{"Brisa | Corvin"}));

  // Only the database entry goes. The controller still holds its run-time pair, which has to be
  // skipped with a log line.
  db().support_pairs.remove_key("Brisa | Corvin");
  LogCapture log;
  EXPECT_TRUE(supports().get_bonus_pairs("Corvin").empty());
  EXPECT_TRUE(log.contains("Support Pair with key Brisa | Corvin no longer exists in database! Skipping..."));
}

TEST_F(SupportsTest, TheBonusFollowsTheMethodAndAddsThePairsOwnEntry) {
  auto alden = add_unit("Alden", "player");
  auto brisa = add_unit("Brisa", "player");
  alden->affinity = "Fire";
  brisa->affinity = "Ice";
  struct Case {
    const char* method;
    const char* rank;
    double damage;
    double avoid;
    double accuracy;
  };
  // At rank C, Fire gives damage 2 and avoid 4, Ice gives 4 and 0. The average is 3 and 2, the sum
  // 6 and 4; the personal bonus is Alden's Fire and the partner's is Brisa's Ice. The accuracy of
  // 5 comes from the pair's own C entry, so it appears under each method at that rank, even "No
  // Bonus". At rank B the average is 0, not half of Ice's 6, because one side has no entry.
  const Case cases[] = {
      {"Use Average of Affinity Bonuses", "C", 3, 2, 5},
      {"Use Average of Affinity Bonuses", "B", 0, 0, 0},  // Fire lacks B: only the pair's (empty) entry
      {"Use Sum of Affinity Bonuses", "C", 6, 4, 5},
      {"Use Personal Affinity Bonus", "C", 2, 4, 5},
      {"Use Partner's Affinity Bonus", "B", 6, 0, 0},
      {"No Bonus", "C", 0, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.rank);
    set_support_constant("bonus_method", Value(c.method));
    // No run-time pair is made in this test: the bonus needs just the two units, the rank and the
    // database.
    const SupportEffect effect = SupportController::get_bonus(*alden, *brisa, c.rank);
    EXPECT_DOUBLE_EQ(effect.damage, c.damage);
    EXPECT_DOUBLE_EQ(effect.avoid, c.avoid);
    EXPECT_DOUBLE_EQ(effect.accuracy, c.accuracy);
  }
  brisa->affinity = "Mud";
  LogCapture log;
  // An unknown affinity cancels the whole bonus, including the pair's own 5 accuracy, even though
  // the method still set from the last case is "No Bonus".
  EXPECT_DOUBLE_EQ(SupportController::get_bonus(*alden, *brisa, "C").accuracy, 0);
  EXPECT_TRUE(log.contains("Mud is not a valid affinity"));
}

TEST_F(SupportsTest, RankLimitsAndGatesDecideWhichConversationMayBeSeen) {
  // Corvin already holds an A with Dara: with one highest rank allowed,
  // Brisa and Corvin may see their C but not their A.
  pair("Dara | Corvin").unlocked_ranks = {"A"};
  SupportPair& bond = pair("Brisa | Corvin");
  // A is listed first, so the answer C below shows that a barred rank is passed over and the next
  // one tried.
  bond.locked_ranks = {"A", "C"};
  EXPECT_EQ(bond.viewable_rank(supports()), "C");
  EXPECT_EQ(supports().find_supportable_pair("Corvin", "Brisa"), (std::pair<std::string, std::string>{"Brisa | Corvin", "C"}));
  // 0 lifts the limit on highest ranks, and the A that was held back becomes the answer.
  set_support_constant("highest_rank_limit", Value(0));
  EXPECT_EQ(bond.viewable_rank(supports()), "A");

  SupportPair& gated = pair("Alden | Brisa");
  // Rank A of this pair is gated by after_war, which is not set yet, so the waiting rank cannot be
  // seen until the variable is true.
  gated.locked_ranks = {"A"};
  EXPECT_FALSE(gated.can_support(supports()));
  game().game_vars.set("after_war", Value(true));
  EXPECT_TRUE(gated.can_support(supports()));

  set_support_constant("ally_limit", Value(1));  // Corvin has an ally already
  EXPECT_FALSE(bond.can_support(supports()));
  // Lifted again so that the next check fails on the rank limit alone: Corvin's A with Dara
  // already fills a limit of one.
  set_support_constant("ally_limit", Value(0));
  set_support_constant("rank_limit", Value(1));
  EXPECT_FALSE(bond.can_support(supports()));
}

TEST_F(SupportsTest, EndOfTurnGainsFollowTheGrowthRange) {
  add_unit("Alden", "player", Point{0, 0});
  add_unit("Brisa", "player", Point{1, 0});
  add_unit("Corvin", "player", Point{9, 9});
  // Dara stands next to Corvin and has a database pair with him, yet gains nothing, because she is
  // on another team.
  add_unit("Dara", "enemy", Point{9, 8});
  auto generic = add_unit("Brisa2", "player", Point{2, 0});
  generic->generic = true;
  struct Case {
    int range;
    std::vector<std::pair<NID, NID>> gained;
  };
  const Case cases[] = {
      {1, {{"Alden", "Brisa"}}},
      {99, {{"Alden", "Brisa"}, {"Alden", "Corvin"}, {"Brisa", "Corvin"}}},
      {0, {}},  // no unit can attack anything here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    set_support_constant("growth_range", Value(c.range));
    // The cases share one controller, so points add up: Alden and Brisa gain one in each of the
    // first two cases and end at 2, Alden and Corvin gain in the second alone and end at 1.
    EXPECT_EQ(increment_team_end_turn_supports("player"), c.gained);
  }
  EXPECT_EQ(supports().get("Alden", "Brisa")->points, 2);
  EXPECT_EQ(supports().get("Alden", "Corvin")->points, 1);

  game().game_vars.set("_supports", Value(false));
  EXPECT_TRUE(increment_team_end_turn_supports("player").empty());
  EXPECT_FALSE(increment_interact_supports(*game().get_unit("Alden"), *game().get_unit("Brisa")));
}

TEST_F(SupportsTest, OneUnitsTurnCombatsAndInteractionsGainWithTheirPartners) {
  auto alden = add_unit("Alden", "player", Point{0, 0});
  auto brisa = add_unit("Brisa", "player", Point{1, 0});
  add_unit("Corvin", "player", Point{5, 5});
  // The answer names the units in the pair's order, Alden first, although the turn that ended was
  // Brisa's. Corvin is nine tiles from her and gains nothing.
  EXPECT_EQ(increment_unit_end_turn_supports(*brisa), (std::vector<std::pair<NID, NID>>{{"Alden", "Brisa"}}));
  set_support_constant("combat_points", Value(2));
  EXPECT_EQ(increment_end_combat_supports(*alden), (std::vector<std::pair<NID, NID>>{{"Alden", "Brisa"}}));
  // One point from the end of the turn and two from the combat.
  EXPECT_EQ(supports().get("Alden", "Brisa")->points, 3);
  set_support_constant("interact_points", Value(4));
  EXPECT_TRUE(increment_interact_supports(*brisa, *alden));
  // Pairing up has been given no points here, so it reports no gain and the total stays at 3 + 4 =
  // 7.
  EXPECT_FALSE(increment_pairup_supports(*brisa, *alden));
  EXPECT_EQ(supports().get("Alden", "Brisa")->points, 7);
}

TEST_F(SupportsTest, TheChapterEndResetsCountersAndDeathLocksRanks) {
  add_unit("Alden", "player", Point{0, 0});
  add_unit("Brisa", "player", Point{4, 4});
  set_support_constant("chapter_points", Value(3));
  SupportPair& bond = pair("Alden | Brisa");
  // A leftover count, to show that the chapter's end clears it. The counter is also 0 after the
  // three chapter points are given, so that gain is not carried into the next chapter.
  bond.points_gained_this_chapter = 7;
  increment_end_chapter_supports();
  EXPECT_EQ(bond.points, 3);
  EXPECT_EQ(bond.points_gained_this_chapter, 0);

  bond.unlocked_ranks = {"C", "B"};
  bond.locked_ranks = {"A"};
  supports().lock_on_death(*game().get_unit("Brisa"));
  // The unlocked ranks go behind those already waiting and keep their own order.
  EXPECT_EQ(bond.locked_ranks, (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_TRUE(bond.unlocked_ranks.empty());
}

TEST_F(SupportsTest, TheSavedFormRestoresEveryPairInOrder) {
  // Made before Alden and Brisa's pair, although the database lists that one first: the saved form
  // has to keep the order of creation.
  SupportPair& first = pair("Brisa | Corvin");
  first.points = 6;
  first.locked_ranks = {"A"};
  first.unlocked_ranks = {"C"};
  first.ranks_gained_this_chapter = 1;
  pair("Alden | Brisa").points_gained_this_chapter = 2;
  Value saved = supports().save();
  saved.push_back(Value::dict({{Value("points"), Value(3)}}));  // no nid: skipped

  SupportController loaded;
  LogCapture log;
  loaded.restore(saved);
  ASSERT_EQ(loaded.support_pairs().size(), 2u);
  EXPECT_EQ(loaded.support_pairs()[0]->save(), first.save());
  EXPECT_EQ(loaded.support_pairs()[1]->unit2, "Brisa");
  // The one warning is for the entry without a nid; the two good pairs load without any.
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace qv::test
