#pragma once
// Seeded random streams: every random outcome that touches the game's
// results comes from a small linear congruential generator, so a
// playthrough replays exactly from one seed and the turnwheel can rewind a
// draw by putting a stream's state back.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "utilities/value.h"

namespace qv {

// The example rand() of the ANSI C standard: multiplier 1103515245,
// increment 12345, modulus 2^31, bits 30 to 16 of the state as the draw.
// Only the state's residue modulo 2^31 influences the draws, so a seed of
// any size or sign may be given.
class LCG {
 public:
  static constexpr int kMaxDraw = 32767;

  explicit LCG(std::int64_t seed = 1) : state(seed) {}

  // Advances the state and answers a draw from 0 to 32767.
  int _random();
  // The next draw divided by 32767: from 0 to 1, both included.
  double random();
  // a + (draw modulo (b - a + 1)). When b < a an error is logged and a is
  // answered without drawing.
  std::int64_t randint(std::int64_t a, std::int64_t b);
  std::int64_t randrange(std::int64_t end) { return randint(0, end - 1); }
  // The index ⌊random() × length⌋ (a draw of 32767 gives the last index).
  // An empty sequence logs an error, draws nothing and answers 0.
  std::size_t choice_index(std::size_t length);
  // An element of a non-empty sequence; an empty one logs an error and
  // answers a default-made element.
  template <typename T>
  T choice(const std::vector<T>& seq) {
    if (seq.empty()) {
      choice_index(0);
      return T{};
    }
    return seq[choice_index(seq.size())];
  }
  // For i from length - 1 down to 1: j = ⌊random() × (i + 1)⌋, swap i and j.
  // A draw of 32767 makes j = i + 1; at the first step that position does
  // not exist and the last element stays where it is.
  template <typename T>
  void shuffle(std::vector<T>& seq);

  std::int64_t serialize() const { return state; }
  void deserialize(std::int64_t new_state) { state = new_state; }

  std::int64_t state;
};

// Three streams from one seed: combat (seed), growth (seed + 1) and other
// (seed + 2).
class StaticRandom {
 public:
  explicit StaticRandom(std::int64_t seed = 0);

  std::int64_t seed;
  LCG combat_random;
  LCG growth_random;
  LCG other_random;
};

// Module functions over the single instance, made with seed 0.
namespace static_random {

StaticRandom& r();

void set_seed(std::int64_t seed);
std::int64_t get_seed();

// randint(0, 99) of the combat stream.
std::int64_t get_combat();
// randint(a, b) of the combat stream.
std::int64_t get_randint(std::int64_t a, std::int64_t b);
// randint(0, 99) of the growth stream.
std::int64_t get_growth();

std::int64_t get_combat_random_state();
void set_combat_random_state(std::int64_t state);
std::int64_t get_other_random_state();
void set_other_random_state(std::int64_t state);

// randint(a, b) of the other stream.
std::int64_t get_other(std::int64_t a, std::int64_t b);
// random() of the other stream.
double get_random_float();
// The element at index get_other(0, length - 1) of a list, tuple or set (in
// its order) or of a dict's keys. An empty or non-collection value logs an
// error, draws nothing and answers nothing.
Value get_random_choice(const Value& choices);

// Shuffles the list in place with the combat stream and answers it.
template <typename T>
std::vector<T>& shuffle(std::vector<T>& lst) {
  r().combat_random.shuffle(lst);
  return lst;
}

// An index chosen by whole-number weights: rn = randint(0, total - 1) of the
// generator (the growth stream when none is given); the answer is the first
// index whose running sum of weights exceeds rn. A total of 0 or less (no
// weights, all zero, or negative weights) logs an error, draws nothing and
// answers 0.
std::size_t weighted_choice(const std::vector<std::int64_t>& weights, LCG* generator = nullptr);

// Fresh generators derived from the seed.
LCG get_levelup(std::string_view unit_nid, std::int64_t level);
LCG get_generator(std::int64_t offset);
LCG get_generator_from_pos(std::pair<std::int64_t, std::int64_t> pos, std::int64_t offset);
LCG get_generator_from_unit(std::string_view unit_nid, std::int64_t offset = 0);

}  // namespace static_random

template <typename T>
void LCG::shuffle(std::vector<T>& seq) {
  using std::swap;
  const std::size_t length = seq.size();
  for (std::size_t i = length > 0 ? length - 1 : 0; i >= 1; --i) {
    auto j = static_cast<std::size_t>(std::floor(random() * static_cast<double>(i + 1)));
    if (j >= length) j = i;
    swap(seq[i], seq[j]);
  }
}

}  // namespace qv
