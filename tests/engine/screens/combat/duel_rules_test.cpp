// The animated duel's screen-free rules: sides, actors, the view box,
// poses, shakes, numbers, sounds, draw order, camera turns, bar figures and
// the interface slide.

#include "engine/screens/combat/duel_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/objects/unit_object.h"

namespace qv::test {
namespace {

using duel::Slot;
namespace pb = playback;

// Appends the records in the order given, which several tests rely on because some rules read the
// first record of a kind and others the last. The records are taken by value and moved into the
// result.
PlaybackList list(std::vector<PlaybackBrush> records) {
  PlaybackList out;
  for (auto& record : records) out.append(std::move(record));
  return out;
}

// Three rules are pinned: the attacker stands left when a player unit is the target, left when an
// enemy team attacks a team that is not one, and right otherwise. So "enemy" on "enemy2" is right,
// since both teams are in the list, but "enemy2" on "other" is left.
TEST(DuelRulesTest, APlayerUnitAttackedStandsOnTheRightAndSoDoesAnyOtherAttacker) {
  const std::vector<std::string> enemies = {"enemy", "enemy2"};
  struct Case {
    const char* attacker;
    const char* defender;
    bool attacker_right;
  };
  for (const Case c : {Case{"enemy", "player", false}, Case{"other", "player", false},
                       Case{"player", "enemy", true}, Case{"enemy2", "other", false},
                       Case{"other", "other2", true}, Case{"enemy", "enemy2", true}}) {
    EXPECT_EQ(duel::attacker_on_right(c.attacker, c.defender, enemies), c.attacker_right)
        << c.attacker << " on " << c.defender;
  }
}

// A phase without a phase record belongs to the attacker's main fighter. A defender record flips
// the side, and a partner record picks that side's partner: with the attacker on the right, the
// defender's partner is `left_partner`, or `left_main` when there are no partners.
TEST(DuelRulesTest, ThePhaseRecordsNameTheActingSideAndAMissingPartnerFallsBackToItsFighter) {
  struct Case {
    std::vector<PlaybackBrush> records;
    bool attacker_right;
    bool partners;
    Slot actor;
  };
  const Case cases[] = {
      {{}, true, true, Slot::right_main},
      {{}, false, true, Slot::left_main},
      {{pb::DefenderPhase()}, true, true, Slot::left_main},
      {{pb::DefenderPhase()}, false, true, Slot::right_main},
      {{pb::DefenderPartnerPhase()}, true, true, Slot::left_partner},
      {{pb::DefenderPartnerPhase()}, true, false, Slot::left_main},
      {{pb::AttackerPartnerPhase()}, false, true, Slot::left_partner},
      {{pb::AttackerPartnerPhase()}, true, false, Slot::right_main},
  };
  // One flag serves both partner arguments, so a side with a partner facing a side without one is
  // not covered here. The streamed pointer difference is the index of the failing row.
  for (const Case& c : cases)
    EXPECT_EQ(duel::phase_actor(list(c.records), c.attacker_right, c.partners, c.partners), c.actor)
        << &c - cases;
}

TEST(DuelRulesTest, TheViewBoxShrinksFromTheWholeScreenToTheCentreOfTheViewTile) {
  const Vec2 view{6, 4};
  const Vec2 camera{2, 1};
  EXPECT_EQ(duel::build_viewbox(0, view, camera), (duel::ViewBox{0, 0, 240, 160}));
  // Times outside 0 to 250 are held at the ends, so -50 still gives the whole screen and 400 the
  // closed box.
  EXPECT_EQ(duel::build_viewbox(-50, view, camera), (duel::ViewBox{0, 0, 240, 160}));
  // The tile (4, 3) on screen: its centre is at (72, 56).
  EXPECT_EQ(duel::build_viewbox(250, view, camera), (duel::ViewBox{72, 56, 0, 0}));
  EXPECT_EQ(duel::build_viewbox(400, view, camera), (duel::ViewBox{72, 56, 0, 0}));
  // Halfway, position and size have each covered half their way: 72 / 2 = 36, 56 / 2 = 28, 240 / 2
  // = 120 and 160 / 2 = 80.
  EXPECT_EQ(duel::build_viewbox(125, view, camera), (duel::ViewBox{36, 28, 120, 80}));
}

// The pose comes from two calls: `special_boss_crit` decides whether a plain hit counts as a
// killing blow on a boss, and `choose_pose` takes that answer with the records. An alternate pose
// the fighter has goes before the strike's own pose, and a phase with no strike has no pose.
TEST(DuelRulesTest, ThePoseFollowsTheStrikeAndABossesKillingHitIsACritical) {
  auto alden = std::make_shared<UnitObject>("Alden");
  auto vesk = std::make_shared<UnitObject>("Vesk");
  const auto hit = [&](int damage) {
    return list({pb::MarkHit(alden, vesk, alden, nullptr), pb::DamageHit(alden, nullptr, vesk, damage, damage)});
  };
  // Only "Skewer" exists for this fighter. "Lunge" as the first alternate is therefore dropped,
  // and the later "Skewer" is not tried in its place.
  const auto has = [](std::string_view pose) { return pose == "Skewer"; };
  struct Case {
    const char* what;
    PlaybackList records;
    duel::BossCheck boss;
    std::optional<std::string> pose;
  };
  // The boss check holds the constant, whether the boss rule applies to the target, and its HP.
  // With 3 HP, a hit of 3 is a critical and a hit of 2 is not; clearing either flag leaves
  // "Attack".
  const Case cases[] = {
      {"a hit", hit(3), {true, false, 3}, "Attack"},
      {"a boss's killing hit", hit(3), {true, true, 3}, "Critical"},
      {"a boss's lesser hit", hit(2), {true, true, 3}, "Attack"},
      {"without the constant", hit(3), {false, true, 3}, "Attack"},
      {"a critical", list({pb::MarkCrit(alden, vesk, alden, nullptr)}), {}, "Critical"},
      {"a miss", list({pb::MarkMiss(alden, vesk, alden, nullptr)}), {}, "Miss"},
      {"no strike", list({pb::HitSound("Attack Hit 1")}), {}, std::nullopt},
      {"an alternate pose it has", list({pb::AlternateBattlePose("Skewer"), pb::MarkMiss(alden, vesk, alden, nullptr)}),
       {}, "Skewer"},
      {"only the first alternate counts",
       list({pb::AlternateBattlePose("Lunge"), pb::AlternateBattlePose("Skewer"),
             pb::MarkMiss(alden, vesk, alden, nullptr)}),
       {}, "Miss"},
  };
  for (const Case& c : cases) {
    const bool boss_crit = duel::special_boss_crit(c.records, c.boss, false);
    EXPECT_EQ(duel::choose_pose(c.records, boss_crit, has), c.pose) << c.what;
  }
  // With the last argument true the HP is read as what is left after the blow, so only 0 counts as
  // fallen. Damage of 3 against 1 HP would kill if read beforehand, but here the target is still
  // standing.
  EXPECT_TRUE(duel::special_boss_crit(hit(3), {true, true, 0}, true)) << "fallen after the attack";
  EXPECT_FALSE(duel::special_boss_crit(hit(3), {true, true, 1}, true)) << "still standing";
}

// No damage record means no shake. A hit gives 1, raised to 3 by the second predicate and to 4 by
// the first, which wins when both hold. A critical gives 4 without either, and zero damage gives 2
// whatever the predicates say.
TEST(DuelRulesTest, TheLastDamageRecordChoosesTheShake) {
  auto a = std::make_shared<UnitObject>("A");
  auto b = std::make_shared<UnitObject>("B");
  const auto none = [](const PlaybackBrush&) { return false; };
  const auto always = [](const PlaybackBrush&) { return true; };
  EXPECT_EQ(duel::phase_shake(list({pb::MarkMiss(a, b, a, nullptr)}), none, none), std::nullopt);
  EXPECT_EQ(duel::phase_shake(list({pb::DamageHit(a, nullptr, b, 4, 4)}), none, none), 1);
  EXPECT_EQ(duel::phase_shake(list({pb::DamageHit(a, nullptr, b, 4, 4)}), none, always), 3);
  EXPECT_EQ(duel::phase_shake(list({pb::DamageHit(a, nullptr, b, 4, 4)}), always, always), 4);
  EXPECT_EQ(duel::phase_shake(list({pb::DamageHit(a, nullptr, b, 0, 0)}), always, always), 2);
  EXPECT_EQ(duel::phase_shake(list({pb::DamageCrit(a, nullptr, b, 9, 9)}), none, none), 4);
  // The order matters: the hit for 0 comes after the critical for 9, so the result is 2 and not 4.
  EXPECT_EQ(duel::phase_shake(list({pb::DamageCrit(a, nullptr, b, 9, 9), pb::DamageHit(a, nullptr, b, 0, 0)}), none,
                              none),
            2);
  // The last record's damage is returned, neither the largest (9) nor the sum (14).
  EXPECT_EQ(duel::phase_damage(list({pb::DamageCrit(a, nullptr, b, 9, 9), pb::DamageHit(a, nullptr, b, 5, 5)})), 5);
}

// Damage is red, critical damage yellow and healing cyan, with the number split into digits from
// the left, so 30 gives 3 and 0. The partner counts as the left side for damage but not for
// healing, and zero damage yields no plan.
TEST(DuelRulesTest, NumbersBounceOverTheStruckSideInTheColourOfTheirKind) {
  auto left = std::make_shared<UnitObject>("L");
  auto partner = std::make_shared<UnitObject>("P");
  auto right = std::make_shared<UnitObject>("R");
  struct Case {
    PlaybackBrush record;
    std::optional<std::string> colour;
    bool left;
    std::vector<int> digits;
  };
  const Case cases[] = {
      {pb::DamageHit(right, nullptr, left, 12, 12), "red", true, {1, 2}},
      {pb::DamageCrit(left, nullptr, right, 30, 30), "yellow", false, {3, 0}},
      {pb::DamageHit(right, nullptr, partner, 7, 7), "red", true, {7}},
      {pb::HealHit(right, nullptr, partner, 5, 5), "cyan", false, {5}},
      {pb::HealHit(right, nullptr, left, 5, 5), "cyan", true, {5}},
      {pb::DamageHit(right, nullptr, left, 0, 0), std::nullopt, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    const auto plan = duel::damage_numbers(c.record, left.get(), partner.get());
    // This must be an ASSERT: the lines below dereference both the plan and the expected colour,
    // so a mismatch has to stop the test first.
    ASSERT_EQ(plan.has_value(), c.colour.has_value());
    if (!plan) continue;
    EXPECT_EQ(plan->colour, *c.colour);
    EXPECT_EQ(plan->left, c.left);
    EXPECT_EQ(plan->digits, c.digits);
  }
}

// The last argument picks the variant, 0 giving "Critical Hit 1" and 1 "Critical Hit 2". The
// critical sound replaces an ordinary attack hit but is played ahead of "Final Hit"; misses become
// plain "Miss" and "Heal" passes through, even with the flag set.
TEST(DuelRulesTest, ABossesKillingHitSoundsCritical) {
  using Sounds = std::vector<std::string>;
  EXPECT_EQ(duel::hit_sounds("Attack Miss 2", true, 0), Sounds{"Miss"});
  EXPECT_EQ(duel::hit_sounds("Attack Hit 3", false, 0), Sounds{"Attack Hit 3"});
  EXPECT_EQ(duel::hit_sounds("Attack Hit 3", true, 1), Sounds{"Critical Hit 2"});
  EXPECT_EQ(duel::hit_sounds("Final Hit", true, 0), (Sounds{"Critical Hit 1", "Final Hit"}));
  EXPECT_EQ(duel::hit_sounds("Heal", true, 0), Sounds{"Heal"});
}

// The pair in `first` is drawn before the pair in `second`, so the acting side ends up on top;
// with nobody acting, that is the right. A partner who acts comes to the front of its own side,
// and a full guard changes only the side that is not acting.
TEST(DuelRulesTest, TheActingSideIsDrawnOverAndAFullGuardPutsThePartnerInFront) {
  struct Case {
    std::optional<Slot> acting;
    duel::SidePartners sides;
    duel::DrawOrder order;
  };
  const duel::SidePartners both{true, true, false, false};
  const duel::SidePartners guarded{true, true, true, true};
  const Case cases[] = {
      {std::nullopt, {}, {{Slot::left_main, {}}, {Slot::right_main, {}}}},
      {Slot::left_main, {}, {{Slot::right_main, {}}, {Slot::left_main, {}}}},
      {Slot::right_main, both, {{Slot::left_main, Slot::left_partner}, {Slot::right_main, Slot::right_partner}}},
      {Slot::right_main, guarded, {{Slot::left_partner, Slot::left_main}, {Slot::right_main, Slot::right_partner}}},
      {Slot::left_main, guarded, {{Slot::right_partner, Slot::right_main}, {Slot::left_main, Slot::left_partner}}},
      {Slot::right_partner, both, {{Slot::left_main, Slot::left_partner}, {Slot::right_partner, Slot::right_main}}},
      {Slot::left_partner, both, {{Slot::right_main, Slot::right_partner}, {Slot::left_partner, Slot::left_main}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    const duel::DrawOrder order = duel::draw_order(c.acting, c.sides);
    EXPECT_EQ(order.first.front, c.order.first.front);
    EXPECT_EQ(order.first.back, c.order.first.back);
    EXPECT_EQ(order.second.front, c.order.second.front);
    EXPECT_EQ(order.second.back, c.order.second.back);
  }
}

// A partner's state turns the camera to the same side as its main fighter. "init" leaves the
// camera where it is, while no state at all sends it to the experience focus.
TEST(DuelRulesTest, TheCameraTurnsToTheSideTheSolverMovesTo) {
  EXPECT_EQ(duel::pan_back_focus(std::string("attacker_partner")), duel::Focus::attacker);
  EXPECT_EQ(duel::pan_back_focus(std::string("defender")), duel::Focus::defender);
  EXPECT_EQ(duel::pan_back_focus(std::string("init")), duel::Focus::keep);
  EXPECT_EQ(duel::pan_back_focus(std::nullopt), duel::Focus::exp);
}

// Hit 120 is cut to 100 and critical -4 raised to 0. An absent critical text (constant off)
// differs from "--", which stands for a figure that is missing, be it one field or the whole set
// of stats.
TEST(DuelRulesTest, BarFiguresAreLimitedAndTheCritShowsOnlyWithItsConstant) {
  const CombatStats stats{120, 7, -4};
  const auto with_crit = duel::figure_texts(stats, true);
  EXPECT_EQ(with_crit.hit, "100");
  EXPECT_EQ(with_crit.damage, "7");
  EXPECT_EQ(with_crit.crit, "0");
  EXPECT_EQ(duel::figure_texts(stats, false).crit, std::nullopt);
  const auto none = duel::figure_texts(std::nullopt, true);
  EXPECT_EQ(none.hit, "--");
  EXPECT_EQ(none.damage, "--");
  EXPECT_EQ(none.crit, "--");
  EXPECT_EQ(duel::figure_texts(CombatStats{50, std::nullopt, std::nullopt}, true).damage, "--");
}

TEST(DuelRulesTest, TheHiddenInterfaceSlidesOutInTenFramesAndEndsAtZero) {
  std::vector<double> fractions;
  // Index i holds frame i + 1, so `fractions[9]` is the tenth frame. Two frames beyond it are
  // taken to show that the value stays at 0.
  for (int frame = 1; frame <= 12; ++frame) fractions.push_back(duel::hidden_ui_fraction(1.0, frame));
  EXPECT_DOUBLE_EQ(fractions[0], 0.9);
  EXPECT_GT(fractions[8], 0.0);
  // Exact equality is intended: taking 0.1 away ten times in floating point would leave a tiny
  // remainder, and the interface would not count as fully hidden.
  EXPECT_EQ(fractions[9], 0.0) << "ten tenths leave no remainder";
  EXPECT_EQ(fractions[11], 0.0);
  // Four frames take 0.4 from 0.35, which would be -0.05 without the lower limit.
  EXPECT_EQ(duel::hidden_ui_fraction(0.35, 4), 0.0) << "a partly shown interface ends at 0, not below";
  EXPECT_TRUE(duel::ui_shown_in_step(DuelStep::anim));
  EXPECT_FALSE(duel::ui_shown_in_step(DuelStep::entrance));
}

}  // namespace
}  // namespace qv::test
