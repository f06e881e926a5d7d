// Team phases: the order of the teams, skipping empty ones, the initiative
// phase and the banner's timing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_images.h"
#include "engine/core/settings.h"
#include "engine/objects/level_object.h"
#include "engine/objects/team_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/phase_controller.h"
#include "harness/log_capture.h"
#include "harness/platform_fixture.h"
#include "turn_order_fixture.h"

namespace qv::test {
namespace {

class PhaseTest : public TurnOrderTest {
 protected:
  // Advances the controller and notes the team after each step. The phase at the start is not in
  // the list, and the controller stays where the last step left it.
  static std::vector<std::string> run_phases(PhaseController& phase, int steps) {
    std::vector<std::string> seen;
    for (int i = 0; i < steps; ++i) {
      phase.next();
      seen.push_back(phase.get_current());
    }
    return seen;
  }
};

TEST_F(PhaseTest, EmptyTeamsAreSkippedButTheFirstTeamNever) {
  add_unit("p", "player", Point{0, 0});
  add_unit("o", "other", Point{1, 0});
  add_unit("gone", "enemy", std::nullopt);  // off the map: no phase
  auto tile = add_unit("wall", "enemy2", Point{2, 0});
  // A unit with this tag does not give its team a phase, even though it stands on the map.
  tile->_tags = {"Tile"};
  // Must be set before the controller is made, because the constructor picks its starting team by
  // the turn count.
  game().turncount = 0;
  PhaseController phase;
  EXPECT_EQ(phase.get_current(), "other");  // the last team, so the first advance reaches the first
  EXPECT_EQ(run_phases(phase, 4), (std::vector<std::string>{"player", "other", "player", "other"}));
  EXPECT_EQ(phase.get_previous(), "player");
  EXPECT_EQ(phase.get_next(), "player");

  // Without any player unit the first team still takes its phase.
  game().unregister_unit(*game().get_unit("p"));
  // The current team is other, so the search wraps round to the first team and stops there
  // although it has no unit.
  EXPECT_EQ(phase.get_next(), "player");
  EXPECT_EQ(run_phases(phase, 2), (std::vector<std::string>{"player", "other"}));
}

TEST_F(PhaseTest, WithNoUnitOnTheMapTheFirstTeamIsCurrentWhateverWasBefore) {
  add_unit("p", "player", std::nullopt);
  game().turncount = 3;
  PhaseController phase;
  EXPECT_EQ(phase.current, 0);  // a loaded game resumes in the first team's phase
  // Any place but the first will do: with the map empty, the next phase is still index 0, and 2
  // must be kept as the previous one.
  phase.current = 2;
  EXPECT_EQ(phase.get_next(), "player");
  phase.next();
  EXPECT_EQ(phase.current, 0);
  EXPECT_EQ(phase.previous, 2);
  // After this the previous team is the last in the list, as if the round had just wrapped.
  phase.set_player();
  EXPECT_EQ(phase.get_previous(), "other");
}

TEST_F(PhaseTest, WithInitiativeThePhaseIsTheTeamOfTheCurrentUnit) {
  set_constant("initiative", Value(true));
  add_unit("hero", "player", Point{0, 0}, 9);
  add_unit("brute", "enemy", Point{1, 0}, 5);
  add_unit("stray", "bandits", Point{2, 0}, 1);  // a team the list lacks
  PhaseController phase;
  EXPECT_EQ(phase.current, 0);
  // An empty order: the first team's phase.
  EXPECT_EQ(phase.get_current(), "player");

  game().initiative = std::make_unique<InitiativeTracker>();
  InitiativeTracker& order = *game().initiative;
  order.start(game().get_all_units());
  // The order runs by initiative: hero 9, brute 5, stray 1. The first step after start reaches
  // hero and the second reaches brute.
  order.next();
  order.next();
  EXPECT_EQ(phase.get_current(), "enemy");
  EXPECT_EQ(phase.get_previous(), "player");
  phase.next();
  EXPECT_EQ(phase.current, 1);

  // Now it is the turn of stray, whose team has no index. The first team stands in, and the log
  // names the team that was not found.
  order.next();
  LogCapture log;
  EXPECT_EQ(phase.get_next(), "player");
  phase.next();
  EXPECT_EQ(phase.current, 0);
  EXPECT_TRUE(log.contains("bandits"));
}

TEST(PhaseBanner, SlidesInHoldsAndSlidesOutWithTheWipeStrips) {
  struct Case {
    std::int64_t p;
    double offset;
    double translucence;
  };
  // The banner slides in from 128 until 128, holds until about 1128 and slides out to -240 at
  // 1368. Translucence is the square of the share of the way from rest: halfway is 0.5 x 0.5 =
  // 0.25, as at 64 and at 1248.
  for (const Case& c : {Case{0, 128, 1}, Case{64, 64, 0.25}, Case{128, 0, 0}, Case{1127, 0, 0},
                        Case{1248, -120, 0.25}, Case{1368, -240, 1}}) {
    SCOPED_TRACE(c.p);
    const PhaseIn::BannerPlacement placement = PhaseIn::banner_at(c.p);
    EXPECT_DOUBLE_EQ(placement.offset, c.offset);
    EXPECT_DOUBLE_EQ(placement.translucence, c.translucence);
  }
  struct WipeCase {
    std::int64_t p;
    int height;
    int alpha;
    int step;
  };
  // The height rises evenly to 64 at the midpoint 684 and falls evenly after it: 171 is a quarter
  // of the way up, so 16, and 1026 is halfway down, so 32.
  for (const WipeCase& c : {WipeCase{0, 0, 0, 2}, WipeCase{171, 16, 59, 6}, WipeCase{684, 64, 118, 0},
                            WipeCase{1026, 32, 88, 8}, WipeCase{1368, 0, 0, 16}}) {
    SCOPED_TRACE(c.p);
    const PhaseIn::Wipe wipe = PhaseIn::wipe_at(c.p);
    EXPECT_EQ(wipe.height, c.height);
    EXPECT_EQ(wipe.alpha, c.alpha);
    EXPECT_EQ(wipe.step, c.step);
  }
}

}  // namespace
}  // namespace qv::test
