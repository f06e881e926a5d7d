// The primary search on small boards: which item, target and tile it
// picks, the attack score's terms, and what the search leaves behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/action_log.h"
#include "engine/ai/primary_ai.h"
#include "engine/pathfinding/path_system.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "../board/movement_skills.h"
#include "ai_fixture.h"

namespace qv::test {
namespace {

const std::vector<std::string> kPlainsB = {"........", "........", "........", "........", "........", "........"};

// The pointers stay null until board_b() or a test with its own board sets them, so a test may use
// just those it has filled.
class PrimaryAITest : public AITest {
 protected:
  // Board B: E1 "Pursue" with an 8-damage axe at (6, 2); P1 with 8 HP at
  // (2, 2); P2 with 20 HP at (3, 4), striking back for 5.
  void board_b() {
    make_level(kPlainsB);
    // With movement 5, E1 reaches (3, 2) in 3 steps and (2, 1) or (2, 3) in 5. The fourth tile
    // beside P1, (1, 2), is 7 steps away because P1 blocks the straight row, so three tiles are
    // left to strike P1 from.
    e1 = unit("E1", "enemy", {6, 2});
    e1->ai = "Pursue";
    axe = weapon(*e1, "Iron Axe");
    p1 = unit("P1", "player", {2, 2}, 8);
    p2 = unit("P2", "player", {3, 4});
    weapon(*p2, "Iron Lance", 5);
    // Strike figures are keyed by unit name. 8 damage exactly fells P1 at 8 HP but takes only 8 /
    // 20 of P2.
    strikes("E1", 8);
    strikes("P2", 5, true);
  }

  std::shared_ptr<UnitObject> e1, p1, p2;
  std::shared_ptr<ItemObject> axe;
};

TEST_F(PrimaryAITest, BoardBWalksNextToTheCertainKillByTheShortestWay) {
  board_b();
  LogCapture log;
  decide(e1);
  EXPECT_EQ(controller().goal_position, (Point{3, 2}));
  EXPECT_EQ(controller().goal_target, (Point{2, 2}));
  EXPECT_EQ(controller().goal_item, axe);
  EXPECT_TRUE(controller().did_something);
  EXPECT_TRUE(log.contains("Choice 2.33314 - Weapon: Iron Axe, Position: (3, 2), Target: P1, Target Position: (2, 2)"));
  EXPECT_TRUE(log.contains("Choice 2.33310 - Weapon: Iron Axe, Position: (2, 1), Target: P1"));
  EXPECT_TRUE(log.contains("Choice 2.33310 - Weapon: Iron Axe, Position: (2, 3), Target: P1"));

  play(e1);
  EXPECT_EQ(e1->position, (Point{3, 2}));
  ASSERT_EQ(combats.size(), 1u);
  EXPECT_EQ(combats[0].target, (Point{2, 2}));
  EXPECT_EQ(combats[0].item, "Iron Axe");
}

TEST_F(PrimaryAITest, ACertainKillFromTheStartTileScoresTheFullDistanceTerm) {
  board_b();
  // The tile is an argument of default_priority(), so it can be scored without running the search.
  // A certain kill counts 3 and leaves nobody to counter: 3 * 2/3 + 1 * 1/3 = 2.33333. With a
  // distance term of 1 that becomes (2.33333 + 0.0001) / 1.0001 = 2.33320.
  PrimaryAI search(g, e1, {{6, 2}}, db().ai.get("Pursue")->behaviours[0]);
  EXPECT_NEAR(search.default_priority(*p1, *axe, {6, 2}), 2.33320, 5e-6);
  EXPECT_NEAR(search.default_priority(*p1, *axe, {3, 2}), 2.33314, 5e-6);
}

// No move (distance term 1): the score of one strike by its terms.
TEST_F(PrimaryAITest, TheAttackScoreWeighsOffenseCounterAndZeroFigures) {
  board_b();
  PrimaryAI search(g, e1, {{6, 2}}, db().ai.get("Pursue")->behaviours[0]);
  // Offense weighs 2/3 and defense 1/3. Offense is 8 / 20 = 0.4 and defense 1 - 5 / 20 = 0.75, so
  // the sum is 0.26667 + 0.25 = 0.51667 before the distance term.
  EXPECT_NEAR(search.default_priority(*p2, *axe, {6, 2}), 0.51671, 5e-6) << "0.4 of its HP, a counter of 5";
  // A counter that cannot come still costs a little: 0.25 * 0.3 * 0.3 = 0.0225. Defense is then
  // 0.9775 and the sum 0.26667 + 0.32583 = 0.5925.
  figures->strikes["P2"].can_counter = false;
  EXPECT_NEAR(search.default_priority(*p2, *axe, {6, 2}), 0.59254, 5e-6) << "the counter scaled by 0.3 twice";

  // With no damage on either side offense is 0 and defense 1, which leaves 1/3 and the distance
  // term. Once the constant is off, the defense share is dropped too and the score is exactly 0.
  figures->strikes["E1"].damage = 0;
  figures->strikes["P2"].damage = 0;
  EXPECT_NEAR(search.default_priority(*p2, *axe, {6, 2}), 0.33340, 5e-6) << "attack_zero_dam is on in the demo";
  db().constants.get("attack_zero_dam")->set_value(false);
  EXPECT_EQ(search.default_priority(*p2, *axe, {6, 2}), 0.0);
}

TEST_F(PrimaryAITest, AZeroScoreIsNeverChosen) {
  board_b();
  db().constants.get("attack_zero_dam")->set_value(false);
  figures->strikes["E1"].damage = 0;
  // The preset holds a single behaviour, so no later one can supply a goal after the worthless
  // attack is passed over.
  preset("Strike", {behaviour("Attack", "Enemy", -2)});
  e1->ai = "Strike";
  decide(e1);
  EXPECT_FALSE(controller().goal_target);
  EXPECT_FALSE(controller().did_something) << "nothing in reach, and -2 looks no farther";
}

TEST_F(PrimaryAITest, ASearchLeavesTheUnitWhereItStoodHoldingItsWeapon) {
  board_b();
  auto sword = weapon(*e1, "Iron Sword");
  e1->equip(axe);
  ASSERT_EQ(e1->items.front(), axe);
  // The first item and the weapon in hand now differ: the sword leads the list while the axe was
  // equipped. A search that put back the first item would end with the sword and fail below.
  e1->bring_to_top_item(sword);
  const std::size_t logged = g.action_log().actions.size();
  PrimaryAI search(g, e1, g.path_system->get_valid_moves(*e1), db().ai.get("Pursue")->behaviours[0]);
  EXPECT_EQ(e1->get_weapon(), sword) << "each item tried is equipped";
  PrimaryAI::Step step;
  for (int guard = 0; guard < 10000 && !step.done; ++guard) {
    step = search.run();
    // During a trial the unit's own position changes while the board has nobody on that tile. Code
    // that looks units up by tile will not find the searching unit there.
    if (e1->position != Point{6, 2}) EXPECT_EQ(board().get_unit(*e1->position), nullptr) << "the board never sees it";
  }
  EXPECT_EQ(e1->position, (Point{6, 2}));
  EXPECT_EQ(board().get_unit(Point{6, 2}), e1.get());
  EXPECT_EQ(e1->get_weapon(), axe) << "the weapon held when it began, not the first item";
  // Starts from the log size noted before the search, so entries made while setting up the board
  // do not count.
  for (std::size_t i = logged; i < g.action_log().actions.size(); ++i) {
    const std::string_view name = g.action_log().actions[i]->class_name();
    EXPECT_TRUE(name != "QuickLeave" && name != "QuickArrive") << "test moves are never logged";
  }
}

// Steps the search until it reports done. The cap keeps a search that never finishes from hanging
// the test; the step returned then still has done false.
PrimaryAI::Step run_to_end(PrimaryAI& search) {
  PrimaryAI::Step step;
  for (int guard = 0; guard < 100000 && !step.done; ++guard) step = search.run();
  return step;
}

TEST_F(PrimaryAITest, ASelfUseItemTargetsEveryTileInReach) {
  make_level(kPlainsB);
  auto medic = unit("S1", "enemy", {6, 2});
  carry(*medic, {{"usable", Value()}, {"target_ally", Value()}, {"min_range", Value(0)}, {"max_range", Value(0)}},
        "Tonic", "Tonic");
  preset("Mend", {behaviour("Support", "Ally")});
  LogCapture log;
  // The tiles are handed over directly so that the number of candidates is known. With a range of
  // 0 to 0 the unit can only target the tile it tries, which gives 4 tiles with 1 target each.
  PrimaryAI search(g, medic, {{5, 2}, {6, 1}, {6, 2}, {6, 3}}, db().ai.get("Mend")->behaviours[0]);
  run_to_end(search);
  const std::vector<std::string> lines = choices(log);
  ASSERT_EQ(lines.size(), 4u) << "each tile is a target, used where the unit stands";
  for (const char* tile : {"(5, 2)", "(6, 1)", "(6, 2)", "(6, 3)"})
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& l) {
                             // The trailing ", Target:" is needed because "Target Position: " also
                             // contains "Position: ". Without it the target's tile could pass for
                             // the unit's own.
                             return l.find(std::string("Position: ") + tile + ", Target:") != std::string::npos &&
                                    l.find(std::string("Target Position: ") + tile) != std::string::npos;
                           }),
              lines.end())
        << tile;
}

TEST_F(PrimaryAITest, AnItemThatForbidsMovingStrikesOnlyFromTheStartTile) {
  board_b();
  auto pike = carry(*e1, {{"weapon", Value()}, {"target_enemy", Value()}, {"min_range", Value(1)},
                          {"max_range", Value(1)}, {"damage", Value(8)}, {"no_attack_after_move", Value()}},
                    "Pike", "Pike");
  // With the axe gone the pike is the one weapon left to try, so an item that allows moving cannot
  // supply a candidate.
  e1->remove_item(axe);
  e1->equip(pike);
  LogCapture log;
  // P1 is 4 tiles from (6, 2) and P2 is 5, so a range of 1 reaches neither without a move.
  PrimaryAI far(g, e1, g.path_system->get_valid_moves(*e1), db().ai.get("Pursue")->behaviours[0]);
  EXPECT_FALSE(run_to_end(far).target);
  EXPECT_TRUE(choices(log).empty()) << "every candidate needs a move, so none counts";

  g.leave(*p1);
  g.arrive(*p1, Point{5, 2});
  // The valid moves are asked for again because P1 now stands on (5, 2), next to the start tile.
  PrimaryAI near(g, e1, g.path_system->get_valid_moves(*e1), db().ai.get("Pursue")->behaviours[0]);
  const PrimaryAI::Step step = run_to_end(near);
  EXPECT_EQ(step.target, (Point{5, 2}));
  EXPECT_EQ(step.position, (Point{6, 2}));
}

TEST_F(PrimaryAITest, MoreThanTenTargetsScoreOneTileEach) {
  make_level(kPlainsB);
  e1 = unit("E1", "enemy", {3, 1});
  e1->ai = "Pursue";
  axe = weapon(*e1, "Iron Axe");
  strikes("E1", 8);
  const std::vector<Point> foes = {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5},
                                   {6, 5}, {7, 5}, {0, 3}, {3, 3}, {6, 3}};
  for (std::size_t i = 0; i < foes.size(); ++i) unit("P" + std::to_string(i), "player", foes[i]);
  // Free tiles and E1's own are passed in by hand, so the targets are in reach whatever E1's
  // movement is.
  std::set<Point> everywhere;
  for (const Point pos : board().get_all_positions_in_bounds())
    if (!board().get_unit(pos) || pos == Point{3, 1}) everywhere.insert(pos);

  // Eleven must come first, since the second pass takes P10 off the board to get down to ten. Ten
  // is still within the limit, so there the search scores several tiles for a target.
  for (const std::size_t count : {11u, 10u}) {
    SCOPED_TRACE(count);
    if (count == 10u) g.leave(*g.get_unit("P10"));
    LogCapture log;
    PrimaryAI search(g, e1, everywhere, db().ai.get("Pursue")->behaviours[0]);
    run_to_end(search);
    if (count == 11u)
      EXPECT_EQ(choices(log).size(), 11u);
    else
      EXPECT_GT(choices(log).size(), 10u) << "every tile of every target";
  }
}

// Splash: the main tile (the aimed one) and the four tiles around it.
struct Burst : ItemComponent {
  static ComponentSpec spec() { return {"Burst", "burst", {}, {}, {}, ""}; }
  // The aimed tile is returned apart from its neighbours, and the neighbours are not clipped to
  // the board.
  SplashAnswer splash(UnitObject*, ItemObject*, Point pos) const {
    return {pos, {{pos.x, pos.y - 1}, {pos.x - 1, pos.y}, {pos.x + 1, pos.y}, {pos.x, pos.y + 1}}};
  }
};
// Multiplies the AI's interest in its holder by the value.
struct Dear : SkillComponent {
  static ComponentSpec spec() { return {"Dear", "dear", {}, {}, {}, ""}; }
  double ai_priority_multiplier(UnitObject&) const { return value().as_number(); }
};

// The score the only candidate logged.
double logged_score(const LogCapture& log) {
  // substr(7) skips "Choice " and stod stops at the first character after the number. With no line
  // the result is -99, so the caller's comparison fails instead of front() reading an empty
  // vector.
  const std::vector<std::string> lines = choices(log);
  EXPECT_EQ(lines.size(), 1u);
  return lines.empty() ? -99.0 : std::stod(lines.front().substr(7));
}

TEST_F(PrimaryAITest, SplashOnAnAllyCostsWhatItWouldDoToIt) {
  make_level(kPlainsB);
  e1 = unit("E1", "enemy", {3, 0});
  auto bomb = carry(*e1, {{"weapon", Value()}, {"target_enemy", Value()}, {"min_range", Value(2)},
                          {"max_range", Value(2)}, {"damage", Value(8)}},
                    "Bomb", "Bomb");
  bomb->components.append(make_component<Burst>());
  // The component is appended after carry() has built the item, so it has to be pointed at its
  // owner here.
  bomb->point_components_at(bomb.get());
  e1->equip(bomb);
  // From (3, 0) a range of exactly 2 aims at P, and the burst then covers (3, 3), where the ally
  // is placed later. The ally is 3 tiles from E1 and cannot be aimed at itself, so one candidate
  // remains, as logged_score() expects.
  unit("P", "player", {3, 2});
  strikes("E1", 8);
  const auto score = [&](const AIBehaviour& b) {
    LogCapture log;
    PrimaryAI search(g, e1, {{3, 0}}, b);
    run_to_end(search);
    return logged_score(log);
  };
  const AIBehaviour anyone = behaviour("Attack", "Unit");
  const AIBehaviour enemies = behaviour("Attack", "Enemy");
  const double alone = score(anyone);
  auto ally = unit("A", "enemy", {3, 3}, 8);
  EXPECT_NEAR(score(anyone), alone - 3.0, 1e-5) << "a certain kill of the ally";
  // 8 damage against 16 HP no longer kills, so the cost falls from the flat 3 to 8 / 16.
  ally->set_hp(16);
  EXPECT_NEAR(score(anyone), alone - 0.5, 1e-5) << "half its HP at hit 100";
  EXPECT_NEAR(score(enemies), alone, 1e-5) << "not a target tile: the ally changes nothing";
}

TEST_F(PrimaryAITest, AHealerIsScoredByItsPriorityTimesTheTargetsMultiplier) {
  make_level(kPlainsB);
  auto medic = unit("M", "enemy", {3, 0});
  auto heal = carry(*medic, {{"spell", Value()}, {"target_ally", Value()}, {"min_range", Value(1)},
                             {"max_range", Value(1)}, {"heal", Value(10)}},
                    "Heal", "Heal");
  // 5 of 20 HP leaves 15 / 20 = 0.75 missing. The heal of 10 does not cap that share.
  auto hurt = unit("H", "enemy", {3, 1}, 5);
  const AIBehaviour support = behaviour("Support", "Ally");
  const auto score = [&] {
    LogCapture log;
    PrimaryAI search(g, medic, {{3, 0}}, support);
    run_to_end(search);
    return logged_score(log);
  };
  EXPECT_NEAR(score(), 0.75, 1e-5) << "its missing HP fraction, and no attack score for an ally";
  give_skill<Dear>(*hurt, Value(2.0));
  EXPECT_NEAR(score(), 1.5, 1e-5) << "asked of the target's skills";
  (void)heal;
}

TEST_F(PrimaryAITest, OddFiguresScoreSafely) {
  board_b();
  PrimaryAI search(g, e1, {{6, 2}}, db().ai.get("Pursue")->behaviours[0]);
  const double certain = search.default_priority(*p1, *axe, {6, 2});
  // At 0 HP the share damage / HP has no usable value, so the score has to take the certain kill
  // path instead of dividing.
  p1->set_hp(0);
  EXPECT_NEAR(search.default_priority(*p1, *axe, {6, 2}), certain, 1e-9) << "a target at 0 HP falls for certain";

  LogCapture log;
  preset("Reckless", {behaviour("Attack", "Enemy")}, -1.0);
  e1->ai = "Reckless";
  // The search built under "Pursue" is used again, so the bias must come from the unit's current
  // preset when scoring. The counter of 5 against E1's 20 HP gives the 0.75 expected next.
  g.on_alter_game_state();
  // Bias 0: only the defense (1, no counter) and the distance count.
  EXPECT_NEAR(search.default_priority(*p2, *axe, {6, 2}), (0.75 + 0.0001) / 1.0001, 1e-9);
  EXPECT_TRUE(log.contains("offense bias of -1 is read as 0"));
}

}  // namespace
}  // namespace qv::test
