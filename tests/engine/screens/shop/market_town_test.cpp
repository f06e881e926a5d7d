// The demo's Market Town as start-up plays it: a level walked freely by
// Alden, where a villager on the "Wander" preset walks to its spot and
// waits there, and one on the "Villager" preset visits the market stall
// once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "harness/command_fixture.h"

namespace qv {
namespace {

// The loading screen's song worker needs the real sound controller.
class MarketTownTest : public test::CommandTest {
 protected:
  MarketTownTest() { real_sound = true; }

  bool has_region(const std::string& nid) const {
    const auto& regions = g.level()->regions;
    return std::any_of(regions.begin(), regions.end(), [&](const auto& r) { return r->nid == nid; });
  }
  // Where the unit stands, between tiles while it walks.
  std::pair<double, double> where(const std::string& nid) {
    if (const auto roaming = unit(nid)->sprite().get_roam_position()) return *roaming;
    const Point tile = unit(nid)->position.value_or(Point{-99, -99});
    return {tile.x, tile.y};
  }
};

TEST_F(MarketTownTest, AldenRoamsWhileTheWandererWalksAndWaitsAndTheVillagerVisitsTheStallOnce) {
  start_level("2");
  for (int i = 0; i < 1000000 && g.state().current() == "start_level_asset_loading"; ++i) frame();
  for (int i = 0; i < 3000 && g.state().current() != "free_roam"; ++i)
    frame(g.state().current() == "event" && i % 20 == 0 ? "SELECT" : "");
  ASSERT_EQ(g.state().current(), "free_roam");
  EXPECT_TRUE(g.roam_info.roam);
  EXPECT_EQ(g.roam_info.roam_unit_nid, std::optional<NID>("Alden"));
  EXPECT_EQ(unit("301")->get_roam_ai(), std::optional<NID>("Wander"));
  EXPECT_EQ(unit("302")->get_roam_ai(), std::optional<NID>("Villager"));
  ASSERT_TRUE(has_region("Market Stall"));

  // Twenty seconds of nobody at the keys, reading the stall's line on.
  const Point spot{12, 2};
  int frames_at_spot = 0;
  bool stall_event_seen = false;
  for (int i = 0; i < 20 * 60; ++i) {
    const bool event = g.state().current() == "event";
    stall_event_seen = stall_event_seen || event;
    frame(event && i % 20 == 0 ? "SELECT" : "");
    const auto [x, y] = where("301");
    if (std::abs(x - spot.x) + std::abs(y - spot.y) < 0.5) ++frames_at_spot;
  }
  EXPECT_TRUE(stall_event_seen);
  EXPECT_FALSE(has_region("Market Stall")) << "visited once, the stall goes";
  EXPECT_TRUE(has_region("Well House")) << "only the player's unit visits the well house";
  EXPECT_GT(frames_at_spot, 2000 / 16) << "the wanderer stood at its spot through its wait";
  EXPECT_EQ(unit("Alden")->position, (Point{7, 4})) << "nobody moved Alden";
  EXPECT_EQ(g.state().current(), "free_roam");
}

}  // namespace
}  // namespace qv
