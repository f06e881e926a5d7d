#pragma once
// qvcached: the memoised form of a rule query. Results are cached by the
// values of the arguments and reused until the game-state epoch changes.
//
//   auto is_active = qvcached(+[](const SkillObject& skill, const UnitObject& unit) { ... });
//   bool b = is_active(skill, unit);
//
// Arguments become one Value key: numbers, flags and texts by value, Values
// as they are, containers element by element, pointers by what they point
// at, and run-time objects through a `memo_key()` member that answers their
// type and nid or uid (Value::make_object("UnitObject", nid)). A key never
// holds an address, so a unit rebuilt at the same address after a load (or
// a different one at the same address) can never answer a stale result.
//
// Each memoised function keeps up to 128 results, dropping the least
// recently used, and empties itself when the epoch token differs from the
// one it saw at its last call: one token comparison per call.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/epoch.h"
#include "utilities/value.h"

namespace qv {

inline constexpr std::size_t kQVCachedSize = 128;

namespace memo_detail {

template <typename T>
inline constexpr bool always_false = false;

template <typename T>
struct is_optional : std::false_type {};
template <typename T>
struct is_optional<std::optional<T>> : std::true_type {};

template <typename T>
struct is_pointer_like : std::is_pointer<T> {};
template <typename T>
struct is_pointer_like<std::shared_ptr<T>> : std::true_type {};
template <typename T, typename D>
struct is_pointer_like<std::unique_ptr<T, D>> : std::true_type {};

template <typename T>
struct function_signature;
template <typename Signature>
struct function_signature<std::function<Signature>> {
  using type = Signature;
};

template <typename T>
concept TupleLike = requires { std::tuple_size<T>::value; };

template <typename T>
concept Range = requires(const T& t) {
  std::begin(t);
  std::end(t);
};

}  // namespace memo_detail

// The cache key of one argument.
template <typename T>
Value to_memo_key(const T& arg) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, Value>) {
    return arg;
  } else if constexpr (std::is_same_v<U, bool>) {
    return Value(arg);
  } else if constexpr (std::is_integral_v<U>) {
    return Value(static_cast<std::int64_t>(arg));
  } else if constexpr (std::is_floating_point_v<U>) {
    return Value(static_cast<double>(arg));
  } else if constexpr (std::is_enum_v<U>) {
    return Value(static_cast<std::int64_t>(arg));
  } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
    return Value(std::string_view(arg));
  } else if constexpr (requires { arg.memo_key(); }) {
    return Value(arg.memo_key());
  } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
    return Value();
  } else if constexpr (memo_detail::is_pointer_like<U>::value) {
    return arg ? to_memo_key(*arg) : Value();
  } else if constexpr (memo_detail::is_optional<U>::value) {
    return arg ? to_memo_key(*arg) : Value();
  } else if constexpr (memo_detail::TupleLike<U>) {
    return std::apply([](const auto&... parts) { return Value::tuple({to_memo_key(parts)...}); }, arg);
  } else if constexpr (memo_detail::Range<U>) {
    std::vector<Value> items;
    for (const auto& item : arg) items.push_back(to_memo_key(item));
    return Value::tuple(std::move(items));
  } else {
    static_assert(memo_detail::always_false<U>,
                  "this argument has no memo key: give its type a memo_key() member answering a Value");
  }
}

template <typename Signature>
class Memoized;

template <typename R, typename... Args>
class Memoized<R(Args...)> {
 public:
  static_assert(!std::is_void_v<R>, "a memoised query must answer something");
  using Result = std::decay_t<R>;

  explicit Memoized(std::function<R(Args...)> function, std::size_t capacity = kQVCachedSize)
      : function_(std::move(function)), capacity_(capacity), seen_(epoch::get_state()) {}

  Result operator()(Args... args) {
    const EpochToken now = epoch::get_state();
    if (!(now == seen_)) {
      cache_clear();
      seen_ = now;
    }
    Value key = Value::tuple({to_memo_key(args)...});
    if (const auto found = index_.find(key); found != index_.end()) {
      entries_.splice(entries_.begin(), entries_, found->second);
      return found->second->second;
    }
    Result result = function_(std::forward<Args>(args)...);
    // A nested call of this same query may have seen a newer epoch; a result
    // computed under the older one must not enter the newer cache. It may
    // also have stored this very key already.
    if (seen_ == now && !index_.contains(key)) {
      entries_.emplace_front(key, result);
      index_.emplace(std::move(key), entries_.begin());
      if (entries_.size() > capacity_) {
        index_.erase(entries_.back().first);
        entries_.pop_back();
      }
    }
    return result;
  }

  void cache_clear() {
    index_.clear();
    entries_.clear();
  }
  std::size_t cache_size() const { return entries_.size(); }

 private:
  using Entries = std::list<std::pair<Value, Result>>;

  std::function<R(Args...)> function_;
  std::size_t capacity_;
  EpochToken seen_;
  Entries entries_;  // most recently used first
  std::unordered_map<Value, typename Entries::iterator> index_;
};

// The memoised form of a function, a function pointer or a lambda (with one
// call signature).
template <typename F>
auto qvcached(F function, std::size_t capacity = kQVCachedSize) {
  std::function wrapped(std::move(function));
  using Signature = typename memo_detail::function_signature<decltype(wrapped)>::type;
  return Memoized<Signature>(std::move(wrapped), capacity);
}

}  // namespace qv
