#pragma once
// The resolve policies: how the answers of the components asked for one
// hook combine into the hook's result. Each policy is a Combiner that takes
// the answers one at a time in asking order (so a dispatcher needs no
// answer list); `combine<P>(answers)` folds a whole list, as the policy's
// combine function.
//
// Truth is Python's (Value::truthy): false, nothing, zero and empty texts
// or collections are false. Sums and products of whole numbers stay whole
// unless an answer is fractional.

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "utilities/value.h"

namespace qv {

enum class ResolvePolicy {
  LIST,
  UNIQUE,
  UNION,
  ALL_DEFAULT_FALSE,
  ALL_DEFAULT_TRUE,
  ANY_DEFAULT_FALSE,
  NUMERIC_ACCUM,
  NUMERIC_MULTIPLY,
  MAXIMUM,
  MINIMUM,
  OBJECT_MERGE,
  NO_RETURN,
};

// The member's name ("NUMERIC_ACCUM") and its combine function's name
// ("numeric_accumulate").
std::string_view policy_name(ResolvePolicy policy);
std::string_view combine_function_name(ResolvePolicy policy);

// Policies that need a number (or an object) from every answer: an answer
// of nothing is skipped there, with a warning naming hook and component.
constexpr bool skips_nothing(ResolvePolicy policy) {
  return policy == ResolvePolicy::NUMERIC_ACCUM || policy == ResolvePolicy::NUMERIC_MULTIPLY ||
         policy == ResolvePolicy::MAXIMUM || policy == ResolvePolicy::MINIMUM ||
         policy == ResolvePolicy::OBJECT_MERGE;
}

// --- Truth of an answer ---
inline bool truthy(bool b) { return b; }
inline bool truthy(int i) { return i != 0; }
inline bool truthy(double d) { return d != 0.0; }
inline bool truthy(const std::string& s) { return !s.empty(); }
inline bool truthy(const Value& v) { return v.truthy(); }
template <typename T>
bool truthy(const std::vector<T>& v) {
  return !v.empty();
}
template <typename T>
bool truthy(const std::shared_ptr<T>& p) {
  return p != nullptr;
}
template <typename T>
bool truthy(const std::optional<T>& answer) {
  return answer && truthy(*answer);
}

// --- Arithmetic of answers (Python's, for Values) ---
// A sum or product of two numbers (flags count as whole numbers): whole
// when both are whole, fractional otherwise. Anything else gives the left
// side unchanged.
Value add_numbers(const Value& a, const Value& b);
Value multiply_numbers(const Value& a, const Value& b);
// Python's `a + b` of two answers of OBJECT_MERGE: numbers add, lists and
// texts join, and a dict (a uses-display record) takes each entry of the
// right one that is set (not nothing), keeping the rest of the left.
Value merge_objects(const Value& a, const Value& b);

inline int add_numbers(int a, int b) { return a + b; }
inline double add_numbers(double a, double b) { return a + b; }
inline int multiply_numbers(int a, int b) { return a * b; }
inline double multiply_numbers(double a, double b) { return a * b; }
template <typename T>
T merge_objects(const T& a, const T& b) {
  return a + b;
}
// Order of two answers of MAXIMUM or MINIMUM; Values that are numbers
// compare as numbers (2 < 2.5), whatever their kind.
bool answer_less(const Value& a, const Value& b);
template <typename T>
bool answer_less(const T& a, const T& b) {
  return a < b;
}

// --- Results per policy ---
template <ResolvePolicy P, typename T>
struct PolicyResult {
  using type = std::optional<T>;  // UNIQUE, OBJECT_MERGE
};
template <typename T>
struct PolicyResult<ResolvePolicy::LIST, T> {
  using type = std::vector<std::optional<T>>;
};
template <typename T>
struct PolicyResult<ResolvePolicy::UNION, T> {
  using type = std::vector<T>;  // distinct, in first-answer order
};
template <typename T>
struct PolicyResult<ResolvePolicy::ALL_DEFAULT_FALSE, T> {
  using type = bool;
};
template <typename T>
struct PolicyResult<ResolvePolicy::ALL_DEFAULT_TRUE, T> {
  using type = bool;
};
template <typename T>
struct PolicyResult<ResolvePolicy::ANY_DEFAULT_FALSE, T> {
  using type = bool;
};
template <typename T>
struct PolicyResult<ResolvePolicy::NUMERIC_ACCUM, T> {
  using type = T;
};
template <typename T>
struct PolicyResult<ResolvePolicy::NUMERIC_MULTIPLY, T> {
  using type = T;
};
template <typename T>
struct PolicyResult<ResolvePolicy::MAXIMUM, T> {
  using type = T;
};
template <typename T>
struct PolicyResult<ResolvePolicy::MINIMUM, T> {
  using type = T;
};
template <typename T>
struct PolicyResult<ResolvePolicy::NO_RETURN, T> {
  using type = void;
};
template <ResolvePolicy P, typename T>
using PolicyResultT = typename PolicyResult<P, T>::type;

// Folds answers, one `add` per component asked, into the policy's result.
// A Combiner that was given no answer gives the policy's empty result.
template <ResolvePolicy P, typename T>
class Combiner {
 public:
  using Answer = std::optional<T>;
  using Result = PolicyResultT<P, T>;

  void add(Answer answer) {
    using enum ResolvePolicy;
    ++count_;
    if constexpr (P == LIST) {
      list_.push_back(std::move(answer));
    } else if constexpr (P == UNIQUE) {
      last_ = std::move(answer);
    } else if constexpr (P == UNION) {
      if (answer && std::find(list_.begin(), list_.end(), *answer) == list_.end()) list_.push_back(std::move(*answer));
    } else if constexpr (P == ALL_DEFAULT_FALSE || P == ALL_DEFAULT_TRUE) {
      all_ = all_ && truthy(answer);
    } else if constexpr (P == ANY_DEFAULT_FALSE) {
      any_ = any_ || truthy(answer);
    } else if constexpr (skips_nothing(P)) {
      if (!answer) return;
      if (!last_) {
        last_ = std::move(answer);
      } else if constexpr (P == NUMERIC_ACCUM) {
        last_ = add_numbers(*last_, *answer);
      } else if constexpr (P == NUMERIC_MULTIPLY) {
        last_ = multiply_numbers(*last_, *answer);
      } else if constexpr (P == MAXIMUM) {
        if (answer_less(*last_, *answer)) last_ = std::move(answer);
      } else if constexpr (P == MINIMUM) {
        if (answer_less(*answer, *last_)) last_ = std::move(answer);
      } else {
        last_ = merge_objects(*last_, *answer);
      }
    }
  }

  // Components asked, an answer of nothing included.
  int count() const { return count_; }

  Result result() && {
    using enum ResolvePolicy;
    if constexpr (P == LIST || P == UNION) {
      return std::move(list_);
    } else if constexpr (P == UNIQUE || P == OBJECT_MERGE) {
      return std::move(last_);
    } else if constexpr (P == ALL_DEFAULT_FALSE) {
      return count_ > 0 && all_;
    } else if constexpr (P == ALL_DEFAULT_TRUE) {
      return all_;
    } else if constexpr (P == ANY_DEFAULT_FALSE) {
      return any_;
    } else if constexpr (P == NUMERIC_MULTIPLY) {
      return last_ ? std::move(*last_) : T(1);
    } else if constexpr (P == NO_RETURN) {
      return;
    } else {  // NUMERIC_ACCUM, MAXIMUM, MINIMUM
      return last_ ? std::move(*last_) : T(0);
    }
  }

 private:
  using Kept = std::conditional_t<P == ResolvePolicy::LIST, Answer, T>;
  int count_ = 0;
  bool all_ = true;
  bool any_ = false;
  Answer last_;
  std::vector<Kept> list_;
};

// The policy's combine function over a whole answer list.
template <ResolvePolicy P, typename T>
PolicyResultT<P, T> combine(std::vector<std::optional<T>> answers) {
  Combiner<P, T> combiner;
  for (auto& answer : answers) combiner.add(std::move(answer));
  return std::move(combiner).result();
}

}  // namespace qv
