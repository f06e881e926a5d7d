/*
 * Adds skills under free names and picks out those that carry a given component.
 */
#include "data/database/skill_catalog.h"

#include "utilities/text_utils.h"

namespace qv {

SkillPrefab& SkillCatalog::create_new() {
  const std::string nid = get_next_name("New Skill", keys());
  append(std::make_shared<SkillPrefab>(nid, nid, ""));
  return (*this)[size() - 1];
}

std::vector<const SkillPrefab*> SkillCatalog::get_feats() const {
  std::vector<const SkillPrefab*> feats;
  // The result points at the catalog's own records and does not keep them alive.
  for (const SkillPrefab& skill : *this)
    if (skill.has_component("feat")) feats.push_back(&skill);
  return feats;
}

}  // namespace qv
