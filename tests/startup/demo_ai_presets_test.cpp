// The demo's Chapter 1 presets as start-up's AI controller plays them: a
// "Seize" unit walks toward its fort, a "Medic" heals a hurt ally in reach
// and otherwise joins its allies, a "Visitor" heads for the village and
// visits it once there.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/game/controllers/ai_driver.h"
#include "engine/game/game_state.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/phase_controller.h"
#include "harness/battle_scenario.h"

namespace qv {
namespace {

class DemoAIPresetsTest : public test::BattleScenario {
 protected:
  void SetUp() override {
    BattleScenario::SetUp();
    g.clear();
    g.build_new();
    g.start_level("1");
    auto owned = std::make_unique<test::RecordingEvents>();
    events = owned.get();
    g.events = std::move(owned);
    g.phase->current = 1;  // the enemy's phase
    ASSERT_TRUE(g.ai);
  }

  // The unit's decision: the first step of its turn, which thinks it over
  // (and starts the walk, finished at once).
  AIDriver& decide(const std::string& nid) {
    g.ai->reset();
    g.ai->load_unit(g.get_unit(nid));
    g.ai->act();
    finish_walks();
    return *g.ai;
  }
  // The unit's whole turn, walks finished at once.
  void play(const std::string& nid) {
    g.ai->reset();
    g.ai->load_unit(g.get_unit(nid));
    for (int guard = 0; guard < 100 && !g.ai->is_done(); ++guard) {
      g.ai->act();
      finish_walks();
    }
  }
  void finish_walks() {
    for (int k = 0; k < 1000 && g.movement && !g.movement->empty(); ++k) {
      clock->advance(1000);
      engine::update_time();
      g.movement->update();
    }
  }
  // Puts the unit on the tile at the start of a new turn.
  void place(const std::string& nid, Point tile) {
    auto unit = g.get_unit(nid);
    g.leave(*unit);
    g.arrive(*unit, tile);
    unit->reset();
  }

  test::RecordingEvents* events = nullptr;
};

TEST_F(DemoAIPresetsTest, SeizeWalksTowardItsFort) {
  const AIDriver& ai = decide("307");
  // (2, 5) is far beyond one move from (12, 1): the walk ends five tiles on.
  EXPECT_EQ(ai.goal_position, (Point{11, 3}));
  EXPECT_FALSE(ai.goal_target);
}

TEST_F(DemoAIPresetsTest, MedicHealsAHurtAllyInReachAndOtherwiseWalksToItsAllies) {
  const AIDriver& idle = decide("308");
  EXPECT_FALSE(idle.goal_target) << "no one is hurt";
  ASSERT_TRUE(idle.goal_position) << "it moves toward an ally";

  auto mage = g.get_unit("303");
  mage->set_hp(mage->get_max_hp() / 2);
  const AIDriver& ai = decide("308");
  EXPECT_EQ(ai.goal_target, mage->position);
  ASSERT_TRUE(ai.goal_item);
  EXPECT_EQ(ai.goal_item->name, "Heal");
}

TEST_F(DemoAIPresetsTest, VisitorHeadsForTheVillageAndVisitsIt) {
  EXPECT_EQ(decide("309").goal_position, (Point{5, 11})) << "along the road west, toward (1, 10)";

  place("309", {3, 10});
  play("309");
  EXPECT_EQ(g.get_unit("309")->position, (Point{1, 10}));
  ASSERT_FALSE(events->records.empty());
  EXPECT_EQ(events->records.front().nid, "Visit");
  EXPECT_EQ(events->records.front().unit1, g.get_unit("309"));
}

}  // namespace
}  // namespace qv
