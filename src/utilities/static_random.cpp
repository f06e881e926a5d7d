/*
 * Implements the linear congruential generator and the functions that draw from one shared set of
 * three streams. Each stream advances its own state, so extra draws from one never shift the
 * results of another. The functions that return a generator work differently: they mix the current
 * seed with a unit, level, position or offset and leave the shared streams untouched, so their
 * results do not depend on how many draws came before.
 */
#include "utilities/static_random.h"

#include "utilities/logging.h"
#include "utilities/strhash.h"

namespace qv {

namespace {

constexpr std::uint64_t kModulusMask = 0x7fffffffu;  // 2^31 - 1

// Seeds are sums of offsets that may exceed 64 bits in extreme cases; the
// sum is taken modulo 2^64, which keeps its residue modulo 2^31 (all the
// generator sees) and is exact whenever nothing overflows.
std::int64_t seed_sum(std::initializer_list<std::int64_t> terms) {
  std::uint64_t sum = 0;
  for (std::int64_t term : terms) sum += static_cast<std::uint64_t>(term);
  return static_cast<std::int64_t>(sum);
}

// Multiplies as unsigned so that overflow wraps instead of being undefined; the low 31 bits, which
// decide the draws, stay correct.
std::int64_t times(std::int64_t a, std::int64_t factor) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(factor));
}

}  // namespace

int LCG::_random() {
  // The residue modulo 2^31 in 0 .. 2^31 - 1, also for negative states.
  const std::uint64_t residue = static_cast<std::uint64_t>(state) & kModulusMask;
  // Both factors are below 2^31, so the product fits in 64 bits. From state 1 the next state is
  // 1103527590, and its upper bits give the draw 16838.
  const std::uint64_t next = (residue * 1103515245u + 12345u) & kModulusMask;
  state = static_cast<std::int64_t>(next);
  return static_cast<int>(next >> 16);
}

double LCG::random() { return static_cast<double>(_random()) / kMaxDraw; }

std::int64_t LCG::randint(std::int64_t a, std::int64_t b) {
  if (b < a) {
    QV_ERROR("randint({}, {}): the upper bound is below the lower bound; answering {}", a, b, a);
    return a;
  }
  // The full 64-bit range has 2^64 values, hence 128 bits. A draw is at most 32767, so answers
  // never exceed a + 32767. For 0 to 99 the 32768 possible draws do not divide evenly: 0 to 67
  // come from 328 of them each, 68 to 99 from 327.
  const auto span = static_cast<unsigned __int128>(static_cast<__int128>(b) - a + 1);
  const auto offset = static_cast<std::int64_t>(static_cast<unsigned __int128>(_random()) % span);
  return a + offset;
}

std::size_t LCG::choice_index(std::size_t length) {
  if (length == 0) {
    QV_ERROR("choice from an empty sequence; answering its default");
    return 0;
  }
  auto index = static_cast<std::size_t>(std::floor(random() * static_cast<double>(length)));
  return index >= length ? length - 1 : index;
}

StaticRandom::StaticRandom(std::int64_t seed)
    : seed(seed),
      combat_random(seed),
      growth_random(seed_sum({seed, 1})),
      other_random(seed_sum({seed, 2})) {}

namespace static_random {

StaticRandom& r() {
  // Built on the first call, so it is ready whichever function is used first.
  static StaticRandom instance(0);
  return instance;
}

// Replaces the whole instance, so all three streams restart from the new seed and any state set
// earlier is lost.
void set_seed(std::int64_t seed) { r() = StaticRandom(seed); }
std::int64_t get_seed() { return r().seed; }

std::int64_t get_combat() { return r().combat_random.randint(0, 99); }
std::int64_t get_randint(std::int64_t a, std::int64_t b) { return r().combat_random.randint(a, b); }
std::int64_t get_growth() { return r().growth_random.randint(0, 99); }

std::int64_t get_combat_random_state() { return r().combat_random.serialize(); }
void set_combat_random_state(std::int64_t state) { r().combat_random.deserialize(state); }
std::int64_t get_other_random_state() { return r().other_random.serialize(); }
void set_other_random_state(std::int64_t state) { r().other_random.deserialize(state); }

std::int64_t get_other(std::int64_t a, std::int64_t b) { return r().other_random.randint(a, b); }
double get_random_float() { return r().other_random.random(); }

Value get_random_choice(const Value& choices) {
  // Declared outside the branches because `elements` may point into it until the return.
  std::vector<Value> keys;
  const std::vector<Value>* elements = nullptr;
  if (choices.is_sequence()) {
    elements = &choices.items();
  } else if (choices.is_dict()) {
    for (const auto& entry : choices.as_dict().entries) keys.push_back(entry.first);
    elements = &keys;
  } else {
    QV_ERROR("get_random_choice: {} is not a collection; answering None", choices.type_name());
    return Value();
  }
  if (elements->empty()) {
    QV_ERROR("get_random_choice from an empty collection; answering None");
    return Value();
  }
  const auto index = get_other(0, static_cast<std::int64_t>(elements->size()) - 1);
  return (*elements)[static_cast<std::size_t>(index)];
}

std::size_t weighted_choice(const std::vector<std::int64_t>& weights, LCG* generator) {
  // Summed in 128 bits so that large weights cannot overflow before the check; the total must then
  // fit the 64-bit bounds of randint.
  __int128 total = 0;
  for (std::int64_t weight : weights) total += weight;
  if (total <= 0 || total > INT64_MAX) {
    QV_ERROR("weighted_choice: weights must have a positive total, got {} weights; answering 0",
             weights.size());
    return 0;
  }
  LCG& source = generator ? *generator : r().growth_random;
  const std::int64_t rn = source.randint(0, static_cast<std::int64_t>(total) - 1);
  __int128 running = 0;
  for (std::size_t index = 0; index < weights.size(); ++index) {
    running += weights[index];
    // Weights 2, 0, 3 have total 5: rn 0 or 1 answers index 0, and rn 2 to 4 answers index 2. The
    // strict comparison is what keeps an entry of weight zero from being chosen there.
    if (running > rn) return index;
  }
  // Only reachable with negative weights mixed in: the last index.
  return weights.size() - 1;
}

// The same unit, level and seed always give the same draws. The sum has the same form as in
// get_generator_from_unit, so an offset equal to the level yields an identical generator.
LCG get_levelup(std::string_view unit_nid, std::int64_t level) {
  return LCG(seed_sum({strhash_residue(unit_nid), times(level, 1024), r().seed}));
}

LCG get_generator(std::int64_t offset) { return LCG(seed_sum({times(offset, 1024), r().seed})); }

LCG get_generator_from_pos(std::pair<std::int64_t, std::int64_t> pos, std::int64_t offset) {
  // The factors spread the parts over different bits before they are added: position (0, 1) with
  // offset 2 and seed 5 gives 1048576 + 2048 + 5 = 1050629.
  return LCG(seed_sum({times(pos.first, std::int64_t{1} << 30), times(pos.second, std::int64_t{1} << 20),
                       times(offset, 1024), r().seed}));
}

LCG get_generator_from_unit(std::string_view unit_nid, std::int64_t offset) {
  return LCG(seed_sum({strhash_residue(unit_nid), times(offset, 1024), r().seed}));
}

}  // namespace static_random

}  // namespace qv
