/*
 * Tests a linear congruential generator and the global random streams built on it. Expected values
 * come from known draws of LCG(1), or from a second generator given the same state and drawn
 * alongside. Since a draw changes the state, many checks read serialize() to prove that a call did
 * or did not draw. Tests of the shared streams use a fixture that sets the seed to 0 before and
 * after each one.
 */
#include "utilities/static_random.h"

#include <gtest/gtest.h>

#include <optional>

#include "harness/log_capture.h"
#include "utilities/strhash.h"

namespace qv {
namespace {

constexpr std::uint64_t kMask = 0x7fffffffu;

// The state that the generator must hold for its next state to be `next`.
std::int64_t state_before(std::uint64_t next) {
  // An odd number is its own inverse modulo 8, so the start has 3 correct bits and each step
  // doubles them: 6, 12, 24, 48, then past 64.
  std::uint64_t inverse = 1103515245u;  // Newton iteration for the inverse modulo 2^64
  for (int i = 0; i < 6; ++i) inverse *= 2 - 1103515245u * inverse;
  // Undoes next = state * 1103515245 + 12345. For a next below 12345 the unsigned subtraction
  // wraps, which does no harm modulo 2^31.
  return static_cast<std::int64_t>(((next - 12345u) * inverse) & kMask);
}

// A generator whose next draw is 32767.
LCG about_to_draw_max() { return LCG(state_before(0x7fff1234u)); }

// The generator is copied, so the caller's own keeps its state and can be used again.
std::vector<int> draws(LCG g, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(g._random());
  return out;
}

// The streams outlive a single test, so a seed left behind by one would change what the next one
// draws.
class StaticRandomTest : public ::testing::Test {
 protected:
  void SetUp() override { static_random::set_seed(0); }
  void TearDown() override { static_random::set_seed(0); }
};

TEST(LCGDraws, MatchTheAnsiCExampleGenerator) {
  // From state 1 the next state is 1103515245 + 12345 = 1103527590, and the draw is that shifted
  // right by 16 bits: 16838.
  EXPECT_EQ(draws(LCG(1), 5), (std::vector<int>{16838, 5758, 10113, 17515, 31051}));
  EXPECT_EQ(draws(LCG(), 1), (std::vector<int>{16838}));
  EXPECT_EQ(draws(LCG(0), 2), (std::vector<int>{0, 21468}));
  // Only the residue modulo 2^31 matters, whatever the size or sign.
  EXPECT_EQ(draws(LCG(1 + (std::int64_t{1} << 31)), 5), draws(LCG(1), 5));
  EXPECT_EQ(draws(LCG(1 - (std::int64_t{1} << 31)), 5), draws(LCG(1), 5));
  EXPECT_EQ(draws(LCG(-1), 3), draws(LCG(0x7fffffff), 3));

  LCG g(1);
  std::vector<std::int64_t> rolls;
  for (int i = 0; i < 5; ++i) rolls.push_back(g.randint(0, 99));
  EXPECT_EQ(rolls, (std::vector<std::int64_t>{38, 58, 13, 15, 51}));
}

TEST(LCGDraws, StateIsTheResidueAfterADrawAndRoundTrips) {
  LCG g(1);
  EXPECT_EQ(g.serialize(), 1);
  g._random();
  EXPECT_EQ(g.serialize(), 1103527590);
  LCG h;
  h.deserialize(g.serialize());
  EXPECT_EQ(draws(h, 3), draws(g, 3));

  LCG same(7);
  EXPECT_EQ(same.randint(3, 3), 3);
  EXPECT_NE(same.serialize(), 7);  // the draw still happened
  EXPECT_EQ(LCG(1).randrange(100), 38);
}

TEST(LCGDraws, MaxDrawGivesOneAndTheLastElement) {
  LCG g = about_to_draw_max();
  EXPECT_EQ(LCG(g)._random(), 32767);
  EXPECT_EQ(LCG(g).random(), 1.0);
  LCG c = g;
  // A draw of 32767 scales to 1.0, and 1.0 × 3 would be index 3, one past the end, so the last
  // element is expected instead.
  EXPECT_EQ(c.choice(std::vector<int>{10, 20, 30}), 30);
  EXPECT_EQ(LCG(0).random(), 0.0);
  LCG first(1);
  EXPECT_EQ(first.choice(std::vector<int>{10, 20, 30}), 20);  // ⌊16838 / 32767 × 3⌋ = 1
}

TEST(LCGShuffle, SwapsDownwardFromTheEnd) {
  // Draws 16838, 5758, 10113 give j = 2 (of 4), 0 (of 3), 0 (of 2).
  std::vector<int> seq{0, 1, 2, 3};
  LCG g(1);
  g.shuffle(seq);
  // i = 3 swaps with 2, giving 0 1 3 2; i = 2 swaps with 0, giving 3 1 0 2; i = 1 swaps with 0,
  // giving 1 3 0 2.
  EXPECT_EQ(seq, (std::vector<int>{1, 3, 0, 2}));
  EXPECT_EQ(draws(g, 1), draws([] { LCG h(1); for (int i = 0; i < 3; ++i) h._random(); return h; }(), 1));

  std::vector<int> empty, one{5};
  LCG e(1);
  e.shuffle(empty);
  e.shuffle(one);
  EXPECT_EQ(one, std::vector<int>{5});
  EXPECT_EQ(e.serialize(), 1);  // nothing to swap, nothing drawn
}

TEST(LCGShuffle, MaxDrawSwapsWithThePositionAfterExceptAtTheEnd) {
  // Find a state whose next two draws are both 32767.
  std::optional<std::int64_t> start;
  // The states from 0x7fff0000 to 0x7fffffff are those that draw 32767, so s1 walks through them
  // until its successor s2 draws 32767 too.
  for (std::uint64_t s1 = 0x7fff0000u; s1 <= kMask && !start; ++s1) {
    const std::uint64_t s2 = (s1 * 1103515245u + 12345u) & kMask;
    if ((s2 >> 16) == 32767) start = state_before(s1);
  }
  ASSERT_TRUE(start);
  ASSERT_EQ(draws(LCG(*start), 2), (std::vector<int>{32767, 32767}));
  std::vector<int> seq{0, 1, 2};
  LCG g(*start);
  g.shuffle(seq);
  // i = 2: j = 3 does not exist, the last element stays; i = 1: j = 2.
  EXPECT_EQ(seq, (std::vector<int>{0, 2, 1}));
}

TEST(LCGGuards, BadBoundsAndEmptySequencesLogAndDrawNothing) {
  test::LogCapture log;
  LCG g(1);
  // Reversed bounds give the lower one; the other three calls give 0 or a default value. The state
  // stays at 1 throughout.
  EXPECT_EQ(g.randint(5, 2), 5);
  EXPECT_EQ(g.randrange(0), 0);
  EXPECT_EQ(g.choice(std::vector<int>{}), 0);
  EXPECT_EQ(g.choice(std::vector<Value>{}), Value());
  EXPECT_EQ(g.serialize(), 1);
  EXPECT_EQ(log.count(LogLevel::Error), 4u);

  // Extreme bounds neither overflow nor divide by zero.
  const std::int64_t lo = INT64_MIN, hi = INT64_MAX;
  // This range holds 2^64 values, a count that wraps to 0 in 64 bits. The draw is far smaller than
  // the range, so it is added to lo unreduced.
  const std::int64_t v = LCG(1).randint(lo, hi);
  EXPECT_EQ(v, lo + 16838);
}

TEST_F(StaticRandomTest, SetSeedMakesThreeStreams) {
  static_random::set_seed(5);
  EXPECT_EQ(static_random::get_seed(), 5);
  EXPECT_EQ(static_random::get_combat_random_state(), 5);
  EXPECT_EQ(static_random::r().growth_random.serialize(), 6);
  EXPECT_EQ(static_random::get_other_random_state(), 7);

  EXPECT_EQ(static_random::get_combat(), LCG(5).randint(0, 99));
  EXPECT_EQ(static_random::get_growth(), LCG(6).randint(0, 99));
  EXPECT_EQ(static_random::get_other(1, 6), LCG(7).randint(1, 6));
  // get_randint shares the combat stream, which get_combat has already advanced once, so the
  // mirror generator throws away one draw first.
  EXPECT_EQ(static_random::get_randint(10, 20), [] { LCG g(5); g._random(); return g.randint(10, 20); }());
}

TEST_F(StaticRandomTest, StatesCanBeReadAndPutBack) {
  static_random::set_seed(3);
  const std::int64_t combat = static_random::get_combat_random_state();
  const std::int64_t first = static_random::get_combat();
  static_random::set_combat_random_state(combat);
  EXPECT_EQ(static_random::get_combat(), first);

  const std::int64_t other = static_random::get_other_random_state();
  const double f = static_random::get_random_float();
  static_random::set_other_random_state(other);
  EXPECT_EQ(static_random::get_random_float(), f);

  // A reload reseeds: growth starts again from its seed.
  static_random::set_seed(3);
  const std::int64_t growth_first = static_random::get_growth();
  static_random::get_growth();
  static_random::set_seed(3);
  EXPECT_EQ(static_random::get_growth(), growth_first);
}

TEST_F(StaticRandomTest, LevelupGeneratorForAbcAtSeedZero) {
  LCG g = static_random::get_levelup("abc", 1);
  // The low 31 bits of the hash of "abc" are 685866866; the argument 1 adds 1024 and seed 0 adds
  // nothing. The modulo lets the check hold whether or not the stored state is already reduced.
  EXPECT_EQ(g.serialize() % (std::int64_t{1} << 31), 685867890);
  EXPECT_EQ(draws(g, 3), (std::vector<int>{14909, 21393, 22951}));
  LCG h = static_random::get_levelup("abc", 1);
  EXPECT_EQ(h.randint(0, 99), 9);
  EXPECT_EQ(h.randint(0, 99), 93);
  EXPECT_EQ(h.randint(0, 99), 51);
}

TEST_F(StaticRandomTest, DerivedGeneratorSeeds) {
  static_random::set_seed(7);
  struct Case {
    LCG generator;
    std::int64_t residue;
  };
  const std::int64_t abc = strhash_residue("abc");
  // The global seed 7 is part of each sum. In a position the first coordinate counts 2^30 and the
  // second 2^20, so a first coordinate of 2 adds 2^31 and vanishes from the residue.
  const Case cases[] = {
      {static_random::get_generator(3), 3 * 1024 + 7},
      {static_random::get_generator(-1), -1024 + 7},
      {static_random::get_generator_from_pos({2, 5}, 1), (2LL << 30) + (5LL << 20) + 1024 + 7},
      {static_random::get_generator_from_unit("abc"), abc + 7},
      {static_random::get_generator_from_unit("abc", 2), abc + 2048 + 7},
      {static_random::get_levelup("abc", 4), abc + 4096 + 7},
  };
  for (const Case& c : cases) {
    // Draws are compared, not states, because seeds that differ by a multiple of 2^31 produce the
    // same sequence.
    EXPECT_EQ(draws(c.generator, 4), draws(LCG(c.residue), 4)) << c.residue;
  }
}

TEST_F(StaticRandomTest, WeightedChoiceNeverPicksAZeroWeight) {
  // LCG(1) draws modulo 100: 38, 58, 13, 15, 51.
  LCG g(1);
  std::vector<std::size_t> picks;
  // The weights split 0 to 99 into an empty range, 0 to 49 and 50 to 99, so 38 picks index 1 and
  // 58 picks index 2.
  for (int i = 0; i < 5; ++i) picks.push_back(static_random::weighted_choice({0, 50, 50}, &g));
  EXPECT_EQ(picks, (std::vector<std::size_t>{1, 2, 1, 1, 2}));

  // Without a generator the growth stream draws.
  static_random::set_seed(0);
  const std::int64_t before = static_random::r().growth_random.serialize();
  static_random::weighted_choice({1, 1});
  EXPECT_NE(static_random::r().growth_random.serialize(), before);
  EXPECT_EQ(static_random::get_combat_random_state(), 0);
}

TEST_F(StaticRandomTest, WeightedChoiceWithoutPositiveTotalIsGuarded) {
  test::LogCapture log;
  LCG g(1);
  // The totals are 0, 0 and -2. Each gives index 0 without a draw, even the empty list, which has
  // no element there.
  const std::vector<std::vector<std::int64_t>> bad = {{}, {0, 0, 0}, {-5, 3}};
  for (const auto& weights : bad) EXPECT_EQ(static_random::weighted_choice(weights, &g), 0u);
  EXPECT_EQ(g.serialize(), 1);
  EXPECT_EQ(log.count(LogLevel::Error), bad.size());
}

TEST_F(StaticRandomTest, ShuffleUsesTheCombatStream) {
  static_random::set_seed(1);
  std::vector<int> seq{0, 1, 2, 3};
  // The vector is shuffled in place and returned by reference. Seed 1 gives combat the same order
  // as LCG(1).
  EXPECT_EQ(&static_random::shuffle(seq), &seq);
  EXPECT_EQ(seq, (std::vector<int>{1, 3, 0, 2}));
  EXPECT_EQ(static_random::r().growth_random.serialize(), 2);
}

TEST_F(StaticRandomTest, RandomChoiceTakesCollectionsInOrder) {
  static_random::set_seed(0);  // other stream seeded 2
  struct Case {
    Value choices;
    std::vector<Value> elements;
  };
  const Case cases[] = {
      {Value::list({"a", "b", "c"}), {"a", "b", "c"}},
      {Value::tuple({1, 2}), {1, 2}},
      {Value::set({7, 8, 9, 10}), {7, 8, 9, 10}},
      {Value::dict({{"x", 1}, {"y", 2}}), {"x", "y"}},
  };
  for (const Case& c : cases) {
    const std::int64_t state = static_random::get_other_random_state();
    LCG mirror(state);
    const auto index = mirror.randint(0, static_cast<std::int64_t>(c.elements.size()) - 1);
    EXPECT_EQ(static_random::get_random_choice(c.choices), c.elements[index]) << c.choices.repr();
    EXPECT_EQ(static_random::get_other_random_state(), mirror.serialize());
  }

  test::LogCapture log;
  // An empty list and a plain number offer nothing to pick, so both give none and leave the stream
  // where it was.
  const std::int64_t state = static_random::get_other_random_state();
  EXPECT_TRUE(static_random::get_random_choice(Value::list()).is_none());
  EXPECT_TRUE(static_random::get_random_choice(Value(3)).is_none());
  EXPECT_EQ(static_random::get_other_random_state(), state);
  EXPECT_EQ(log.count(LogLevel::Error), 2u);
}

}  // namespace
}  // namespace qv
