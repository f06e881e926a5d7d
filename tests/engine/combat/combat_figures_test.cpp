// The combat figures at their edges, one table: a unit without a weapon, an
// item without a hit value, a strike partner's halved damage, the triangle's factors, a rank bonus of
// "All", the ally limit of support bonuses, the attack-speed floor, the
// defender's doubling and a counter against an attacker with no tile.
// Fighters stand on an open plain over the demo's equations ("HIT"
// SKL * 2 + LCK // 2, "DAMAGE" STR, "DEFENSE" DEF, "ATTACK_SPEED" and
// "DEFENSE_SPEED" SPD, "CRIT_MULT" 3, "SPEED_TO_DOUBLE" 4).

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "data/database/component_registry.h"
#include "engine/combat/combat_fixture.h"
#include "engine/objects/model_fixture.h"
#include "engine/component_system/native_component.h"
#include "engine/rules/equations.h"
#include "engine/rules/support_controller.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

// An item whose triangle factor is its value.
struct TriangleFactor : ItemComponent {
  // The second string is the key by which the triangle cases attach this component to a weapon.
  static ComponentSpec spec() { return {"TriangleFactor", "test_triangle_factor", {}, {}, {}, ""}; }
  Value modify_weapon_triangle(UnitObject*, ItemObject*) const { return value(); }
};

// A unit that doubles when it strikes back, whatever the constant says.
struct DoublesBack : SkillComponent {
  static ComponentSpec spec() { return {"DoublesBack", "test_def_double", {}, {}, {}, ""}; }
  bool def_double(UnitObject&) const { return true; }
};

// FigureCase takes the fixture by reference while the fixture names FigureCase as its parameter
// type; declaring the class first breaks that circle.
class CombatFiguresTest;

// One row of the table. An expected nullopt means that the figure has no value, which is not the
// same as 0; yes-or-no figures are stored as 1 and 0.
struct FigureCase {
  const char* what;
  std::function<std::optional<int>(CombatFiguresTest&)> figure;
  std::optional<int> expected;

  // GoogleTest finds this by argument-dependent lookup and prints the title; without it a failing
  // parameter would show as raw bytes.
  friend void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.what; }
};

class CombatFiguresTest : public CombatTest, public ::testing::WithParamInterface<FigureCase> {
 protected:
  // The base fixture is set up first, then the two test components are registered, because the
  // cases look them up by key when they run.
  void SetUp() override {
    CombatTest::SetUp();
    register_native<TriangleFactor>(get_item_components());
    register_native<DoublesBack>(get_skill_components());
  }

 public:

  // Hero with an Iron Sword (5 might) at (1, 1), its foe at (2, 1) with a
  // Javelin: a Lance, which beats Swords.
  std::shared_ptr<UnitObject> hero(const std::map<std::string, int>& stats = {}, const std::string& weapon = "Iron Sword",
                                   std::optional<Point> pos = Point{1, 1}) {
    return fighter("Hero", "player", pos, stats, weapon);
  }
  std::shared_ptr<UnitObject> foe(const std::map<std::string, int>& stats = {}, const std::string& weapon = "Javelin",
                                  Point pos = {2, 1}) {
    return fighter("Foe", "enemy", pos, stats, weapon);
  }

  // Three partners of Hero within reach, at support ranks C, B and A; the
  // pairs' own accuracy bonuses are 1, 20 and 300 and the Fire affinity of
  // every unit adds 0, 5 and 10 at those ranks.
  std::shared_ptr<UnitObject> supported_hero() {
    // The bonuses 1, 20 and 300 are far enough apart that a total shows which partners gave. With
    // the affinity they become 1 + 0, 20 + 5 and 300 + 10, so 336 means all three and 335 means
    // that C was left out.
    db().support_pairs.restore(json_value(R"([
      {"unit1": "Hero", "unit2": "P1", "one_way": false, "requirements": [
        {"support_rank": "C", "requirement": 1, "gate": "", "accuracy": 1.0}]},
      {"unit1": "Hero", "unit2": "P2", "one_way": false, "requirements": [
        {"support_rank": "B", "requirement": 1, "gate": "", "accuracy": 20.0}]},
      {"unit1": "Hero", "unit2": "P3", "one_way": false, "requirements": [
        {"support_rank": "A", "requirement": 1, "gate": "", "accuracy": 300.0}]}
    ])"));
    g.supports = std::make_unique<SupportController>();
    auto unit = hero();
    unit->affinity = "Fire";
    // The order must match the pairs above: P1 gets C, P2 gets B and P3 gets A, each the one rank
    // its pair has a bonus for.
    const char* ranks[] = {"C", "B", "A"};
    for (int k = 0; k < 3; ++k) {
      const std::string nid = "P" + std::to_string(k + 1);
      // The partners stand in Hero's column at (1, 2), (1, 3) and (1, 4), which is 1, 2 and 3
      // tiles away.
      fighter(nid, "player", Point{1, 2 + k}, {})->affinity = "Fire";
      // The rank is assigned directly, so no support points have to be earned first.
      g.supports->create_pair("Hero | " + nid)->unlocked_ranks = {ranks[k]};
    }
    return unit;
  }
  static int support_accuracy(UnitObject& unit) {
    double total = 0;
    for (const SupportEffect& bonus : calcs().get_support_rank_bonus(unit, nullptr).bonuses) total += bonus.accuracy;
    return static_cast<int>(total);
  }
  // The nid must name a constant that the table already holds, since nothing is added here.
  static void set_support_constant(const char* nid, Value value) {
    db().support_constants.get(nid)->set_value(std::move(value));
  }

  // The pointer is borrowed and the unit keeps the item alive, which is why the cases hold their
  // units in locals while they use it.
  static ItemObject* weapon(const std::shared_ptr<UnitObject>& unit) { return unit->get_weapon().get(); }
};

using F = CombatFiguresTest;
// It has static storage, so the lambdas below can use it without a capture.
const AttackInfo first{0, 0};

// The lambdas run inside the test body, after SetUp, so no unit is built while the table itself is
// initialised. Each case gets its own fixture and may change constants, weapons or equations
// before it asks for its figure.
const FigureCase kFigures[] = {
    {"an unarmed unit has no accuracy", [](F& f) { return F::calcs().accuracy(*f.hero({}, ""), nullptr); },
     std::nullopt},
    {"an unarmed unit has no hit chance",
     [](F& f) { return F::calcs().compute_hit(*f.hero({}, ""), *f.foe(), nullptr, nullptr, "attack", first); },
     std::nullopt},
    {"an unarmed unit has no damage",
     [](F& f) { return F::calcs().compute_damage(*f.hero({}, ""), *f.foe(), nullptr, nullptr, "attack", first); },
     std::nullopt},
    {"an unarmed unit has no strikes per attack",
     [](F& f) { return F::calcs().compute_multiattacks(*f.hero({}, ""), f.foe().get(), nullptr, "attack", first); },
     std::nullopt},
    {"an unarmed unit attacks no times",
     [](F& f) {
       // The count of attacks is a plain 0 here, where the figures above have no value at all.
       return F::calcs().compute_attack_phases(*f.hero({}, ""), f.foe().get(), nullptr, nullptr, "attack", first);
     },
     0},
    {"an unarmed unit does not outspeed",
     [](F& f) {
       // A speed of 20 is enough to double against a foe with default stats, so the missing weapon
       // alone decides the answer.
       return std::optional<int>(
           F::calcs().outspeed(*f.hero({{"SPD", 20}}, ""), *f.foe(), nullptr, nullptr, "attack", first));
     },
     0},
    {"an unarmed unit's attack speed is its defense speed",
     [](F& f) { return F::calcs().attack_speed(*f.hero({{"SPD", 6}}, ""), nullptr); }, 6},
    {"an unarmed defender cannot counter",
     [](F& f) {
       auto h = f.hero();
       return std::optional<int>(F::calcs().can_counterattack(*h, F::weapon(h), *f.foe({}, ""), nullptr));
     },
     0},
    {"an item without a hit value cannot miss, clamped or not",
     [](F& f) {
       auto h = f.hero();
       // The staff is passed as the item in use. The last argument asks for clamping, and the
       // result still stays at 10000 instead of being cut to a percentage.
       auto staff = f.give(*h, "Heal");
       return F::calcs().compute_hit(*h, *f.foe(), staff.get(), nullptr, "attack", first, true);
     },
     10000},
    {"a strike of 7",
     [](F& f) {
       // Strength 2 plus the sword's 5 might against a defense of 0 gives 7.
       auto h = f.hero({{"STR", 2}});
       return F::calcs().compute_damage(*h, *f.foe(), F::weapon(h), nullptr, "attack", first);
     },
     7},
    {"a strike partner's 7 is halved to 3",
     [](F& f) {
       // The same 7 as above; half of it is 3.5, and the fraction is dropped.
       auto h = f.hero({{"STR", 2}});
       return F::calcs().compute_assist_damage(*h, *f.foe(), F::weapon(h), nullptr, "attack", first);
     },
     3},
    {"a strike partner's -1 halves downwards to -1 above a floor of -5",
     [](F& f) {
       // 5 might against defense 6 gives -1, and half of that is -0.5. Rounding down gives -1
       // where cutting the fraction would give 0. The minimum is lowered to -5 so that it does not
       // hide the difference.
       F::set_constant("min_damage", -5);
       auto h = f.hero();
       return F::calcs().compute_assist_damage(*h, *f.foe({{"DEF", 6}}), F::weapon(h), nullptr, "attack", first);
     },
     -1},
    {"a strike partner's -1 rises to the minimum damage 0",
     [](F& f) {
       auto h = f.hero();
       return F::calcs().compute_assist_damage(*h, *f.foe({{"DEF", 6}}), F::weapon(h), nullptr, "attack", first);
     },
     0},
    {"triangle factors -1 and 2 reverse and double the disadvantage",
     [](F& f) {
       auto h = f.hero();
       auto o = f.foe();
       // The factors multiply: -1 * 2 = -2. That is the modification, and it turns the Sword's -15
       // accuracy into +30.
       F::add_component(*F::weapon(h), "test_triangle_factor", -1);
       F::add_component(*F::weapon(o), "test_triangle_factor", 2);
       const auto bonus = F::calcs().compute_advantage(*h, *o, F::weapon(h), F::weapon(o), false);
       // Packs two values into one number so that the case checks both: the modification counts in
       // hundreds and the accuracy is added to it.
       return bonus ? std::optional<int>(static_cast<int>(bonus->modification * 100 + bonus->accuracy)) : std::nullopt;
     },
     -200 + 30},
    {"triangle factors -1 and -1 cancel",
     [](F& f) {
       auto h = f.hero();
       auto o = f.foe();
       // -1 * -1 = 1, so the modification is 1 and the accuracy penalty stays at -15.
       F::add_component(*F::weapon(h), "test_triangle_factor", -1);
       F::add_component(*F::weapon(o), "test_triangle_factor", -1);
       const auto bonus = F::calcs().compute_advantage(*h, *o, F::weapon(h), F::weapon(o), false);
       return bonus ? std::optional<int>(static_cast<int>(bonus->modification * 100 + bonus->accuracy)) : std::nullopt;
     },
     100 - 15},
    {"the triangle takes 15 from the hit of a Sword against a Lance",
     [](F& f) {
       auto h = f.hero();
       auto o = f.foe();
       return std::optional<int>(F::calcs().compute_advantage_attr(*h, *o, F::weapon(h), F::weapon(o), "accuracy"));
     },
     -15},
    {"a rank bonus list of a qualifying B and then All gives the All entry",
     [](F& f) {
       // This is a reference into the database, so the edits take effect in place. The list is
       // cleared first to keep the demo's own entries out of the result.
       WeaponType& swords = *db().weapons.get("Sword");
       swords.rank_bonus.clear();
       swords.rank_bonus.emplace_back(std::nullopt, "B", std::array<double, 8>{0, 0, 3, 0, 0, 0, 0, 0});
       swords.rank_bonus.emplace_back(std::nullopt, "All", std::array<double, 8>{0, 0, 7, 0, 0, 0, 0, 0});
       auto h = f.hero();
       // 200 experience qualifies for B as well. The answer 7 shows that the search does not stop
       // at B's 3 and that the two entries are not added up to 10.
       h->wexp.set("Sword", 200);
       const auto bonus = F::calcs().get_weapon_rank_bonus(*h, F::weapon(h));
       return bonus ? std::optional<int>(static_cast<int>(bonus->accuracy)) : std::nullopt;
     },
     7},
    {"without an ally limit the C, B and A partners all give",
     [](F& f) {
       // A limit of 0 means no limit, not that no partner may give.
       F::set_support_constant("bonus_ally_limit", 0);
       return std::optional<int>(F::support_accuracy(*f.supported_hero()));
     },
     1 + 25 + 310},
    {"an ally limit of 2 keeps the A and B partners",
     [](F& f) {
       // The partners are created in the order C, B, A, so taking the first two would give 1 + 25
       // = 26. The expected 335 shows that the strongest are kept.
       F::set_support_constant("bonus_ally_limit", 2);
       return std::optional<int>(F::support_accuracy(*f.supported_hero()));
     },
     25 + 310},
    {"the static bonuses enter the accuracy",
     [](F& f) {
       // 90 is Hero's accuracy without support. The sum of 425 also shows that accuracy() does not
       // cap its result at 100.
       F::set_support_constant("bonus_ally_limit", 2);
       auto h = f.supported_hero();
       return F::calcs().accuracy(*h, nullptr);
     },
     90 + 335},
    {"an attack speed of -3 is floored at 0",
     [](F& f) { return F::calcs().attack_speed(*f.hero({{"SPD", -3}}), nullptr); }, 0},
    {"while its true speed against a faster target is negative",
     [](F& f) {
       // The floor applies before the subtraction: -3 becomes 0, and 0 - 5 = -5. Without the floor
       // the result would be -8.
       auto h = f.hero({{"SPD", -3}});
       return std::optional<int>(
           F::calcs().compute_true_speed(*h, *f.foe({{"SPD", 5}}), F::weapon(h), nullptr, "attack", first));
     },
     -5},
    {"with def_double off a fast defender strikes back once",
     [](F& f) {
       // The foe comes first and the mode is "defense", so the figure counts the defender's
       // strikes. Its speed of 20 would be enough to double, and only the constant holds it to
       // one.
       F::set_constant("def_double", false);
       auto o = f.foe({{"SPD", 20}});
       return F::calcs().compute_attack_phases(*o, f.hero().get(), F::weapon(o), nullptr, "defense", first);
     },
     1},
    {"with def_double off a skill's def_double lets it double",
     [](F& f) {
       // The same fight as in the case above; the skill is the only difference, and it raises the
       // count from 1 to 2.
       F::set_constant("def_double", false);
       auto o = f.foe({{"SPD", 20}});
       f.teach(*o, "Doubles Back", "test_def_double");
       return F::calcs().compute_attack_phases(*o, f.hero().get(), F::weapon(o), nullptr, "defense", first);
     },
     2},
    {"an attacker with no tile is countered",
     [](F& f) {
       // Without a tile there is no distance to measure, so range cannot rule the counter out.
       auto h = f.hero({}, "Iron Sword", std::nullopt);
       auto o = f.foe({}, "Iron Sword");
       return std::optional<int>(F::calcs().can_counterattack(*h, F::weapon(h), *o, F::weapon(o)));
     },
     1},
    {"an attacker out of the defender's range is not",
     [](F& f) {
       // From (5, 5) to (2, 1) is 3 + 4 = 7 tiles, too far for the foe's sword.
       auto h = f.hero({}, "Iron Sword", Point{5, 5});
       auto o = f.foe({}, "Iron Sword");
       return std::optional<int>(F::calcs().can_counterattack(*h, F::weapon(h), *o, F::weapon(o)));
     },
     0},
    {"a critical is three times the damage",
     [](F& f) {
       // 5 strength + 5 might - 7 defense = 3, and three times that is 9. The foe carries a sword
       // too, which keeps the triangle out of the sum.
       auto h = f.hero({{"STR", 5}});
       return F::calcs().compute_damage(*h, *f.foe({{"DEF", 7}}, "Iron Sword"), F::weapon(h), nullptr, "attack",
                                        first, true);
     },
     9},
    {"with PIERCE_CRIT 1 a critical also adds the might",
     [](F& f) {
       db().equations.get("PIERCE_CRIT")->expression = "1";
       // Clearing after the edit makes the next figure use the new expression rather than one
       // evaluated earlier. The result, 19, is 10 above the plain critical, twice the sword's
       // might of 5.
       equations::clear();
       auto h = f.hero({{"STR", 5}});
       return F::calcs().compute_damage(*h, *f.foe({{"DEF", 7}}, "Iron Sword"), F::weapon(h), nullptr, "attack",
                                        first, true);
     },
     9 + 10},
};

// The comparison is between optionals, so a figure of 0 does not pass where nullopt is expected,
// nor the other way round.
TEST_P(CombatFiguresTest, Figure) {
  const FigureCase& c = GetParam();
  EXPECT_EQ(c.figure(*this), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, CombatFiguresTest, ::testing::ValuesIn(kFigures),
                         [](const ::testing::TestParamInfo<FigureCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a name and
                           // needs each one to be unique. Titles that differ only in spaces or
                           // signs, such as -1 and 1, would therefore collide.
                           std::string name;
                           // The cast to unsigned char in the test below matters because isalnum
                           // is undefined for negative values other than EOF.
                           for (const char c : std::string(info.param.what))
                             if (std::isalnum(static_cast<unsigned char>(c))) name.push_back(c);
                           return name;
                         });

// A project without a doubling margin: one warning when the database loads
// it, and nobody doubles, however fast.
TEST_F(CombatTest, WithoutADoublingMarginNobodyDoublesAndTheLoadSaysSo) {
  db().equations.get("SPEED_TO_DOUBLE")->expression = "";
  // The capture must exist before the check runs, or the warning would not be counted.
  LogCapture log;
  warn_without_doubling_margin(db());
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.contains("SPEED_TO_DOUBLE"));
  // Drops what was evaluated before the edit, so the attack count below is worked out without a
  // margin.
  equations::clear();
  auto fast = fighter("Fast", "player", Point{1, 1}, {{"SPD", 30}}, "Iron Sword");
  auto slow = fighter("Slow", "enemy", Point{2, 1}, {}, "Iron Sword");
  EXPECT_EQ(calcs().compute_attack_phases(*fast, slow.get(), fast->get_weapon().get(), nullptr, "attack", {0, 0}), 1);
  // With the margin back, the same two units give 2 attacks, which shows that the missing margin
  // alone held the fast one to 1.
  db().equations.get("SPEED_TO_DOUBLE")->expression = "4";
  equations::clear();
  EXPECT_EQ(calcs().compute_attack_phases(*fast, slow.get(), fast->get_weapon().get(), nullptr, "attack", {0, 0}), 2);
}

}  // namespace
}  // namespace qv::test
