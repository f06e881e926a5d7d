// The order of the phases of a combat, from figures given by a table (how
// many attacks and strikes each unit makes, whether the defender counters,
// how much each strike deals) and the units' skills: doubling, vantage,
// desperation, multi-strike weapons, strike partners, deaths, several
// main defenders, rounds and script tokens.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/database/component_registry.h"
#include "engine/combat/solver_fixture.h"
#include "engine/component_system/native_component.h"
#include "harness/combat_run.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

struct Desperate : SkillComponent {
  static ComponentSpec spec() { return {"Desperate", "test_desperation", {}, {}, {}, ""}; }
  bool desperation(UnitObject&) const { return true; }
};

class SolverPhasesTest : public SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    register_native<Desperate>(get_skill_components());
  }
  std::vector<std::string> phases_of(CombatPhaseSolver& solver) { return phase_names(run_combat(solver)); }
};

struct OrderCase {
  const char* what;
  std::function<void(SolverPhasesTest&)> setup;
  std::vector<std::string> phases;
};

TEST_F(SolverPhasesTest, PhasesFollowTheRulesInTheirOrder) {
  using S = SolverPhasesTest;
  const auto partner = [](S& t, bool limited) {
    t.set_constant("limit_attack_stance", limited);
    auto ally = t.fighter("Ally", "player", Point{1, 2}, {}, "Iron Sword");
    t.attacker->strike_partner = ally;
    t.figures->rows["Att"].phases = 2;
  };
  const std::vector<OrderCase> cases{
      {"one attack each", [](S&) {}, {"A", "D"}},
      {"both double", [](S& t) { t.figures->rows["Att"].phases = t.figures->rows["Def"].phases = 2; },
       {"A", "D", "A", "D"}},
      {"only the attacker doubles", [](S& t) { t.figures->rows["Att"].phases = 2; }, {"A", "D", "A"}},
      {"the defender cannot counter", [](S& t) { t.figures->rows["Def"].counters = false; }, {"A"}},
      {"vantage", [](S& t) { t.teach(*t.defender, "Vantage", "vantage"); }, {"D", "A"}},
      {"desperation with doubling",
       [](S& t) {
         t.figures->rows["Att"].phases = 2;
         t.teach(*t.attacker, "Desperate", "test_desperation");
       },
       {"A", "A", "D"}},
      {"two strikes a phase with doubling",
       [](S& t) {
         t.figures->rows["Att"].phases = 2;
         t.figures->rows["Att"].strikes = 2;
       },
       {"A", "A", "D", "A", "A"}},
      {"a strike partner after every attack", [&](S& t) { partner(t, false); }, {"A", "AP", "D", "A", "AP"}},
      {"a strike partner after the first attack only", [&](S& t) { partner(t, true); }, {"A", "AP", "D", "A"}},
      {"the main defender dies: nothing after, whatever the script",
       [](S& t) {
         t.figures->rows["Att"].damage = 50;
         t.figures->rows["Att"].phases = 2;
       },
       {"A"}},
      {"two rounds", [](S&) {}, {"A", "D", "A", "D"}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.setup(*this);
    const bool dies = std::string(c.what).starts_with("the main defender dies");
    auto solver = one_on_one(dies ? std::vector<std::string>{"hit1", "hit1", "hit2"} : std::vector<std::string>{},
                             std::string(c.what) == "two rounds" ? 2 : 1);
    EXPECT_EQ(phases_of(*solver), c.phases);
  }
}

// Two units on the entries: no single main defender, so nobody counters and
// the attacker's attacks have no doubling term; each entry is struck once
// per attack.
TEST_F(SolverPhasesTest, SeveralMainDefendersGetNoCounterAndNoDoubling) {
  auto second = fighter("Def2", "enemy", Point{1, 0}, {}, "Iron Sword");
  figures->rows["Att"].phases = 2;
  figures->rows["Att"].phases_alone = 1;
  CombatPhaseSolver solver(attacker, attacker->get_weapon(), {attacker->get_weapon(), attacker->get_weapon()},
                           {defender, second}, {{}, {}}, {defender->position, second->position}, nullptr, nullptr);
  const std::vector<PlaybackList> phases = run_combat(solver);
  EXPECT_EQ(phase_names(phases), (std::vector<std::string>{"A"}));
  std::vector<NID> struck;
  for (const PlaybackBrush* mark : phases[1].get("mark_hit")) struck.push_back(mark->unit("defender")->nid);
  EXPECT_EQ(struck, (std::vector<NID>{"Def", "Def2"}));
}

// One token per transition, in any letter case; "end" ends the combat at
// once, a token of a side that cannot strike ends the round (logged), and
// the script's end lets the rules decide again.
TEST_F(SolverPhasesTest, ScriptTokensChooseThePhases) {
  struct Case {
    std::vector<std::string> script;
    bool counters;
    std::vector<std::string> phases;
    bool logged;
  };
  const std::vector<Case> cases{
      {{"end"}, true, {}, false},
      {{"HIT2", "Miss1"}, true, {"D", "A"}, false},
      {{"hit1", "hit1", "end"}, true, {"A", "A"}, false},
      {{"hit2"}, false, {}, true},
      {{"bogus"}, true, {}, false},
      {{"hit1"}, true, {"A", "D"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.front());
    figures->rows["Def"].counters = c.counters;
    LogCapture log;
    auto solver = one_on_one(c.script);
    EXPECT_EQ(phases_of(*solver), c.phases);
    EXPECT_EQ(log.contains("Combat script"), c.logged);
    defender->set_hp(defender->get_max_hp());
  }
}

}  // namespace
}  // namespace qv::test
