/*
 * Checks that the cosmetic random stream is repeatable from its seed and separate from the combat
 * and other streams of static_random. The streams and the installed source are shared by the whole
 * program, so each test seeds what it reads, and the last one takes its source out again.
 */
#include "utilities/cosmetic_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "utilities/general_random.h"
#include "utilities/static_random.h"

namespace qv {
namespace {

// A run of cosmetic draws as the screens make them: whole numbers through
// general_random and raw draws of the stream.
std::vector<std::int64_t> cosmetic_draws() {
  std::vector<std::int64_t> drawn;
  for (int i = 0; i < 8; ++i) drawn.push_back(general_random::randint(0, 1000));
  for (int i = 0; i < 8; ++i) drawn.push_back(static_cast<std::int64_t>(cosmetic_random()()));
  return drawn;
}

TEST(CosmeticRandom, TheSameSeedGivesTheSameDraws) {
  seed_cosmetic_random(9);
  const std::vector<std::int64_t> first = cosmetic_draws();
  // The first run moved the stream on, so it is seeded again before the second.
  seed_cosmetic_random(9);
  EXPECT_EQ(cosmetic_draws(), first);
  seed_cosmetic_random(10);
  EXPECT_NE(cosmetic_draws(), first) << "the seed decides the draws";
}

TEST(CosmeticRandom, DrawingLeavesTheGameStreamsAlone) {
  static_random::set_seed(3);
  const std::int64_t combat = static_random::get_combat_random_state();
  const std::int64_t other = static_random::get_other_random_state();
  seed_cosmetic_random(4);
  cosmetic_draws();
  EXPECT_EQ(static_random::get_combat_random_state(), combat);
  EXPECT_EQ(static_random::get_other_random_state(), other);
}

TEST(CosmeticRandom, AnInstalledSourceAnswersInsteadOfTheStream) {
  general_random::install_source([](std::int64_t a, std::int64_t) { return a; });
  seed_cosmetic_random(5);
  // A copy of the generator: it equals the stream later on if nothing was drawn in between.
  const auto before = cosmetic_random();
  EXPECT_EQ(general_random::randint(7, 9), 7);
  EXPECT_EQ(cosmetic_random(), before) << "the stream drew nothing";
  // The empty source uninstalls the lambda; left in place, it would answer every later randint
  // with the lower bound.
  general_random::install_source({});
}

}  // namespace
}  // namespace qv
