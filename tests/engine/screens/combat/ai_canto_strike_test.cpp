// A computer unit with canto strikes through the game's combat start, then
// moves on with what movement its canto leaves.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ai/ai_controller.h"
#include "engine/combat/combat_controller.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/combat/interaction.h"
#include "engine/ai/ai_fixture.h"
#include "engine/board/movement_skills.h"

namespace qv::test {
namespace {

const std::vector<std::string> kOpenField = {"........", "........", "........", "........", "........", "........"};

class AICantoStrikeTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    make_level(kOpenField);
  }
  std::shared_ptr<UnitObject> enemy(const std::string& nid, Point pos, const std::string& ai) {
    auto u = unit(nid, "enemy", pos);
    u->ai = ai;
    return u;
  }
};

// Canto with three tiles of movement after acting.
struct CantoThree : SkillComponent {
  static ComponentSpec spec() { return {"CantoThree", "canto_three", {}, {}, {}, ""}; }
  bool has_canto(UnitObject&, UnitObject*) const { return true; }
  int canto_movement(UnitObject&, UnitObject*) const { return 3; }
};

TEST_F(AICantoStrikeTest, CantoRetreatsFarthestFromTheEnemiesAverage) {
  auto striker = enemy("E", {3, 3}, "Pursue");
  weapon(*striker, "Iron Axe");
  give_skill<CantoThree>(*striker);
  unit("P", "player", {3, 4}, 20);
  unit("Q", "player", {1, 4}, 20);
  strikes("E", 8);
  // The game's combat start: a strike marks the striker as having attacked
  // once its combat, fast-forwarded here, has been fought.
  g.interaction = std::make_unique<CombatStart>(g);
  AIController marked(g);
  marked.load_unit(striker);
  for (int guard = 0; guard < 1000 && !marked.is_done(); ++guard) {
    marked.act();
    finish_moves();
    for (; !g.combat_instance.empty(); g.combat_instance.pop_front()) {
      CombatController& combat = *g.combat_instance.front();
      combat.skip();
      for (int frame = 0; frame < 200 && !combat.update(); ++frame) {
      }
    }
  }
  EXPECT_TRUE(striker->has_attacked());
  // It struck P from where it stood. The enemies' average is (2, 4); the
  // tiles within 3 that lie farthest from it (5 away) are all 3 from the
  // unit: the first by x, then y.
  EXPECT_EQ(striker->position, (Point{3, 0}));
}

}  // namespace
}  // namespace qv::test
