/*
 * Checks the item and skill hook tables as data: how many rows each policy has, which rows carry
 * which flags, and whether the arguments of a row meet the rule of its family. No hook is
 * dispatched here. Most expected counts and names are written out by hand, so adding a row or
 * changing its policy or flags means updating them as well.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/component_system/hook_table.h"

namespace qv {
namespace {

// A policy without rows gets no key at all, so the expected maps must leave it out rather than
// list it with 0.
std::map<std::string, int> rows_per_policy(const std::vector<HookInfo>& rows) {
  std::map<std::string, int> counts;
  for (const HookInfo& row : rows) ++counts[std::string(policy_name(row.policy))];
  return counts;
}

// The flag is a predicate on a row. Names are collected in a set, so table order does not matter
// to the comparisons.
template <typename Flag>
std::set<std::string> rows_with(const std::vector<HookInfo>& rows, Flag flag) {
  std::set<std::string> names;
  for (const HookInfo& row : rows)
    if (flag(row)) names.insert(std::string(row.name));
  return names;
}

TEST(HookTableTest, RowsPerPolicyAsTheTablesCountThem) {
  EXPECT_EQ(item_hooks().size(), 102u);
  EXPECT_EQ(skill_hooks().size(), 125u);
  // These add up to the item total: 29 + 4 + 40 + 1 + 16 + 1 + 1 + 10 = 102. The skill counts
  // below add up to 125 in the same way.
  const std::map<std::string, int> item_counts = {
      {"ALL_DEFAULT_FALSE", 29}, {"ALL_DEFAULT_TRUE", 4}, {"UNIQUE", 40},          {"UNION", 1},
      {"NUMERIC_ACCUM", 16},     {"NUMERIC_MULTIPLY", 1}, {"OBJECT_MERGE", 1},     {"NO_RETURN", 10}};
  const std::map<std::string, int> skill_counts = {
      {"ALL_DEFAULT_TRUE", 2}, {"ALL_DEFAULT_FALSE", 22}, {"ANY_DEFAULT_FALSE", 3}, {"UNIQUE", 41},
      {"MAXIMUM", 1},          {"NUMERIC_ACCUM", 29},     {"NUMERIC_MULTIPLY", 4},  {"UNION", 3},
      {"LIST", 1},             {"NO_RETURN", 19}};
  EXPECT_EQ(rows_per_policy(item_hooks()), item_counts);
  EXPECT_EQ(rows_per_policy(skill_hooks()), skill_counts);
}

TEST(HookTableTest, FlagsSitOnTheirRowsOnly) {
  const auto parent = [](const HookInfo& row) { return row.inherits_parent; };
  const auto uncond = [](const HookInfo& row) { return row.has_unconditional; };
  const auto cached = [](const HookInfo& row) { return row.is_cached; };
  const auto defaulted = [](const HookInfo& row) { return row.has_default_value; };

  // Every item row that returns nothing also goes to the parent; alerts_when_broken is the one
  // answering row that does.
  std::set<std::string> expected_parent = {"alerts_when_broken"};
  for (const HookInfo& row : item_hooks())
    if (row.policy == ResolvePolicy::NO_RETURN) expected_parent.insert(std::string(row.name));
  // One named row plus the 10 NO_RETURN rows, so a new effect hook on items changes this number
  // too.
  EXPECT_EQ(expected_parent.size(), 11u);
  EXPECT_EQ(rows_with(item_hooks(), parent), expected_parent);

  const std::set<std::string> expected_uncond = {"start_sub_combat", "end_sub_combat", "on_upkeep",  "on_endstep",
                                                 "start_combat",     "cleanup_combat", "end_combat", "pre_combat",
                                                 "post_combat",      "test_on",        "test_off"};
  EXPECT_EQ(rows_with(skill_hooks(), uncond), expected_uncond);
  EXPECT_EQ(rows_with(skill_hooks(), cached), std::set<std::string>{"witch_warp"});
  EXPECT_TRUE(rows_with(item_hooks(), uncond).empty());
  EXPECT_TRUE(rows_with(item_hooks(), cached).empty());
  EXPECT_TRUE(rows_with(skill_hooks(), parent).empty());
  EXPECT_EQ(rows_with(item_hooks(), defaulted).size(), 17u);
  EXPECT_FALSE(rows_with(skill_hooks(), defaulted).contains("canto_movement"));
}

TEST(HookTableTest, EveryRowPassesTheArgumentChecksAndABadRowFails) {
  for (const HookInfo& row : item_hooks()) EXPECT_NO_THROW(check_hook_row(ComponentFamily::Item, row)) << row.name;
  for (const HookInfo& row : skill_hooks()) EXPECT_NO_THROW(check_hook_row(ComponentFamily::Skill, row)) << row.name;

  struct Case {
    ComponentFamily family;
    std::vector<std::string> args;
    std::string message;
  };
  // An item row needs both names, so either one alone is refused, and a target does not stand in
  // for the unit. A skill row needs only the unit.
  const std::vector<Case> cases = {
      {ComponentFamily::Item, {"unit"}, "Expected 'unit' and 'item' in args for hook broken_row"},
      {ComponentFamily::Item, {"item", "target"}, "Expected 'unit' and 'item' in args for hook broken_row"},
      {ComponentFamily::Skill, {"item", "target"}, "Expected 'unit' in args for hook broken_row"},
  };
  for (const Case& c : cases) {
    // Only the name and arguments are given and the other fields keep their defaults, so the
    // arguments are what gets refused.
    HookInfo row{.name = "broken_row", .args = c.args};
    try {
      check_hook_row(c.family, row);
      // Reached only when the check returns without throwing. The failure is not fatal, so the
      // remaining cases still run.
      ADD_FAILURE() << c.message;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(HookTableTest, ArgumentsAndTheirDeclaredTypes) {
  // Gives a copy of the row; the name must be one that the table holds.
  const auto find = [](const std::vector<HookInfo>& rows, std::string_view name) {
    return *std::find_if(rows.begin(), rows.end(), [&](const HookInfo& row) { return row.name == name; });
  };
  EXPECT_EQ(find(item_hooks(), "wexp").args, (std::vector<std::string>{"playbacks", "unit", "item", "target"}));
  EXPECT_EQ(find(skill_hooks(), "after_strike").args.back(), "strike");
  EXPECT_EQ(arg_type("unit"), "UnitObject");
  EXPECT_EQ(arg_type("target"), "UnitObject");
  EXPECT_EQ(arg_type("item2"), "ItemObject");
  EXPECT_EQ(arg_type("skill"), "SkillObject");
  // An argument that is not a game object has an empty type name.
  EXPECT_EQ(arg_type("mode"), "");
}

}  // namespace
}  // namespace qv
