/*
 * Works out a skill's title and description before the dialog exists. The public constructor runs
 * the static texts_of, and the private one moves its two strings into the HelpDialog base. Inside
 * texts_of the unit is settled first, because the name override and the description are both
 * evaluated against it.
 */
#include "engine/graphics/help/skill_help_dialog.h"

#include <fmt/format.h>

#include <optional>
#include <string_view>

#include "engine/graphics/text/text_functions.h"

namespace qv {

namespace {

// A missing key and a value that is not an int both come back as nothing, so callers handle one
// case; position_of marks a missing key by an index at or past the end.
std::optional<std::int64_t> whole(const ValueDict& data, const char* key) {
  const std::size_t at = data.entries.position_of(std::string_view(key));
  if (at >= data.entries.size()) return std::nullopt;
  const Value& value = data.entries[at].second;
  if (!value.is_int()) return std::nullopt;
  return value.as_int();
}

}  // namespace

SkillHelpDialog::SkillHelpDialog(const HelpSubject& skill, bool first, const HelpUnit* unit_override)
    : SkillHelpDialog(texts_of(skill, first, unit_override)) {}

SkillHelpDialog::SkillHelpDialog(Texts texts) : HelpDialog(std::move(texts.desc), std::move(texts.name)) {}

SkillHelpDialog::Texts SkillHelpDialog::texts_of(const HelpSubject& skill, bool first,
                                                 const HelpUnit* unit_override) {
  const HelpQueries& queries = help_queries();
  // Lives until the function returns, since unit and unit_value point into it.
  std::optional<HelpUnit> owner;
  if (!unit_override && skill.owner_nid) owner = queries.find_unit(*skill.owner_nid);
  const HelpUnit* unit = unit_override ? unit_override : owner ? &*owner : nullptr;
  const Value* unit_value = unit ? &unit->value : nullptr;

  Texts texts;
  texts.name = skill.name;
  const std::optional<std::int64_t> total = whole(skill.data, "total_charge");
  // With a total of 5 and no stored charge the name gains " 0 / 5"; a total of 0 adds nothing.
  if (total && *total != 0) texts.name += fmt::format(" {} / {}", whole(skill.data, "charge").value_or(0), *total);
  if (!first) {
    if (const auto override_name = queries.get_multi_desc_name_override(skill, unit)) {
      ValueDict args;
      args.entries.emplace_back(Value("skill"), skill.self);
      // Replaces the whole name, so the charge count added above is dropped.
      texts.name = translate_and_text_evaluate(*override_name, unit_value, &skill.self, &args);
    }
  }
  ValueDict args;
  args.entries.emplace_back(Value("skill"), skill.self);
  texts.desc = translate_and_text_evaluate(skill.desc, unit_value, &skill.self, &args);
  return texts;
}

}  // namespace qv
