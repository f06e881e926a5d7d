// The hit rolls of the six modes from one combat stream state, the
// critical roll, the "Weighted Hit" transform, and a mode the engine does
// not know. From state 42 the stream draws 81, 33, 69, ...

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/combat/hit_rolls.h"
#include "harness/log_capture.h"
#include "utilities/static_random.h"

namespace qv::test {
namespace {

TEST(HitRollsTest, EachModeRollsItsDrawsFromTheCombatStream) {
  struct Case {
    const char* mode;
    int roll;
    std::int64_t state_after;
  };
  const std::vector<Case> cases{
      {"Classic", 81, 1250496027},
      {"True Hit", (81 + 33) / 2, 1116302264},
      {"True Hit Plus", (81 + 33 + 69) / 3, 1000676753},
      {"Weighted Hit", 81, 1250496027},
      {"Grandmaster", 0, 42},
      {"Foo", (81 + 33) / 2, 1116302264},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    static_random::set_combat_random_state(42);
    LogCapture log;
    EXPECT_EQ(hit_rolls::generate_roll(c.mode), c.roll);
    EXPECT_EQ(static_random::get_combat_random_state(), c.state_after);
    const bool unknown = std::string(c.mode) == "Foo";
    EXPECT_EQ(log.contains("Not a valid rng_mode: Foo (defaulting to true hit)"), unknown);
    EXPECT_EQ(log.count(LogLevel::Error), unknown ? 1u : 0u);
  }
  static_random::set_combat_random_state(42);
  EXPECT_EQ(hit_rolls::generate_crit_roll(), 81);
}

TEST(HitRollsTest, WeightedHitLowersLowChancesAndRaisesHighOnes) {
  const std::vector<std::pair<int, int>> table{{0, 0},   {10, 9},  {20, 17}, {30, 26},  {40, 37}, {50, 50},
                                               {60, 65}, {70, 79}, {80, 90}, {90, 97}, {100, 100}};
  for (const auto& [chance, weighted] : table) EXPECT_EQ(hit_rolls::calculate_weighted_hit(chance), weighted) << chance;
}

}  // namespace
}  // namespace qv::test
