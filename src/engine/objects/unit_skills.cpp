// The unit's skill entries: adding and removing them, and the visible view.

#include <algorithm>

#include "engine/core/epoch.h"
#include "engine/objects/unit_object.h"

namespace qv {

namespace {

// How many copies of the skill count at once: its `stack` value, else 1.
std::int64_t stack_limit(const SkillObject& skill) {
  // A fractional value is cut towards zero, so 2.9 allows 2 copies. With a limit of 0 or less,
  // skills() shows no copy at all.
  const SkillComponent* stack = skill.component("stack");
  return stack && stack->value().is_number() ? static_cast<std::int64_t>(stack->value().as_number()) : 1;
}

}  // namespace

// The new entry is appended even when the limit is reached, and nothing is erased here: the result
// only tells the caller which skill is displaced. With a limit of 1 and one displaceable copy
// held, that older copy is returned and the list then holds both, of which skills() shows the
// newer.
std::shared_ptr<SkillObject> UnitObject::add_skill(std::shared_ptr<SkillObject> skill, Value source,
                                                   SourceType source_type, bool test) {
  std::shared_ptr<SkillObject> displaced;
  const auto same_nid = [&skill](const std::shared_ptr<SkillObject>& held) { return held->nid == skill->nid; };
  // This refers to the cache itself, so it must not be used after skills_changed() has cleared it.
  const std::vector<std::shared_ptr<SkillObject>>& visible = skills();
  if (std::count_if(visible.begin(), visible.end(), same_nid) >= stack_limit(*skill)) {
    const auto oldest_displaceable = std::find_if(skills_.begin(), skills_.end(), [&](const UnitSkill& entry) {
      return same_nid(entry.skill_obj) && displaceable(entry.source_type);
    });
    // A held entry is preferred, then the new skill itself; if neither kind is displaceable, the
    // result is null.
    if (oldest_displaceable != skills_.end())
      displaced = oldest_displaceable->skill_obj;
    else if (displaceable(source_type))
      displaced = skill;
  }
  // The move must stay after the last use of `skill`, since same_nid reads it by reference.
  if (!test) skills_.push_back({std::move(skill), std::move(source), source_type});
  skills_changed(test);
  return displaced;
}

std::optional<std::pair<Value, SourceType>> UnitObject::remove_skill(const SkillObject& skill, const Value& source,
                                                                      SourceType source_type, bool test) {
  // Takes the newest entry with this uid. A removable kind matches whatever source was asked for;
  // other kinds need the same source and kind.
  const auto taken = std::find_if(skills_.rbegin(), skills_.rend(), [&](const UnitSkill& entry) {
    return entry.skill_obj->uid == skill.uid &&
           (removable(entry.source_type) || (entry.source == source && entry.source_type == source_type));
  });
  if (taken == skills_.rend()) {
    skills_changed(true);
    return std::nullopt;
  }
  std::pair<Value, SourceType> result{taken->source, taken->source_type};
  // A reverse iterator's base() lies one element further on. For the entry at index 1,
  // taken.base() is index 2 and next(taken).base() is index 1.
  if (!test) skills_.erase(std::next(taken).base());
  skills_changed(test);
  return result;
}

std::vector<std::shared_ptr<SkillObject>> UnitObject::all_skills() const {
  std::vector<std::shared_ptr<SkillObject>> out;
  out.reserve(skills_.size());
  for (const UnitSkill& entry : skills_) out.push_back(entry.skill_obj);
  return out;
}

const std::vector<std::shared_ptr<SkillObject>>& UnitObject::skills() const {
  // An empty cache stands for "not built yet".
  if (!visible_skills_cache_.empty() || skills_.empty()) return visible_skills_cache_;
  // Newest first, each copy kept while fewer than its stack value of its nid
  // are kept; then back to oldest first.
  std::vector<std::shared_ptr<SkillObject>> kept;
  // With a limit of 1, entries A1, B, A2 keep A2 then B, and the cache becomes B, A2.
  for (auto entry = skills_.rbegin(); entry != skills_.rend(); ++entry) {
    const SkillObject& skill = *entry->skill_obj;
    const auto copies = std::count_if(kept.begin(), kept.end(),
                                      [&skill](const std::shared_ptr<SkillObject>& k) { return k->nid == skill.nid; });
    if (copies < stack_limit(skill)) kept.push_back(entry->skill_obj);
  }
  visible_skills_cache_.assign(kept.rbegin(), kept.rend());
  return visible_skills_cache_;
}

// Searches all entries, so it also finds copies hidden from skills().
std::shared_ptr<SkillObject> UnitObject::get_skill(std::string_view skill_nid) const {
  const auto found = std::find_if(skills_.rbegin(), skills_.rend(),
                                  [&](const UnitSkill& entry) { return entry.skill_obj->nid == skill_nid; });
  return found == skills_.rend() ? nullptr : found->skill_obj;
}

std::shared_ptr<SkillObject> UnitObject::get_skill(UID skill_uid) const {
  const auto found = std::find_if(skills_.rbegin(), skills_.rend(),
                                  [&](const UnitSkill& entry) { return entry.skill_obj->uid == skill_uid; });
  return found == skills_.rend() ? nullptr : found->skill_obj;
}

void UnitObject::skills_changed(bool list_unchanged) {
  // A test run keeps the cache but still alters the epoch.
  if (!list_unchanged) visible_skills_cache_.clear();
  epoch::alter_state();
}

}  // namespace qv
