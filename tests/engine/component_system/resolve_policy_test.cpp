/*
 * Checks combine directly on lists of answers, with no components or dispatch involved. The
 * template arguments name the policy and the answer type, and the policy decides whether a truth
 * value, a number, a list or an optional comes back. A nullopt in a list stands for a component
 * that was asked and answered nothing, which is not the same as an empty list.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/component_system/resolve_policy.h"

namespace qv {
namespace {

using Answers = std::vector<std::optional<Value>>;
using enum ResolvePolicy;

TEST(ResolvePolicyTest, CombineRules) {
  // The last answer decides even when it is nothing; the earlier 3 does not come back.
  EXPECT_EQ((combine<UNIQUE, Value>({Value(3), std::nullopt})), std::nullopt);
  EXPECT_EQ((combine<UNIQUE, Value>({std::nullopt, Value(3)})), Value(3));
  // Values count by their truth, so 0 is false and a non-empty string is true.
  EXPECT_FALSE((combine<ALL_DEFAULT_TRUE, Value>({Value(true), Value(0)})));
  EXPECT_TRUE((combine<ANY_DEFAULT_FALSE, Value>({Value(0), Value("x")})));
  // An answer of nothing counts as false here.
  EXPECT_FALSE((combine<ALL_DEFAULT_FALSE, Value>({Value(true), std::nullopt})));
  EXPECT_TRUE((combine<ALL_DEFAULT_FALSE, Value>({Value(true), Value("x")})));
  // Drops nothings and repeats and keeps first-seen order, whereas LIST below keeps every answer
  // in its place.
  EXPECT_EQ((combine<UNION, Value>({Value("A"), std::nullopt, Value("A"), Value("B")})),
            (std::vector<Value>{Value("A"), Value("B")}));
  EXPECT_EQ((combine<LIST, Value>({Value(1), std::nullopt})), (Answers{Value(1), std::nullopt}));

  const Value whole = combine<NUMERIC_ACCUM, Value>({Value(2), Value(3)});
  EXPECT_TRUE(whole.is_int());
  EXPECT_EQ(whole, Value(5));
  // One float among the answers makes the total a float; integers alone stay an integer, as above.
  const Value fraction = combine<NUMERIC_ACCUM, Value>({Value(2), Value(0.5)});
  EXPECT_TRUE(fraction.is_float());
  EXPECT_EQ(fraction, Value(2.5));
  EXPECT_EQ((combine<NUMERIC_MULTIPLY, Value>({Value(2), Value(1.5)})), Value(3.0));
  EXPECT_EQ((combine<MAXIMUM, Value>({Value(2), Value(2.5), Value(1)})), Value(2.5));
  EXPECT_EQ((combine<MINIMUM, int>({4, 2, 3})), 2);
  // An answer of nothing adds nothing to a sum.
  EXPECT_EQ((combine<NUMERIC_ACCUM, Value>({Value(2), std::nullopt})), Value(2));
  // Merging takes the right record's entries that are set.
  EXPECT_EQ((combine<OBJECT_MERGE, Value>({Value::dict({{"owner", "A"}, {"uses", 3}}),
                                          Value::dict({{"owner", Value()}, {"uses", 5}})})),
            Value::dict({{"owner", "A"}, {"uses", 5}}));
}

TEST(ResolvePolicyTest, NoAnswersGiveEachPolicysEmptyResult) {
  EXPECT_TRUE((combine<LIST, Value>({})).empty());
  EXPECT_EQ((combine<UNIQUE, Value>({})), std::nullopt);
  EXPECT_TRUE((combine<UNION, Value>({})).empty());
  // With answers the two ALL policies want every one to be true; the empty list is where their
  // names part them.
  EXPECT_FALSE((combine<ALL_DEFAULT_FALSE, Value>({})));
  EXPECT_TRUE((combine<ALL_DEFAULT_TRUE, Value>({})));
  EXPECT_FALSE((combine<ANY_DEFAULT_FALSE, Value>({})));
  EXPECT_EQ((combine<NUMERIC_ACCUM, Value>({})), Value(0));
  // 1 leaves a product unchanged, as 0 does a sum.
  EXPECT_EQ((combine<NUMERIC_MULTIPLY, Value>({})), Value(1));
  EXPECT_EQ((combine<MAXIMUM, int>({})), 0);
  EXPECT_EQ((combine<MINIMUM, int>({})), 0);
  EXPECT_EQ((combine<OBJECT_MERGE, Value>({})), std::nullopt);
  EXPECT_EQ(combine_function_name(NUMERIC_ACCUM), "numeric_accumulate");
  EXPECT_EQ(combine_function_name(ALL_DEFAULT_TRUE), "all_true_priority");
}

}  // namespace
}  // namespace qv
