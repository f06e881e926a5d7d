// The engine's damage and heal components answering the strikes of a
// solved combat, over the engine's figures on the demo's equations
// ("DAMAGE" STR, "DEFENSE" DEF, "CRIT_MULT" 3): what each landed strike
// deals or heals, the amount the target really loses or gains, and its HP
// after. Under "Grandmaster" every strike with a chance lands; a script
// token makes a strike critical and "end" stops the combat before the
// counter.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/combat/combat_fixture.h"
#include "engine/combat/solver.h"
#include "harness/combat_run.h"

namespace qv::test {
namespace {

class StrikeComponentsTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    if (!g.current_mode) g.current_mode.emplace();
    g.current_mode->rng_mode = "Grandmaster";
  }

 public:
  // Hero (STR 2, 20 HP, Iron Sword: 7 against no defense) at (1, 1), with
  // a strike partner of the same figures when asked, strikes its foe of 30
  // HP (the HP given left) at (2, 1).
  std::vector<std::string> hero_on_foe(std::shared_ptr<UnitObject>& foe, std::vector<std::string> script,
                                       std::map<std::string, int> stats = {}, int hp = 30, bool partnered = false) {
    auto hero = fighter("Hero", "player", Point{1, 1}, {{"STR", 2}}, "Iron Sword");
    if (partnered) hero->strike_partner = fighter("Ally", "player", Point{1, 2}, {{"STR", 2}}, "Iron Sword");
    stats["HP"] = 30;
    foe = fighter("Target", "enemy", Point{2, 1}, stats, "Iron Sword");
    foe->set_hp(hp);
    return solve(hero, hero->get_weapon(), foe, std::move(script));
  }
  // Hero's Heal staff (10) on an unarmed ally of 30 HP left with `hp`.
  std::vector<std::string> hero_heals(std::shared_ptr<UnitObject>& ally, int hp) {
    auto hero = fighter("Hero", "player", Point{1, 1}, {}, "Iron Sword");
    ally = fighter("Target", "player", Point{2, 1}, {{"HP", 30}});
    ally->set_hp(hp);
    return solve(hero, give(*hero, "Heal"), ally, {});
  }

  // Every damage and heal record of the combat, as "striker record amount
  // (true amount)".
  std::vector<std::string> solve(const std::shared_ptr<UnitObject>& striker, const std::shared_ptr<ItemObject>& item,
                                 const std::shared_ptr<UnitObject>& struck, std::vector<std::string> script) {
    CombatPhaseSolver solver(striker, item, {item}, {struck}, {{}}, {struck->position}, struck, struck->get_weapon(),
                             std::move(script));
    std::vector<std::string> out;
    for (const PlaybackList& phase : run_combat(solver))
      for (const PlaybackBrush& record : phase)
        if (record.nid() == "damage_hit" || record.nid() == "damage_crit" || record.nid() == "heal_hit")
          out.push_back(record.unit("attacker")->nid + " " + std::string(record.nid()) + " " +
                        record.value("damage").repr() + " (" + record.value("true_damage").repr() + ")");
    return out;
  }
};

struct StrikeCase {
  const char* what;
  // Sets the fight up and solves it.
  std::function<std::vector<std::string>(StrikeComponentsTest&, std::shared_ptr<UnitObject>&)> fight;
  std::vector<std::string> records;
  int target_hp;
};

TEST_F(StrikeComponentsTest, LandedStrikesDealAndHealWhatTheFiguresSay) {
  using T = StrikeComponentsTest;
  using UnitPtr = std::shared_ptr<UnitObject>;
  const std::vector<StrikeCase> cases{
      {"a hit takes the strike's damage", [](T& t, UnitPtr& struck) { return t.hero_on_foe(struck, {"hit1", "end"}); },
       {"Hero damage_hit 7 (7)"}, 23},
      {"a critical takes three times the damage",
       [](T& t, UnitPtr& struck) { return t.hero_on_foe(struck, {"crit1", "end"}); }, {"Hero damage_crit 21 (21)"}, 9},
      {"a wounded target loses only the HP it has",
       [](T& t, UnitPtr& struck) { return t.hero_on_foe(struck, {"hit1"}, {}, 4); }, {"Hero damage_hit 7 (4)"}, 0},
      {"a strike that does not pierce the defense deals nothing",
       [](T& t, UnitPtr& struck) { return t.hero_on_foe(struck, {"hit1", "end"}, {{"DEF", 9}}); },
       {"Hero damage_hit 0 (0)"}, 30},
      {"the counter deals the defender's damage to the attacker",
       [](T& t, UnitPtr& struck) {
         UnitPtr foe;
         const auto records = t.hero_on_foe(foe, {"miss1", "hit2"}, {{"STR", 4}});
         struck = game().get_unit("Hero");
         return records;
       },
       {"Target damage_hit 9 (9)"}, 20 - 9},
      {"a strike partner's 7 is halved to 3",
       [](T& t, UnitPtr& struck) { return t.hero_on_foe(struck, {"hit1", "--", "end"}, {}, 30, true); },
       {"Hero damage_hit 7 (7)", "Ally damage_hit 3 (3)"}, 20},
      {"a heal restores its value to a badly wounded ally", [](T& t, UnitPtr& struck) { return t.hero_heals(struck, 12); },
       {"Hero heal_hit 10 (10)"}, 22},
      {"a heal restores only the HP missing", [](T& t, UnitPtr& struck) { return t.hero_heals(struck, 26); },
       {"Hero heal_hit 10 (4)"}, 30},
      {"a heal on an unhurt ally restores nothing", [](T& t, UnitPtr& struck) { return t.hero_heals(struck, 30); },
       {"Hero heal_hit 10 (0)"}, 30},
  };
  for (const StrikeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::shared_ptr<UnitObject> struck;
    EXPECT_EQ(c.fight(*this, struck), c.records);
    EXPECT_EQ(struck->get_hp(), c.target_hp);
  }
}

// An item used on an empty tile names its user as the target: the damage
// component takes nothing from the user.
TEST_F(StrikeComponentsTest, AWeaponUsedOnAnEmptyTileDoesNotStrikeItsUser) {
  auto h = fighter("Hero", "player", Point{1, 1}, {{"STR", 2}}, "Iron Sword");
  CombatPhaseSolver solver(h, h->get_weapon(), {h->get_weapon()}, {nullptr}, {{}}, {Point{4, 4}}, nullptr, nullptr);
  const std::vector<PlaybackList> phases = run_combat(solver);
  ASSERT_EQ(phase_names(phases), (std::vector<std::string>{"A"}));
  EXPECT_TRUE(phases[1].get("damage_hit").empty());
  EXPECT_EQ(h->get_hp(), h->get_max_hp());
}

}  // namespace
}  // namespace qv::test
