// The secondary search: the score of a distant target, its view limits
// and widening, and where the walk toward the best target ends.

#include <gtest/gtest.h>

#include <string>

#include "engine/ai/secondary_ai.h"
#include "engine/objects/unit_object.h"
#include "ai_fixture.h"

namespace qv::test {
namespace {

const std::vector<std::string> kSecondaryPlainsB = {"........", "........", "........", "........", "........", "........"};
const std::vector<std::string> kBoardD = {"........", "........"};

class SecondaryAITest : public AITest {};

TEST_F(SecondaryAITest, TheScoreWeighsDistanceWithHelpAndFreeTiles) {
  make_level(kSecondaryPlainsB);
  auto medic = unit("M", "enemy", {0, 0});
  auto hurt = unit("H", "enemy", {4, 0}, 5);
  auto scratched = unit("K", "enemy", {0, 4}, 15);
  const AIBehaviour walk = behaviour("Move_to", "Position", -4, Value::list({Value(7), Value(0)}));
  // A plain walk is scored by distance alone, as 1 - ln(length) / 4. The logarithm makes a step
  // matter less the farther the target is.
  EXPECT_NEAR(*SecondaryAI(g, medic, walk).compute_priority({7, 0}, 8), 0.4801, 5e-5) << "1 - ln 8 / 4";
  EXPECT_NEAR(*SecondaryAI(g, medic, walk).compute_priority({7, 0}, 0), 1.0 - std::log(7.0) / 4.0, 1e-9)
      << "no path length: the Manhattan distance";

  const AIBehaviour support = behaviour("Support", "Ally");
  SecondaryAI search(g, medic, support);
  // Distance weighs 60 and help 100. For H, (0.65343 * 60 + 0.75 * 100) / 160 = 0.71378; K misses
  // only 5 of 20 HP, so 0.25 in place of 0.75 gives 0.40128.
  EXPECT_NEAR(*search.compute_priority({4, 0}, 4), 0.71378, 5e-6) << "help 0.75 weighs 100";
  EXPECT_NEAR(*search.compute_priority({0, 4}, 4), 0.40128, 5e-6);
  EXPECT_FALSE(search.compute_priority({0, 0}, 1)) << "never itself";
  (void)hurt;
  (void)scratched;

  const AIBehaviour visit = behaviour("Interact", "Position", -4, Value::list({Value(4), Value(0)}));
  // For a position to interact with, a free tile adds 15 to the 60 for distance. H stands on (4,
  // 0), so that tile gets nothing, while the empty (5, 0) gets the full 15.
  EXPECT_NEAR(*SecondaryAI(g, medic, visit).compute_priority({4, 0}, 4), (0.65343 * 60 + 0) / 75, 5e-5);
  EXPECT_NEAR(*SecondaryAI(g, medic, visit).compute_priority({5, 0}, 4), (0.65343 * 60 + 15) / 75, 5e-5);
  EXPECT_FALSE(SecondaryAI(g, medic, behaviour("Steal", "Ally")).compute_priority({4, 0}, 4));
}

// Board D: a "Seize" unit walks its movement toward its position and stops
// short of a unit standing where it would end.
TEST_F(SecondaryAITest, BoardDWalksAsFarAsItsMovementAllowsAndNeverOntoAUnit) {
  make_level(kBoardD);
  preset("Seize", {behaviour("Move_to", "Position", -4, Value::list({Value(0), Value(0)}))});
  auto seizer = unit("Es", "enemy", {7, 0});
  seizer->ai = "Seize";
  play(seizer);
  EXPECT_EQ(seizer->position, (Point{2, 0}));

  g.leave(*seizer);
  // The first walk used up the unit's turn and movement, so both are restored before it starts
  // again from (7, 0).
  seizer->reset();
  seizer->set_movement_left(5);
  g.arrive(*seizer, Point{7, 0});
  unit("Idle", "enemy", {2, 0});
  play(seizer);
  EXPECT_EQ(seizer->position, (Point{3, 0}));
}

TEST_F(SecondaryAITest, EqualScoresGoToTheLaterTarget) {
  make_level(kSecondaryPlainsB);
  auto medic = unit("M", "enemy", {3, 0});
  unit("A1", "enemy", {1, 0}, 10);
  unit("A2", "enemy", {5, 0}, 10);
  // Both allies miss half their HP and stand 2 tiles away, so their scores are equal and the order
  // in which they were added decides.
  SecondaryAI search(g, medic, behaviour("Support", "Ally"));
  SecondaryAI::Step step;
  for (int guard = 0; guard < 100 && !step.done; ++guard) step = search.run();
  EXPECT_EQ(step.position, (Point{4, 0})) << "beside A2, the later of two equal targets";
}

TEST_F(SecondaryAITest, AWholeMapBehaviourWidensOnlyWhenNothingIsWithinTwoMoves) {
  make_level({"..........................", ".........................."});
  auto runner = unit("R", "enemy", {0, 0}, 20, 2);
  // Far is 25 tiles off, well outside the first limit of 2 * 2 = 4. The wider view changes which
  // targets count, not how far the runner walks, so it still ends 2 tiles on.
  unit("Far", "player", {25, 0});
  LogCapture log;
  SecondaryAI search(g, runner, behaviour("Move_to", "Enemy", -4));
  EXPECT_EQ(search.get_limit(), 4) << "two moves of 2, no item";
  SecondaryAI::Step step;
  for (int guard = 0; guard < 100 && !step.done; ++guard) step = search.run();
  EXPECT_TRUE(log.contains("Widening search!"));
  EXPECT_EQ(search.get_limit(), 99);
  EXPECT_EQ(step.position, (Point{2, 0}));

  LogCapture narrow;
  SecondaryAI one_move(g, runner, behaviour("Attack", "Enemy", -2));
  EXPECT_EQ(one_move.get_limit(), -1) << "a -2 attack looked in reach already";
  // The step still says done from the first search. Without clearing it the loop would not run and
  // the old position would be checked.
  step = {};
  for (int guard = 0; guard < 100 && !step.done; ++guard) step = one_move.run();
  EXPECT_FALSE(step.position);
  EXPECT_FALSE(narrow.contains("Widening search!"));
}

}  // namespace
}  // namespace qv::test
