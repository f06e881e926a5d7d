/*
 * Gives each resolve policy its two names and does the arithmetic, merging and ordering that a
 * Combiner needs when its answers are Values. The sum, product and comparison ask first whether
 * both sides are numeric, then whether both are whole, and pick integer or floating arithmetic
 * from that. Merging hands numbers to the sum and joins the other kinds itself.
 */
#include "engine/component_system/resolve_policy.h"

#include <cstdint>

namespace qv {

namespace {

struct PolicyNames {
  std::string_view member;
  std::string_view combine;
};

// Indexed by the enum's numeric value, so the rows must keep the declaration order of
// ResolvePolicy.
constexpr std::array<PolicyNames, 12> kPolicyNames = {{
    {"LIST", "list"},
    {"UNIQUE", "unique"},
    {"UNION", "union"},
    {"ALL_DEFAULT_FALSE", "all_false_priority"},
    {"ALL_DEFAULT_TRUE", "all_true_priority"},
    {"ANY_DEFAULT_FALSE", "any_false_priority"},
    {"NUMERIC_ACCUM", "numeric_accumulate"},
    {"NUMERIC_MULTIPLY", "numeric_multiply"},
    {"MAXIMUM", "maximum"},
    {"MINIMUM", "minimum"},
    {"OBJECT_MERGE", "object_merge"},
    {"NO_RETURN", "no_return"},
}};

bool whole(const Value& v) { return v.is_int() || v.is_bool(); }
std::int64_t whole_of(const Value& v) { return v.is_bool() ? (v.as_bool() ? 1 : 0) : v.as_int(); }
double fraction_of(const Value& v) { return v.is_float() ? v.as_float() : static_cast<double>(whole_of(v)); }
bool numeric(const Value& v) { return v.is_number() || v.is_bool(); }

}  // namespace

std::string_view policy_name(ResolvePolicy policy) { return kPolicyNames[static_cast<std::size_t>(policy)].member; }

std::string_view combine_function_name(ResolvePolicy policy) {
  return kPolicyNames[static_cast<std::size_t>(policy)].combine;
}

Value add_numbers(const Value& a, const Value& b) {
  if (!numeric(a) || !numeric(b)) return a;
  // true + 2 stays whole and gives 3, while 2 + 0.5 falls to the next line and gives 2.5.
  if (whole(a) && whole(b)) return Value(whole_of(a) + whole_of(b));
  return Value(fraction_of(a) + fraction_of(b));
}

Value multiply_numbers(const Value& a, const Value& b) {
  if (!numeric(a) || !numeric(b)) return a;
  if (whole(a) && whole(b)) return Value(whole_of(a) * whole_of(b));
  return Value(fraction_of(a) * fraction_of(b));
}

Value merge_objects(const Value& a, const Value& b) {
  if (numeric(a) && numeric(b)) return add_numbers(a, b);
  if (a.is_string() && b.is_string()) return Value(a.as_string() + b.as_string());
  if ((a.is_list() && b.is_list()) || (a.is_tuple() && b.is_tuple())) {
    std::vector<Value> joined = a.items();
    joined.insert(joined.end(), b.items().begin(), b.items().end());
    return a.is_list() ? Value::list(std::move(joined)) : Value::tuple(std::move(joined));
  }
  if (a.is_dict() && b.is_dict()) {
    Value merged = a;
    // {x: 1, y: 2} merged with {x: nothing, y: 5} gives {x: 1, y: 5}.
    for (const auto& [key, value] : b.as_dict().entries)
      if (!value.is_none()) merged.set_item(key, value);
    return merged;
  }
  // Kinds that do not match give the right side, whereas the sum and product keep the left.
  return b;
}

bool answer_less(const Value& a, const Value& b) {
  if (numeric(a) && numeric(b)) {
    // Compared as integers because a double cannot tell large neighbours such as 2^53 and 2^53 + 1
    // apart.
    if (whole(a) && whole(b)) return whole_of(a) < whole_of(b);
    return fraction_of(a) < fraction_of(b);
  }
  return a < b;
}

}  // namespace qv
