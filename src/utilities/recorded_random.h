#pragma once
// The recorded draws the game object offers to condition and script
// expressions. Each draw from the other stream hands the stream's state
// before and after it to a recorder (the game object passes a
// RecordOtherRandomState action to the action runner), so the turnwheel
// can replay or undo the draw.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "utilities/value.h"

namespace qv {

struct OtherRandomStateChange {
  std::int64_t old_state;
  std::int64_t new_state;
};

using OtherRandomStateRecorder = std::function<void(const OtherRandomStateChange&)>;

class RecordedRandom {
 public:
  explicit RecordedRandom(OtherRandomStateRecorder recorder);

  // get_other(a, b), recorded.
  std::int64_t get_random(std::int64_t a, std::int64_t b);
  // random() of the other stream, recorded.
  double get_random_float();
  // With a seed: the element at randint(0, length - 1) of a fresh
  // get_generator(seed); neither recorded nor touching the streams.
  // Without: the element at get_other(0, length - 1), recorded.
  // An empty collection, or a value that is no collection, logs an error
  // and answers nothing.
  Value get_random_choice(const Value& choices, std::optional<std::int64_t> seed = std::nullopt);
  // The element of `choices` at weighted_choice(weights, other stream),
  // recorded. An index past the end of `choices` logs an error and answers
  // nothing.
  Value get_random_weighted_choice(const Value& choices, const std::vector<std::int64_t>& weights);

 private:
  template <typename Draw>
  auto recorded(Draw draw);

  OtherRandomStateRecorder recorder_;
};

}  // namespace qv
