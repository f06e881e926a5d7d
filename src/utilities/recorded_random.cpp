/*
 * Draws numbers and elements through static_random and reports how each unseeded draw moved the
 * other stream. Those draws all pass through recorded, which reads the state on both sides of the
 * draw and gives the pair to the recorder. A seeded choice uses a generator of its own, so it has
 * nothing to report.
 */
#include "utilities/recorded_random.h"

#include <utility>

#include "utilities/logging.h"
#include "utilities/static_random.h"

namespace qv {

namespace {

// A list, tuple or set in its order, or a dict's keys; empty for anything else.
std::vector<Value> elements_of(const Value& choices) {
  if (choices.is_sequence()) return choices.items();
  std::vector<Value> keys;
  if (choices.is_dict())
    for (const auto& entry : choices.as_dict().entries) keys.push_back(entry.first);
  return keys;
}

}  // namespace

RecordedRandom::RecordedRandom(OtherRandomStateRecorder recorder) : recorder_(std::move(recorder)) {}

// The deduced return type means this body must stand above the methods that call it.
template <typename Draw>
auto RecordedRandom::recorded(Draw draw) {
  const std::int64_t old_state = static_random::get_other_random_state();
  auto result = draw();
  const std::int64_t new_state = static_random::get_other_random_state();
  // With an empty recorder the draw still happens and just goes unreported. A draw that throws
  // never gets here.
  if (recorder_) recorder_({old_state, new_state});
  return result;
}

std::int64_t RecordedRandom::get_random(std::int64_t a, std::int64_t b) {
  return recorded([&] { return static_random::get_other(a, b); });
}

double RecordedRandom::get_random_float() {
  return recorded([] { return static_random::get_random_float(); });
}

Value RecordedRandom::get_random_choice(const Value& choices, std::optional<std::int64_t> seed) {
  if (!seed) return recorded([&] { return static_random::get_random_choice(choices); });
  if (!choices.is_sequence() && !choices.is_dict()) {
    QV_ERROR("get_random_choice: {} is not a collection; answering None", choices.type_name());
    return Value();
  }
  const std::vector<Value> elements = elements_of(choices);
  // An empty list would ask randint for the range 0 to -1; three elements give 0 to 2.
  if (elements.empty()) {
    QV_ERROR("get_random_choice from an empty collection; answering None");
    return Value();
  }
  LCG generator = static_random::get_generator(*seed);
  const auto index = generator.randint(0, static_cast<std::int64_t>(elements.size()) - 1);
  return elements[static_cast<std::size_t>(index)];
}

Value RecordedRandom::get_random_weighted_choice(const Value& choices,
                                                 const std::vector<std::int64_t>& weights) {
  const std::size_t index =
      recorded([&] { return static_random::weighted_choice(weights, &static_random::r().other_random); });
  const std::vector<Value> elements = elements_of(choices);
  // The draw has already advanced the stream and been recorded by now, even when the answer is
  // None. A value that is no collection has zero elements, so every index ends here.
  if (index >= elements.size()) {
    QV_ERROR("get_random_weighted_choice: index {} is past the {} choices; answering None", index,
             elements.size());
    return Value();
  }
  return elements[index];
}

}  // namespace qv
